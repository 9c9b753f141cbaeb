// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The bundled sample files convert as their contents say.
#include <gtest/gtest.h>

#include <string>

#include "input/input_harness.h"

namespace kw::input {
namespace {

using testing::Harness;

// Converts the sample files from the source tree and checks the entries that reach the sink. Each
// conversion gets its own Harness, so entries and display events from one file do not add to the
// next. The folder comes from KW_SOURCE_DIR, which makes the tests independent of the working
// directory.
struct Sample {
  const char* name;
  std::size_t entries;
};

TEST(ExamplesTest, SampleFilesConvert) {
  const Sample samples[] = {{"SMITH.GED", 8},  {"JONES.GED", 5}, {"WALKER.GED", 5},
                            {"MULLER.GED", 6}, {"NUNEZ.GED", 7}, {"README.TXT", 0}};
  for (const Sample& s : samples) {
    Harness h;
    ConvertInputFile(h.context, std::string(KW_SOURCE_DIR) + "/examples/", s.name, h.sink);
    EXPECT_EQ(h.sink.entries.size(), s.entries) << s.name;
    // One event is normal for a file, even for README.TXT, which yields no entries. A second would
    // be a warning or a rejection, and the ASSERT then ends the test at that sample.
    ASSERT_EQ(h.display.events.size(), 1u) << s.name << ": no warning, no rejection";
  }
}

TEST(ExamplesTest, SmithFamiliesLink) {
  Harness h;
  ConvertInputFile(h.context, std::string(KW_SOURCE_DIR) + "/examples/", "SMITH.GED", h.sink);
  ASSERT_EQ(h.sink.entries.size(), 8u);
  const testing::EntryValues& first = h.sink.entries[0];
  EXPECT_EQ(first.firstName + "|" + first.father + "|" + first.mother, "Thomas|William SMITH|Mary BROWN");
  // The couple of this marriage are the father and mother named in the first entry. The parts are
  // joined so that one comparison covers the fields and a failure shows them together.
  const testing::EntryValues& marriage = h.sink.entries[3];
  EXPECT_EQ(marriage.eventType + "|" + marriage.firstName + "|" + marriage.spouse, "Mar|William|Mary BROWN");
}

// The accented samples are in code page 437, as saved on a DOS machine: the
// bytes reach the entries unchanged, and between them they hold every date
// form the writer knows.
TEST(ExamplesTest, AccentedSamplesKeepTheirBytesAndDateForms) {
  struct Expected {
    const char* file;
    std::size_t index;
    const char* names;  // firstName|surname|father|mother|spouse
    const char* date;
    const char* place;
  };
  // Missing relatives leave their places empty: three bars in a row mean neither father nor
  // mother. The letters are octal escapes, which end after three digits; a hex escape before "EZ"
  // or "ER" would swallow the E.
  const Expected expected[] = {
      {"MULLER.GED", 0, "J\201rg|M\232LLER|Hans Rudolf M\232LLER|Anna Barbara KELLER|", "05 JAN 1850",
       "Grossm\201nster, Z\201rich, Z\201rich, Switzerland"},
      {"MULLER.GED", 1, "Verena|M\232LLER|Hans Rudolf M\232LLER|Anna Barbara KELLER|", "<ABT 1852>",
       "<Thalwil, Z\201rich>"},
      {"MULLER.GED", 2, "Hans Rudolf|M\232LLER|||Anna Barbara KELLER", "<abt 1849>",
       "Fraum\201nster, Z\201rich, Z\201rich, Switzerland"},
      {"MULLER.GED", 3, "Rosina|BR\216M|Jakob BR\216M|Elisabeth SCH\216RER|", "AFT 1855",
       "K\201snacht, Z\201rich, Switzerland"},
      {"NUNEZ.GED", 0, "Jos\202 Mar\241a|NU\245EZ|Juan NU\245EZ|In\202s PE\245A|", "5 MAR 1851",
       "San Andr\202s, Sevilla, Andaluc\241a, Espa\244a"},
      {"NUNEZ.GED", 1, "Dolores|NU\245EZ|Juan NU\245EZ|In\202s PE\245A|", "MAR 1853",
       "Santa Ana, Triana, Sevilla, Andaluc\241a, Espa\244a"},
      {"NUNEZ.GED", 2, "Juan|NU\245EZ|||In\202s PE\245A", "ABT 1850", "San Andr\202s, Sevilla, Andaluc\241a, Espa\244a"},
      {"NUNEZ.GED", 3, "Ram\242n|NU\245EZ|||", "1855", "Sevilla"},
      {"NUNEZ.GED", 6, "Juan|NU\245EZ|||", "BEF 1865", "Sevilla, Andaluc\241a, Espa\244a"},
  };
  for (const Expected& e : expected) {
    Harness h;
    ConvertInputFile(h.context, std::string(KW_SOURCE_DIR) + "/examples/", e.file, h.sink);
    // Must stop the test here, since the next line would otherwise read past the end of the
    // entries.
    ASSERT_GT(h.sink.entries.size(), e.index) << e.file;
    const testing::EntryValues& v = h.sink.entries[e.index];
    EXPECT_EQ(v.firstName + "|" + v.surname + "|" + v.father + "|" + v.mother + "|" + v.spouse, e.names)
        << e.file << " entry " << e.index;
    EXPECT_EQ(v.date, e.date) << e.file << " entry " << e.index;
    EXPECT_EQ(v.place, e.place) << e.file << " entry " << e.index;
  }
}

}  // namespace
}  // namespace kw::input
