// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/output_writer.h"

#include <string>

#include "output/forms.h"

namespace kw::output {

// Ends an input, picks the writer for the run's form, and answers what callers ask about a form or
// a code page file's text.
void OutputWriter::EndInput() {
  ShowCount();
  // Taking the counts also sets them back to 0, so the next input's warning does not repeat this
  // one's. A writer that leaves the bytes as read adds to neither.
  const std::uint64_t undecoded = decoder_.TakeUndecoded();
  const std::uint64_t unmapped = decoder_.TakeUnmapped();
  if (undecoded > 0 || unmapped > 0) display_.WarnUndecoded(undecoded, unmapped);
}

std::unique_ptr<OutputWriter> MakeOutputWriter(platform::File& output, const text::ConversionSettings& settings,
                                               input::ConversionDisplay& display, const platform::Date& today) {
  switch (settings.form) {
    case text::OutputForm::kFormattedText: return MakeTextWriter(output, settings, display);
    case text::OutputForm::kCommaDelimited: return MakeCommaWriter(output, settings, display);
    case text::OutputForm::kDbf: return MakeDbfWriter(output, settings, display, today);
    case text::OutputForm::kWorkbook: return MakeWorkbookWriter(output, settings, display, today);
    case text::OutputForm::kDatabase: return MakeDatabaseWriter(output, settings, display, today);
  }
  // A form that no case names gets the text writer, so the result does not stay unset.
  return MakeTextWriter(output, settings, display);
}

bool PatchesItsStart(text::OutputForm form) {
  return form == text::OutputForm::kDbf || form == text::OutputForm::kWorkbook || form == text::OutputForm::kDatabase;
}

std::string_view OutputNoun(text::OutputForm form) {
  switch (form) {
    case text::OutputForm::kFormattedText: return "a text file";
    case text::OutputForm::kCommaDelimited: return "a comma-delimited file";
    case text::OutputForm::kDbf: return "a DBF table";
    case text::OutputForm::kWorkbook: return "a workbook";
    case text::OutputForm::kDatabase: return "a database";
  }
  return "";
}
bool HasDateFields(text::OutputForm form) { return form == text::OutputForm::kDbf; }

bool NamesCodePage437(std::string_view cpgText) {
  std::string code;
  for (const char c : cpgText) {
    // Blanks are dropped inside the name too: "cp 437" and a line end after it come out as
    // "CP437".
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    code += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  // The whole text must match, so "1252", "4370" and an empty file give false, on which a default
  // run removes the file.
  return code == "437" || code == "CP437" || code == "IBM437" || code == "OEM437";
}

}  // namespace kw::output
