// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The program's shared state: every module value and work table lives here,
// owned by the shell for one run of the program and passed to whatever needs
// it. There are no other globals, so a test can run the program many times.
#include <cstdint>
#include <memory>
#include <string>

#include "files/file_entry.h"
#include "input/entry_table.h"
#include "platform/services.h"
#include "screen/colours.h"
#include "screen/ui.h"
#include "settings/config_record.h"
#include "settings/paths.h"

namespace kw::shell {

struct AppState {
  explicit AppState(platform::Services& s) : services(s), ui(s.screen, s.keyboard, s.speaker) {}

  platform::Services& services;
  screen::Ui ui;

  files::FileList fileList;

  bool quitRequested = false;
  // "/U": F, C and D write the forms for modern readers.
  bool modernForms = false;

  settings::Paths paths;

  // The settings record's settings; the conversion settings in it are
  // handed to the engine as they stand.
  settings::Settings settings;

  // The GEDCOM reader's working table, allocated once at start-up, after the
  // title screen, and kept for the whole session.
  std::unique_ptr<input::EntryTable> entryTable;
};

}  // namespace kw::shell
