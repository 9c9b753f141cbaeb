// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The IGI text report reader: the name split, the event codes and their
// window, the line states, the continuations of place and source, and whole
// reports read through the line reader (bad bytes among them).
#include "input/text_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/input_harness.h"

namespace kw::input {
namespace {

using testing::Harness;

// A report line with each text at its 1-based column, blanks between.
std::string At(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    const std::size_t from = static_cast<std::size_t>(column - 1);
    if (line.size() < from + text.size()) line.resize(from + text.size(), ' ');
    line.replace(from, text.size(), text);
  }
  return line;
}

// A principal line in the usual layout: the name from column 1, the marker
// at 37, the code at 42 with the date after it, the source at 103.
std::string Principal(std::string_view name, std::string_view marker = "(M)", std::string_view codeAndDate = "C: 05 JAN 1850",
                      std::string_view source = "C012345  1234567") {
  return At({{1, name}, {37, marker}, {42, codeAndDate}, {103, source}});
}

// A relative or third line: the key text from column 3, the name at 11, the
// place at 45 (code at 42 + 3), the source at 103.
std::string Second(std::string_view key, std::string_view name, std::string_view place, std::string_view source = "") {
  return At({{3, key}, {11, name}, {45, place}, {103, source}});
}

TEST(TextReportTest, NameSplits) {
  struct Case {
    std::string_view name, surname, givenNames;
  } const cases[] = {
      // The worked splits.
      {"SMITH, John William", "SMITH", "John William"},
      {"John William SMITH", "SMITH", "John William"},
      {"JOHN SMITH", "JOHN SMITH", ""},
      {"J SMITH", "SMITH", "J"},
      {"Mary O'BRIEN", "BRIEN", "Mary O'"},
      {"Smith", "Smith", ""},
      // The surname before the comma stands as it is.
      {"VAN DYKE , Anna", "VAN DYKE ", "Anna"},
      {"SMITH,John", "SMITH,John", ""},  // no space: no split at all
      {"Anne-Marie DE LA MARE", "DE LA MARE", "Anne-Marie"},
      {" X", "X", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string_view surname = "old";
    std::string_view givenNames = "old";
    SplitReportName(c.name, surname, givenNames);
    EXPECT_EQ(surname, c.surname) << c.name;
    EXPECT_EQ(givenNames, c.givenNames) << c.name;
  }
}

TEST(TextReportTest, PrincipalLineNameSexDateAndSource) {
  static const std::string kCutMarkerGiven = "John SMITH" + std::string(29, ' ') + "(";
  struct Case {
    std::string line;
    std::string_view surname, givenNames, sex;
  } const cases[] = {
      {Principal("SMITH, John William"), "SMITH", "John William", "M"},
      {Principal("Mary O'BRIEN", "(F)"), "BRIEN", "Mary O'", "F"},
      // Both markers: the later one is the marker, the earlier one is name.
      {At({{1, "MARY (M) JONES"}, {30, "(F)"}, {42, "C: 1850"}}), "JONES", "MARY (M)", "F"},
      {At({{1, "ANN (F) JONES"}, {30, "(M)"}, {42, "C: 1850"}}), "JONES", "ANN (F)", "M"},
      // A marker in column 1 leaves no name.
      {At({{1, "(F) SMITH"}, {42, "C: 1850"}}), "", "", "F"},
      // No marker in columns 1-41 (one beyond them does not count): no sex,
      // and the name is the whole name part.
      {At({{1, "John SMITH"}, {42, "C: 1850"}}), "SMITH", "John", ""},
      {At({{1, "John SMITH"}, {40, "(M)"}, {45, "C: 1850"}}), "M", kCutMarkerGiven, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReportEntry entry;
    entry.sex = "?";
    SplitPrincipalLine(c.line, 42, entry);
    EXPECT_EQ(entry.surname, c.surname);
    EXPECT_EQ(entry.firstName, c.givenNames);
    EXPECT_EQ(entry.sex, c.sex);
  }
  // The date is 11 columns after the code, trailing blanks removed; the
  // source columns 103-132 are trimmed on both sides.
  ReportEntry entry;
  SplitPrincipalLine(At({{1, "SMITH, John"}, {37, "(M)"}, {45, "C: 5 JAN 1850 St Mary"}, {100, "X     C0123  "}}), 45, entry);
  EXPECT_EQ(entry.date, "5 JAN 1850");
  EXPECT_EQ(entry.source, "C0123");
}

TEST(TextReportTest, EventCodePriorityAndWindow) {
  struct Case {
    std::string line;
    std::string_view eventType;  // empty: no code decides
    int column;
  } const cases[] = {
      {At({{45, "C: "}}), "Chr", 45},
      {At({{45, "M: "}}), "Mar", 45},
      {At({{45, "B: "}}), "Bir", 45},
      {At({{45, "S: "}}), "Mis", 45},
      {At({{45, "A: "}}), "Adt", 45},
      {At({{45, "N: "}}), "Cen", 45},
      {At({{45, "D: "}}), "Dth", 45},
      {At({{45, "W: "}}), "Wil", 45},
      // The window is columns 40 to 50.
      {At({{39, "C: "}}), "", 0},
      {At({{40, "C: "}}), "Chr", 40},
      {At({{50, "C: "}}), "Chr", 50},
      {At({{51, "C: 1850"}}), "", 0},
      // Only a capital, a colon and a space make a code.
      {At({{45, "c: "}}), "", 0},
      {At({{45, "C:1850"}}), "", 0},
      {At({{45, "X: "}}), "", 0},
      // A code first found inside the name is not seen again in the window.
      {At({{1, "C: SMITH"}, {45, "C: 1850"}}), "", 0},
      {At({{1, "C: SMITH"}, {42, "C: 1850"}, {47, "B: "}}), "Bir", 47},
      // Two codes in the window: the order of the table decides, not the column.
      {At({{40, "B: "}, {48, "C: "}}), "Chr", 48},
      {At({{41, "W: "}, {44, "D: "}, {47, "M: "}}), "Mar", 47},
      {At({{42, "D: "}, {46, "W: "}}), "Dth", 42},
  };
  for (const Case& c : cases) {
    // As it stands (most of them short lines), and padded to 132 columns:
    // the same, whichever way the colons are looked for.
    for (const std::string& line : {c.line, c.line + std::string(132 - c.line.size(), ' ')}) {
      SCOPED_TRACE(line);
      std::string_view eventType;
      int column = 0;
      EXPECT_EQ(FindEventCode(line, eventType, column), !c.eventType.empty());
      EXPECT_EQ(eventType, c.eventType);
      EXPECT_EQ(column, c.column);
    }
  }
  // A code at the very end of a short line gets its space from the padding.
  TextReportState state;
  EXPECT_FALSE(ReadReportLine(state, At({{1, "SMITH"}, {37, "(M)"}, {44, "D:"}})));
  EXPECT_EQ(state.lineState, 1);
  EXPECT_EQ(state.eventColumn, 44);
  EXPECT_EQ(state.Pending().eventType, "Dth");
}

// lineState after each line, and what the lines did.
TEST(TextReportTest, LineStatesThroughSeparatorsAndShortLines) {
  struct Step {
    std::string line;
    int lineState;
    bool closes;  // the line closed an entry with a surname
  } const steps[] = {
      {"IGI REPORT  no event code here", 0, false},
      {Second("Father:", "William SMITH", "Ignored"), 0, false},  // outside an entry
      {Principal("SMITH, John"), 1, false},
      {"abc", 2, false},  // a short line is the second line
      {Second("Father:", "William SMITH", "Somerset", "third"), 3, false},
      {Second("Mother:", "Ann SMITH", "Ignored", "ignored"), 4, false},
      {"======", 0, false},
      {"x", 0, false},
      {Second("Spouse:", "Ann", "Ignored"), 0, false},
      {Principal("BROWN, Mary", "(F)", "B: 1851"), 1, true},
      {Principal("GREEN, Ann", "(F)", "D: 1852"), 1, true},  // straight after a principal line
      {"======", 0, false},
      {Second("Father:", "Tom GREEN", "Ignored"), 0, false},
      {"=======  a longer separator", 0, false},
      {"", 0, false},
  };
  TextReportState state;
  state.entries[0].place = "from before";
  state.entries[1].place = "from before";
  std::vector<ReportEntry> closed;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(ReadReportLine(state, s.line), s.closes);
    EXPECT_EQ(state.lineState, s.lineState);
    if (s.closes) closed.push_back(state.Finished());
  }
  ASSERT_EQ(closed.size(), 2u);
  // The "Fat" key on the third line named no father; its place went on the end.
  EXPECT_EQ(closed[0].surname, "SMITH");
  EXPECT_EQ(closed[0].father, "");
  EXPECT_EQ(closed[0].place, " Somerset");
  EXPECT_EQ(closed[0].source, "C012345  1234567 third");
  EXPECT_EQ(closed[1].eventType, "Bir");
  EXPECT_EQ(closed[1].surname, "BROWN");
  EXPECT_EQ(closed[1].place, "");
  EXPECT_EQ(closed[1].father + closed[1].mother + closed[1].spouse + closed[1].relative, "");
  EXPECT_EQ(state.Pending().eventType, "Dth");
  EXPECT_EQ(state.Pending().surname, "GREEN");
  EXPECT_EQ(state.Pending().father, "");
  EXPECT_TRUE(PendingEntryDue(state));

  // An ignored line counts on without wrapping.
  TextReportState counting;
  ReadReportLine(counting, Principal("SMITH"));
  for (int i = 0; i < 40000; ++i) ReadReportLine(counting, "no code in this line");
  EXPECT_EQ(counting.lineState, INT16_MAX);
  ReadReportLine(counting, Second("Father:", "Tom", "Ignored"));
  EXPECT_EQ(counting.Pending().father, "");
}

TEST(TextReportTest, RelativeKeys) {
  struct Case {
    std::string line;
    std::string_view father, mother, spouse, relative;
  } const cases[] = {
      {Second("Father:", "William SMITH", ""), "William SMITH", "", "", ""},
      {Second("Mother:", "Ann SMITH", ""), "", "Ann SMITH", "", ""},
      {Second("Spouse:", "Ann JONES", ""), "", "", "Ann JONES", ""},
      {Second("Relative", "Tom SMITH", ""), "", "", "", "Tom SMITH"},
      {At({{1, "Fat"}, {11, " Tom"}}), " Tom", "", "", ""},  // no leading blanks; the name as it stands
      {Second("father:", "Tom", ""), "", "", "", ""},          // the key is case-sensitive
      {Second("Witness:", "Tom", ""), "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReportEntry entry;
    ReadRelativeLine(c.line, 42, entry);
    EXPECT_EQ(entry.father, c.father);
    EXPECT_EQ(entry.mother, c.mother);
    EXPECT_EQ(entry.spouse, c.spouse);
    EXPECT_EQ(entry.relative, c.relative);
  }
  ReportEntry entry;
  ReadThirdLine(Second("Mother:", "Ann SMITH", ""), 42, entry);
  EXPECT_EQ(entry.mother, "Ann SMITH");
  ReadThirdLine(At({{5, "(no parents listed)"}}), 42, entry);
  EXPECT_EQ(entry.father, std::string(kNoParents));
  EXPECT_EQ(entry.mother, "Ann SMITH");
  ReadThirdLine(Second("Father:", "Tom", ""), 42, entry);
  EXPECT_EQ(entry.father, std::string(kNoParents));
}

TEST(TextReportTest, PlaceAndSourceContinuations) {
  struct Case {
    std::string_view secondPlace, thirdPlace;
    std::string_view principalSource, secondSource, thirdSource;
    std::string_view place, source;
  } const cases[] = {
      {"St Mary, Taunton,", "Somerset, England", "C012345", "1234567", "Batch", "St Mary, Taunton, Somerset, England",
       "C012345 1234567 Batch"},
      // Blank continuations: the place stays as it was, the source gains a
      // space for each.
      {"Taunton", "", "C012345", "", "", "Taunton", "C012345  "},
      {"", "Somerset", "", "X", "Y", " Somerset", " X Y"},
      {"", "", "", "", "", "", "  "},
      // Inner blanks stay; the parts are trimmed where they join.
      {"  Taunton   Somerset", "    England", "  A  B  ", "  C ", "", "  Taunton   Somerset England", "A  B C "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place));
    ReportEntry entry;
    entry.place = "earlier place";
    SplitPrincipalLine(Principal("SMITH, John", "(M)", "C: 1850", c.principalSource), 42, entry);
    ReadRelativeLine(Second("Father:", "Tom", c.secondPlace, c.secondSource), 42, entry);
    ReadThirdLine(Second("", "", c.thirdPlace, c.thirdSource), 42, entry);
    EXPECT_EQ(entry.place, c.place);
    EXPECT_EQ(entry.source, c.source);
  }
  // The place is the 36 columns after the code: what lies beyond is not read.
  ReportEntry entry;
  ReadRelativeLine(At({{45, "Taunton"}, {81, "X"}}), 42, entry);
  EXPECT_EQ(entry.place, "Taunton");
  ReadRelativeLine(At({{45, std::string(35, 'p') + "qr"}}), 42, entry);
  EXPECT_EQ(entry.place, std::string(35, 'p') + "q");
}

// Lines of 133 to 150 characters are read as their first 132.
TEST(TextReportTest, LongLinesAreCutAt132) {
  for (std::size_t length : {133u, 140u, 150u}) {
    SCOPED_TRACE(length);
    const std::string tail(length - 132, 'Z');
    TextReportState state;
    ReadReportLine(state, Principal("SMITH, John", "(M)", "C: 1850", std::string(30, 'S')) + tail);
    EXPECT_EQ(state.Pending().source, std::string(30, 'S'));
    ReadReportLine(state, At({{3, "Father:"}, {11, "Tom"}, {45, "Taunton"}, {103, "second    T"}, {132, " "}}) + tail);
    ReadReportLine(state, At({{45, "Somerset"}, {128, "third"}}) + tail);
    EXPECT_EQ(state.Pending().source, std::string(30, 'S') + " second    T third");
    EXPECT_EQ(state.Pending().place, "Taunton Somerset");
    // A code beyond column 132 makes no difference either.
    ReadReportLine(state, std::string(132, ' ') + "C: " + tail);
    EXPECT_EQ(state.lineState, 4);
  }
  std::array<char, kReportWidth> buffer;
  EXPECT_EQ(PadReportLine("ab", buffer), "ab" + std::string(130, ' '));
  EXPECT_EQ(PadReportLine(std::string(150, 'x'), buffer), std::string(132, 'x'));
}

std::string Report(const std::vector<std::string>& lines) {
  std::string bytes = "IGI REPORT\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<testing::EntryValues> Convert(Harness& h, const std::string& bytes) {
  h.dir.Write("R.TXT", bytes);
  h.ConvertScratch("R.TXT");
  return h.sink.entries;
}

TEST(ReadTextReportTest, EntriesAndTheRunningCount) {
  Harness h;
  const auto entries = Convert(h, Report({
                                      "======",
                                      Principal("SMITH, John William"),
                                      Second("Father:", "William SMITH", "St Mary, Taunton,", "ext"),
                                      Second("Mother:", "Ann SMITH", "Somerset"),
                                      "======",
                                      Principal("Mary O'BRIEN", "(F)", "M: 12 MAR 1870", ""),
                                      Second("Spouse:", "Patrick BRIEN", "Dublin"),
                                      Principal("J SMITH", "(M)", "B: ABT 1851"),
                                  }));
  ASSERT_EQ(entries.size(), 3u);
  const testing::EntryValues& a = entries[0];
  EXPECT_EQ(a.eventType, "Chr");
  EXPECT_EQ(a.surname, "SMITH");
  EXPECT_EQ(a.firstName, "John William");
  EXPECT_EQ(a.sex, "M");
  EXPECT_EQ(a.father, "William SMITH");
  EXPECT_EQ(a.mother, "Ann SMITH");
  EXPECT_EQ(a.date, "05 JAN 1850");
  EXPECT_EQ(a.place, "St Mary, Taunton, Somerset");
  EXPECT_EQ(a.source, "C012345  1234567 ext ");
  EXPECT_EQ(entries[1].eventType, "Mar");
  EXPECT_EQ(entries[1].spouse, "Patrick BRIEN");
  EXPECT_EQ(entries[1].source, " ");
  EXPECT_EQ(entries[2].eventType, "Bir");
  EXPECT_EQ(entries[2].date, "ABT 1851");
  // A new entry starts without a place: not Dublin from the one before.
  EXPECT_EQ(entries[2].place, "");
  EXPECT_EQ(h.sink.recordCount, 3);
  // The writer shows the count after every entry, the last of the file too.
  EXPECT_EQ(h.display.counts, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(h.display.events, (std::vector<std::string>{"begin text R.TXT"}));
}

TEST(ReadTextReportTest, SeparatorsMakeNoDifference) {
  const std::vector<std::string> entry1 = {Principal("SMITH, John"), Second("Father:", "Tom SMITH", "Taunton")};
  const std::vector<std::string> entry2 = {Principal("BROWN, Ann", "(F)", "D: 1900"), Second("Rel", "Tom BROWN", "Leeds"),
                                           Second("", "", "Yorkshire")};
  std::vector<std::string> plain = entry1;
  plain.insert(plain.end(), entry2.begin(), entry2.end());
  std::vector<std::string> separated = {"======"};
  separated.insert(separated.end(), entry1.begin(), entry1.end());
  separated.push_back("======");
  separated.insert(separated.end(), entry2.begin(), entry2.end());
  separated.push_back("======");
  Harness a;
  Harness b;
  const auto without = Convert(a, Report(plain));
  const auto with = Convert(b, Report(separated));
  ASSERT_EQ(without.size(), 2u);
  ASSERT_EQ(with.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(with[i].surname, without[i].surname);
    EXPECT_EQ(with[i].father, without[i].father);
    EXPECT_EQ(with[i].relative, without[i].relative);
    EXPECT_EQ(with[i].place, without[i].place);
  }
  EXPECT_EQ(with[1].place, "Leeds Yorkshire");
}

// Entries without a surname are never written, the last of the file
// neither; a file without any principal line writes nothing; a principal
// line without a sex marker is read, not refused.
TEST(ReadTextReportTest, EmptySurnamesAndMissingMarkers) {
  {
    Harness h;
    EXPECT_TRUE(Convert(h, Report({"no entries here", "======", "nor here"})).empty());
    EXPECT_EQ(h.sink.recordCount, 0);
  }
  {
    Harness h;
    const auto entries = Convert(h, Report({
                                        At({{1, "(M)"}, {42, "C: 1850"}}),
                                        Principal("SMITH, John"),
                                        At({{1, "Tom GREEN"}, {42, "B: 1851"}}),
                                        At({{1, "(F)"}, {42, "D: 1852"}}),
                                        Second("Father:", "Tom", "Leeds"),
                                    }));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].surname, "SMITH");
    EXPECT_EQ(entries[1].surname, "GREEN");
    EXPECT_EQ(entries[1].firstName, "Tom");
    EXPECT_EQ(entries[1].sex, "");
    EXPECT_EQ(entries[1].eventType, "Bir");
    EXPECT_EQ(h.display.counts, (std::vector<std::int32_t>{1, 2}));
  }
}

// Bytes that are no report at all end the file without a fault: the reader
// reads to the end and writes only what has a surname.
TEST(ReadTextReportTest, BadInput) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  std::string binary;
  for (int i = 0; i < 200000; ++i) binary += next();
  std::string binaryWithCodes;
  for (int i = 0; i < 5000; ++i) {
    std::string line = Principal(std::string(1, next()) + " X", "(F)", "C: ");
    line[5] = next();
    line[60] = '\0';
    binaryWithCodes += line + (i % 3 == 0 ? "\r" : "\n");
  }
  const std::string noLineEnds = "IGI REPORT " + std::string(100000, 'C') + Principal("SMITH, John");
  std::string huge = "IGI REPORT\n";
  for (int i = 0; i < 20; ++i) huge += std::string(5000 + i, ' ') + "C: 1850 (M)";
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"binary", binary},
      {"binary lines with codes", "head\r\n" + binaryWithCodes},
      {"no line ends", noLineEnds},
      {"huge lines", huge},
      {"empty", ""},
      {"only line ends", "\r\n\r\n\n\r"},
      {"NUL bytes", std::string(1000, '\0') + "\n" + std::string(1000, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const auto entries = Convert(h, c.bytes);
    EXPECT_EQ(static_cast<std::size_t>(h.sink.recordCount), entries.size());
    for (const auto& e : entries) {
      EXPECT_FALSE(e.surname.empty());
      EXPECT_EQ(e.eventType.size(), 3u);
      EXPECT_LE(e.sex.size(), 1u);
      EXPECT_LE(e.date.size(), 11u);
    }
  }
}

}  // namespace
}  // namespace kw::input
