#pragma once
// The program's shared state: every module value and work table lives here,
// owned by the shell for one run of the program and passed to whatever needs
// it. There are no other globals, so a test can run the program many times.
#include <cstdint>
#include <memory>
#include <string>

#include "files/file_entry.h"
#include "input/dbf_field_table.h"
#include "input/entry_table.h"
#include "platform/file.h"
#include "platform/services.h"
#include "screen/ui.h"

namespace kw::shell {

struct AppState {
  explicit AppState(platform::Services& s) : services(s), ui(s.screen, s.keyboard, s.speaker) {}

  platform::Services& services;
  screen::Ui ui;

  // File list.
  std::int16_t fileCount = 0;
  std::int16_t listTop = 1;
  std::int16_t listBottom = 0;
  std::int16_t cursorIndex = 1;
  std::int16_t taggedCount = 0;
  std::unique_ptr<files::FileTable> fileTable = std::make_unique<files::FileTable>();

  bool quitRequested = false;
  bool writeGedList = false;

  // Paths.
  std::string inputSpec = "*.*";
  std::string inputPath;
  std::string outputPath;

  // Settings.
  std::int16_t dateForm = 0;
  std::int16_t sourceOption = 4;
  std::int16_t monitorType = 6;

  // The current conversion run.
  std::string outputFormat;
  std::int32_t recordCount = 0;

  // The conversion engine's work tables, allocated once at start-up, after
  // the title screen, and kept for the whole run.
  std::unique_ptr<input::DbfFieldTable> dbfFieldTable;
  std::unique_ptr<input::EntryTable> entryTable;
};

}  // namespace kw::shell
