#pragma once
// The program's shared state: every module value and work table lives here,
// owned by the shell for one run of the program and passed to whatever needs
// it. There are no other globals, so a test can run the program many times.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/file_entry.h"
#include "input/conversion_settings.h"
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

  // Paths.
  std::string inputSpec = "*.*";
  std::string inputPath;
  std::string outputPath;

  // Settings. The conversion settings are handed to the engine as they stand.
  input::ConversionSettings conversion;
  std::int16_t monitorType = 6;

  // The GEDCOM reader's working table, allocated once at start-up, after the
  // title screen, and kept for the whole session.
  std::unique_ptr<input::EntryTable> entryTable;

  // Called with every key the main loop reads, before the key is dispatched.
  // A test sets it to act from inside the loop, e.g. to throw a RunError as a
  // failing key handler would.
  std::function<void(AppState&, const std::string& key)> keyHook;
};

}  // namespace kw::shell
