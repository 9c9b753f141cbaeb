// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DOS names of one host directory's entries, made as they are asked
// for (the same on every host system; dos_fs.h).
#include <algorithm>

#include "platform/dos_fs.h"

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

}  // namespace kw::platform
