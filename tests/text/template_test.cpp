// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "text/template.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"
#include "text/fields.h"

namespace kw::text {
namespace {

// Each case runs its FormatTemplate call while the array is being built, so a throw from one ends
// the test before a single result is compared.
TEST(Template, FieldRules) {
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {"first char", FormatTemplate("!", {"Xyz"}), "X"},
      {"first char of empty", FormatTemplate("[!]", {""}), "[ ]"},
      {"text field pads", FormatTemplate("\\  \\|", {"ab"}), "ab  |"},
      {"text field cuts", FormatTemplate("\\  \\|", {"abcdef"}), "abcd|"},
      {"two-wide text field", FormatTemplate("\\\\", {"7"}), "7 "},
      {"number right-aligned", FormatTemplate("###", {5}), "  5"},
      {"number fills field", FormatTemplate("###", {123}), "123"},
      {"minus takes a place", FormatTemplate("###", {-12}), "-12"},
      {"overflow gets %", FormatTemplate("###|", {1234}), "%1234|"},
      {"negative overflow", FormatTemplate("##", {-10}), "%-10"},
      {"error code 5", FormatTemplate("Error Code = ###", {5}), "Error Code =   5"},
      {"error code 62", FormatTemplate("Error Code = ###", {62}), "Error Code =  62"},
      {"literal after last field", FormatTemplate("(##) end", {7}), "( 7) end"},
      {"literal before first field", FormatTemplate("ab!", {"c"}), "abc"},
      {"unclosed backslash is literal", FormatTemplate("a\\ b!", {"x"}), "a\\ bx"},
      {"template reused", FormatTemplate("!-", {"a", "b"}), "a-b-"},
      {"no values copies up to first field", FormatTemplate("abc!def", {}), "abc"},
      // Cross-reference numbers are doubles, printed whole and in full.
      {"double rounded", FormatTemplate("#####", {12.5}), "   12"},
      {"double halves to even", FormatTemplate("#####", {13.5}), "   14"},
      {"double below 0", FormatTemplate("#####", {-3.4}), "   -3"},
      {"double rounding to minus zero", FormatTemplate("#####", {-0.4}), "    0"},
      {"double of 2^63", FormatTemplate("#####", {9223372036854775808.0}), "%9223372036854775808"},
      {"double of 1e25", FormatTemplate("#####", {1e25}), "%10000000000000000905969664"},
      {"infinite double", FormatTemplate("#####", {HUGE_VAL}), "    0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Template, FileRowTemplate) {
  // The file list's row: tag, stem, extension, size, date, 12-hour time.
  const char* row = "! \\      \\ \\ \\  #######   ##!\\\\!## ##:\\\\!  ";
  // Month and minutes are passed as text to keep their leading zero, since a number field pads
  // with spaces: hour 2 in "##" gives " 2".
  const std::string got = FormatTemplate(row, {"\x04", "README", "TXT", 1234, 15, "-", "03", "-", 95, 2, "05", "p"});
  EXPECT_EQ(got.size(), 43u);
  EXPECT_EQ(got, "\x04 README   TXT     1234   15-03-95  2:05p  ");
  // A size of 8 digits moves the rest of the row one place right.
  const std::string wide = FormatTemplate(row, {" ", "BIG", "GED", 10000000, 1, "-", "01", "-", 0, 12, "00", "a"});
  // The percent sign and eight digits fill nine places where the field has seven. Year 0 prints as
  // " 0".
  EXPECT_EQ(wide, "  BIG      GED  %10000000    1-01- 0 12:00a  ");
}

// One of the two spaces before 42 is the first template's closing literal, the other is padding
// from "###".
TEST(Template, SeveralTemplatesContinueTheLine) {
  std::string line;
  AppendTemplate(line, "\\ \\ ", {"Bir"});
  AppendTemplate(line, "###,", {42});
  AppendTemplate(line, "!", {"M"});
  EXPECT_EQ(line, "Bir  42,M");
}

// A value needs a field of its own kind: text in a number field and a number in a text field both
// throw, as does a value given to a template without fields.
TEST(Template, Errors) {
  EXPECT_THROW(FormatTemplate("no fields", {1}), RunError);
  try {
    FormatTemplate("###", {"text"});
    // Reached only if nothing was thrown; FAIL then returns from the test, skipping the check
    // below.
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), 13);
  }
  EXPECT_THROW(FormatTemplate("!", {5}), RunError);
}

// FixedField pads or cuts on the right, and each one-sided trim leaves the other end's blanks
// alone.
TEST(Fields, FixedWidthAndTrim) {
  EXPECT_EQ(FixedField("abc", 5), "abc  ");
  EXPECT_EQ(FixedField("abcdef", 3), "abc");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(ToUpper("a:\\dAta*.ged"), "A:\\DATA*.GED");
}

}  // namespace
}  // namespace kw::text
