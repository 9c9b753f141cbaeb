// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kw::platform {
namespace {

// Pins how host file names map to 8.3 DOS names: which are valid as they stand, how a typed
// component is brought to normal form, how wildcards match and how a directory's listing gets
// aliases. The first three tests are tables of independent calls, and a failing row does not stop
// the later rows. The last two pass a whole listing through BuildDosNames, because an alias
// depends on the other names present, and look at the result by host name.
TEST(DosNames, ValidNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"A.B", true},          {"NOEXT", true},         {"LONGNAME.GED", true},   {"readme.txt", true},
      {"A~1.X", true},        {"$#&'()-@.^_`", true},  {"{}~!%.GED", true},      {"LONGNAMES.GED", false},
      {"NAME.GEDC", false},   {"A.B.C", false},        {"my family.ged", false}, {"NAME.", false},
      {".GED", false},        {"", false},             {"A+B.TXT", false},       {"A[1].TXT", false},
      {"esc\x1b.txt", false}, {"M\xc3\xbcller", false}, {"x/y", false},          {"A,B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDosName(c.name), c.valid) << c.name;
}

// An empty result means the component is refused. Over-long parts are cut here, though ValidNames
// rejects the same kind of name as it stands. Blanks at the end of a part are padding and go, so
// "NAME .   " gives "NAME", while a blank inside a part refuses the whole component.
TEST(DosNames, TypedComponentsNormalise) {
  const std::pair<const char*, const char*> cases[] = {
      {"README  .TXT", "README.TXT"},       // the file table's padded form
      {"readme.txt", "README.TXT"},         {"NOEXT", "NOEXT"},
      {"LONGFILENAME.GEDCOM", "LONGFILE.GED"},  // DOS cuts each part
      {"NAME.", "NAME"},                    {"NAME .   ", "NAME"},
      {"my family.ged", ""},                {"a.b.c", ""},
      {"x/y", ""},                          {"*.GED", ""},
      {"", ""},                             {"   .TXT", ""},
      {".", "."},                           {"..", ".."},
  };
  for (const auto& [typed, want] : cases) EXPECT_EQ(NormalizeDosComponent(typed), want) << typed;
}

// Name and extension are compared apart, each as if padded with blanks. So "?.*" fails on "AB.C":
// the single "?" covers "A", and "B" then stands against a blank.
TEST(DosNames, WildcardMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "NOEXT", true},          {"*", "A.GED", false},  // "*" alone: no extension only
      {"*.*", "NOEXT", true},        {"*.*", "LONGNAME.GED", true},
      {"A?.GED", "AB.GED", true},    {"A?.GED", "A.GED", true},  // "?" matches the padding
      {"A?.GED", "ABC.GED", false},  {"*.GED", "FAMILY.GED", true},
      {"*.GED", "FAMILY.TXT", false}, {"*.ged", "FAMILY.GED", true},
      {"*.G*", "A.GED", true},       {"*.G*", "A.G", true},
      {"*.G*", "A", false},          {"A*B.TXT", "AXYZ.TXT", true},  // what follows "*" is ignored
      {"????????.???", "LONGNAME.GED", true}, {"?.*", "AB.C", false},
      {"LONGNA~1.*", "LONGNA~1.GED", true},  {"README.TXT", "README.TXT", true},
      {"README", "README.TXT", false}, {"*.", "NOEXT", true},
      {"*.", "A.B", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchDosWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// Relies on BuildDosNames answering index for index. Keying by host name lets results from
// differently ordered listings compare equal, and needs the host names to be distinct.
std::map<std::string, std::string> NamesOf(const std::vector<std::string>& host) {
  const std::vector<std::string> dos = BuildDosNames(host);
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < host.size(); ++i) out[host[i]] = dos[i];
  return out;
}

// For "my family.ged" the blank is dropped, the stem is cut to MYFAMI and "~1" fills it to eight.
// The two bytes of the "ü" become a single "_", and of several dots only the last still separates
// an extension.
TEST(DosNames, AliasesOfADirectory) {
  const std::vector<std::string> host = {
      "A.B",          "NOEXT",          "LONGNAME.GED",  "my family.ged",     "Readme.txt", "README.TXT",
      "esc\x1b[31m.txt", "M\xc3\xbcller.ged", "longfilename.ged", "longfilename2.ged", ".hidden", "lower.ged",
      "a.b.c.d",      "NAME.",          "   .txt",
  };
  const auto names = NamesOf(host);
  const std::map<std::string, std::string> want = {
      {"A.B", "A.B"},
      {"NOEXT", "NOEXT"},
      {"LONGNAME.GED", "LONGNAME.GED"},
      {"my family.ged", "MYFAMI~1.GED"},
      {"README.TXT", "README.TXT"},  // the all-capitals spelling keeps the name
      {"Readme.txt", "README~1.TXT"},
      {"esc\x1b[31m.txt", "ESC__3~1.TXT"},  // no control byte survives
      {"M\xc3\xbcller.ged", "M_LLER~1.GED"},
      {"longfilename.ged", "LONGFI~1.GED"},
      {"longfilename2.ged", "LONGFI~2.GED"},
      {".hidden", ""},
      {"lower.ged", "LOWER.GED"},
      {"a.b.c.d", "ABC~1.D"},
      {"NAME.", "NAME~1"},
      {"   .txt", "_~1.TXT"},
  };
  EXPECT_EQ(names, want);
  // The empty name given to ".hidden" passes, having no characters to check.
  for (const auto& [h, d] : names)
    for (char c : d) EXPECT_TRUE(IsDosNameChar(static_cast<unsigned char>(c)) || c == '.') << h;
}

TEST(DosNames, AliasesDoNotDependOnListingOrder) {
  std::vector<std::string> host;
  for (int i = 0; i < 30; ++i) host.push_back("family tree " + std::to_string(i) + ".ged");
  host.push_back("FAMILY~3.GED");  // a real file already holding an alias-like name
  host.push_back("Family.ged");
  host.push_back("FAMILY.GED");
  const auto first = NamesOf(host);
  // A fixed seed repeats the same five shuffles on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(host.begin(), host.end(), rng);
    EXPECT_EQ(NamesOf(host), first);
  }
  EXPECT_EQ(first.at("FAMILY~3.GED"), "FAMILY~3.GED");
  EXPECT_EQ(first.at("FAMILY.GED"), "FAMILY.GED");
  // Byte order of the host names: "Family.ged" < "family tree 0.ged" < ...
  EXPECT_EQ(first.at("Family.ged"), "FAMILY~1.GED");
  EXPECT_EQ(first.at("family tree 0.ged"), "FAMILY~2.GED");
  // "." sorts before "0", so "family tree 10.ged" comes straight after "family tree 1.ged".
  // Numbers 10 to 14 take ~5 to ~9, which makes 15 the first to need two digits.
  EXPECT_EQ(first.at("family tree 1.ged"), "FAMILY~4.GED");  // ~3 is taken
  // From ten on, the stem gives up a character to the number.
  EXPECT_EQ(first.at("family tree 15.ged"), "FAMIL~10.GED");
  // Sorting brings equal names side by side for adjacent_find. No host name here starts with a
  // dot, so no empty names can collide.
  std::vector<std::string> all;
  for (const auto& [h, d] : first) all.push_back(d);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two files share a DOS name";
}

}  // namespace
}  // namespace kw::platform
