// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/configure.h"

#include <array>
#include <string>

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/window.h"
#include "text/fields.h"
#include "text/template.h"

namespace kw::settings {

namespace {

// Draws the options window and runs its key loop, changing the caller's Settings as keys are
// pressed. A change redraws just the one name it affects and stays in force after Esc, whether or
// not it was saved; saving goes through SaveConfig, whose result picks the message shown. ShowName
// prints in the colour currently set in `ui`, so DrawLayout has to set that colour before the
// first name is shown.
constexpr int kValueColumn = 41;
// These rows must match the label rows written as plain numbers in DrawLayout, or names and key
// letters land beside the wrong label.
constexpr int kMonitorRow = 12, kDateRow = 13, kSourceRow = 14, kUpdateRow = 17;
// A name blanks out the rest of a longer one.
constexpr std::string_view kNameField = "\\                 \\";

// The three name tables are indexed by the value of their setting, so the order of the entries
// matters and a new value needs an entry here; operator[] does not check the range.
constexpr std::array<std::string_view, 3> kDateForms = {"Textual (3 fields)", "Textual (1 field)", "DBF Date Format"};
constexpr std::array<std::string_view, 2> kSources = {"Exclude from Output", "Include in Output"};
constexpr std::array<std::string_view, 2> kMonitors = {"Colour", "Monochrome"};

void ShowName(screen::Ui& ui, std::string_view name, int row) {
  screen::PutText(ui, text::FormatTemplate(kNameField, {name}), row, kValueColumn, ui.currentAttribute);
}

void DrawLayout(screen::Ui& ui, const Settings& settings) {
  const auto panel = screen::Attribute(screen::ColourRole::kPanel);
  const auto key = screen::Attribute(screen::ColourRole::kKeyLetter);
  const auto white = screen::Attribute(screen::ColourRole::kValue);
  struct Line {
    int row;
    const char* text;
  };
  static constexpr Line kLines[] = {
      {7, "Press the initial letter of each configuration"},
      {8, "to cycle through the available selections."},
      {9, "Hit U to write changes back to the program. "},
      {10, "See file KINWEFT.DOC for more information. "},
      {12, "Monitor               :"},
      {13, "Date information      :"},
      {14, "Source Information    :"},
      {17, "Update Configuration  :"},
      {19, "Esc to exit"},
  };
  // The whole lines go first, because the key letters and the white words below are printed over
  // them.
  for (const Line& l : kLines) screen::PutText(ui, l.text, l.row, 18, panel);
  screen::PutText(ui, "M", kMonitorRow, 18, key);
  screen::PutText(ui, "D", kDateRow, 18, key);
  screen::PutText(ui, "S", kSourceRow, 18, key);
  screen::PutText(ui, "U", kUpdateRow, 18, key);
  screen::PutText(ui, "Esc", 19, 18, key);
  // The columns follow from the text starting at 18: the U of "Hit U" is 4 characters in, so 22,
  // and KINWEFT.DOC is 9 in, so 27.
  screen::PutText(ui, "U", 9, 22, white);
  screen::PutText(ui, "KINWEFT.DOC", 10, 27, white);
  // OpenWindow leaves the title's colour in force; without this call the names would be shown in
  // it.
  screen::SetColour(ui, screen::ColourRole::kValue);
  ShowName(ui, MonitorName(settings.monitorType), kMonitorRow);
  ShowName(ui, DateFormName(settings.conversion.dateForm), kDateRow);
  ShowName(ui, SourceName(settings.conversion.sourceOption), kSourceRow);
}

}  // namespace

std::string_view MonitorName(screen::MonitorType monitor) { return kMonitors[static_cast<std::size_t>(monitor)]; }
std::string_view DateFormName(text::DateForm form) { return kDateForms[static_cast<std::size_t>(text::NumberOf(form))]; }
std::string_view SourceName(text::SourceOption option) { return kSources[static_cast<std::size_t>(option)]; }

void ShowConfigScreen(screen::Ui& ui, const ProgramFile& program, Settings& settings) {
  screen::OpenWindow(ui, screen::kConfigurationWindow, "Configuration Options");
  DrawLayout(ui, settings);
  for (;;) {
    ui.screen.ShowCursor(false);
    const std::string key = ui.keyboard.ReadKey();
    // The empty test comes first because front() needs at least one character. Extended keys are
    // dropped here so that their first character is not taken for a command.
    if (key.empty() || screen::IsExtendedKey(key)) continue;
    const char code = text::ToUpperAscii(key.front());
    if (code == screen::kKeyEsc) break;
    switch (code) {
      case 'M':
        settings.monitorType = settings.monitorType == screen::MonitorType::kColour ? screen::MonitorType::kMonochrome
                                                                                   : screen::MonitorType::kColour;
        ShowName(ui, MonitorName(settings.monitorType), kMonitorRow);
        break;
      case 'D':
        settings.conversion.dateForm = text::NextDateForm(settings.conversion.dateForm);
        ShowName(ui, DateFormName(settings.conversion.dateForm), kDateRow);
        break;
      case 'S':
        settings.conversion.sourceOption = settings.conversion.sourceOption == text::SourceOption::kExcluded
                                               ? text::SourceOption::kIncluded
                                               : text::SourceOption::kExcluded;
        ShowName(ui, SourceName(settings.conversion.sourceOption), kSourceRow);
        break;
      case 'U': {
        // SaveConfig sets 1 once the record is written and 0 when there is no file to write to. A
        // failed write leaves this loop as a RunError with the window still open in the dialog
        // slot, where the error trap can close it with CloseOpenDialog.
        std::int16_t result = 0;
        SaveConfig(program, settings, result);
        if (result == 1) {
          screen::PutText(ui, "Done", kUpdateRow, kValueColumn, ui.currentAttribute);
          ui.speaker.Tone(500, 1);
          ui.speaker.Tone(400, 2);
        } else {
          // The message takes two rows because it would not fit on one: 43 characters from column
          // 41 would end at column 83, beyond the window's right edge at 65.
          screen::PutText(ui, "Error: KINWEFT.EXE not", kUpdateRow, kValueColumn, ui.currentAttribute);
          screen::PutText(ui, "in current directory", kUpdateRow + 1, kValueColumn, ui.currentAttribute);
        }
        break;
      }
      default:
        break;
    }
  }
  screen::CloseWindow(ui, screen::kConfigurationWindow);
}

}  // namespace kw::settings
