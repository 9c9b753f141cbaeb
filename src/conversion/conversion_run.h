// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The conversion run from the main screen: F, C or D check that files are
// tagged, mark the chosen form in the Actions window, ask for the output
// file, convert every tagged file into it in list order and report how many
// records were written.
#include <cstdint>
#include <string>

#include "files/file_entry.h"
#include "text/conversion_settings.h"
#include "input/entry_table.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "screen/ui.h"
#include "settings/paths.h"

namespace kw::conversion {

// What a run works on: the screen, the DOS view of the files, the clock (the
// DBF header's date), the file list with its tags, the paths, the session's
// settings, whether the forms for modern readers were asked for (/U), and
// the GEDCOM reader's work table.
struct ConversionScreen {
  screen::Ui& ui;
  platform::DosFileSystem& files;
  platform::Clock& clock;
  files::FileList& fileList;
  const settings::Paths& paths;
  const text::ConversionSettings& settings;
  bool modernForms;
  input::EntryTable& entries;
};

// The modes the screen program's keys write with /U: F the UTF-8 text of
// kinweft-convert --utf8, C its --utf8 --csv, D its --utf8 --strict-dates
// (with the .cpg file beside the table).
text::OutputModes ModernModesOf(text::OutputForm form);

// The Actions window row of each output form's key (F, C, D); the marker
// goes in front of it, at column 13.
int FormatRow(text::OutputForm form);
inline constexpr int kFormatMarkerColumn = 13;

// The whole of F, C or D. With nothing tagged only "Please tag files first"
// is shown. A cancelled dialog keeps the tags; a run clears them and draws
// the list again. A failure during the run (a full disk, an unreadable
// input) is thrown on to the error trap with the output file closed as it
// stands (a DBF without its end byte and with the count 0) and the marker
// taken off.
void StartConversion(ConversionScreen& run, text::OutputForm form);

// The run into outputPath + outputName in `form` with the session's
// settings; returns the number of records written. Esc between files ends
// it early.
std::int32_t ConvertTaggedFiles(ConversionScreen& run, text::OutputForm form, const std::string& outputName);

// Blanks the marker of the chosen form.
void ClearFormatMarker(screen::Ui& ui);

}  // namespace kw::conversion
