// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary host names (one per line of the input) given DOS names as a
// directory's entries are: no two entries may share a DOS name, each DOS
// name is a valid 8.3 name, a valid host name keeps its own name or gets an
// alias, and the order the directory lists them in changes nothing. The
// normal form of a typed component is a valid name (or "." or "..") whose
// normal form is itself, and a valid name matches itself and "*.*".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_scratch.h"
#include "platform/dos_names.h"

namespace {

using namespace kw::platform;

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::set<std::string> unique;  // a directory holds each name once
  for (std::size_t at = 0; at <= input.size() && unique.size() < 200;) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    // A host name holds neither "/" nor NUL.
    std::string name(input.substr(at, end - at));
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }), name.end());
    if (!name.empty()) unique.insert(name);
    at = end + 1;
  }
  const std::vector<std::string> names(unique.begin(), unique.end());

  for (const std::string& name : names) {
    const bool valid = IsValidDosName(name);
    const std::string normal = NormalizeDosComponent(name);
    if (valid && normal != Upper(name)) KW_BROKEN();
    if (!normal.empty() && normal != "." && normal != "..") {
      if (!IsValidDosName(normal) || NormalizeDosComponent(normal) != normal || normal != Upper(normal))
        KW_BROKEN();
      if (!MatchDosWildcard(normal, normal) || !MatchDosWildcard("*.*", normal) || !MatchDosWildcard("????????.???", normal))
        KW_BROKEN();
    }
    // Any pattern against any name.
    (void)MatchDosWildcard(name, names.front());
  }

  const std::vector<std::string> dos = BuildDosNames(names);
  if (dos.size() != names.size()) KW_BROKEN();
  std::set<std::string> given;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& h = names[i];
    if (h[0] == '.') {
      if (!dos[i].empty()) KW_BROKEN();
      continue;
    }
    if (!IsValidDosName(dos[i]) || dos[i] != Upper(dos[i])) KW_BROKEN();
    if (!given.insert(dos[i]).second) KW_BROKEN();  // two entries, one name
    if (IsValidDosName(h) && dos[i] != Upper(h) && dos[i].find('~') == std::string::npos) KW_BROKEN();
    if (!IsValidDosName(h) && dos[i].find('~') == std::string::npos) KW_BROKEN();
  }
  // Listed the other way round, the same names.
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  const std::vector<std::string> again = BuildDosNames(reversed);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (again[names.size() - 1 - i] != dos[i]) KW_BROKEN();
  return 0;
}
