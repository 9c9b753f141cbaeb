// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The batch converter's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/printable.h"

namespace kw::batch {
namespace {

// Checks the defaults on a short valid command line first, then that different spellings of one
// set of options parse to the same result.
TEST(ConvertArgs, DefaultsAndEveryOptionInShortAndLongForm) {
  ConvertOptions o = ParseConvertArgs({"-o", "out.txt", "a.ged"});
  EXPECT_EQ(o.settings.form, text::OutputForm::kFormattedText);
  EXPECT_EQ(o.settings.dateForm, text::DateForm::kThreeFields);
  EXPECT_EQ(o.settings.sourceOption, text::SourceOption::kExcluded);
  EXPECT_FALSE(o.settings.writeGedList);
  EXPECT_FALSE(o.quiet);
  EXPECT_EQ(o.logFile, "");
  EXPECT_EQ(o.output, "out.txt");
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.ged"}));

  // The rows cover values as separate arguments, values attached to short options, flags bundled
  // as "-sq", long options with a space or "=", and inputs mixed in between options. Inputs keep
  // their order in each case. A new option needs adding to every row and to the checks below.
  const std::vector<std::vector<std::string>> same = {
      {"-f", "dbf", "-d", "2", "-s", "-l", "list.log", "-q", "-o", "out.dbf", "a.ged", "b.ged"},
      {"-fdbf", "-d2", "-sq", "-llist.log", "-oout.dbf", "a.ged", "b.ged"},
      {"--format", "dbf", "--date-form", "2", "--source", "--log", "list.log", "--quiet", "--output", "out.dbf",
       "a.ged", "b.ged"},
      {"--format=dbf", "--date-form=2", "--source", "--log=list.log", "--quiet", "--output=out.dbf", "a.ged",
       "b.ged"},
      {"a.ged", "-f", "dbf", "b.ged", "-d", "2", "-s", "-q", "-l", "list.log", "-o", "out.dbf"},
  };
  for (const auto& args : same) {
    SCOPED_TRACE(::testing::PrintToString(args));
    o = ParseConvertArgs(args);
    EXPECT_EQ(o.settings.form, text::OutputForm::kDbf);
    EXPECT_EQ(o.settings.dateForm, text::DateForm::kDbfDate);
    EXPECT_EQ(o.settings.sourceOption, text::SourceOption::kIncluded);
    // No row asks for the list by an option of its own; naming a log file is what turns it on.
    EXPECT_TRUE(o.settings.writeGedList);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.logFile, "list.log");
    EXPECT_EQ(o.output, "out.dbf");
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.ged", "b.ged"}));
  }
  // A lone "-" is accepted as the value of -o here because the form is comma; the same output with
  // the dbf form is refused in UsageErrors.
  EXPECT_EQ(ParseConvertArgs({"-f", "comma", "-o", "-", "x"}).settings.form, text::OutputForm::kCommaDelimited);
  // After "--" a leading dash no longer marks an option. Without it "-odd.ged" would have the
  // shape of -o with the attached value "dd.ged", like "-oout.dbf" above.
  EXPECT_EQ(ParseConvertArgs({"-o", "o", "--", "-odd.ged"}).inputs, (std::vector<std::string>{"-odd.ged"}));
  // These two are taken without an output or an input, which other command lines must have.
  EXPECT_TRUE(ParseConvertArgs({"--help"}).help);
  EXPECT_TRUE(ParseConvertArgs({"--version"}).version);
}

// The rows that try a bad option also name an output and an input, so a missing one cannot be the
// cause of the throw. An empty value for -d, -o or -l is refused as well.
TEST(ConvertArgs, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {},                                     // nothing
      {"a.ged"},                              // no output
      {"-o", "out"},                          // no input
      {"-o"},                                 // value missing
      {"-f", "xls", "-o", "out", "a.ged"},    // unknown form
      {"-d", "3", "-o", "out", "a.ged"},      // unknown date form
      {"-d", "", "-o", "out", "a.ged"},
      {"-x", "-o", "out", "a.ged"},           // unknown option
      {"--colour", "-o", "out", "a.ged"},
      {"--quiet=yes", "-o", "out", "a.ged"},  // a flag with a value
      {"-f", "dbf", "-o", "-", "a.ged"},      // a table to standard output
      {"-o", "", "a.ged"},
      {"-l", "", "-o", "out", "a.ged"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_THROW(ParseConvertArgs(args), UsageError);
  }
}

// Control bytes become visible text: the single byte 0x1B turns into the four characters \x1B, and
// a line feed into \x0A. The bytes above 0x7F that spell an accented letter in UTF-8 pass
// unchanged.
TEST(ConvertArgs, NamesAreMadePrintable) {
  EXPECT_EQ(PrintableName("a\x1b[2Jb\n.ged"), "a\\x1B[2Jb\\x0A.ged");
  EXPECT_EQ(PrintableName("caf\xC3\xA9.ged"), "caf\xC3\xA9.ged");
}

TEST(ConvertArgs, ModesForModernReaders) {
  ConvertOptions o = ParseConvertArgs({"-o", "out.txt", "a.ged"});
  EXPECT_FALSE(o.settings.modes.Any());
  // --utf8 sets its mode and leaves the form at the default, unlike --csv below, which also
  // selects the comma form.
  o = ParseConvertArgs({"--utf8", "-o", "out.txt", "a.ged"});
  EXPECT_TRUE(o.settings.modes.utf8);
  EXPECT_EQ(o.settings.form, text::OutputForm::kFormattedText);
  // --csv is the comma form, with or without -f comma.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--csv", "-o", "o.csv", "a.ged"},
                                                                {"-f", "comma", "--csv", "-o", "o.csv", "a.ged"}}) {
    o = ParseConvertArgs(args);
    EXPECT_TRUE(o.settings.modes.csv);
    EXPECT_EQ(o.settings.form, text::OutputForm::kCommaDelimited);
  }
  o = ParseConvertArgs({"-f", "dbf", "--strict-dates", "--utf8", "-o", "o.dbf", "a.ged"});
  EXPECT_TRUE(o.settings.modes.strictDates && o.settings.modes.utf8 && !o.settings.modes.csv);

  // --csv conflicts with -f dbf whichever comes first. When --csv and --strict-dates meet without
  // a form, the message expected is the one about strict dates.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"-f", "text", "--csv", "-o", "o", "a"}, "--csv writes the comma form (-f comma)"},
      {{"--csv", "-f", "dbf", "-o", "o", "a"}, "--csv writes the comma form (-f comma)"},
      {{"--strict-dates", "-o", "o", "a"}, "--strict-dates applies to the dbf form only (-f dbf)"},
      {{"--csv", "--strict-dates", "-o", "o", "a"}, "--strict-dates applies to the dbf form only (-f dbf)"},
      {{"--utf8=yes", "-o", "o", "a"}, "option --utf8 takes no value"},
      {{"-U", "-o", "o", "a"}, "unknown option '-U'"},  // long-only options have no short form
  };
  for (const auto& [args, message] : refused) {
    try {
      ParseConvertArgs(args);
      // Reached only when nothing was thrown; without it a command line wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << ::testing::PrintToString(args) << " was taken";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
}  // namespace kw::batch
