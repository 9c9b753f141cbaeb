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

#include "output/batch_convert.h"
#include "output/conversion.h"
#include "output/output_fixture.h"

namespace kw::output {
namespace {

const std::string kFixtures = std::string(KW_SOURCE_DIR) + "/tests/output/fixtures/";
const std::string kGolden = std::string(KW_SOURCE_DIR) + "/tests/output/golden/";

struct Form {
  const char* option;  // -f
  const char* format;
  const char* extension;
};

constexpr Form kForms[] = {{"text", kFormatAscii, "txt"}, {"comma", kFormatComma, "csv"}, {"dbf", kFormatDbf, "dbf"}};

// The golden file's name: FIXTURE_FORM_dN[_s].EXT
std::string GoldenName(const std::string& fixture, const Form& form, int dateForm, bool source) {
  return fixture + "_" + form.option + "_d" + std::to_string(dateForm) + (source ? "_s" : "") + "." + form.extension;
}

TEST(Golden, EveryFormDateFormAndSourceSetting) {
  const bool generate = std::getenv("KW_GENERATE") != nullptr;
  for (const std::string file : {"FAMILY.GED", "RAWMIX.GED", "WINDOW.GED", "PARISH.TXT", "ODDREP.TXT"}) {
    const std::string fixture = file.substr(0, file.find('.'));
    for (const Form& form : kForms) {
      for (int dateForm = 0; dateForm <= 2; ++dateForm) {
        for (bool source : {false, true}) {
          const std::string name = GoldenName(fixture, form, dateForm, source);
          SCOPED_TRACE(name);
          testing::TempDir dir;
          ConvertOptions options;
          options.outputFormat = form.format;
          options.dateForm = dateForm;
          options.sourceOption = source ? 5 : 4;
          options.quiet = true;
          options.output = dir.File("out");
          options.inputs = {kFixtures + file};
          std::ostringstream err;
          ASSERT_EQ(RunBatchConversion(options, platform::Date{22, 12, 2026}, BatchStreams{err, -1}), 0)
              << err.str();
          EXPECT_EQ(err.str(), "");
          const std::string bytes = testing::ReadWholeFile(options.output);
          if (generate) {
            std::ofstream(kGolden + name, std::ios::binary) << bytes;
            continue;
          }
          const std::string expected = testing::ReadWholeFile(kGolden + name);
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
    SCOPED_TRACE(form.option);
    testing::TempDir dir;
    ConvertOptions options;
    options.outputFormat = form.format;
    options.quiet = true;
    options.output = dir.File("out");
    options.inputs = {kFixtures + "FAMILY.GED", kFixtures + "RAWMIX.GED"};
    std::ostringstream err;
    ASSERT_EQ(RunBatchConversion(options, platform::Date{22, 12, 2026}, BatchStreams{err, -1}), 0) << err.str();
    const std::string both = testing::ReadWholeFile(options.output);
    const std::string first = testing::ReadWholeFile(kGolden + GoldenName("FAMILY", form, 0, false));
    const std::string second = testing::ReadWholeFile(kGolden + GoldenName("RAWMIX", form, 0, false));
    if (std::string(form.format) == kFormatDbf) {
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
}  // namespace kw::output
