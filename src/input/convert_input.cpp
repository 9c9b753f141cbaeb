// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/convert_input.h"

#include "input/entry_sink.h"
#include "input/gedcom_reader.h"
#include "input/line_reader.h"
#include "input/text_report.h"
#include "text/fields.h"

namespace kw::input {

static_assert(kDefaultInputWindow == ReadBuffer::kWindow);

std::string DisplayName(const std::string& fileName) {
  const std::string_view name(fileName);
  std::string shown(text::TrimRight(name.substr(0, 8)));
  if (name.size() > 8) shown.append(name.substr(8));
  return shown;
}

void ConvertInputFile(ConversionContext& context, const std::string& inputPath, const std::string& fileName,
                      EntrySink& sink) {
  LineInput input;
  input.display = &context.display;
  StartInput(input, context.files.Open(inputPath + fileName, platform::File::Mode::kRead), context.inputWindow);
  bool endOfInput = false;
  const std::string_view first = ReadLine(input, endOfInput);
  // A file whose only line has no line end (an empty file among them) is
  // passed over.
  if (endOfInput) return;
  // A GEDCOM file saved as UTF-8 may begin with a byte-order mark.
  const bool gedcom = first.substr(0, 6) == "0 HEAD" || first.substr(0, 9) == "\xEF\xBB\xBF" "0 HEAD";
  const std::string shown = DisplayName(fileName);
  context.display.BeginFile(gedcom, shown);
  // The character set comes from what the reader holds already: a GEDCOM
  // file names it in its head, a text report is code page 437.
  sink.BeginInput({gedcom ? GedcomHeadCharset(input) : text::Charset::kCp437, shown, gedcom});
  if (gedcom) {
    ReadGedcomFile(context, input, sink);
  } else {
    ReadTextReport(context, input, sink);
  }
  // The last count of every file is shown, whatever the sink showed before.
  sink.EndInput();
}

}  // namespace kw::input
