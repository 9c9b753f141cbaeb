// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The IGI text report reader: files in the IGI's own 132-column report layout.
// One entry is pending at a time; it is filled from fixed columns of up to
// three lines (the principal line with name, sex, event code, date and
// source; a relative line; a third line) and written when the next principal
// line arrives or the file ends.
//
// The rules work on plain lines and values, so that they can be tried without
// a conversion run; ReadTextReport only feeds them lines and writes what they
// finish.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "input/line_reader.h"

namespace kw::input {

// Every line is read as if padded with spaces, or cut, to this width.
inline constexpr std::size_t kReportWidth = 132;

// Column layout (1-based).
inline constexpr int kFirstEventColumn = 40;   // an event code begins in 40..50
inline constexpr int kLastEventColumn = 50;
inline constexpr std::size_t kNamePartWidth = 41;      // name and sex marker
inline constexpr int kRelativeNameColumn = 11;          // 11..40
inline constexpr std::size_t kRelativeNameWidth = 30;
inline constexpr std::size_t kDateWidth = 11;           // from eventColumn + 3
inline constexpr std::size_t kPlaceWidth = 36;          // from eventColumn + 3
inline constexpr int kSourceColumn = 103;               // 103..132
inline constexpr std::size_t kSourceWidth = 30;

// What the father of an entry is set to by a "(no parents" third line.
inline constexpr std::string_view kNoParents = "No parents listed";

// The event codes in their order of priority, and the event type each gives.
struct ReportEventCode {
  std::string_view code;       // a capital letter, a colon and a space
  std::string_view eventType;  // as handed to the output writer
};
inline constexpr std::array<ReportEventCode, 8> kReportEventCodes = {{
    {"C: ", "Chr"},
    {"M: ", "Mar"},
    {"B: ", "Bir"},
    {"S: ", "Mis"},
    {"A: ", "Adt"},
    {"N: ", "Cen"},
    {"D: ", "Dth"},
    {"W: ", "Wil"},
}};

// The pending entry: every value as the report gives it, in the writer's
// order of values.
struct ReportEntry {
  std::string eventType;
  std::string surname;
  std::string firstName;  // given names
  std::string sex;        // "M", "F", or empty when the line has no marker
  std::string father;
  std::string mother;
  std::string spouse;
  std::string date;
  std::string place;
  std::string relative;
  std::string source;
};

// `line` padded with spaces, or cut, to 132 characters, held in `buffer`.
std::string_view PadReportLine(std::string_view line, std::array<char, kReportWidth>& buffer);

// The event code of a line: the first code, in priority order, whose first
// occurrence in the line begins in columns 40 to 50. A code that first
// occurs anywhere else is not recognised, even if it occurs again in the
// window. Returns false when no code decides; otherwise sets `eventType` and
// `eventColumn` (1-based).
bool FindEventCode(std::string_view line, std::string_view& eventType, int& eventColumn);

// Splits the name of a principal line (the text before the sex marker,
// trailing blanks removed) into surname and given names:
// - no space: all surname ("Smith");
// - a comma: the surname before the first comma, as it stands, the given
//   names after it ("SMITH, John William");
// - otherwise the trailing run of capitals and spaces is the surname and the
//   rest the given names ("John William SMITH", "Mary O'BRIEN" gives
//   "Mary O'" and "BRIEN"); a name all in capitals is all surname
//   ("JOHN SMITH"), unless its first character stands alone ("J SMITH").
void SplitReportName(std::string_view name, std::string_view& surname, std::string_view& givenNames);

// Reads a principal line (as padded to 132 columns; a shorter line reads as
// if padded) into entry.surname, firstName, sex, date and source: the name
// part and the sex marker in columns 1-41 (of "(M)" and "(F)" the later one
// counts), the date of 11 columns from eventColumn + 3, the source in columns
// 103-132. Without a marker the sex is empty and the whole name part is the
// name.
void SplitPrincipalLine(std::string_view line, int eventColumn, ReportEntry& entry);

// Reads the line after a principal line: the relative its key names ("Fat",
// "Mot", "Spo" or "Rel", the first three characters after leading blanks)
// from columns 11-40, the place of 36 columns from eventColumn + 3 (replacing
// any earlier one), and the source continued from columns 103-132.
void ReadRelativeLine(std::string_view line, int eventColumn, ReportEntry& entry);

// Reads the second line after a principal line: a mother ("Mother") from
// columns 11-40, or the father "No parents listed" ("(no parents"); the place
// and the source continued.
void ReadThirdLine(std::string_view line, int eventColumn, ReportEntry& entry);

// The reader's state over one file.
struct TextReportState {
  // 0 outside an entry; 1 on a principal line; then 2, 3, ... for the lines
  // after it (4 and more are ignored). A separator line sets it back to 0.
  std::int16_t lineState = 0;
  // Column at which the event code of the latest principal line begins.
  std::int16_t eventColumn = 0;
  std::array<char, kReportWidth> padded{};

  // The entry being filled, and the one a principal line has just closed:
  // two records that change places, so that no value is copied.
  ReportEntry& Pending() { return entries[pendingSlot]; }
  const ReportEntry& Pending() const { return entries[pendingSlot]; }
  const ReportEntry& Finished() const { return entries[1 - pendingSlot]; }
  std::array<ReportEntry, 2> entries;
  std::size_t pendingSlot = 0;
};

// Reads one line of the report into `state`. Returns true when the line is a
// principal line that closed a pending entry with a surname: that entry is
// then state.Finished(), to be written before the next line is read. An
// entry with an empty surname is dropped.
bool ReadReportLine(TextReportState& state, std::string_view line);

// At the end of the report: true when the pending entry is to be written
// (it has a surname). A report without any principal line writes nothing.
bool PendingEntryDue(const TextReportState& state);

// Reads the rest of a text report whose first line has been read, writing
// each entry through `sink` and showing the running count after each one but
// the last of the file.
void ReadTextReport(ConversionContext& context, LineInput& input, EntrySink& sink);

}  // namespace kw::input
