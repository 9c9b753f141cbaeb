// The bundled sample files convert as their contents say.
#include <gtest/gtest.h>

#include <string>

#include "input/input_harness.h"

namespace kw::input {
namespace {

using testing::Harness;

struct Sample {
  const char* name;
  std::size_t entries;
};

TEST(ExamplesTest, SampleFilesConvert) {
  const Sample samples[] = {{"SMITH.GED", 8}, {"JONES.GED", 5}, {"WALKER.GED", 5}, {"README.TXT", 0}};
  for (const Sample& s : samples) {
    Harness h;
    ConvertInputFile(h.context, std::string(KW_SOURCE_DIR) + "/examples/", s.name, h.sink);
    EXPECT_EQ(h.sink.entries.size(), s.entries) << s.name;
    ASSERT_EQ(h.display.events.size(), 1u) << s.name << ": no warning, no rejection";
  }
}

TEST(ExamplesTest, SmithFamiliesLink) {
  Harness h;
  ConvertInputFile(h.context, std::string(KW_SOURCE_DIR) + "/examples/", "SMITH.GED", h.sink);
  ASSERT_EQ(h.sink.entries.size(), 8u);
  const testing::EntryValues& first = h.sink.entries[0];
  EXPECT_EQ(first.firstName + "|" + first.father + "|" + first.mother, "Thomas|William SMITH|Mary BROWN");
  const testing::EntryValues& marriage = h.sink.entries[3];
  EXPECT_EQ(marriage.eventType + "|" + marriage.firstName + "|" + marriage.spouse, "Mar|William|Mary BROWN");
}

}  // namespace
}  // namespace kw::input
