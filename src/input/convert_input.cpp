// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/convert_input.h"

#include "input/entry_sink.h"
#include "input/gedcom_reader.h"
#include "input/line_reader.h"
#include "input/text_report.h"
#include "text/charset.h"
#include "text/fields.h"

namespace kw::input {

static_assert(kDefaultInputWindow == ReadBuffer::kWindow);

std::string DisplayName(const std::string& fileName) {
  const std::string_view name(fileName);
  std::string shown(text::TrimRight(name.substr(0, 8)));
  if (name.size() > 8) shown.append(name.substr(8));
  return shown;
}

namespace {

// Whether the file begins with a UTF-16 byte-order mark (and which); it is
// read from its start again afterwards.
enum class Utf16 { kNone, kLittleEndian, kBigEndian };
Utf16 Utf16MarkOf(platform::File& file) {
  unsigned char mark[2] = {0, 0};
  const std::size_t got = file.Read(mark, sizeof mark);
  file.Seek(0);
  if (got < 2) return Utf16::kNone;
  if (mark[0] == 0xFF && mark[1] == 0xFE) return Utf16::kLittleEndian;
  if (mark[0] == 0xFE && mark[1] == 0xFF) return Utf16::kBigEndian;
  return Utf16::kNone;
}

// A file in UTF-16 (a GEDCOM file whose "1 CHAR" is UNICODE) as the readers
// take it, in UTF-8 with its byte-order mark: written to a file of the
// program's own, a piece at a time, and read from there.
platform::File Utf16AsUtf8(platform::File& in, Utf16 order) {
  platform::File out = platform::File::Temporary();
  constexpr std::size_t kPiece = 64 * 1024;
  std::string units(kPiece + 1, '\0');
  std::string utf8;
  char16_t pending = 0;
  std::size_t carried = 0;  // an odd byte kept from the piece before
  in.Seek(2);  // after the mark
  utf8 = "\xEF\xBB\xBF";
  for (;;) {
    const std::size_t got = in.Read(units.data() + carried, kPiece);
    const std::size_t have = carried + got;
    const std::size_t whole = have & ~std::size_t{1};
    text::AppendUtf16AsUtf8(std::string_view(units.data(), whole), order == Utf16::kBigEndian, pending, utf8);
    out.Write(utf8);
    utf8.clear();
    carried = have - whole;
    if (carried) units[0] = units[whole];
    if (got == 0) break;
  }
  // A first half of a pair, or a byte, left at the end.
  if (pending != 0 || carried != 0) text::AppendCodePoint(0xFFFD, utf8);
  out.Write(utf8);
  out.Seek(0);
  return out;
}

}  // namespace

void ConvertInputFile(ConversionContext& context, const std::string& inputPath, const std::string& fileName,
                      EntrySink& sink) {
  LineInput input;
  input.display = &context.display;
  platform::File file = context.files.Open(inputPath + fileName, platform::File::Mode::kRead);
  const Utf16 utf16 = Utf16MarkOf(file);
  if (utf16 != Utf16::kNone) file = Utf16AsUtf8(file, utf16);
  StartInput(input, std::move(file), context.inputWindow);
  // Another thread may read ahead what the line reader comes to next (never
  // past the length it reads to).
  if (context.readAhead != nullptr)
    input.file.ReadAheadBy(*context.readAhead, static_cast<std::uint64_t>(input.bytesLeft));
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
  // file names it in its head, a text report is code page 437 (a file read
  // from UTF-16 is UTF-8 either way).
  text::GedcomHeadSet set;
  if (gedcom) {
    set = GedcomHeadCharset(input);
  } else {
    set.charset = utf16 != Utf16::kNone ? text::Charset::kUtf8 : text::Charset::kCp437;
  }
  if (!set.known && context.settings.modes.utf8) context.display.WarnUnknownCharset(set.unknownName, set.unknownLine);
  sink.BeginInput({set.charset, shown, gedcom});
  if (gedcom) {
    ReadGedcomFile(context, input, sink);
  } else {
    ReadTextReport(context, input, sink);
  }
  // The last count of every file is shown, whatever the sink showed before.
  sink.EndInput();
}

}  // namespace kw::input
