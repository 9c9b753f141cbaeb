#include "conversion/conversion_run.h"

#include "conversion/output_dialog.h"
#include "conversion/screen_display.h"
#include "files/file_list.h"
#include "files/file_table.h"
#include "input/conversion.h"
#include "input/convert_input.h"
#include "output/dbf_writer.h"
#include "output/write_entry.h"
#include "platform/file.h"
#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "text/fields.h"

namespace kw::conversion {

namespace {

constexpr int kMessageRight = 58;  // the last column inside the message window

void PleaseTagFirst(screen::Ui& ui) {
  screen::OpenErrorBox(ui);
  screen::PutText(ui, "Please tag files first", 15, 28, screen::Attribute(screen::ColourRole::kValue));
  screen::WaitForKey(ui);
  screen::CloseErrorBox(ui);
}

// The output file as the result window names it, in upper case. A path too
// long for the window keeps its end (the file's name) behind "...".
std::string ShownOutputName(const std::string& path, int column) {
  std::string shown;
  for (char c : path) shown += text::ToUpperAscii(c);
  const std::size_t room = static_cast<std::size_t>(kMessageRight - column + 1);
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return shown;
}

void ShowResult(screen::Ui& ui, bool aborted, std::int32_t records, const std::string& outputFile) {
  screen::CloseMessageWindow(ui);
  screen::OpenMessageWindow(ui, aborted ? "Conversion Aborted Early" : "Conversion Complete");
  const std::uint8_t white = screen::Attribute(screen::ColourRole::kValue);
  screen::PutText(ui, "   " + std::to_string(records) + " records written      ", 15, 25, white);
  const std::string lead = "   to file ";
  screen::PutText(ui, lead + ShownOutputName(outputFile, 25 + static_cast<int>(lead.size())), 16, 25, white);
}

}  // namespace

int FormatRow(text::OutputForm form) {
  switch (form) {
    case text::OutputForm::kFormattedText: return 18;
    case text::OutputForm::kCommaDelimited: return 19;
    case text::OutputForm::kDbf: return 20;
  }
  return 18;
}

void ClearFormatMarker(screen::Ui& ui) {
  ui.screen.ShowCursor(false);
  const std::uint8_t grey = screen::Attribute(screen::ColourRole::kPanel);
  for (int row = 18; row <= 20; ++row) screen::PutText(ui, " ", row, kFormatMarkerColumn, grey);
}

std::int32_t ConvertTaggedFiles(ConversionScreen& run, const std::string& outputName) {
  screen::Ui& ui = run.ui;
  files::FileList& list = run.fileList;
  screen::OpenMessageWindow(ui, "Converting file(s)");
  const std::string outputFile = run.paths.outputPath + outputName;
  // Written where it stands: a failure leaves what was written so far.
  platform::File output = run.files.Open(outputFile, platform::File::Mode::kCreate);
  ScreenDisplay display(ui);
  output::EntryWriter writer(output, run.settings, display);
  const bool dbf = run.settings.form == text::OutputForm::kDbf;
  if (dbf) output::WriteDbfHeader(writer, run.clock.Today());
  input::ConversionContext context{run.files, display, run.entries, run.settings};

  bool aborted = false;
  for (int i = 1; i <= list.fileCount && !aborted; ++i) {
    const files::FileEntry& entry = (*list.fileTable)[static_cast<std::size_t>(i)];
    // The writer shows each file's last count as the file ends.
    if (entry.tag == files::kTagMark) input::ConvertInputFile(context, run.paths.inputPath, entry.name, writer);
    // One waiting key per row, tagged or not; only Esc does anything.
    if (ui.keyboard.PollKey() == "\x1b") aborted = true;
  }

  if (dbf) {
    output::FinishDbfFile(writer);
  } else {
    output.Close();
  }
  ClearFormatMarker(ui);
  ShowResult(ui, aborted, writer.RecordCount(), outputFile);
  files::ClearTags(list, list.fileCount);
  screen::WaitForKey(ui);
  screen::CloseMessageWindow(ui);
  return writer.RecordCount();
}

void StartConversion(ConversionScreen& run, text::OutputForm form) {
  screen::Ui& ui = run.ui;
  if (run.fileList.taggedCount == 0) {
    PleaseTagFirst(ui);
    return;
  }
  ui.screen.ShowCursor(false);
  screen::PutText(ui, "\x04", FormatRow(form), kFormatMarkerColumn, screen::Attribute(screen::ColourRole::kKeyLetter));
  try {
    const OutputChoice choice = AskOutputFile(ui, run.files, run.paths.outputPath);
    if (!choice.go) {
      ClearFormatMarker(ui);
      return;
    }
    run.settings.form = form;
    ConvertTaggedFiles(run, choice.outputName);
  } catch (...) {
    // The error trap reports the failure and restarts the main loop; the
    // marker of a run that did not end is not left standing.
    ClearFormatMarker(ui);
    throw;
  }
  files::DrawFileList(ui, run.fileList);
}

}  // namespace kw::conversion
