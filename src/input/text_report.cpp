// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/text_report.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "text/fields.h"

namespace kw::input {

namespace {

// `width` columns of `line` from the 1-based `column`, as the line reads when
// padded or cut to 132 columns; trailing padding is left out, which no caller
// can tell apart, as every value taken is trimmed of its trailing blanks.
std::string_view Columns(std::string_view line, int column, std::size_t width) {
  const std::string_view cut = line.substr(0, std::min(line.size(), kReportWidth));
  if (column < 1) return {};
  const auto from = static_cast<std::size_t>(column - 1);
  if (from >= cut.size()) return {};
  return cut.substr(from, width);
}

// The line without its leading blanks, cut at 132 columns.
std::string_view Content(std::string_view line) {
  return text::TrimLeft(line.substr(0, std::min(line.size(), kReportWidth)));
}

void Assign(std::string& to, std::string_view value) { to.assign(value.data(), value.size()); }

// A continuation: one space and the source columns of the line, trimmed. The
// whole is not trimmed afterwards, so a blank continuation leaves one space.
void ContinueSource(std::string_view line, std::string& source) {
  source += ' ';
  const std::string_view more = text::Trim(Columns(line, kSourceColumn, kSourceWidth));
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

bool FindEventCode(std::string_view line, std::string_view& eventType, int& eventColumn) {
  // The first occurrence of each code, as a 1-based column (0: none yet). An
  // occurrence beginning after column 50 cannot be the first one inside the
  // window, so the scan ends there.
  int first[kReportEventCodes.size()] = {};
  // Colons in columns 2 to 51, each with a space after it.
  const std::size_t end = std::min<std::size_t>(kLastEventColumn + 1, line.size() < 3 ? 0 : line.size() - 1);
  const char* const data = line.data();
  for (std::size_t c = 1; c < end;) {
    const void* found = std::memchr(data + c, ':', end - c);
    if (found == nullptr) break;
    c = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (data[c + 1] == ' ') {
      for (std::size_t k = 0; k < kReportEventCodes.size(); ++k) {
        if (kReportEventCodes[k].code[0] == data[c - 1]) {
          if (first[k] == 0) first[k] = static_cast<int>(c);
          break;
        }
      }
    }
    ++c;
  }
  for (std::size_t k = 0; k < kReportEventCodes.size(); ++k) {
    if (first[k] >= kFirstEventColumn && first[k] <= kLastEventColumn) {
      eventType = kReportEventCodes[k].eventType;
      eventColumn = first[k];
      return true;
    }
  }
  return false;
}

void SplitReportName(std::string_view name, std::string_view& surname, std::string_view& givenNames) {
  givenNames = {};
  if (name.find(' ') == std::string_view::npos) {
    surname = name;
    return;
  }
  const std::size_t comma = name.find(',');
  if (comma != std::string_view::npos) {
    surname = name.substr(0, comma);
    givenNames = text::TrimLeft(name.substr(comma + 1));
    return;
  }
  // Backwards over the capitals and spaces of the surname; i is the 0-based
  // stop, 0 when the scan reached the first character.
  std::size_t i = name.size() - 1;
  while (i > 0 && IsCapitalOrSpace(name[i])) --i;
  if (i > 0) {
    givenNames = name.substr(0, i + 1);
    surname = text::TrimLeft(name.substr(i + 1));
  } else if (name.size() > 1 && name[1] == ' ') {
    givenNames = name.substr(0, 1);
    surname = text::TrimLeft(name.substr(1));
  } else {
    surname = text::TrimLeft(name);
  }
}

void SplitPrincipalLine(std::string_view line, int eventColumn, ReportEntry& entry) {
  const std::string_view namePart = Columns(line, 1, kNamePartWidth);
  const std::size_t male = namePart.find("(M)");
  const std::size_t female = namePart.find("(F)");
  std::string_view name;
  if (male == std::string_view::npos && female == std::string_view::npos) {
    // No marker: no sex, and the whole name part is the name.
    entry.sex.clear();
    name = text::TrimRight(namePart);
  } else {
    std::size_t marker = male;
    if (marker == std::string_view::npos || (female != std::string_view::npos && female > marker)) marker = female;
    Assign(entry.sex, namePart.substr(marker + 1, 1));
    name = text::TrimRight(namePart.substr(0, marker));
  }
  std::string_view surname;
  std::string_view givenNames;
  SplitReportName(name, surname, givenNames);
  Assign(entry.surname, surname);
  Assign(entry.firstName, givenNames);
  Assign(entry.date, text::TrimRight(Columns(line, eventColumn + 3, kDateWidth)));
  Assign(entry.source, text::Trim(Columns(line, kSourceColumn, kSourceWidth)));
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
  if (relative != nullptr) Assign(*relative, text::TrimRight(Columns(line, kRelativeNameColumn, kRelativeNameWidth)));
  Assign(entry.place, text::TrimRight(Columns(line, eventColumn + 3, kPlaceWidth)));
  ContinueSource(line, entry.source);
}

void ReadThirdLine(std::string_view line, int eventColumn, ReportEntry& entry) {
  const std::string_view content = Content(line);
  if (content.starts_with("Mother")) {
    Assign(entry.mother, text::TrimRight(Columns(line, kRelativeNameColumn, kRelativeNameWidth)));
  } else if (content.starts_with("(no parents")) {
    Assign(entry.father, kNoParents);
  }
  entry.place += ' ';
  const std::string_view more = text::TrimLeft(Columns(line, eventColumn + 3, kPlaceWidth));
  entry.place.append(more.data(), more.size());
  entry.place.resize(text::TrimRight(entry.place).size());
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
  const std::string_view padded = PadReportLine(line, state.padded);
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
  while (!endOfInput) {
    const std::string_view line = ReadLine(input, endOfInput);
    if (ReadReportLine(state, line)) {
      WriteReportEntry(sink, state.Finished());
    }
  }
  // The last entry of the file.
  if (PendingEntryDue(state)) WriteReportEntry(sink, state.Pending());
}

}  // namespace kw::input
