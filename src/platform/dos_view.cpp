// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The parts of the DOS view that are the same on every host system: the
// DOS names of one directory's entries, made as they are asked for, and
// the reading of a typed name (dos_fs.h).
#include <algorithm>

#include "platform/dos_fs.h"
#include "text/fields.h"

namespace kw::platform {

namespace {

// The names of `chars`, each ended by a NUL byte.
std::vector<std::string_view> SplitNames(const std::string& chars) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while (at < chars.size()) {
    const std::size_t end = chars.find('\0', at);
    names.emplace_back(chars.data() + at, end - at);
    at = end + 1;
  }
  return names;
}

}  // namespace

DosListing::DosListing(std::string names, std::vector<std::string> hidden)
    : chars_(std::move(names)), hidden_(std::move(hidden)), hosts_(SplitNames(chars_)), namer_(hosts_) {}

void DosListing::Sort(std::size_t i) {
  if (i < sorted_) return;
  // The next part: at least twice what is sorted so far, so that the whole
  // directory, if asked for, costs about one sort.
  const std::size_t n = hosts_.size();
  const std::size_t upTo = std::min(n, std::max({i + 1, 2 * sorted_, std::size_t{2048}}));
  const auto first = hosts_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  const auto last = hosts_.begin() + static_cast<std::ptrdiff_t>(upTo);
  if (upTo < n) std::nth_element(first, last, hosts_.end());
  std::sort(first, last);
  sorted_ = upTo;
}

const std::string& DosListing::DosName(std::size_t i) {
  Sort(i);
  while (dos_.size() <= i) dos_.push_back(namer_.Next(hosts_[dos_.size()]));
  return dos_[i];
}

DosFileSystem::Parsed DosFileSystem::Parse(const std::string& name) const {
  Parsed p;
  std::string_view rest(name);
  if (rest.size() >= 2 && rest[1] == ':') {
    const char d = rest[0];
    p.drive = text::ToUpperAscii(d);
    if (!DriveNamed(d)) p.badDrive = true;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest[0] == '\\') {
    p.absolute = true;
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    const auto bs = rest.find('\\');
    const std::string_view part = rest.substr(0, bs);
    if (bs == std::string_view::npos) {
      p.components.emplace_back(part);
      break;
    }
    if (!part.empty()) p.components.emplace_back(part);
    rest.remove_prefix(bs + 1);
    if (rest.empty()) p.components.emplace_back();  // a trailing backslash
  }
  return p;
}

std::string DosFileSystem::ResolveDirectory(const std::string& dosDir) { return ResolveParsedDir(Parse(dosDir), false); }

bool DosFileSystem::Exists(const std::string& name) {
  const Parsed p = Parse(name);
  if (p.badDrive || p.components.empty() || p.components.back().empty()) return false;
  const std::string dir = ResolveParsedDir(p, true);
  if (dir.empty()) return false;
  const std::string last = NormalizeDosComponent(p.components.back());
  return !ResolveComponent(dir, last).empty();
}

int DosFileSystem::DirectoryCheck(const std::string& name) {
  const Parsed p = Parse(name);
  if (p.badDrive) return doserr::kPathNotFound;
  if (p.components.empty() || p.components.back().empty())
    return ResolveParsedDir(p, false).empty() ? doserr::kPathNotFound : doserr::kOk;
  DosTransferArea area{};
  DosDirectorySearch search(*this);
  const int r = search.FindFirst(name, dosattr::kDirectory, area);
  return r == doserr::kNoMoreFiles ? doserr::kFileNotFound : r;
}

}  // namespace kw::platform
