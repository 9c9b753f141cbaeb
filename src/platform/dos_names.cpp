// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/dos_names.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "text/fields.h"

namespace kw::platform {

namespace {

using text::ToUpper;
using text::ToUpperAscii;

// A run of `field` characters of the pattern or name in FCB form: padded with
// spaces, "*" turned into "?" to the end of the field.
std::string FcbField(std::string_view part, std::size_t width, bool pattern) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (pattern && c == '*') {
      out.resize(width, '?');
      break;
    }
    out += ToUpperAscii(c);
  }
  out.resize(width, ' ');
  return out;
}

// Splits `name` at its first dot into stem and extension.
void SplitAtDot(std::string_view name, std::string_view& stem, std::string_view& ext) {
  const auto dot = name.find('.');
  stem = name.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// The characters of an alias taken from `part`: letters in capitals, name
// characters kept, spaces and dots dropped, anything else "_" (a run of
// non-ASCII bytes, one UTF-8 character, giving a single "_").
std::string AliasChars(std::string_view part, std::size_t width) {
  std::string out;
  bool inHigh = false;
  for (char ch : part) {
    if (out.size() == width) break;
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      if (!inHigh) out += '_';
      inHigh = true;
      continue;
    }
    inHigh = false;
    if (c == ' ' || c == '.') continue;
    out += IsDosNameChar(c) ? ToUpperAscii(ch) : '_';
  }
  return out;
}

// Number of decimal digits of n (n >= 1).
int Digits(unsigned n) {
  int d = 1;
  while (n >= 10) { n /= 10; ++d; }
  return d;
}

}  // namespace

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

bool IsValidDosName(std::string_view name) {
  std::string_view stem, ext;
  SplitAtDot(name, stem, ext);
  const bool hasDot = stem.size() != name.size();
  if (stem.empty() || stem.size() > 8) return false;
  if (hasDot && (ext.empty() || ext.size() > 3)) return false;
  for (char c : stem)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  for (char c : ext)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string NormalizeDosComponent(std::string_view component) {
  if (component == "." || component == "..") return std::string(component);
  std::string_view stem, ext;
  SplitAtDot(component, stem, ext);
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
  if (stem.empty() || ext.find('.') != std::string_view::npos) return {};
  for (char c : stem)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return {};
  for (char c : ext)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return {};
  std::string out = ToUpper(stem.substr(0, 8));
  if (!ext.empty()) {
    out += '.';
    out += ToUpper(ext.substr(0, 3));
  }
  return out;
}

bool SearchPattern(std::string_view component, std::string& pattern) {
  pattern.clear();
  for (char c : component) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '*' && c != '?' && c != '.' && c != ' ' && !IsDosNameChar(u)) return false;  // a character no name can hold
    pattern += ToUpperAscii(c);
  }
  const auto dot = pattern.find('.');
  std::string stem = pattern.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string{} : pattern.substr(dot + 1);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (stem.find(' ') != std::string::npos || ext.find(' ') != std::string::npos ||
      ext.find('.') != std::string::npos || stem.empty())
    return false;
  pattern = dot == std::string::npos ? stem : stem + "." + ext;
  return true;
}

bool MatchDosWildcard(std::string_view pattern, std::string_view dosName) {
  std::string_view pStem, pExt, nStem, nExt;
  SplitAtDot(pattern, pStem, pExt);
  SplitAtDot(dosName, nStem, nExt);
  const std::string p = FcbField(pStem, 8, true) + FcbField(pExt, 3, true);
  const std::string n = FcbField(nStem, 8, false) + FcbField(nExt, 3, false);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

void DosNamer::Reserve(std::string_view hostName) {
  if (hostName.find('~') == std::string_view::npos || hostName.empty() || hostName[0] == '.') return;
  if (IsValidDosName(hostName)) reserved_.insert(ToUpper(hostName));
}

std::string DosNamer::Next(std::string_view h) {
  // A valid name is its own DOS name, unless a byte-smaller spelling of it
  // (the all-capitals one, if present) came first.
  if (IsValidDosName(h)) {
    std::string up = ToUpper(h);
    if (valid_.insert(up).second) return up;
  }
  // Aliases, numbered per basis from where the last one of that basis
  // ended; every alias holds a "~", so only valid names with one can be in
  // its way.
  const auto lastDot = h.rfind('.');
  const std::string_view stemPart = lastDot == std::string_view::npos ? h : h.substr(0, lastDot);
  const std::string_view extPart = lastDot == std::string_view::npos ? std::string_view{} : h.substr(lastDot + 1);
  std::string stem = AliasChars(stemPart, 6);
  if (stem.empty()) stem.assign(1, '_');
  const std::string ext = AliasChars(extPart, 3);
  unsigned& number = nextNumber_.try_emplace(stem + "." + ext, 1).first->second;
  for (;; ++number) {
    const std::size_t keep = std::min<std::size_t>(stem.size(), 7 - Digits(number));
    std::string alias = stem.substr(0, keep) + "~" + std::to_string(number);
    if (!ext.empty()) alias += "." + ext;
    if (reserved_.count(alias) == 0 && aliases_.insert(alias).second) {
      ++number;
      return alias;
    }
  }
}

std::vector<std::string> BuildDosNames(const std::vector<std::string>& hostNames) {
  const std::size_t n = hostNames.size();
  std::vector<std::string> dos(n);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
  DosNamer namer(hostNames);
  for (std::size_t i : order) {
    const std::string& h = hostNames[i];
    if (h.empty() || h[0] == '.') continue;
    dos[i] = namer.Next(h);
  }
  return dos;
}

}  // namespace kw::platform
