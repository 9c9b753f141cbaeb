// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The formatted text form: one line of fixed columns per entry. As read, a
// value is cut and padded by bytes; decoded to UTF-8 (--utf8), by
// characters, and the rest of the line moves on by a value's extra bytes.
#include <algorithm>
#include <cstring>

#include "output/forms.h"
#include "output/line_layout.h"
#include "text/fixed_text.h"

namespace kw::output {

namespace {

// Copies n bytes (an empty view may have no data at all); returns the end.
// Values and literal texts are short: no library call for most.
char* CopyTo(char* at, const char* data, std::size_t n) {
  text::CopyShort(at, data, n);
  return at + n;
}

// Writes n spaces; returns the end.
char* PadTo(char* at, std::size_t n) {
  static constexpr std::size_t kRun = 64;
  static constexpr char kSpaces[kRun + 1] = "                                                                ";
  static_assert(sizeof kSpaces == kRun + 1 && kSpaces[kRun - 1] == ' ');
  if (n <= kRun) {
    text::CopyShort(at, kSpaces, n);
  } else {
    std::memset(at, ' ', n);
  }
  return at + n;
}

// Room for a line with every character of four bytes.
constexpr std::size_t DecodedRoom(const LineLayout& layout) {
  std::size_t n = layout.length;
  for (std::size_t k = 0; k < layout.count; ++k) n += 3 * layout.width[k];
  return n;
}

template <Encoding E>
class TextWriter final : public OutputWriter {
 public:
  TextWriter(platform::File& output, const text::ConversionSettings& settings, input::ConversionDisplay& display)
      : OutputWriter(output, settings, display) {}

  void Write(const input::EntryFields& entry) override {
    WithFields<false>(settings_.dateForm, settings_.SourceIncluded(), [&](auto fields) {
      using F = decltype(fields);
      const Record<E, F::kDateForm> r(entry, decoder_, placeBuffer_);
      Count();
      if constexpr (E == Encoding::kAsRead) {
        WriteLine<F>(r);
      } else {
        WriteDecodedLine<F>(r);
      }
    });
    CountWritten();
  }

 private:
  template <typename F>
  static constexpr const LineLayout& kLayout = FormattedLineLayout(F::kDateForm, F::kSource);

  // Kept out of line: GCC 12, inlining it into the writer, loses track of
  // the date's length and reports a false out-of-bounds copy.
  template <typename F, typename R>
  [[gnu::noinline]] void WriteLine(const R& r) {
    constexpr const LineLayout& layout = kLayout<F>;
    // The blank line is copied whole, whatever the date form: a copy of a
    // fixed size needs no library call. Only layout.length bytes are kept.
    char* const start = output_.BeginWrite(kLongestLine);
    std::memcpy(start, layout.blank.data(), kLongestLine);
    ForEachField<F>([&](auto k, auto field) {
      const std::string_view v = r.template Get<decltype(field)::value>();
      text::CopyShort(start + layout.offset[k], v.data(), std::min(v.size(), layout.width[k]));
    });
    output_.EndWrite(layout.length);
  }

  // The blank line comes first; a value of plain ASCII goes into its field
  // as it stands. A value with characters of more than one byte is cut and
  // padded by characters, and moves the rest of the line on by its extra
  // bytes.
  template <typename F, typename R>
  [[gnu::noinline]] void WriteDecodedLine(const R& r) {
    constexpr const LineLayout& layout = kLayout<F>;
    constexpr std::size_t length = layout.length;
    constexpr std::size_t room = DecodedRoom(layout);
    char* const start = output_.BeginWrite(room);
    std::memcpy(start, layout.blank.data(), length);
    std::size_t shift = 0;
    ForEachField<F>([&](auto k, auto field) {
      const std::string_view value = r.template Get<decltype(field)::value>();
      constexpr std::size_t width = layout.width[decltype(k)::value];
      char* const at = start + layout.offset[k] + shift;
      if (IsAsciiText(value)) {
        // One byte a character: cut by bytes.
        CopyTo(at, value.data(), std::min(value.size(), width));
        return;
      }
      // Whole characters up to the width.
      std::size_t chars = 0;
      std::size_t bytes = 0;
      while (bytes < value.size()) {
        const auto b = static_cast<unsigned char>(value[bytes]);
        if ((b & 0xC0) != 0x80) {
          if (chars == width) break;
          ++chars;
        }
        ++bytes;
      }
      const std::size_t extra = bytes - chars;
      if (extra > 0) std::memmove(at + width + extra, at + width, length - layout.offset[k] - width);
      PadTo(CopyTo(at, value.data(), bytes), width - chars);
      shift += extra;
    });
    output_.EndWrite(length + shift);
  }
};

}  // namespace

std::unique_ptr<OutputWriter> MakeTextWriter(platform::File& output, const text::ConversionSettings& settings,
                                             input::ConversionDisplay& display) {
  if (settings.modes.utf8) return std::make_unique<TextWriter<Encoding::kUtf8>>(output, settings, display);
  return std::make_unique<TextWriter<Encoding::kAsRead>>(output, settings, display);
}

}  // namespace kw::output
