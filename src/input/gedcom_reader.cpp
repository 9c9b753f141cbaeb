// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/gedcom_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/link_entries.h"
#include "text/fields.h"
#include "text/template.h"

namespace kw::input {

double CrossReferenceNumber(std::string_view xref) {
  if (xref.size() <= 2) return 0;
  const char* p = xref.data() + 2;
  const char* const end = xref.data() + xref.size();
  auto isDigit = [end](const char* at) { return at < end && static_cast<unsigned char>(*at - '0') < 10; };
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Digits and one decimal point, read to the nearest double as a whole
  // (summing digit by digit rounds at every step and can land a double
  // away: 12.4999999999999999999 is 12.5, not more).
  const char* const start = p;
  bool anyDigit = false;
  for (; isDigit(p); ++p) anyDigit = true;
  if (p < end && *p == '.') {
    for (++p; isDigit(p); ++p) anyDigit = true;
  }
  if (!anyDigit) return 0;
  double value = 0;
  const auto [stop, error] = std::from_chars(start, p, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Beyond a double either way: huge when a digit other than 0 comes
    // before the point, else too small to tell from 0.
    const char* q = start;
    while (q < stop && *q == '0') ++q;
    value = q < stop && *q != '.' ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc{}) {
    value = 0;
  }
  return negative ? -value : value;
}

std::int64_t RoundToWhole(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  // 2^63 is the first double past the range.
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

namespace {

// A tag of up to 4 characters as one number (its length included, so that a
// NUL byte cannot make "CHR" of "CHR\0"); 0 for longer tags.
constexpr std::uint64_t TagCode(std::string_view tag) {
  if (tag.size() > 4) return 0;
  std::uint64_t code = static_cast<std::uint64_t>(tag.size()) << 32;
  for (std::size_t i = 0; i < tag.size(); ++i)
    code |= static_cast<std::uint64_t>(static_cast<unsigned char>(tag[i])) << (8 * i);
  return code;
}

// TagCode for a tag within a line from ReadLine (the 32 bytes after the
// line's start may be read): its bytes taken in one load and masked to its
// length.
std::uint64_t TagCodeOfLineText(std::string_view tag) {
  if constexpr (std::endian::native == std::endian::little) {
    if (tag.size() > 4 || tag.data() == nullptr) return TagCode(tag);
    std::uint32_t word;
    std::memcpy(&word, tag.data(), 4);
    return (static_cast<std::uint64_t>(tag.size()) << 32) | (word & ((std::uint64_t{1} << (8 * tag.size())) - 1));
  } else {
    return TagCode(tag);
  }
}

// A run of up to 15 digits is exact in a double: the number of the usual
// cross-reference ("@I123@", digits and then no other digit or decimal
// point) without floating-point arithmetic. False for anything else.
bool PlainCrossReference(std::string_view xref, std::uint64_t& number) {
  if (xref.size() <= 2) return false;
  const char* p = xref.data() + 2;
  const char* const end = xref.data() + xref.size();
  const char* const stop = end - p > 15 ? p + 15 : end;
  std::uint64_t digits = 0;
  const char* const start = p;
  for (; p < stop && static_cast<unsigned char>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p == start) return false;
  if (p < end && (static_cast<unsigned char>(*p - '0') < 10 || *p == '.')) return false;
  number = digits;
  return true;
}

// PlainCrossReference for a cross-reference within a line from ReadLine (the
// 32 bytes after the line's end may be read): the digits of the usual short
// numbers found and added up without a loop, eight bytes at a time.
inline bool PlainCrossReferenceOfLine(std::string_view xref, std::uint64_t& number) {
  if constexpr (std::endian::native == std::endian::little) {
    if (xref.size() > 2) {
      const char* const p = xref.data() + 2;
      const auto left = static_cast<std::size_t>(xref.size() - 2);
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // A byte is a digit when it minus '0' is 0 to 9: neither that nor
      // that plus 0x76 has the high bit. Borrows and carries only run from a
      // byte that is no digit to the bytes after it, which do not count.
      const std::uint64_t d = w - 0x3030303030303030ull;
      const std::uint64_t none = (d | (d + 0x7676767676767676ull)) & 0x8080808080808080ull;
      // Digits before the first byte that is none, within the text.
      std::size_t n = static_cast<std::size_t>(std::countr_zero(none)) / 8;
      if (n > left) n = left;
      if (n > 0 && n < 8) {
        // A decimal point after the digits is not the usual (nor are more
        // than seven digits, which go the long way).
        if (n < left && p[n] == '.') return false;
        // The digits' values, the first the most significant, moved up so
        // that zeros lead: then pairs, fours and eights are summed.
        w = (w & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - n));
        w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFull;
        w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFull;
        w = (w * 10000 + (w >> 32)) & 0x00000000FFFFFFFFull;
        number = w;
        return true;
      }
    }
  }
  return PlainCrossReference(xref, number);
}

// A NAME value's parts, as SplitGedcomName gives them.
struct NameParts {
  std::string_view givenNames;
  std::string_view surname;
};

// SplitGedcomName for a value that ends a line from ReadLine: the 32 bytes
// from its start may be read (the line is followed by the read buffer's
// slack), so a value of up to 32 characters is searched for its slashes in
// one step. (The parts come back as a value, so that they stay in registers.)
[[gnu::always_inline]] inline NameParts SplitNameOfLine(std::string_view value) {
#if defined(__SSE2__)
  if (value.size() <= 32) {
    // An empty value may be no view of the line at all ("1 NAME").
    if (value.empty()) return {};
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data()));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + 16));
    std::uint64_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, slash))) |
                         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, slash)))) << 16);
    mask &= (std::uint64_t{1} << value.size()) - 1;
    if (mask == 0) return {text::TrimRight(value), {}};
    const auto p = static_cast<std::size_t>(std::countr_zero(mask));
    NameParts parts{text::TrimRight(std::string_view(value.data(), p)), {}};
    mask &= mask - 1;
    if (mask != 0) {
      const auto q = static_cast<std::size_t>(std::countr_zero(mask));
      if (q > p + 1) parts.surname = std::string_view(value.data() + p + 1, q - p - 1);
    }
    return parts;
  }
#endif
  NameParts parts;
  SplitGedcomName(value, parts.givenNames, parts.surname);
  return parts;
}

// CrossReferenceNumber(xref) rounded to a whole number (halves to even),
// the usual ones read directly. Kept as a double, the form the individuals'
// numbers are held in, so that numbers of 2^63 and above stay apart instead
// of meeting at one clamped value.
[[gnu::always_inline]] inline double CrossReferenceWhole(std::string_view xref) {
  std::uint64_t number;
  if (PlainCrossReferenceOfLine(xref, number)) return static_cast<double>(number);
  return std::nearbyint(CrossReferenceNumber(xref));
}

// CrossReferenceNumber(xref), the usual ones read directly.
[[gnu::always_inline]] inline double CrossReferenceValue(std::string_view xref) {
  std::uint64_t number;
  if (PlainCrossReferenceOfLine(xref, number)) return static_cast<double>(number);
  return CrossReferenceNumber(xref);
}

}  // namespace

namespace {

// The event code of a tag given by its TagCode.
[[gnu::always_inline]] inline std::string_view EventCodeOf(std::uint64_t tagCode) {
  switch (tagCode) {
    case TagCode("CHR"): return "Chr";
    case TagCode("BIRT"): return "Bir";
    case TagCode("MARR"): return "Mar";
    case TagCode("MISC"): return "Mis";
    case TagCode("CHRA"): return "Adt";
    case TagCode("WILL"): return "Wil";
    case TagCode("DEAT"): return "Dth";
    case TagCode("CENS"): return "Cen";
    default: return {};
  }
}

}  // namespace

std::string_view EventCode(std::string_view tag) { return EventCodeOf(TagCode(tag)); }

namespace {

// Whether a source names the IGI: "IGI" in its letters turned to capitals.
bool HoldsIgi(std::string_view value) {
  for (std::size_t i = 0; i + 3 <= value.size(); ++i) {
    if (text::ToUpperAscii(value[i]) == 'I' && text::ToUpperAscii(value[i + 1]) == 'G' &&
        text::ToUpperAscii(value[i + 2]) == 'I')
      return true;
  }
  return false;
}

// Whether a level-0 line's value, its trailing spaces removed, is "INDI".
// (The value ends a line from the line reader: 32 bytes past its end may be
// read.)
inline bool IsIndividual(std::string_view value) {
  if (value.size() < 4) return false;
  std::uint32_t word;
  std::memcpy(&word, value.data(), 4);
  constexpr std::uint32_t kIndi = 'I' | 'N' << 8 | 'D' << 16 | 'I' << 24;
  return word == kIndi && text::TrimRight(value).size() == 4;
}

}  // namespace

// The reader's loop (all of it is built into this function) is compiled
// twice, for the processors of the last ten years (AVX2, BMI2: shorter
// vector code and bit scans without tests) and for any x86-64, and the one
// that runs is chosen when the program starts. (Where the program loader
// cannot choose, as for Windows programs, the one for any x86-64 alone.)
#if defined(__ELF__)
#define KW_FOR_EACH_PROCESSOR [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define KW_FOR_EACH_PROCESSOR
#endif
// The same for the parts the loop calls, which are kept out of line (a
// function compiled twice is never built into its caller). Clang's are
// compiled once: its copies of a class's functions are chosen by resolvers
// that run before a sanitizer's runtime is ready.
#if defined(__ELF__) && !defined(__clang__)
#define KW_OUT_OF_LINE_FOR_EACH_PROCESSOR KW_FOR_EACH_PROCESSOR
#define KW_OUT_OF_LINE_DEFINITION KW_FOR_EACH_PROCESSOR
#else
#define KW_OUT_OF_LINE_FOR_EACH_PROCESSOR [[gnu::noinline]]
#define KW_OUT_OF_LINE_DEFINITION
#endif
namespace {

constexpr std::string_view kListHeader1 =
    "Ref    Type  Family   Ind   Reln.  Output   FirstName     Surname     Date              Place";
constexpr std::string_view kListHeader2 =
    "----   ----  ------   ---   -----  ------   ---------     -------   ---------    --------------------";
constexpr std::string_view kListSlot = "####:  \\  \\  #####  #####   \\  \\   \\    \\   ";
constexpr std::string_view kListNames = "\\            \\\\        \\";
constexpr std::string_view kListDate = "\\         \\  ";
// One text field 101 characters wide: a backslash, 99 spaces, a backslash.
constexpr auto kListPlaceChars = [] {
  std::array<char, 101> t{};
  t.fill(' ');
  t.front() = t.back() = '\\';
  return t;
}();
constexpr std::string_view kListPlace(kListPlaceChars.data(), kListPlaceChars.size());

class GedcomReader {
 public:
  GedcomReader(ConversionContext& context, LineInput& input, EntrySink& sink)
      : context_(context), table_(context.entries), input_(input), sink_(sink) {}

  [[gnu::always_inline]] inline void Run();

 private:
  EntryRecord& SlotOrBeforeFirst(int k) { return k == 0 ? beforeFirst_ : table_.Slot(k); }

  // Every line from the cursor to the end of the input, with the listing
  // written before each line while the newest individual is in the last
  // slot (kListing); false when the file is rejected by the source check
  // (the rest is not read). The handling of every line is built into the
  // loop over the lines; what comes once an individual or less is called.
  template <bool kListing>
  [[gnu::always_inline]] inline bool ReadLines(LineCursor& cursor);
  KW_OUT_OF_LINE_FOR_EACH_PROCESSOR void StartIndividual(std::string_view xref);
  KW_OUT_OF_LINE_FOR_EACH_PROCESSOR void SetRelation(std::string_view tag, std::string_view value, std::int64_t lineNo);
  [[gnu::noinline]] void WarnNotHeld(double r, std::int64_t lineNo);
  void WriteListing();
  void CloseFiles();

  ConversionContext& context_;
  EntryTable& table_;
  LineInput& input_;
  EntrySink& sink_;
  // Lines met before the first individual fill this record, which is never
  // listed or written.
  EntryRecord beforeFirst_;
  int current_ = 0;
  EntryRecord* currentRecord_ = &beforeFirst_;  // slot current_, or beforeFirst_ while it is 0
  std::int64_t lineNo_ = 1;  // of the line being handled; blank lines are not counted
  bool windowStarted_ = false;
  bool inEvent_ = false;
  platform::File gedList_;
  std::string listLine_;
};

inline void GedcomReader::Run() {
  table_.BlankAll();
  beforeFirst_.Blank();
  if (context_.settings.writeGedList) {
    gedList_ = context_.files.Open(context_.gedListName, platform::File::Mode::kCreate);
    listLine_.reserve(256);
    listLine_.assign(kListHeader1);
    listLine_ += "\r\n";
    listLine_ += kListHeader2;
    listLine_ += "\r\n";
    gedList_.Write(listLine_);
  }

  // The lines are read with the input's place held in the loop's locals.
  LineCursor cursor(input_);
  const bool read = context_.settings.writeGedList ? ReadLines<true>(cursor) : ReadLines<false>(cursor);
  cursor.Store();
  if (!read) {
    sink_.ShowCount();
    context_.display.RejectSource(lineNo_);
    CloseFiles();
    return;
  }

  CloseFiles();
  // The entries still due, oldest first.
  int slot = current_ + 1;
  for (int i = 0; i < EntryTable::kSlots; ++i) {
    slot = slot % EntryTable::kSlots + 1;
    LinkAndWriteEntries(context_, slot, sink_);
  }
}

void GedcomReader::CloseFiles() {
  if (input_.file.IsOpen()) input_.file.Close();
  if (gedList_.IsOpen()) gedList_.Close();
}

template <bool kListing>
inline bool GedcomReader::ReadLines(LineCursor& cursor) {
  std::int64_t lineNo = lineNo_;
  do {
    if constexpr (kListing) {
      if (current_ == EntryTable::kSlots) WriteListing();
    }
    const TaggedLine tagged = cursor.Next();
    ++lineNo;
    const char* const line = tagged.text.data();
    const std::size_t size = tagged.text.size();
    const std::size_t tagEnd = tagged.tagEnd;
    // The level: its one digit (a first character that is none counts as 0).
    const char level = size > 0 ? line[0] : '0';
    // The level and one separator are skipped; the tag runs to the first
    // space, the value from after it to the end of the line (its trailing
    // spaces are left on: no use made of a value depends on them but the
    // record type's, which goes without them).
    std::string_view tag;
    std::string_view value;
    if (size > 2) {
      tag = std::string_view(line + 2, tagEnd - 2);
      if (tagEnd < size) value = std::string_view(line + tagEnd + 1, size - tagEnd - 1);
    }
    // A line from the line reader may be read 32 bytes past its end.
    const std::uint64_t code = TagCodeOfLineText(tag);
    if (level == '1') {
      EntryRecord& slot = *currentRecord_;
      switch (code) {
        case TagCode("NAME"): {
          const NameParts name = SplitNameOfLine(value);
          slot.firstName.AssignFromLine(name.givenNames);
          slot.surname.AssignFromLine(name.surname);
          break;
        }
        case TagCode("SEX"):
          slot.sex.AssignFromLine(value);
          break;
        case TagCode("FAMS"):
        case TagCode("FAMC"):
          slot.familyNo = CrossReferenceWhole(value);
          break;
        case TagCode("HUSB"):
        case TagCode("WIFE"):
        case TagCode("CHIL"):
          SetRelation(tag, value, lineNo);
          break;
        case TagCode("NOTE"):
          slot.source.AssignFromLine(value);
          break;
        case TagCode("SOUR"):
          if (!HoldsIgi(value)) [[unlikely]] {
            lineNo_ = lineNo;
            return false;
          }
          break;
        default:
          if (const std::string_view event = EventCodeOf(code); !event.empty()) {
            inEvent_ = true;
            slot.eventType = event;
            slot.outputMark = kOutputDue;
          } else {
            inEvent_ = false;
          }
          break;
      }
    } else if (level == '2') {
      if (inEvent_) {
        if (code == TagCode("DATE")) {
          currentRecord_->date.AssignFromLine(value);
        } else if (code == TagCode("PLAC")) {
          currentRecord_->place.AssignFromLine(value);
        }
      }
    } else if (level == '0' || static_cast<unsigned char>(level - '0') > 9) {
      // Level 0 (or no digit): a cross-reference and a record type. Levels
      // 3 to 9 say nothing.
      if (IsIndividual(value)) StartIndividual(tag);
    }
  } while (!cursor.Ended());
  lineNo_ = lineNo;
  return true;
}

KW_OUT_OF_LINE_DEFINITION void GedcomReader::StartIndividual(std::string_view xref) {
  current_ = EntryTable::NextSlot(current_);
  EntryRecord& slot = table_.Slot(current_);
  currentRecord_ = &slot;
  slot.Blank();
  slot.individualNo = CrossReferenceValue(xref);
  inEvent_ = false;
  if (current_ >= 11 || windowStarted_) {
    LinkAndWriteEntries(context_, current_, sink_);
    windowStarted_ = true;
  }
}

KW_OUT_OF_LINE_DEFINITION void GedcomReader::SetRelation(std::string_view tag, std::string_view value, std::int64_t lineNo) {
  // Looked for backwards from the newest individual, the newest probed first
  // and again as the 21st probe.
  const double r = CrossReferenceWhole(value);
  int k = current_;
  int probes = 1;
  EntryRecord* slot;
  if (k == 0) [[unlikely]] {
    while (SlotOrBeforeFirst(k).individualNo != r && probes <= 21) {
      k = EntryTable::PreviousSlot(k);
      ++probes;
    }
    slot = &SlotOrBeforeFirst(k);
  } else {
    // From a slot the ring never leads back to the record before the first:
    // the slots are gone through as records, the first followed by the last.
    EntryRecord* const first = &table_.Slot(1);
    EntryRecord* const last = &table_.Slot(EntryTable::kSlots);
    slot = &table_.Slot(k);
    while (slot->individualNo != r && probes <= 21) {
      slot = slot == first ? last : slot - 1;
      ++probes;
    }
  }
  if (probes > 21) [[unlikely]] {
    WarnNotHeld(r, lineNo);
    return;
  }
  slot->relation.AssignFromLine(tag);
}

void GedcomReader::WarnNotHeld(double r, std::int64_t lineNo) {
  sink_.ShowCount();
  context_.display.WarnSingleReference(r, lineNo);
}

void GedcomReader::WriteListing() {
  for (int k = 1; k <= EntryTable::kSlots; ++k) {
    const EntryRecord& r = table_.Slot(k);
    listLine_.clear();
    text::AppendTemplate(listLine_, kListSlot,
                         {k, r.eventType.View(), r.familyNo, r.individualNo, r.relation.View(),
                          r.outputMark.View()});
    text::AppendTemplate(listLine_, kListNames, {r.firstName.View(), r.surname.View()});
    text::AppendTemplate(listLine_, kListDate, {r.date.View()});
    text::AppendTemplate(listLine_, kListPlace, {r.place.View()});
    listLine_ += "\r\n";
    gedList_.Write(listLine_);
  }
}

}  // namespace

text::GedcomHeadSet GedcomHeadCharset(const LineInput& input) {
  // After the first line the window holds the file from its first byte.
  constexpr std::int64_t kHead = 16 * 1024;
  const std::int64_t held = std::min(input.readBuffer.Fetched(), kHead);
  return text::GedcomSetOfHead(std::string_view(input.readBuffer.Data(), static_cast<std::size_t>(held)));
}

KW_FOR_EACH_PROCESSOR void ReadGedcomFile(ConversionContext& context, LineInput& input,
                                                                      EntrySink& sink) {
  GedcomReader reader(context, input, sink);
  reader.Run();
}

}  // namespace kw::input
