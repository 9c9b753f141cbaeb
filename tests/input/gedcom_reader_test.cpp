// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The GEDCOM reader and family linking, on small IGI-style files: what reaches
// the output writer, what is shown, and GEDLIST.LOG.
#include "input/gedcom_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_harness.h"
#include "platform/error.h"

namespace kw::input::testing {
// Readable failures: one entry on one line.
inline void PrintTo(const EntryValues& e, std::ostream* os) {
  *os << '[' << e.eventType << "|" << e.surname << "|" << e.firstName << "|" << e.sex << "|" << e.father << "|"
      << e.mother << "|" << e.spouse << "|" << e.date << "|" << e.place << "|" << e.relative << "|" << e.source
      << ']';
}
inline bool operator==(const EntryValues& a, const EntryValues& b) {
  return a.eventType == b.eventType && a.surname == b.surname && a.firstName == b.firstName && a.sex == b.sex &&
         a.father == b.father && a.mother == b.mother && a.spouse == b.spouse && a.date == b.date &&
         a.place == b.place && a.relative == b.relative && a.source == b.source;
}
}  // namespace kw::input::testing

namespace kw::input {
namespace {

using testing::EntryValues;
using testing::Harness;
using Events = std::vector<std::string>;

constexpr std::string_view kHeader1 =
    "Ref    Type  Family   Ind   Reln.  Output   FirstName     Surname     Date              Place";
constexpr std::string_view kHeader2 =
    "----   ----  ------   ---   -----  ------   ---------     -------   ---------    --------------------";
std::string HeadersOnly() { return std::string(kHeader1) + "\r\n" + std::string(kHeader2) + "\r\n"; }

EntryValues Entry(std::string eventType, std::string surname, std::string firstName, std::string sex,
                  std::string father, std::string mother, std::string spouse, std::string date, std::string place,
                  std::string source = "") {
  return EntryValues{eventType, surname, firstName, sex, father, mother, spouse, date, place, "", source};
}

TEST(GedcomReaderTest, ChildThenFatherThenMother) {
  Harness h;
  h.ConvertFixture("CHILDFM.GED");
  // The parents have no events: only the child is written, with their names.
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0], Entry("Chr", "SMITH", "Thomas", "M", "William SMITH", "Mary BROWN", "",
                                     "12 MAR 1801", "St Mary, Taunton, Somerset, England", "Batch C012345"));
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM CHILDFM.GED"}));
  EXPECT_EQ(h.display.counts, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(h.sink.recordCount, 1);
  EXPECT_FALSE(std::filesystem::exists(h.context.gedListName));
}

TEST(GedcomReaderTest, ChildThenMotherThenFather) {
  Harness h;
  h.ConvertFixture("CHILDMF.GED");
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0], Entry("Bir", "JONES", "Ann", "F", "David JONES", "Sarah EVANS", "", "5 JAN 1850",
                                     "Llandaff, Glamorgan, Wales"));
}

TEST(GedcomReaderTest, WifeFirstCoupleWithTheMarriageOnTheHusband) {
  Harness h;
  h.ConvertFixture("WIFEFST.GED");
  // Written under the first of the two (the wife, her sex) with the husband
  // as the spouse.
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0], Entry("Mar", "GREEN", "Elizabeth", "F", "", "", "Robert HILL", "14 FEB 1822",
                                     "Wells, Somerset, England"));
}

// A slot that has been written still gives its names; its relation has been
// cleared, so a marriage on the next slot finds no spouse there.
TEST(GedcomReaderTest, WrittenSlotStillGivesItsNames) {
  Harness h;
  h.dir.Write("WRITTEN.GED",
              "0 HEAD\r\n1 SOUR IGI\r\n"
              "0 @I1@ INDI\r\n1 NAME Alice /MOSS/\r\n1 SEX F\r\n1 DEAT\r\n2 DATE 1 MAY 1850\r\n1 FAMS @F2@\r\n"
              "0 @I2@ INDI\r\n1 NAME Ben /LANE/\r\n1 SEX M\r\n1 FAMS @F2@\r\n"
              "0 @F2@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I1@\r\n1 MARR\r\n2 DATE 3 JUN 1820\r\n"
              "0 TRLR\r\n");
  h.ConvertScratch("WRITTEN.GED");
  ASSERT_EQ(h.sink.entries.size(), 2u);
  EXPECT_EQ(h.sink.entries[0], Entry("Dth", "MOSS", "Alice", "F", "", "", "Ben LANE", "1 MAY 1850", ""));
  EXPECT_EQ(h.sink.entries[1], Entry("Mar", "MOSS", "Alice", "F", "", "", "", "3 JUN 1820", ""));
}

TEST(GedcomReaderTest, ParentsThreeSlotsAwayAreNotFound) {
  Harness h;
  h.ConvertFixture("PARENTS3.GED");
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0], Entry("Chr", "COOK", "Jane", "F", "", "", "", "2 APR 1790", "Bath, Somerset, England"));
}

TEST(GedcomReaderTest, FamilyNamingAnIndividual25BackWarns) {
  Harness h;
  h.ConvertFixture("REF25.GED");
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM REF25.GED", "warn 1"}));
  // Every individual is written once, oldest first, with no relatives.
  ASSERT_EQ(h.sink.entries.size(), 26u);
  for (std::size_t i = 0; i < 26; ++i) {
    const EntryValues& e = h.sink.entries[i];
    EXPECT_EQ(e.firstName, "Person" + std::to_string(i + 1));
    EXPECT_EQ(e.father + e.mother + e.spouse, "");
  }
  std::vector<std::int32_t> counts;
  for (int n = 1; n <= 26; ++n) counts.push_back(n);
  EXPECT_EQ(h.display.counts, counts);
}

// A family's reference is looked for in the 20 slots, newest first: it finds
// an individual up to 19 back from the newest, and warns for one 20 back,
// whose slot the newest has taken. The newest, probed first, is found too.
TEST(GedcomReaderTest, ReferencesReachTheTwentySlots) {
  for (const int back : {0, 1, 19, 20}) {
    SCOPED_TRACE(back);
    Harness h;
    const int count = back < 20 ? 20 : back + 1;
    std::string file = "0 HEAD\r\n1 SOUR IGI\r\n";
    for (int i = 1; i <= count; ++i) file += "0 @I" + std::to_string(i) + "@ INDI\r\n1 BIRT\r\n";
    file += "0 @F1@ FAM\r\n1 HUSB @I" + std::to_string(count - back) + "@\r\n0 TRLR\r\n";
    h.dir.Write("BACK.GED", file);
    h.ConvertScratch("BACK.GED");
    Events expected{"begin GEDCOM BACK.GED"};
    if (back >= 20) expected.push_back("warn " + std::to_string(count - back));  // the number not held
    EXPECT_EQ(h.display.events, expected);
  }
}

TEST(GedcomReaderTest, LaterEventReplacesTheCodeButNotAMissingDate) {
  Harness h;
  h.ConvertFixture("BIRTDEAT.GED");
  ASSERT_EQ(h.sink.entries.size(), 2u);
  EXPECT_EQ(h.sink.entries[0], Entry("Dth", "BIRD", "Henry", "M", "", "", "", "9 SEP 1851", "Chard, Somerset, England"));
  EXPECT_EQ(h.sink.entries[1], Entry("Dth", "BIRD", "Martha", "F", "", "", "", "4 JUL 1785", "Yeovil, Somerset, England"));
}

TEST(GedcomReaderTest, LinesOutsideEventsAndBeforeTheFirstIndividual) {
  Harness h;
  h.dir.Write("MISC.GED",
              "0 HEAD\r\n1 SOUR IGI\r\n"
              // Before the first individual: no effect, but a reference warns.
              "1 NAME Nobody /NONE/\r\n1 CHR\r\n2 DATE 1 JAN 1700\r\n1 HUSB @I5@\r\n"
              "0 @I1@ INDI\r\n1 NAME Kate /ROSE/\r\n1 SEX F\r\n1 CHR\r\n2 DATE 1 JAN 1800\r\n"
              "2 PLAC Wells\r\n1 CHAN\r\n2 DATE 5 MAY 2000\r\n2 PLAC Nowhere\r\n"
              "3 DATE 9 SEP 1999\r\n1 NOTE Batch P1\r\n"
              "0 @I2@ INDI\r\n1 NAME Ian /ROSE/\r\n1 SEX M\r\n"
              "0 TRLR\r\n");
  h.ConvertScratch("MISC.GED");
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM MISC.GED", "warn 5"}));
  // The individual without events gives nothing.
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0], Entry("Chr", "ROSE", "Kate", "F", "", "", "", "1 JAN 1800", "Wells", "Batch P1"));
}

TEST(GedcomReaderTest, SourceCheckPassesOnLowerCaseIgi) {
  Harness h;
  h.ConvertFixture("SOURLOW.GED");
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM SOURLOW.GED"}));
  EXPECT_EQ(h.sink.entries.size(), 1u);
}

TEST(GedcomReaderTest, EmptySourceRejectsTheRestOfTheFile) {
  Harness h;
  h.settings.writeGedList = true;
  h.ConvertFixture("SOUREMPT.GED");
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM SOUREMPT.GED", "reject"}));
  // The entries written before the source line stay; nothing after it.
  ASSERT_EQ(h.sink.entries.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(h.sink.entries[i].firstName, "Child" + std::to_string(i + 1));
  // GEDLIST.LOG was closed with its headers.
  EXPECT_EQ(testing::ReadWholeFile(h.context.gedListName), HeadersOnly());
  // The run goes on with the next file.
  h.ConvertFixture("CHILDFM.GED");
  EXPECT_EQ(h.sink.entries.size(), 5u);
  EXPECT_EQ(h.sink.recordCount, 5);
}

TEST(GedcomReaderTest, GedListFor25IndividualsOf6Lines) {
  Harness h;
  h.settings.writeGedList = true;
  h.ConvertFixture("LIST25.GED");
  EXPECT_EQ(h.sink.entries.size(), 25u);
  const std::string log = testing::ReadWholeFile(h.context.gedListName);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < log.size();) {
    const std::size_t end = log.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(log.substr(start, end - start));
    start = end + 2;
  }
  // The headers and 6 listings of 20 slots, nothing else.
  ASSERT_EQ(lines.size(), 2u + 6 * 20);
  EXPECT_EQ(lines[0], kHeader1);
  EXPECT_EQ(lines[1], kHeader2);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 182u) << "line " << i;
    const int slot = static_cast<int>((i - 2) % 20) + 1;
    EXPECT_EQ(lines[i].substr(0, 5), (slot < 10 ? "   " : "  ") + std::to_string(slot) + ":");
  }
  const std::string blankNames(14 + 10, ' ');
  const std::string blankDate(11 + 2, ' ');
  const std::string blankPlace(101, ' ');
  // First listing, slot 20: individual 20 has just been read.
  EXPECT_EQ(lines[2 + 19],
            "  20:  " "    " "  " "    0" "  " "   20" "   " "    " "   " "      " "   " + blankNames + blankDate +
                blankPlace);
  // Last listing: individual 12 has been written (written at individual 20),
  // individual 13 is still due. Names and place are cut to their columns.
  const std::string filled = "Alexandrina Ma" "Wetheringt" "12 MAR 1801" "  " "Taunton, Somerset, England" +
                             std::string(101 - 26, ' ');
  EXPECT_EQ(lines[2 + 5 * 20 + 11],
            "  12:  " "Bir " "  " "    0" "  " "   12" "   " "    " "   " "      " "   " + filled);
  EXPECT_EQ(lines[2 + 5 * 20 + 12],
            "  13:  " "Bir " "  " "    0" "  " "   13" "   " "    " "   " "X     " "   " + filled);
  EXPECT_EQ(lines[2 + 5 * 20 + 19],
            "  20:  " "Bir " "  " "    0" "  " "   20" "   " "    " "   " "X     " "   " + filled);

  // Each GEDCOM file starts the listing afresh.
  h.ConvertFixture("CHILDFM.GED");
  EXPECT_EQ(testing::ReadWholeFile(h.context.gedListName), HeadersOnly());
}

// Numbers of 2^63 and beyond, which linking keeps apart, are listed in full
// (behind "%", being wider than their columns), not cut to 64 bits.
TEST(GedcomReaderTest, GedListPrintsLargeNumbersInFull) {
  Harness h;
  h.settings.writeGedList = true;
  std::string file = "0 HEAD\r\n1 SOUR IGI\r\n";
  for (int i = 1; i <= 19; ++i) file += "0 @I" + std::to_string(i) + "@ INDI\r\n1 BIRT\r\n";
  // The 20th, listed while it is the newest.
  file += "0 @I9223372036854775808@ INDI\r\n1 BIRT\r\n1 FAMS @F18446744073709551616@\r\n0 TRLR\r\n";
  h.dir.Write("BIG.GED", file);
  h.ConvertScratch("BIG.GED");
  const std::string log = testing::ReadWholeFile(h.context.gedListName);
  EXPECT_NE(log.find("\r\n  20:  Bir       0  %9223372036854775808   "), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n  20:  Bir   %18446744073709551616  %9223372036854775808   "), std::string::npos) << log;
  EXPECT_EQ(log.find("9223372036854775807"), std::string::npos) << "no number cut to 64 bits";
}

TEST(GedcomReaderTest, BytesPassThroughUntranslated) {
  Harness h;
  h.ConvertFixture("RAWBYTES.GED");
  ASSERT_EQ(h.sink.entries.size(), 1u);
  const EntryValues& e = h.sink.entries[0];
  EXPECT_EQ(e.firstName, "J\xe9r\xf4me");
  EXPECT_EQ(e.surname, "M\xfcller");
  EXPECT_EQ(e.place, std::string("St \0Paul, K\xf6ln\x1a, Germany", 24));
}

// A NAME without "/" is legal GEDCOM: all given names, no surname, and the run
// goes on.
TEST(GedcomReaderTest, NameWithoutSlashesIsGivenNames) {
  Harness h;
  EXPECT_NO_THROW(h.ConvertFixture("NOSLASH.GED"));
  ASSERT_EQ(h.sink.entries.size(), 1u);
  EXPECT_EQ(h.sink.entries[0].firstName, "John Smith");
  EXPECT_EQ(h.sink.entries[0].surname, "");
}

// Family numbers above 16 bits link like small ones, and are not confused
// with the number they would wrap to.
TEST(GedcomReaderTest, FamilyNumbersPast16Bits) {
  Harness h;
  h.ConvertFixture("FAM40000.GED");
  ASSERT_EQ(h.sink.entries.size(), 2u);
  EXPECT_EQ(h.sink.entries[0], Entry("Chr", "KING", "Ruth", "F", "George KING", "Emma SHAW", "", "6 OCT 1833",
                                     "Street, Somerset, England"));
  // Family 65540 is not family 4.
  EXPECT_EQ(h.sink.entries[1], Entry("Chr", "DYER", "Amos", "M", "", "", "", "7 OCT 1834", "Street, Somerset, England"));
}

// Cross-reference numbers are read to their nearest double and kept in
// that form on both sides of a link: 12.4999999999999999999 is family 12
// (12.5, halves to even); a 19-digit number links with the double it rounds
// to and not with the next one; family numbers of 2^63 and above stay apart,
// and an individual with such a number is found by its own reference.
TEST(GedcomReaderTest, CrossReferenceNumbersLinkByTheirNearestDouble) {
  Harness h;
  h.dir.Write("NUMBERS.GED",
              "0 HEAD\r\n1 SOUR IGI\r\n"
              "0 @I1@ INDI\r\n1 NAME Tom /ASH/\r\n1 SEX M\r\n1 CHR\r\n2 DATE 1 JAN 1800\r\n"
              "1 FAMC @F12.4999999999999999999@\r\n"
              "0 @I2@ INDI\r\n1 NAME John /ASH/\r\n1 SEX M\r\n1 FAMS @F12@\r\n"
              "0 @I3@ INDI\r\n1 NAME Ann /BELL/\r\n1 SEX F\r\n1 FAMS @F12@\r\n"
              "0 @F12@ FAM\r\n1 HUSB @I2@\r\n1 WIFE @I3@\r\n1 CHIL @I1@\r\n"
              // 3516265689700432462 is nearest to ...384; ...896 is the next double.
              "0 @I4@ INDI\r\n1 NAME Ruth /CROW/\r\n1 SEX F\r\n1 CHR\r\n2 DATE 2 FEB 1801\r\n"
              "1 FAMC @F3516265689700432462@\r\n"
              "0 @I5@ INDI\r\n1 NAME Adam /CROW/\r\n1 SEX M\r\n1 FAMS @F3516265689700432384@\r\n"
              "0 @I6@ INDI\r\n1 NAME Eve /DALE/\r\n1 SEX F\r\n1 FAMS @F3516265689700432896@\r\n"
              "0 @F3516265689700432384@ FAM\r\n1 HUSB @I5@\r\n1 WIFE @I6@\r\n1 CHIL @I4@\r\n"
              "0 @I7@ INDI\r\n1 NAME Tom /FOX/\r\n1 SEX M\r\n1 CHR\r\n2 DATE 3 MAR 1802\r\n"
              "1 FAMC @F10000000000000000000@\r\n"
              "0 @I8@ INDI\r\n1 NAME John /GRAY/\r\n1 SEX M\r\n1 FAMS @F20000000000000000000@\r\n"
              "1 MARR\r\n2 DATE 4 APR 1803\r\n"
              "0 @I10000000000000000000@ INDI\r\n1 NAME Ann /HILL/\r\n1 SEX F\r\n1 FAMS @F20000000000000000000@\r\n"
              "0 @F20000000000000000000@ FAM\r\n1 HUSB @I8@\r\n1 WIFE @I10000000000000000000@\r\n"
              "0 TRLR\r\n");
  h.ConvertScratch("NUMBERS.GED");
  ASSERT_EQ(h.sink.entries.size(), 4u);
  EXPECT_EQ(h.sink.entries[0], Entry("Chr", "ASH", "Tom", "M", "John ASH", "Ann BELL", "", "1 JAN 1800", ""));
  EXPECT_EQ(h.sink.entries[1], Entry("Chr", "CROW", "Ruth", "F", "Adam CROW", "", "", "2 FEB 1801", ""));
  EXPECT_EQ(h.sink.entries[2], Entry("Chr", "FOX", "Tom", "M", "", "", "", "3 MAR 1802", ""));
  EXPECT_EQ(h.sink.entries[3], Entry("Mar", "GRAY", "John", "M", "", "", "Ann HILL", "4 APR 1803", ""));
  EXPECT_EQ(h.display.events, (Events{"begin GEDCOM NUMBERS.GED"}));
}

// The count of records is 32 bits: 40,000 entries count up to 40,000.
TEST(GedcomReaderTest, RecordCountPast32767) {
  Harness h;
  constexpr int kIndividuals = 40000;
  std::string bytes = "0 HEAD\r\n1 SOUR IGI\r\n";
  for (int n = 1; n <= kIndividuals; ++n) {
    bytes += "0 @I" + std::to_string(n) + "@ INDI\r\n1 NAME Ann /LEE/\r\n1 SEX F\r\n1 CHR\r\n2 DATE 1 JAN 1800\r\n";
    bytes += "1 FAMC @F" + std::to_string(n) + "@\r\n";
  }
  bytes += "0 TRLR\r\n";
  h.dir.Write("BIG.GED", bytes);
  h.ConvertScratch("BIG.GED");
  EXPECT_EQ(h.sink.recordCount, kIndividuals);
  ASSERT_EQ(h.display.counts.size(), static_cast<std::size_t>(kIndividuals));
  for (int n = 0; n < kIndividuals; ++n) ASSERT_EQ(h.display.counts[static_cast<std::size_t>(n)], n + 1);
}

TEST(ConvertInputFileTest, FirstLineChoosesTheReader) {
  struct Case {
    const char* bytes;
    Events events;
  } const cases[] = {
      {"0 HEAD\r\n", {"begin GEDCOM F.GED"}},
      {"0 HEADER and more\r\n1 SOUR IGI\r\n", {"begin GEDCOM F.GED"}},
      {"0 head\r\n1 SOUR IGI\r\n", {"begin text F.GED"}},
      {"\r\n\r\n0 HEAD\r\n", {"begin GEDCOM F.GED"}},  // blank lines are not lines
      // Shorter than 150 bytes with no line end after the first line: passed over.
      {"0 HEAD", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.dir.Write("F.GED", c.bytes);
    h.ConvertScratch("F.GED");
    EXPECT_EQ(h.display.events, c.events) << '"' << c.bytes << '"';
    EXPECT_TRUE(h.sink.entries.empty());
  }
  Harness h;
  h.ConvertFixture("REPORT.TXT");
  EXPECT_EQ(h.display.events, (Events{"begin text REPORT.TXT"}));
  EXPECT_TRUE(h.sink.entries.empty());
}

TEST(ConvertInputFileTest, DisplayName) {
  EXPECT_EQ(DisplayName("SMITH.GED"), "SMITH.GED");
  EXPECT_EQ(DisplayName("AB      .TXT"), "AB.TXT");
  EXPECT_EQ(DisplayName("LONGNAMEX.GED"), "LONGNAMEX.GED");
  EXPECT_EQ(DisplayName("X"), "X");
}

TEST(ConvertInputFileTest, MissingFileRaisesTheTrapsError) {
  Harness h;
  try {
    h.ConvertScratch("NONE.GED");
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kFileNotFound);
  }
  EXPECT_TRUE(h.display.events.empty());
}

// Input files and GEDLIST.LOG are opened through the context's file system,
// the input path and the file name joined as they stand.
TEST(ConvertInputFileTest, FilesOpenThroughTheContext) {
  struct RecordingFiles : platform::HostFileSystem {
    platform::File Open(const std::string& name, platform::File::Mode mode) override {
      opened.push_back((mode == platform::File::Mode::kRead ? "read " : "create ") + name);
      return HostFileSystem::Open(name, mode);
    }
    std::vector<std::string> opened;
  } files;
  Harness h;
  text::ConversionSettings settings;
  settings.writeGedList = true;
  ConversionContext context{files, h.display, h.entries, settings};
  context.gedListName = h.dir.Path("LISTING.LOG");
  ConvertInputFile(context, testing::FixtureDir(), "CHILDFM.GED", h.sink);
  EXPECT_EQ(files.opened, (Events{"read " + testing::FixtureDir() + "CHILDFM.GED", "create " + context.gedListName}));
  EXPECT_EQ(testing::ReadWholeFile(context.gedListName), HeadersOnly());
  // No listing for a file that is not GEDCOM.
  files.opened.clear();
  ConvertInputFile(context, testing::FixtureDir(), "REPORT.TXT", h.sink);
  EXPECT_EQ(files.opened, (Events{"read " + testing::FixtureDir() + "REPORT.TXT"}));
}

// The bytes read reach the display as the file is fetched, a window at a
// time, up to the whole file.
TEST(ConvertInputFileTest, BytesReadAreShownPerWindow) {
  Harness h;
  std::string bytes = "0 HEAD\r\n1 SOUR IGI\r\n";
  for (int n = 1; bytes.size() < 2 * ReadBuffer::kWindow + 1000; ++n)
    bytes += "0 @I" + std::to_string(n) + "@ INDI\r\n1 NAME Ann /LEE/\r\n1 SEX F\r\n";
  bytes += "0 TRLR\r\n";
  ASSERT_LT(bytes.size(), 3 * ReadBuffer::kWindow);
  h.dir.Write("THREE.GED", bytes);
  h.ConvertScratch("THREE.GED");
  const std::vector<std::int64_t>& read = h.display.bytesRead;
  // The first window whole, then a window or less at a time, to the end.
  ASSERT_GE(read.size(), 3u);
  EXPECT_LE(read.size(), 4u);
  EXPECT_EQ(read.front(), static_cast<std::int64_t>(ReadBuffer::kWindow));
  for (std::size_t i = 1; i < read.size(); ++i) EXPECT_GT(read[i], read[i - 1]);
  EXPECT_EQ(read.back(), static_cast<std::int64_t>(bytes.size()));
}

}  // namespace
}  // namespace kw::input

namespace kw::input {
namespace {

// The numbers of cross-references as the reader takes them, the usual short
// ones and those read the long way alike: a family record finds the child
// it names when the two numbers are the same, and warns otherwise.
TEST(GedcomReaderTest, CrossReferenceNumbersOfEveryLength) {
  struct Case {
    const char* individual;
    const char* named;
    const char* warned;  // empty when the child is found
  };
  const Case cases[] = {
      {"@I7@", "@I7@", ""},
      {"@I7@", "@I0007@", ""},
      {"@I1234567@", "@I1234567@", ""},
      {"@I12345678@", "@I12345678@", ""},
      {"@I123456789012@", "@I123456789012@", ""},
      {"@I12@", "@I12.0@", ""},
      {"@I12@", "@I 12@", ""},
      {"@I12@", "@I13@", "warn 13"},
      {"@I12@", "@I120@", "warn 120"},
      {"@I12@", "@I12.5@", ""},  // rounded half to even
      {"@I12@", "@I13.5@", "warn 14"},
      {"@I-4@", "@I-4@", ""},
      {"@I@", "@X@", ""},  // both 0
      // Bytes beside the digits' range end the number; so does the line end.
      {"@I12@", "@I12/@", ""},
      {"@I12@", "@I12:@", ""},
      {"@I12@", "@I12\xB9@", ""},
      {"@I12@", "@I1:2@", "warn 1"},
      {"@I12@", "@I/12@", ""},  // 0, which every empty slot holds
      {"@I12@", "@I12", ""},
      {"@I9999999@", "@I9999999@", ""},
      {"@I99999999@", "@I099999999@", ""},
  };
  for (const Case& c : cases) {
    Harness h;
    h.dir.Write("X.GED", std::string("0 HEAD\r\n1 SOUR IGI\r\n0 ") + c.individual +
                             " INDI\r\n1 NAME Ann /LEE/\r\n1 BIRT\r\n1 FAMC @F1@\r\n0 @F1@ FAM\r\n1 CHIL " + c.named +
                             "\r\n0 TRLR\r\n");
    h.ConvertScratch("X.GED");
    Events expected{"begin GEDCOM X.GED"};
    if (*c.warned != '\0') expected.push_back(c.warned);
    EXPECT_EQ(h.display.events, expected) << c.individual << " " << c.named;
    EXPECT_EQ(h.sink.entries.size(), 1u) << c.individual;
  }
}

}  // namespace
}  // namespace kw::input
