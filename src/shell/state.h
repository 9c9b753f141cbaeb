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
#include "platform/services.h"
#include "screen/colours.h"
#include "screen/ui.h"
#include "settings/paths.h"

namespace kw::shell {

struct AppState {
  explicit AppState(platform::Services& s) : services(s), ui(s.screen, s.keyboard, s.speaker) {}

  platform::Services& services;
  screen::Ui ui;

  files::FileList fileList;

  bool quitRequested = false;
  bool writeGedList = false;

  settings::Paths paths;

  // Settings.
  std::int16_t dateForm = 0;
  std::int16_t sourceOption = 4;
  screen::MonitorType monitorType = screen::MonitorType::kColour;

  // The current conversion run.
  std::string outputFormat;
  std::int32_t recordCount = 0;

  // The conversion engine's work tables, allocated once at start-up, after
  // the title screen, and kept for the whole run.
  std::unique_ptr<input::DbfFieldTable> dbfFieldTable;
  std::unique_ptr<input::EntryTable> entryTable;
};

}  // namespace kw::shell
