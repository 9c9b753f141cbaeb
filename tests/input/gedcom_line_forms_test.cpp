// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Lines of unusual shapes reach the GEDCOM reader's quick paths (a NAME
// searched for its slashes in one step, a tag taken in one load): they give
// what the plain rules give, and lines with nothing after the tag are safe.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "input/gedcom_reader.h"
#include "input/input_harness.h"
#include "input/link_entries.h"
#include "text/fields.h"

namespace kw::input {
namespace {

using testing::EntryValues;
using testing::Harness;

TEST(GedcomLineFormsTest, NameValuesOfEveryShape) {
  const std::string s31(31, 's');
  const std::vector<std::string> names = {
      "",  // "1 NAME" with nothing after the tag
      "John /SMITH/",
      "/SMITH/",
      "John //",
      "John /SMITH",
      "John",
      "  John  /  SMITH  /  tail",
      "/",
      "//",
      std::string(31, 'g') + "/",
      std::string(30, 'g') + "/S",
      std::string(29, 'g') + "/S/",
      std::string(20, 'g') + " /" + std::string(9, 's') + "/",
      std::string(20, 'g') + " /" + std::string(10, 's') + "/",
      std::string(20, 'g') + " /" + std::string(11, 's') + "/",
      std::string(33, 'g'),
      std::string(40, 'g') + " /SMITH/",
      "John /" + s31 + "/",
      "a/b/c/d",
      std::string("N\0L /\xe9/", 7),
  };
  // Lines whose tag has fewer than 4 or 8 bytes after the level, or none,
  // before the first individual.
  std::string file = "0 HEAD\r\n1 SOUR IGI\r\n1\r\n2\r\n0\r\n1 X\r\n1 SEX\r\n2 DA\r\n0 @\r\n1 NAME\r\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    file += "0 @I" + std::to_string(i + 1) + "@ INDI\r\n";
    file += names[i].empty() ? std::string("1 NAME\r\n") : "1 NAME " + names[i] + "\r\n";
    file += "1 BIRT\r\n";
  }
  file += "0 TRLR\r\n";
  Harness h;
  h.dir.Write("FORMS.GED", file);
  h.ConvertScratch("FORMS.GED");
  ASSERT_EQ(h.sink.entries.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE("name '" + names[i] + "'");
    std::string_view given, surname;
    SplitGedcomName(text::TrimRight(names[i]), given, surname);
    EXPECT_EQ(h.sink.entries[i].firstName, text::TrimRight(std::string(given).substr(0, 30)));
    EXPECT_EQ(h.sink.entries[i].surname, text::TrimRight(std::string(surname).substr(0, 30)));
  }
}

// Levels, separators and tags of unusual shapes, line ends before a line,
// and lines longer than the one look the quick path takes: a first character
// that is no digit counts as level 0, levels 3 to 9 say nothing, any byte
// separates the level from the tag, and trailing spaces leave the value.
TEST(GedcomLineFormsTest, LevelsTagsAndLineLengths) {
  const std::string longTag(40, 'T');
  const std::string file = "0 HEAD\r\n1 SOUR IGI\r\n"
                           "X @I1@ INDI\r\n1\tNAME Ann /AX/\r\n1 SEX F   \r\n1 BIRT\r\n2 DATE 1 JAN 1800  \r\n"
                           "5 @I9@ INDI\r\n"
                           "2 PLAC Here, in a place whose name runs past the first look\r\n"
                           "1 " + longTag + " value\r\n2 PLAC There\r\n" +
                           std::string(40, '\n') + "0 @I3@ INDI\n\r1 NAME Cy /CX/\r1 CHR\r\n2 PLAC " +
                           std::string(35, 'p') + "\r\n0 TRLR\r\n";
  Harness h;
  h.dir.Write("LEVELS.GED", file);
  h.ConvertScratch("LEVELS.GED");
  ASSERT_EQ(h.sink.entries.size(), 2u);
  EXPECT_EQ(h.sink.entries[0].firstName, "Ann");
  EXPECT_EQ(h.sink.entries[0].surname, "AX");
  EXPECT_EQ(h.sink.entries[0].sex, "F");
  EXPECT_EQ(h.sink.entries[0].eventType, "Bir");
  EXPECT_EQ(h.sink.entries[0].date, "1 JAN 1800");
  EXPECT_EQ(h.sink.entries[0].place, "Here, in a place whose name runs past the first look");
  EXPECT_EQ(h.sink.entries[1].firstName, "Cy");
  EXPECT_EQ(h.sink.entries[1].eventType, "Chr");
  EXPECT_EQ(h.sink.entries[1].place, std::string(35, 'p'));
}

// Trailing spaces after every value the reader uses: the record type, the
// cross-references that link a family, the name, the note cut to its width
// and the place. The entries and their links are those of the same file
// without them.
TEST(GedcomLineFormsTest, TrailingSpacesChangeNoValue) {
  const std::string pad(40, ' ');
  auto family = [](const std::string& p) {
    return "0 HEAD\r\n1 SOUR IGI" + p + "\r\n"
           "0 @I1@ INDI" + p + "\r\n1 NAME Ann /AX/" + p + "\r\n1 SEX F" + p + "\r\n1 CHR" + p +
           "\r\n2 DATE 1 JAN 1800" + p + "\r\n2 PLAC Wells, Somerset" + p + "\r\n1 NOTE " + std::string(58, 'n') +
           " x" + p + "\r\n1 FAMC @F1@" + p + "\r\n"
           "0 @I2@ INDI" + p + "\r\n1 NAME Bob /AX/" + p + "\r\n1 SEX M" + p + "\r\n1 FAMS @F1@" + p + "\r\n"
           "0 @I3@ INDI" + p + "\r\n1 NAME Cat /CX/" + p + "\r\n1 SEX F" + p + "\r\n1 FAMS @F1@" + p + "\r\n"
           "0 @F1@ FAM" + p + "\r\n1 HUSB @I2@" + p + "\r\n1 WIFE @I3@" + p + "\r\n1 CHIL @I1@" + p +
           "\r\n0 TRLR\r\n";
  };
  Harness plain;
  plain.dir.Write("PLAIN.GED", family(""));
  plain.ConvertScratch("PLAIN.GED");
  Harness padded;
  padded.dir.Write("PADDED.GED", family(pad));
  padded.ConvertScratch("PADDED.GED");
  ASSERT_EQ(plain.sink.entries.size(), 1u);
  ASSERT_EQ(padded.sink.entries.size(), 1u);
  // The family is linked, and the note fills its 60 columns.
  const EntryValues& e = padded.sink.entries[0];
  EXPECT_EQ(e.father, "Bob AX");
  EXPECT_EQ(e.mother, "Cat CX");
  EXPECT_EQ(e.source, std::string(58, 'n') + " x");
  const EntryValues& p = plain.sink.entries[0];
  EXPECT_EQ(std::tie(e.eventType, e.surname, e.firstName, e.sex, e.father, e.mother, e.spouse, e.date, e.place, e.source),
            std::tie(p.eventType, p.surname, p.firstName, p.sex, p.father, p.mother, p.spouse, p.date, p.place, p.source));
}

}  // namespace
}  // namespace kw::input
