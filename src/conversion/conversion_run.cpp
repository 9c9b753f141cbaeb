// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "conversion/conversion_run.h"

#include <filesystem>
#include <system_error>

#include "conversion/output_dialog.h"
#include "conversion/screen_display.h"
#include "files/file_list.h"
#include "files/file_table.h"
#include "input/conversion.h"
#include "output/convert_run.h"
#include "output/output_writer.h"
#include "platform/file.h"
#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "text/fields.h"
#include "text/run_error.h"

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

// The rows of the file list in list order, the tagged ones converted; one
// waiting key is taken per row, tagged or not, and Esc ends the run after
// its row. Any other key is dropped.
class TaggedRows : public output::RunInputs {
 public:
  TaggedRows(screen::Ui& ui, const files::FileList& list, const std::string& inputPath)
      : ui_(ui), list_(list), inputPath_(inputPath) {}

  bool Next(output::RunInput& input) override {
    while (!aborted_ && row_ < list_.fileCount) {
      const files::FileEntry& entry = (*list_.fileTable)[static_cast<std::size_t>(++row_)];
      if (entry.tag == files::kTagMark) {
        input = {inputPath_, entry.name};
        return true;
      }
      TakeKey();
    }
    return false;
  }
  void Converted() override { TakeKey(); }

  // The tagged files' sizes as the list has them.
  std::uint64_t Bytes() const override {
    std::uint64_t total = 0;
    for (int row = 1; row <= list_.fileCount; ++row) {
      const files::FileEntry& entry = (*list_.fileTable)[static_cast<std::size_t>(row)];
      if (entry.tag == files::kTagMark && entry.size > 0) total += static_cast<std::uint64_t>(entry.size);
    }
    return total;
  }

  bool Aborted() const { return aborted_; }

 private:
  void TakeKey() {
    if (ui_.keyboard.PollKey() == "\x1b") aborted_ = true;
  }

  screen::Ui& ui_;
  const files::FileList& list_;
  const std::string& inputPath_;
  int row_ = 0;
  bool aborted_ = false;
};

// The code page file beside a table in Windows-1252: the output name up to
// its first point, then ".CPG" (IGI.DBF gets IGI.CPG). A table whose own
// name that is keeps it.
void WriteCodePageFile(platform::DosFileSystem& files, const std::string& outputPath, const std::string& outputName,
                       std::string_view text) {
  const std::string name = outputName.substr(0, outputName.find('.')) + ".CPG";
  if (name == outputName) return;
  platform::File file = files.Open(outputPath + name, platform::File::Mode::kCreate);
  file.Write(text.data(), text.size());
  file.Close();
}

// A table of the default form has no code page file: one of its name left
// by a run under /U goes, unless it names code page 437
// (output::NamesCodePage437).
void RemoveStaleCodePageFile(platform::DosFileSystem& files, const std::string& outputPath,
                             const std::string& outputName) {
  const std::string name = outputName.substr(0, outputName.find('.')) + ".CPG";
  if (name == outputName || !files.Exists(outputPath + name)) return;
  std::string host;
  std::string text(64, '\0');
  {
    platform::File file = files.Open(outputPath + name, platform::File::Mode::kRead);
    if (file.Length() > text.size()) return;
    text.resize(file.Read(text.data(), text.size()));
    host = file.Path();
  }
  if (output::NamesCodePage437(text)) return;
  std::error_code ec;
  if (!std::filesystem::remove(host, ec) && ec) throw RunError(errcode::kPermissionDenied, host + ": not removed");
}

}  // namespace

int FormatRow(text::OutputForm form) {
  switch (form) {
    case text::OutputForm::kFormattedText: return 18;
    case text::OutputForm::kCommaDelimited: return 19;
    case text::OutputForm::kDbf: return 20;
    case text::OutputForm::kWorkbook:
    case text::OutputForm::kDatabase: break;  // not offered on the screen
  }
  return 18;
}

void ClearFormatMarker(screen::Ui& ui) {
  ui.screen.ShowCursor(false);
  const std::uint8_t grey = screen::Attribute(screen::ColourRole::kPanel);
  for (int row = 18; row <= 20; ++row) screen::PutText(ui, " ", row, kFormatMarkerColumn, grey);
}

text::OutputModes ModernModesOf(text::OutputForm form) {
  switch (form) {
    case text::OutputForm::kFormattedText: return {.utf8 = true};
    case text::OutputForm::kCommaDelimited: return {.utf8 = true, .csv = true};
    case text::OutputForm::kDbf: return {.utf8 = true, .strictDates = true};
    case text::OutputForm::kWorkbook:
    case text::OutputForm::kDatabase: break;  // decoded whatever the modes say
  }
  return {};
}

std::int32_t ConvertTaggedFiles(ConversionScreen& run, text::OutputForm form, const std::string& outputName) {
  screen::Ui& ui = run.ui;
  files::FileList& list = run.fileList;
  screen::OpenMessageWindow(ui, "Converting file(s)");
  const std::string outputFile = run.paths.outputPath + outputName;
  text::ConversionSettings settings = run.settings;
  settings.form = form;
  settings.modes = run.modernForms ? ModernModesOf(form) : text::OutputModes{};
  // Written where it stands: a failure leaves what was written so far.
  platform::File output = run.files.Open(outputFile, platform::File::Mode::kCreate);
  ScreenDisplay display(ui);
  const std::unique_ptr<output::OutputWriter> writer =
      output::MakeOutputWriter(output, settings, display, run.clock.Today());
  input::ConversionContext context{run.files, display, run.entries, settings};
  TaggedRows rows(ui, list, run.paths.inputPath);
  output::RunConversion(context, rows, *writer);
  if (const std::string_view codePage = writer->CodePageFile(); !codePage.empty()) {
    WriteCodePageFile(run.files, run.paths.outputPath, outputName, codePage);
  } else if (form == text::OutputForm::kDbf) {
    RemoveStaleCodePageFile(run.files, run.paths.outputPath, outputName);
  }

  ClearFormatMarker(ui);
  ShowResult(ui, rows.Aborted(), writer->RecordCount(), outputFile);
  files::ClearTags(list, list.fileCount);
  screen::WaitForKey(ui);
  screen::CloseMessageWindow(ui);
  return writer->RecordCount();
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
    ConvertTaggedFiles(run, form, choice.outputName);
  } catch (...) {
    // The error trap reports the failure and restarts the main loop; the
    // marker of a run that did not end is not left standing.
    ClearFormatMarker(ui);
    throw;
  }
  files::DrawFileList(ui, run.fileList);
}

}  // namespace kw::conversion
