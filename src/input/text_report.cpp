// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/text_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/fields.h"

namespace kw::input {

namespace {

// `width` columns of `line` from the 1-based `column`, as the line reads when
// padded or cut to 132 columns; trailing padding is left out, which no caller
// can tell apart, as every value taken is trimmed of its trailing blanks.
inline std::string_view Columns(std::string_view line, int column, std::size_t width) {
  const std::string_view cut = line.substr(0, std::min(line.size(), kReportWidth));
  if (column < 1) return {};
  const auto from = static_cast<std::size_t>(column - 1);
  if (from >= cut.size()) return {};
  return cut.substr(from, width);
}

// The line without its leading blanks, cut at 132 columns.
std::string_view Content(std::string_view line) {
  return text::TrimLeftWide(line.substr(0, std::min(line.size(), kReportWidth)));
}

void Assign(std::string& to, std::string_view value) { to.assign(value.data(), value.size()); }

// A continuation: one space and the source columns of the line, trimmed. The
// whole is not trimmed afterwards, so a blank continuation leaves one space.
void ContinueSource(std::string_view line, std::string& source) {
  source += ' ';
  const std::string_view more = text::TrimWide(Columns(line, kSourceColumn, kSourceWidth));
  source.append(more.data(), more.size());
}

bool IsCapitalOrSpace(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

void StartEntry(ReportEntry& entry, std::string_view eventType) {
  Assign(entry.eventType, eventType);
  entry.surname.clear();
  entry.firstName.clear();
  entry.sex.clear();
  entry.date.clear();
  entry.source.clear();
  entry.father.clear();
  entry.mother.clear();
  entry.spouse.clear();
  entry.relative.clear();
  // The place goes too: an entry without a relative line has no place, not
  // the place of the entry before it.
  entry.place.clear();
}

void WriteReportEntry(EntrySink& sink, const ReportEntry& entry) {
  EntryFields v;
  v.eventType = entry.eventType;
  v.surname = entry.surname;
  v.firstName = entry.firstName;
  v.sex = entry.sex;
  v.father = entry.father;
  v.mother = entry.mother;
  v.spouse = entry.spouse;
  v.date = entry.date;
  v.place = entry.place;
  v.relative = entry.relative;
  v.source = entry.source;
  sink.Write(v);
}

}  // namespace

std::string_view PadReportLine(std::string_view line, std::array<char, kReportWidth>& buffer) {
  const std::size_t n = std::min(line.size(), kReportWidth);
  if (n > 0) std::memcpy(buffer.data(), line.data(), n);
  std::memset(buffer.data() + n, ' ', kReportWidth - n);
  return std::string_view(buffer.data(), kReportWidth);
}

namespace {

// The table's place of a code's letter ("C" is 0, "M" 1, ... "W" 7), or -1.
constexpr std::array<std::int8_t, 256> kCodeOfLetter = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (std::size_t k = 0; k < kReportEventCodes.size(); ++k)
    t[static_cast<unsigned char>(kReportEventCodes[k].code[0])] = static_cast<std::int8_t>(k);
  return t;
}();

#if defined(__SSE2__)
// The bytes of `p[0, 16)` equal to `c`, a bit each.
inline std::uint32_t Equal16(const char* p, char c) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(c))));
}

// The bytes of `p[0, 53)` equal to `c`, a bit each (all 53 bytes are read).
inline std::uint64_t Equal53(const char* p, char c) {
  return std::uint64_t{Equal16(p, c)} | std::uint64_t{Equal16(p + 16, c)} << 16 |
         std::uint64_t{Equal16(p + 32, c)} << 32 | std::uint64_t{Equal16(p + 37, c)} << 37;
}
#endif

}  // namespace

bool FindEventCode(std::string_view line, std::string_view& eventType, int& eventColumn) {
  // The first occurrence of each code, as a 1-based column (0: none yet). An
  // occurrence beginning after column 50 cannot be the first one inside the
  // window, so the scan ends there. Past the line's end the line reads as
  // spaces (the space after a colon at its very end is padding).
  const std::size_t size = std::min(line.size(), kReportWidth);
  const char* const data = line.data();
  // The colons in columns 2 to 51 (0-based 1 to 50), each followed by a
  // space, a bit each.
  std::uint64_t colons = 0;
#if defined(__SSE2__)
  if (size >= 53) {
    colons = Equal53(data, ':') & (Equal53(data, ' ') >> 1) & (((std::uint64_t{1} << 51) - 1) & ~std::uint64_t{1});
  } else
#endif
  {
    for (std::size_t c = 1; c <= static_cast<std::size_t>(kLastEventColumn) && c < size; ++c)
      if (data[c] == ':' && (c + 1 >= size || data[c + 1] == ' ')) colons |= std::uint64_t{1} << c;
  }
  // The codes met so far, and those whose first occurrence lies in the
  // window (with its column in their byte of `columns`); the colons come in
  // the order of their columns.
  unsigned seen = 0;
  unsigned inWindow = 0;
  std::uint64_t columns = 0;
  for (; colons != 0; colons &= colons - 1) {
    const auto c = static_cast<unsigned>(__builtin_ctzll(colons));
    const int k = kCodeOfLetter[static_cast<unsigned char>(data[c - 1])];
    if (k < 0 || (seen >> k & 1) != 0) continue;
    seen |= 1u << k;
    if (c >= static_cast<unsigned>(kFirstEventColumn)) {
      inWindow |= 1u << k;
      columns |= std::uint64_t{c} << (8 * k);
    }
  }
  if (inWindow == 0) return false;
  // The first in the table's order.
  const auto k = static_cast<unsigned>(__builtin_ctz(inWindow));
  eventType = kReportEventCodes[k].eventType;
  eventColumn = static_cast<int>((columns >> (8 * k)) & 0xFF);
  return true;
}

namespace {

// The first "(M)" and the first "(F)" of a line's name part, or npos.
inline void FindSexMarkers(std::string_view namePart, std::size_t& male, std::size_t& female) {
#if defined(__SSE2__)
  if (namePart.size() == kNamePartWidth) {
    // All 41 bytes in three loads, a bit each.
    const char* const p = namePart.data();
    auto equal41 = [p](char c) {
      return std::uint64_t{Equal16(p, c)} | std::uint64_t{Equal16(p + 16, c)} << 16 |
             std::uint64_t{Equal16(p + 25, c)} << 25;
    };
    // An opening bracket with the letter and the closing bracket after it,
    // all three within the name part.
    const std::uint64_t opens = equal41('(') & equal41(')') >> 2 & ((std::uint64_t{1} << (kNamePartWidth - 2)) - 1);
    const std::uint64_t m = opens & equal41('M') >> 1;
    const std::uint64_t f = opens & equal41('F') >> 1;
    male = m != 0 ? static_cast<std::size_t>(__builtin_ctzll(m)) : std::string_view::npos;
    female = f != 0 ? static_cast<std::size_t>(__builtin_ctzll(f)) : std::string_view::npos;
    return;
  }
#endif
  male = namePart.find("(M)");
  female = namePart.find("(F)");
}

}  // namespace

void SplitReportName(std::string_view name, std::string_view& surname, std::string_view& givenNames) {
  givenNames = {};
  if (name.find(' ') == std::string_view::npos) {
    surname = name;
    return;
  }
  const std::size_t comma = name.find(',');
  if (comma != std::string_view::npos) {
    surname = name.substr(0, comma);
    givenNames = text::TrimLeftWide(name.substr(comma + 1));
    return;
  }
  // Backwards over the capitals and spaces of the surname; i is the 0-based
  // stop, 0 when the scan reached the first character.
  std::size_t i = name.size() - 1;
  while (i > 0 && IsCapitalOrSpace(name[i])) --i;
  if (i > 0) {
    givenNames = name.substr(0, i + 1);
    surname = text::TrimLeftWide(name.substr(i + 1));
  } else if (name.size() > 1 && name[1] == ' ') {
    givenNames = name.substr(0, 1);
    surname = text::TrimLeftWide(name.substr(1));
  } else {
    surname = text::TrimLeftWide(name);
  }
}

void SplitPrincipalLine(std::string_view line, int eventColumn, ReportEntry& entry) {
  const std::string_view namePart = Columns(line, 1, kNamePartWidth);
  std::size_t male;
  std::size_t female;
  FindSexMarkers(namePart, male, female);
  std::string_view name;
  if (male == std::string_view::npos && female == std::string_view::npos) {
    // No marker: no sex, and the whole name part is the name.
    entry.sex.clear();
    name = text::TrimRightWide(namePart);
  } else {
    std::size_t marker = male;
    if (marker == std::string_view::npos || (female != std::string_view::npos && female > marker)) marker = female;
    Assign(entry.sex, namePart.substr(marker + 1, 1));
    name = text::TrimRightWide(namePart.substr(0, marker));
  }
  std::string_view surname;
  std::string_view givenNames;
  SplitReportName(name, surname, givenNames);
  Assign(entry.surname, surname);
  Assign(entry.firstName, givenNames);
  Assign(entry.date, text::TrimRightWide(Columns(line, eventColumn + 3, kDateWidth)));
  Assign(entry.source, text::TrimWide(Columns(line, kSourceColumn, kSourceWidth)));
}

void ReadRelativeLine(std::string_view line, int eventColumn, ReportEntry& entry) {
  const std::string_view key = Content(line).substr(0, 3);
  std::string* relative = nullptr;
  if (key == "Fat") {
    relative = &entry.father;
  } else if (key == "Mot") {
    relative = &entry.mother;
  } else if (key == "Spo") {
    relative = &entry.spouse;
  } else if (key == "Rel") {
    relative = &entry.relative;
  }
  if (relative != nullptr) Assign(*relative, text::TrimRightWide(Columns(line, kRelativeNameColumn, kRelativeNameWidth)));
  Assign(entry.place, text::TrimRightWide(Columns(line, eventColumn + 3, kPlaceWidth)));
  ContinueSource(line, entry.source);
}

void ReadThirdLine(std::string_view line, int eventColumn, ReportEntry& entry) {
  const std::string_view content = Content(line);
  if (content.starts_with("Mother")) {
    Assign(entry.mother, text::TrimRightWide(Columns(line, kRelativeNameColumn, kRelativeNameWidth)));
  } else if (content.starts_with("(no parents")) {
    Assign(entry.father, kNoParents);
  }
  entry.place += ' ';
  const std::string_view more = text::TrimLeftWide(Columns(line, eventColumn + 3, kPlaceWidth));
  entry.place.append(more.data(), more.size());
  entry.place.resize(text::TrimRightWide(entry.place).size());
  ContinueSource(line, entry.source);
}

bool ReadReportLine(TextReportState& state, std::string_view line) {
  // Every line counts, short ones too; the count stops at its top instead of
  // wrapping (all such lines are ignored ones anyway).
  if (state.lineState >= 1 && state.lineState < std::numeric_limits<std::int16_t>::max()) ++state.lineState;
  if (line.substr(0, 6) == "======") {
    state.lineState = 0;
    return false;
  }
  if (line.size() <= 6) return false;
  // The line reads as padded with spaces or cut to 132 columns: every value
  // is taken from columns within 132 and trimmed of its trailing blanks,
  // and the event codes are looked for as in the padded line.
  const std::string_view padded = line.substr(0, std::min(line.size(), kReportWidth));
  std::string_view eventType;
  int eventColumn = 0;
  if (FindEventCode(padded, eventType, eventColumn)) {
    state.eventColumn = static_cast<std::int16_t>(eventColumn);
    state.lineState = 1;
  }
  bool closed = false;
  switch (state.lineState) {
    case 1:
      if (!state.Pending().surname.empty()) {
        state.pendingSlot = 1 - state.pendingSlot;
        closed = true;
      }
      StartEntry(state.Pending(), eventType);
      SplitPrincipalLine(padded, state.eventColumn, state.Pending());
      break;
    case 2:
      ReadRelativeLine(padded, state.eventColumn, state.Pending());
      break;
    case 3:
      ReadThirdLine(padded, state.eventColumn, state.Pending());
      break;
    default:
      break;
  }
  return closed;
}

bool PendingEntryDue(const TextReportState& state) { return !state.Pending().surname.empty(); }

void ReadTextReport(ConversionContext&, LineInput& input, EntrySink& sink) {
  TextReportState state;
  bool endOfInput = false;
  // The lines are read with the input's place held in the loop's locals.
  LineCursor cursor(input);
  while (!endOfInput) {
    const std::string_view line = cursor.Next(endOfInput).text;
    if (ReadReportLine(state, line)) {
      WriteReportEntry(sink, state.Finished());
    }
  }
  cursor.Store();
  // The last entry of the file.
  if (PendingEntryDue(state)) WriteReportEntry(sink, state.Pending());
}

}  // namespace kw::input
