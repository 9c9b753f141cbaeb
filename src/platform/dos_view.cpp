// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The parts of the DOS view that are the same on every host system: the
// DOS names of one directory's entries, made as they are asked for, the
// reading of a typed name and its resolution, the opening of a DOS name
// and the directory search (dos_fs.h). What differs from host to host is
// each host's dos_fs.cpp (dos_host.h).
#include <algorithm>

#include "platform/dos_fs.h"
#include "platform/dos_host.h"
#include "platform/error.h"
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

void PutLe16(DosTransferArea& a, std::size_t at, std::uint16_t v) {
  a[at] = static_cast<std::uint8_t>(v & 0xFF);
  a[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Fills the transfer area with one entry.
void Fill(DosTransferArea& area, int attribute, std::int64_t written, std::uint64_t size, const std::string& dosName) {
  area.fill(0);
  area[21] = static_cast<std::uint8_t>(attribute);
  const DosStamp stamp = dos_host::Stamp(written);
  PutLe16(area, 22, stamp.time);
  PutLe16(area, 24, stamp.date);
  size = std::min<std::uint64_t>(size, 0xFFFFFFFFull);
  for (int i = 0; i < 4; ++i) area[26 + i] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
  const std::size_t len = std::min<std::size_t>(dosName.size(), 12);
  std::copy_n(dosName.begin(), len, area.begin() + 30);
  area[30 + len] = 0;
}

bool IsDirectory(const std::string& host) {
  DosHostEntry entry;
  return dos_host::Inspect(host, entry) && entry.directory;
}

}  // namespace

std::string dos_host::Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == kSeparator) return dir + name;
  return dir + kSeparator + name;
}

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

std::string DosFileSystem::ResolveComponent(const std::string& hostDir, const std::string& normalized) {
  if (normalized.empty()) return {};
  if (normalized == ".") return hostDir;
  // Every directory but the root has a parent; going above C:'s root is a
  // path that does not exist, as it is for DOS.
  if (normalized == "..") return ParentDir(hostDir);
  // A host name spelt exactly like the DOS name always owns that name (on
  // a host that finds names whatever their case, also one spelt otherwise).
  const std::string direct = dos_host::Join(hostDir, normalized);
  switch (dos_host::Present(direct)) {
    case dos_host::Presence::kShown: return direct;
    case dos_host::Presence::kConcealed: return {};
    case dos_host::Presence::kAbsent: break;
  }
  const Listing listing = ListDirectory(hostDir);
  for (std::size_t i = 0; i < listing->Size(); ++i)
    if (listing->DosName(i) == normalized) return dos_host::Join(hostDir, std::string(listing->HostName(i)));
  return {};
}

std::string DosFileSystem::ResolveParsedDir(const Parsed& p, bool dropLast) {
  if (p.badDrive) return {};
  std::string dir = StartDir(p);
  std::size_t n = p.components.size();
  if (dropLast && n > 0) --n;
  for (std::size_t i = 0; i < n; ++i) {
    if (p.components[i].empty()) continue;
    const std::string norm = NormalizeDosComponent(p.components[i]);
    dir = ResolveComponent(dir, norm);
    if (dir.empty() || !IsDirectory(dir)) return {};
  }
  return dir;
}

File DosFileSystem::Open(const std::string& name, File::Mode mode) {
  const Parsed p = Parse(name);
  if (p.badDrive) throw RunError(errcode::kPathNotFound, name + ": no such drive");
  if (p.components.empty() || p.components.back().empty()) throw RunError(errcode::kBadFileName, name + ": bad file name");
  const std::string dir = ResolveParsedDir(p, true);
  if (dir.empty()) throw RunError(errcode::kPathNotFound, name + ": path not found");
  const std::string last = NormalizeDosComponent(p.components.back());
  if (last.empty()) {
    if (mode == File::Mode::kCreate) throw RunError(errcode::kBadFileName, name + ": bad file name");
    throw RunError(errcode::kFileNotFound, name + ": file not found");
  }
  if (last == "." || last == "..") throw RunError(errcode::kPathFileAccessError, name + ": is a directory");
  const std::string host = ResolveComponent(dir, last);
  if (host.empty()) {
    if (mode != File::Mode::kCreate) throw RunError(errcode::kFileNotFound, name + ": file not found");
    // A hidden or system file of that name is not overwritten unseen.
    if (dos_host::kConcealedEntries && dos_host::Present(dos_host::Join(dir, last)) != dos_host::Presence::kAbsent)
      throw RunError(errcode::kPathFileAccessError, name + ": not a file");
    return File::Open(dos_host::Join(dir, last), File::Mode::kCreate);
  }
  DosHostEntry entry;
  if (!dos_host::Inspect(host, entry)) {
    // A link to nothing: never create through it.
    if (mode == File::Mode::kCreate && dos_host::kLinksToNothing)
      throw RunError(errcode::kPathFileAccessError, name + ": not a file");
    throw RunError(errcode::kFileNotFound, name + ": file not found");
  }
  if (!entry.ordinary) throw RunError(errcode::kPathFileAccessError, name + ": not a file");
  return File::Open(host, mode);
}

int DosDirectorySearch::FindFirst(const std::string& spec, int attributeMask, DosTransferArea& area) {
  entries_.reset();
  CloseDir();
  next_ = 0;
  attributeMask_ = attributeMask;
  const DosFileSystem::Parsed p = fs_.Parse(spec);
  if (p.badDrive) return doserr::kPathNotFound;
  if (p.components.empty() || p.components.back().empty()) return doserr::kFileNotFound;
  hostDir_ = fs_.ResolveParsedDir(p, true);
  if (hostDir_.empty()) return doserr::kPathNotFound;
  if (const std::string own = NormalizeDosComponent(p.components.back()); own == "." || own == "..") {
    // A directory's own entries, found (with the directory bit) exactly
    // where the name leads to a directory when a path is resolved: "." in
    // every directory, ".." in every one but the root. So a check on them
    // agrees with what a listing or an open through them reaches.
    const std::string host = (attributeMask & dosattr::kDirectory) != 0 ? fs_.ResolveComponent(hostDir_, own) : std::string{};
    DosHostEntry entry;
    if (host.empty() || !dos_host::Inspect(host, entry) || !entry.directory) return doserr::kNoMoreFiles;
    Fill(area, dosattr::kDirectory, entry.written, 0, own);
    return doserr::kOk;
  }
  if (!SearchPattern(p.components.back(), pattern_)) return doserr::kFileNotFound;
  bool readable = false;
  entries_ = fs_.ListDirectory(hostDir_, &readable);
  if (!readable) return doserr::kPathNotFound;
  if (!OpenDir()) return doserr::kPathNotFound;
  return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles;
}

DosDirectorySearch::~DosDirectorySearch() { CloseDir(); }

int DosDirectorySearch::FindNext(DosTransferArea& area) { return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles; }

bool DosDirectorySearch::Deliver(DosTransferArea& area) {
  if (dirFd_ < 0) return false;
  while (entries_ && next_ < entries_->Size()) {
    const std::size_t k = next_++;
    const std::string& dosName = entries_->DosName(k);
    if (!MatchDosWildcard(pattern_, dosName)) continue;
    DosHostEntry entry;
    if (!InspectListed(entries_->HostName(k), entry) || entry.concealed) continue;  // vanished, or a link to nothing
    int attribute;
    if (entry.directory) {
      if ((attributeMask_ & dosattr::kDirectory) == 0) continue;
      attribute = dosattr::kDirectory;
    } else if (entry.ordinary) {
      attribute = entry.fileAttributes;
    } else {
      continue;  // FIFOs, sockets, devices
    }
    Fill(area, attribute, entry.written, entry.size, dosName);
    return true;
  }
  return false;
}

}  // namespace kw::platform
