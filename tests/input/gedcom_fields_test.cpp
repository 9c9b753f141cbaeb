// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Cross-reference numbers, event codes and the splitting of NAME values.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "input/gedcom_reader.h"
#include "input/link_entries.h"

namespace kw::input {
namespace {

TEST(CrossReferenceNumberTest, ReadFromTheThirdCharacter) {
  struct Case {
    std::string_view xref;
    double number;
  } const cases[] = {
      {"@I123@", 123},  {"@F12@", 12},     {"@I0@", 0},     {"@I 7@", 7},     {"@I  42@", 42},
      {"@I-5@", -5},    {"@I+8@", 8},      {"@I1.5@", 1.5}, {"@I12.3.4@", 12.3}, {"@IX12@", 0},
      {"@I@", 0},       {"", 0},           {"@", 0},        {"@I", 0},        {"@I 1 2@", 1},
      {"I123", 23},     // the letter is never looked at: a wrong number
      {"@@77@", 77},    {"@I40000@", 40000}, {"@I4294967296@", 4294967296.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CrossReferenceNumber(c.xref), c.number) << c.xref;
}

// Digits and the point are read to the nearest double as a whole, as a
// correct decimal conversion does; digit-by-digit sums land a double or
// more away on numbers like these.
TEST(CrossReferenceNumberTest, NearestDouble) {
  struct Case {
    std::string_view xref;
    double number;
  } const cases[] = {
      {"@F12.4999999999999999999@", 12.5},
      {"@F3516265689700432462@", 3516265689700432384.0},
      {"@F3516265689700432384@", 3516265689700432384.0},
      {"@F3516265689700432896@", 3516265689700432896.0},
      {"@F1387828560950575246@", 1387828560950575360.0},
      {"@I-7566507788786802277@", -7566507788786802688.0},
      {"@I 0.1@", 0.1},
      {"@I0.30000000000000004@", 0.30000000000000004},
      {"@I123456789012345678901234567890@", 123456789012345678901234567890.0},
      {"@I.5@", 0.5},
      {"@I7.@", 7},
      {"@I.@", 0},
      {"@I-@", 0},
      {"@I1e5@", 1},  // no exponent
      {"@Iinf@", 0},
      {"@Inan@", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CrossReferenceNumber(c.xref), c.number) << c.xref;
  EXPECT_EQ(RoundToWhole(CrossReferenceNumber("@F12.4999999999999999999@")), 12);
  EXPECT_EQ(CrossReferenceNumber("@I1" + std::string(330, '0') + "@"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(CrossReferenceNumber("@I0." + std::string(330, '0') + "1@"), 0);
}

TEST(CrossReferenceNumberTest, RoundedToWholeNumbers) {
  EXPECT_EQ(RoundToWhole(2.4), 2);
  EXPECT_EQ(RoundToWhole(2.5), 2);  // halves to even
  EXPECT_EQ(RoundToWhole(3.5), 4);
  EXPECT_EQ(RoundToWhole(-2.5), -2);
  EXPECT_EQ(RoundToWhole(65540), 65540);  // no 16-bit limit
  EXPECT_EQ(RoundToWhole(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(RoundToWhole(-1e300), std::numeric_limits<std::int64_t>::min());
  // A number of nearly 300 digits (a line may hold that many) stays finite.
  const std::string digits = "@I" + std::string(297, '9');
  EXPECT_EQ(RoundToWhole(CrossReferenceNumber(digits)), std::numeric_limits<std::int64_t>::max());
}

TEST(EventCodeTest, EightEventsAndNothingElse) {
  struct Case {
    std::string_view tag, code;
  } const cases[] = {{"CHR", "Chr"},  {"BIRT", "Bir"}, {"MARR", "Mar"}, {"MISC", "Mis"}, {"CHRA", "Adt"},
                     {"WILL", "Wil"}, {"DEAT", "Dth"}, {"CENS", "Cen"}, {"chr", ""},     {"BIRTH", ""},
                     {"BURI", ""},    {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(EventCode(c.tag), c.code) << c.tag;
}

TEST(SplitGedcomNameTest, GivenNamesAndSurname) {
  struct Case {
    std::string_view value, given, surname;
  } const cases[] = {
      {"John /Smith/", "John", "Smith"},
      {"/Smith/", "", "Smith"},
      {"Mary Ann / Smith/", "Mary Ann", " Smith"},  // the surname as it stands
      {"  John  /Smith /Jr", "  John", "Smith "},   // leading spaces of the given names kept
      {"John /Smith", "John", ""},                  // no closing "/"
      {"John //", "John", ""},
      {"John /Smith/ Junior", "John", "Smith"},
      {"", "", ""},
      {"   ", "", ""},
      // Without any "/" the whole value is given names.
      {"John Smith", "John Smith", ""},
      {"John Smith   ", "John Smith", ""},
      {"  Jane", "  Jane", ""},
  };
  for (const Case& c : cases) {
    std::string_view given = "x", surname = "x";
    SplitGedcomName(c.value, given, surname);
    EXPECT_EQ(given, c.given) << '"' << c.value << '"';
    EXPECT_EQ(surname, c.surname) << '"' << c.value << '"';
  }
}

TEST(FullNameTest, TrimmedAndJoined) {
  struct Case {
    std::string_view first, last, full;
  } const cases[] = {{"John", "Smith", "John Smith"}, {"", "", ""},         {"", "Smith", "Smith"},
                     {"John", "", "John "},           {"  John", "Smith", "John Smith"},
                     {"", " Smith", "Smith"}};
  for (const Case& c : cases) {
    EntryRecord r;
    r.firstName = c.first;
    r.surname = c.last;
    EXPECT_EQ(FullName(r), c.full) << '"' << c.first << "\" \"" << c.last << '"';
  }
}

}  // namespace
}  // namespace kw::input
