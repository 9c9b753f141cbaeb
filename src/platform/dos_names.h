// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// DOS names of host files: which host names are valid 8.3 names, the aliases
// given to all others, the normal form of a typed name, and DOS wildcard
// matching. Pure functions; the file system side is in dos_fs.h.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kw::platform {

// True for a character DOS accepts in a name (letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~). Space, control and non-ASCII bytes are
// refused.
bool IsDosNameChar(unsigned char c);

// True when `name` is a valid 8.3 name, case aside: a stem of 1 to 8 name
// characters and optionally one dot followed by 1 to 3 name characters.
bool IsValidDosName(std::string_view name);

// The normal form of one typed path component, as DOS reads it: upper case,
// trailing spaces of the stem and the extension removed (so the file table's
// "README  .TXT" is README.TXT), the stem cut to 8 and the extension to 3
// characters, a bare trailing dot dropped. Returns an empty text when the
// component cannot name a file (an empty stem, a character DOS refuses, a
// second dot). "." and ".." come back as they are.
std::string NormalizeDosComponent(std::string_view component);

// The pattern of a directory search from its typed last component: upper
// case, the spaces that pad the stem and the extension ("README  .TXT")
// removed. False when no name can match it (a character DOS refuses, a
// space inside a part, a second dot, an empty stem).
bool SearchPattern(std::string_view component, std::string& pattern);

// DOS wildcard match of a normalised name against a pattern: both are split
// into an 8-character stem and a 3-character extension padded with spaces;
// "*" fills the rest of its field with "?"; "?" matches any character or the
// padding. The pattern is taken case-insensitively.
bool MatchDosWildcard(std::string_view pattern, std::string_view dosName);

// The DOS names of the entries of one directory, in the order given. A host
// name that is a valid 8.3 name shows as itself in upper case; when several
// host names differ only in case, the one that is smallest byte by byte (the
// all-capitals spelling, if present) keeps the name. Every other name gets an
// alias: up to 6 characters of its stem, "~", a number, and up to 3
// characters of its extension (after its last dot), characters DOS refuses
// becoming "_". Aliases are numbered from 1 in the byte order of the host
// names that need one, skipping names already taken, so the same directory
// contents always give the same aliases. Names beginning with a dot get an
// empty DOS name (they are hidden and take no part).
std::vector<std::string> BuildDosNames(const std::vector<std::string>& hostNames);

// The same names given one by one, in the byte order of the host names, so
// that a directory's first names cost no more than themselves however large
// it is: the n-th name asked for is the one BuildDosNames gives that host
// name among all of the directory's names. Made with every name of the
// directory (only valid names holding a "~" are looked at, since only they
// can take an alias's place); Next is then called with the names in byte
// order, none beginning with a dot.
class DosNamer {
 public:
  template <typename Names>
  explicit DosNamer(const Names& allHostNames) {
    for (const auto& h : allHostNames) Reserve(h);
  }
  std::string Next(std::string_view hostName);

 private:
  void Reserve(std::string_view hostName);

  std::unordered_set<std::string> reserved_;   // valid names with a "~", in capitals
  std::unordered_set<std::string> valid_;      // valid names given so far, in capitals
  std::unordered_set<std::string> aliases_;    // aliases given so far
  std::unordered_map<std::string, unsigned> nextNumber_;  // per alias basis
};

}  // namespace kw::platform
