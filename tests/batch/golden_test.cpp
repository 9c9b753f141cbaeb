// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Whole conversions of small IGI GEDCOM fixtures, in every output form, date
// form and source setting, compared byte for byte with the golden files in
// tests/output/golden. WINDOW has more than ten individuals, so entries are
// also written while the file is read, and family numbers past 32,767 and
// 65,535. Set KW_GENERATE=1 to rewrite the golden files (then
// check them by hand before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/options.h"
#include "support/temp_directory.h"

namespace kw::batch {
namespace {

const std::string kFixtures = std::string(KW_SOURCE_DIR) + "/tests/output/fixtures/";
const std::string kGolden = std::string(KW_SOURCE_DIR) + "/tests/output/golden/";

using text::OutputForm;
using kw::test::ReadWholeFile;

struct Form {
  OutputForm form;
  const char* extension;
};

constexpr Form kForms[] = {{OutputForm::kFormattedText, "txt"}, {OutputForm::kCommaDelimited, "csv"},
                           {OutputForm::kDbf, "dbf"}};

// The golden file's name: FIXTURE_FORM_dN[_s].EXT, FORM the value of -f.
std::string GoldenName(const std::string& fixture, const Form& form, int dateForm, bool source) {
  return fixture + "_" + std::string(CommandLineName(form.form)) + "_d" + std::to_string(dateForm) +
         (source ? "_s" : "") + "." + form.extension;
}

std::string Output(const kw::test::TempDirectory& dir) { return (dir.path() / "out").string(); }

TEST(Golden, EveryFormDateFormAndSourceSetting) {
  const bool generate = std::getenv("KW_GENERATE") != nullptr;
  for (const std::string file : {"FAMILY.GED", "RAWMIX.GED", "WINDOW.GED", "PARISH.TXT", "ODDREP.TXT"}) {
    const std::string fixture = file.substr(0, file.find('.'));
    for (const Form& form : kForms) {
      for (int dateForm = 0; dateForm <= 2; ++dateForm) {
        for (bool source : {false, true}) {
          const std::string name = GoldenName(fixture, form, dateForm, source);
          SCOPED_TRACE(name);
          kw::test::TempDirectory dir;
          ConvertOptions options;
          options.settings.form = form.form;
          options.settings.dateForm = *text::DateFormNumbered(dateForm);
          options.settings.sourceOption = source ? text::SourceOption::kIncluded : text::SourceOption::kExcluded;
          options.quiet = true;
          options.output = Output(dir);
          options.inputs = {kFixtures + file};
          std::ostringstream err;
          ASSERT_EQ(RunBatchConversion(options, platform::Date{22, 12, 2026}, BatchStreams{err, -1}), 0)
              << err.str();
          EXPECT_EQ(err.str(), "");
          const std::string bytes = ReadWholeFile(options.output);
          if (generate) {
            std::ofstream(kGolden + name, std::ios::binary) << bytes;
            continue;
          }
          const std::string expected = ReadWholeFile(kGolden + name);
          ASSERT_FALSE(expected.empty()) << "missing golden file " << name;
          EXPECT_EQ(bytes, expected);
        }
      }
    }
  }
}

// The same run over both fixtures gives the two files' records one after the
// other in one output, counted together.
TEST(Golden, SeveralInputsMakeOneOutput) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(std::string(CommandLineName(form.form)));
    kw::test::TempDirectory dir;
    ConvertOptions options;
    options.settings.form = form.form;
    options.quiet = true;
    options.output = Output(dir);
    options.inputs = {kFixtures + "FAMILY.GED", kFixtures + "RAWMIX.GED"};
    std::ostringstream err;
    ASSERT_EQ(RunBatchConversion(options, platform::Date{22, 12, 2026}, BatchStreams{err, -1}), 0) << err.str();
    const std::string both = ReadWholeFile(options.output);
    const std::string first = ReadWholeFile(kGolden + GoldenName("FAMILY", form, 0, false));
    const std::string second = ReadWholeFile(kGolden + GoldenName("RAWMIX", form, 0, false));
    if (form.form == OutputForm::kDbf) {
      // One header; the records of both; the count of both (3 + 4).
      const std::size_t header = 513;
      ASSERT_EQ(both.size(), first.size() + second.size() - header - 1);
      EXPECT_EQ(both[4], '\x07');
      EXPECT_EQ(both.substr(header, first.size() - header - 1), first.substr(header, first.size() - header - 1));
    } else {
      EXPECT_EQ(both, first + second);
    }
  }
}

}  // namespace
}  // namespace kw::batch
