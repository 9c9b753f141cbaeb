// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// What the DOS view (dos_view.cpp, written once) asks of the host system it
// runs on. Each host's dos_fs.cpp defines these: the path separator, how an
// entry is looked at, which entries are hidden, and the host's time stamps.
#include <cstdint>
#include <string>

#include "platform/dos_fs.h"

namespace kw::platform {

// What the host says of one entry, links followed.
struct DosHostEntry {
  bool directory = false;
  bool ordinary = false;   // an ordinary file: no folder, device, FIFO or socket
  bool concealed = false;  // hidden or system: no part of the DOS view
  int fileAttributes = 0;  // an ordinary file's DOS attributes (archive, read-only); the search's look-up fills it, others may not
  std::uint64_t size = 0;
  std::int64_t written = 0;  // the last write, in the host's own count (see HostStamp)
};

namespace dos_host {

// What separates a host path's components.
extern const char kSeparator;

// `name` inside the host folder `dir`.
std::string Join(const std::string& dir, const std::string& name);

// Looks at the entry at the host path `host`; false when there is none to
// look at.
bool Inspect(const std::string& host, DosHostEntry& entry);

// Whether an entry stands at `host` as it is spelt (a link not followed),
// and whether it is one the DOS view leaves out.
enum class Presence { kAbsent, kShown, kConcealed };
Presence Present(const std::string& host);

// The packed DOS date and time of DosHostEntry::written.
DosStamp Stamp(std::int64_t written);

// Whether the host has entries that the DOS view leaves out though they
// are there when spelt out (Windows' hidden and system files).
extern const bool kConcealedEntries;

// Whether a name that resolves may still have nothing to look at behind it
// (a link to nothing): a file is never created through it.
extern const bool kLinksToNothing;

}  // namespace dos_host

}  // namespace kw::platform
