#include "output/modern_writer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "output/dbf_writer.h"
#include "output/write_entry.h"
#include "text/fields.h"
#include "text/fixed_text.h"

namespace kw::output {

namespace {

// The entry's fields in EntryFields order, and where each goes.
enum Field : std::size_t {
  kEvent, kSurname, kFirst, kSex, kFather, kMother, kSpouse, kDate, kPlace, kRelative, kSource, kFieldCount
};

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

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

}  // namespace

void AppendCsvValue(std::string_view value, std::string& out) {
  out += '"';
  for (std::size_t at = 0;;) {
    const std::size_t quote = value.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(value.substr(at));
      break;
    }
    out.append(value.substr(at, quote + 1 - at));
    out += '"';
    at = quote + 1;
  }
  out += '"';
}

bool IsWholeDate(std::string_view d) {
  if (d.size() != 8) return false;
  for (const char c : d)
    if (c < '0' || c > '9') return false;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (d[at + k] - '0');
    return v;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year);
}

ModernWriter::ModernWriter(platform::File& output, const text::ConversionSettings& settings, text::OutputModes modes,
                           input::ConversionDisplay& display)
    : output_(output), settings_(settings), modes_(modes), display_(display) {
  // As EntryWriter's, the output is written behind.
  output_.WriteBehind();
  ChooseDbfFields(fields_, settings_);
  // The formatted line: its blank line and where each value's field lies
  // in it, as the entry writer has them.
  textLayout_ = &FormattedLineLayout(settings_.dateForm, settings_.SourceIncluded());
  // Room for the line with every character of four bytes.
  textRoom_ = textLayout_->length;
  for (std::size_t k = 0; k < textLayout_->count; ++k) textRoom_ += 3 * textLayout_->width[k];
  if (modes_.strictDates && settings_.form == text::OutputForm::kDbf && fields_.count < DbfFieldTable::kRows) {
    DbfFieldDef& def = fields_.Row(++fields_.count);
    def.fieldName.assign(11, '\0');
    std::memcpy(def.fieldName.data(), kDateTextField, std::strlen(kDateTextField));
    def.fieldType = 'C';
    def.fieldWidth = kDateTextWidth;
  }
}

std::uint64_t ModernWriter::TakeUndecoded() {
  const std::uint64_t n = undecoded_;
  undecoded_ = 0;
  return n;
}

std::uint64_t ModernWriter::TakeUnmapped() {
  const std::uint64_t n = unmapped_;
  unmapped_ = 0;
  return n;
}

void ModernWriter::Begin(const platform::Date& today) {
  if (settings_.form == text::OutputForm::kDbf) {
    WriteDbfTableHeader(output_, fields_, today, modes_.strictDates, modes_.utf8 ? kDbfWindows1252 : 0);
    return;
  }
  if (modes_.csv) {
    line_.clear();
    for (int k = 1; k <= fields_.count; ++k) {
      if (k > 1) line_ += ',';
      const std::string& name = fields_.Row(k).fieldName;
      AppendCsvValue(std::string_view(name.c_str()), line_);
    }
    line_ += "\r\n";
    output_.Write(line_);
  }
}

// Whether any byte of `v` is one that `hit` marks: `hit` takes eight bytes
// (or sixteen, with SSE2) and gives a word with the high bit of each marked
// byte set. The bytes are taken in a few loads, the last overlapping the ones
// before, none beyond the value.
template <typename Hit8, typename Hit16>
static bool AnyByte(std::string_view v, Hit8 hit8, [[maybe_unused]] Hit16 hit16) {
  const char* const p = v.data();
  const std::size_t n = v.size();
#if defined(__SSE2__)
  if (n >= 16) {
    __m128i any = hit16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
    for (std::size_t i = 0; i + 16 <= n; i += 16)
      any = _mm_or_si128(any, hit16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  if (n >= 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    std::uint64_t any = hit8(a) | hit8(b);
    for (std::size_t i = 8; i + 8 < n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      any |= hit8(w);
    }
    return (any & 0x8080808080808080ull) != 0;
  }
  // Fewer than eight: the bytes in the low half of a word (four and four,
  // overlapping, or the first, middle and last of up to three), the high
  // half zeros, which no test here marks.
  std::uint64_t w;
  if (n >= 4) {
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    w = (hit8(a) | hit8(b)) & 0x80808080u;
  } else if (n > 0) {
    const auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
    w = hit8(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16) & 0x808080u;
  } else {
    w = 0;
  }
  return w != 0;
}

// Whether every byte of `v` is below 0x80 (then it reads the same in every
// set the inputs use).
static bool IsAscii(std::string_view v) {
#if defined(__SSE2__)
  auto high16 = [](__m128i x) { return x; };
#else
  auto high16 = nullptr;
#endif
  return !AnyByte(v, [](std::uint64_t w) { return w; }, high16);
}

// Whether `v` holds a double quote.
static bool HasQuote(std::string_view v) {
  // A byte equal to '"' is zero after the xor; the zero-byte test marks it
  // (and marks no byte before the first zero falsely: only the answer "any"
  // is used).
  auto quote8 = [](std::uint64_t w) {
    const std::uint64_t x = w ^ 0x2222222222222222ull;
    return (x - 0x0101010101010101ull) & ~x;
  };
#if defined(__SSE2__)
  auto quote16 = [](__m128i x) { return _mm_cmpeq_epi8(x, _mm_set1_epi8('"')); };
#else
  auto quote16 = nullptr;
#endif
  return AnyByte(v, quote8, quote16);
}

std::string_view ModernWriter::Decoded(std::size_t k, std::string_view bytes) {
  if (!modes_.utf8 || IsAscii(bytes)) return bytes;
  std::string& out = decoded_[k];
  out.clear();
  if (settings_.form == text::OutputForm::kDbf) {
    scratch_.clear();
    undecoded_ += text::AppendUtf8(bytes, charset_, scratch_);
    unmapped_ += text::AppendWindows1252(scratch_, out);
  } else {
    undecoded_ += text::AppendUtf8(bytes, charset_, out);
  }
  return out;
}

void ModernWriter::Write(const input::EntryFields& e) {
  ++recordCount_;
  // The place and date rules, as the entry writer applies them.
  const PlaceViews place = SplitPlaceViews(Decoded(kPlace, e.place), placeBuffer_);
  const DateTexts date = SplitDateTexts(e.date, settings_.dateForm);
  // Event, sex, names, parents, spouse; church, parish, county, country; relative, source.
  const std::string_view v[] = {Decoded(kEvent, e.eventType), Decoded(kSex, e.sex), Decoded(kSurname, e.surname),
                                Decoded(kFirst, e.firstName), Decoded(kFather, e.father), Decoded(kMother, e.mother),
                                Decoded(kSpouse, e.spouse), place.church, place.parish, place.county, place.country,
                                Decoded(kRelative, e.relative), Decoded(kSource, e.source)};
  switch (settings_.form) {
    case text::OutputForm::kFormattedText: WriteText(v, date); break;
    case text::OutputForm::kCommaDelimited: WriteComma(v, date); break;
    case text::OutputForm::kDbf: WriteDbf(v, date, e.date); break;
  }
  display_.ShowRecordCount(recordCount_);
}

// `v`: event, sex, surname, first names, father, mother, spouse, church,
// parish, county, country, relative, source; the date parts beside them.
void ModernWriter::WriteText(const std::string_view* v, const DateTexts& date) {
  const std::string_view dateValues[3] = {date.Day(), date.Month(), date.Year()};
  std::string_view values[16];
  std::size_t n = 0;
  for (std::size_t k = 0; k < 7; ++k) values[n++] = v[k];
  if (settings_.dateForm == text::DateForm::kThreeFields) {
    for (const std::string_view d : dateValues) values[n++] = d;
  } else {
    values[n++] = date.Text();
  }
  for (std::size_t k = 7; k < 13; ++k) values[n++] = v[k];
  // At most four bytes a character, and the literal text. The blank line
  // comes first; a value of plain ASCII goes into its field as it stands.
  // A value with characters of more than one byte is cut and padded by
  // characters, and moves the rest of the line on by its extra bytes.
  const LineLayout& layout = *textLayout_;
  const std::size_t length = layout.length;
  char* const start = output_.BeginWrite(textRoom_);
  std::memcpy(start, layout.blank.data(), length);
  std::size_t shift = 0;
  for (std::size_t k = 0; k < layout.count; ++k) {
    const std::string_view value = values[k];
    const std::size_t width = layout.width[k];
    char* const at = start + layout.offset[k] + shift;
    if (IsAscii(value)) {
      // One byte a character: cut by bytes.
      CopyTo(at, value.data(), std::min(value.size(), width));
      continue;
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
  }
  output_.EndWrite(length + shift);
}

void ModernWriter::WriteComma(const std::string_view* v, const DateTexts& date) {
  std::string_view values[16];
  std::size_t n = 0;
  for (std::size_t k = 0; k < 7; ++k) values[n++] = v[k];
  if (settings_.dateForm == text::DateForm::kThreeFields) {
    values[n++] = text::TrimLeft(date.Day());
    values[n++] = text::TrimLeft(date.Month());
    values[n++] = date.Year();
  } else {
    values[n++] = text::TrimLeft(date.Text());
  }
  for (std::size_t k = 7; k < 12; ++k) values[n++] = v[k];
  if (settings_.SourceIncluded()) values[n++] = v[12];
  std::size_t room = 2;
  for (std::size_t k = 0; k < n; ++k) room += (modes_.csv ? 2 : 1) * values[k].size() + 3;
  if (room > platform::File::kBufferSize) {
    line_.clear();
    for (std::size_t k = 0; k < n; ++k) {
      if (k > 0) line_ += ',';
      if (modes_.csv) {
        AppendCsvValue(values[k], line_);
      } else {
        line_ += '"';
        line_.append(values[k]);
        line_ += '"';
      }
    }
    line_ += "\r\n";
    output_.Write(line_);
    return;
  }
  char* const start = output_.BeginWrite(room);
  char* at = start;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) *at++ = ',';
    *at++ = '"';
    const std::string_view value = values[k];
    if (modes_.csv && HasQuote(value)) {
      for (const char c : value) {
        *at++ = c;
        if (c == '"') *at++ = '"';
      }
    } else {
      at = CopyTo(at, value.data(), value.size());
    }
    *at++ = '"';
  }
  *at++ = '\r';
  *at++ = '\n';
  output_.EndWrite(static_cast<std::size_t>(at - start));
}

void ModernWriter::WriteDbf(const std::string_view* v, const DateTexts& date, std::string_view rawDate) {
  std::string_view values[DbfFieldTable::kRows];
  std::size_t count = 0;
  for (std::size_t k = 0; k < 7; ++k) values[count++] = v[k];
  if (settings_.dateForm == text::DateForm::kThreeFields) {
    values[count++] = date.Day();
    values[count++] = date.Month();
    values[count++] = date.Year();
  } else {
    values[count++] = date.Text();
  }
  for (std::size_t k = 7; k < 12; ++k) values[count++] = v[k];
  if (settings_.SourceIncluded()) values[count++] = v[12];
  DateTexts dateForm1;
  if (modes_.strictDates) {
    dateForm1 = SplitDateTexts(rawDate, text::DateForm::kOneField);
    values[count++] = dateForm1.Text();
  }
  const auto length = static_cast<std::size_t>(DbfRecordLength(fields_));
  char* const record = output_.BeginWrite(length);
  record[0] = static_cast<char>(kDbfRecordLive);
  std::size_t at = 1;
  for (int k = 1; k <= fields_.count; ++k) {
    const DbfFieldDef& def = fields_.Row(k);
    const auto width = static_cast<std::size_t>(def.fieldWidth);
    const auto index = static_cast<std::size_t>(k - 1);
    std::string_view value = index < count ? values[index] : std::string_view{};
    if (modes_.strictDates && def.fieldType == 'D' && !IsWholeDate(value)) value = {};
    PutDbfValue(record + at, width, value);
    at += width;
  }
  output_.EndWrite(length);
}

void ModernWriter::Finish() {
  if (settings_.form == text::OutputForm::kDbf) {
    EndDbfTable(output_, static_cast<std::uint32_t>(recordCount_));
  } else {
    output_.Close();
  }
}

}  // namespace kw::output
