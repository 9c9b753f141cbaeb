// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DOS view on Windows: the real drives (A: to Z:, as the system has
// them) and each drive's current folder, the current drive the one of the
// process's current folder. A name is a valid 8.3 name of its own, or the
// short (8.3) name Windows keeps for it, or, where Windows keeps none
// (short names turned off, or one that is no DOS name), an alias of our own
// as on other systems. Hidden and system files take no part, as for DOS.
// Given a folder as its root (tests), drive C: is that folder and the only
// drive, as on other systems.
#include "platform/dos_fs.h"

#include <windows.h>

#include <algorithm>

#include "platform/dos_names.h"
#include "platform/error.h"
#include "platform/windows/wide.h"
#include "text/fields.h"

namespace kw::platform {

namespace {

using windows::Narrow;
using windows::WidePath;

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

// "X:\" for a path on drive X.
bool IsDriveRoot(const std::string& path) { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

std::string Parent(const std::string& path) {
  if (IsDriveRoot(path)) return path;
  const auto cut = path.rfind('\\');
  if (cut == std::string::npos) return path;
  if (cut == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, cut);
}

struct HostInfo {
  DWORD attributes = 0;
  std::uint64_t size = 0;
  FILETIME written{};
};

bool Inspect(const std::string& host, HostInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WidePath(host).c_str(), GetFileExInfoStandard, &data)) return false;
  info.attributes = data.dwFileAttributes;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.written = data.ftLastWriteTime;
  return true;
}

bool IsDirectory(const std::string& host) {
  HostInfo info;
  return Inspect(host, info) && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Concealed(DWORD attributes) { return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0; }

// An ordinary file: not a folder, not a device.
bool IsOrdinaryFile(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

DosStamp StampOf(const FILETIME& utc) {
  FILETIME local;
  WORD date = 0, time = 0;
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToDosDateTime(&local, &date, &time)) {
    // Outside what DOS can hold: the nearest end of its range.
    const bool early = utc.dwHighDateTime < 0x01A8E79Fu;  // before 1980
    return early ? DosStamp{static_cast<std::uint16_t>((0 << 9) | (1 << 5) | 1), 0}
                 : DosStamp{static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
                            static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29)};
  }
  return DosStamp{date, time};
}

std::uint64_t Ticks(const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void PutLe16(DosTransferArea& a, std::size_t at, std::uint16_t v) {
  a[at] = static_cast<std::uint8_t>(v & 0xFF);
  a[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

bool DriveExists(int drive) {
  if (drive < 1 || drive > 26) return false;
  return (::GetLogicalDrives() >> (drive - 1)) & 1;
}

}  // namespace

DosStamp DosStampFromTime(std::int64_t unixSeconds) {
  // Seconds from 1601 in 100 ns steps, as Windows counts.
  const std::int64_t ticks = (unixSeconds + 11644473600LL) * 10000000LL;
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
  return StampOf(utc);
}

namespace {

// The root given as a folder, without a final backslash; "/" (the default)
// for the real drives.
std::string RootFolder(std::string root) {
  for (char& c : root)
    if (c == '/') c = '\\';
  if (root == "\\" || root.empty()) return "/";
  while (root.size() > 3 && root.back() == '\\') root.pop_back();
  return root;
}

}  // namespace

DosFileSystem::DosFileSystem(std::string hostRoot, std::string hostCwd)
    : root_(RootFolder(std::move(hostRoot))), cwd_(std::move(hostCwd)) {
  for (char& c : cwd_)
    if (c == '/') c = '\\';
  followProcessCwd_ = cwd_.empty();
}

std::string DosFileSystem::HostCwd() const {
  if (!followProcessCwd_) return cwd_;
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return "C:\\";
  return Narrow(std::wstring_view(buffer, n));
}

bool DosFileSystem::DriveNamed(char letter) const {
  const char d = text::ToUpperAscii(letter);
  if (root_ != "/") return d == 'C';
  return d >= 'A' && d <= 'Z' && DriveExists(d - 'A' + 1);
}

DosFileSystem::Listing DosFileSystem::ListDirectory(const std::string& hostDir, bool* readable) {
  const auto kEmpty = [] { return std::make_shared<DosListing>(std::string{}); };
  if (readable != nullptr) *readable = false;
  HostInfo dirInfo;
  if (!Inspect(hostDir, dirInfo) || (dirInfo.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kEmpty();
  const std::int64_t written = static_cast<std::int64_t>(Ticks(dirInfo.written));
  if (cache_.entries && cache_.reusable && cache_.hostDir == hostDir && cache_.mtimeSec == written) {
    if (readable != nullptr) *readable = true;
    return cache_.entries;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(WidePath(Join(hostDir, "*")).c_str(), FindExInfoStandard, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return kEmpty();
    if (readable != nullptr) *readable = true;
    return kEmpty();
  }
  if (readable != nullptr) *readable = true;
  // Each entry under the name that reaches it and that the DOS view starts
  // from: its own name when that is a DOS name, else Windows' short name
  // when that is one, else its own (which then gets an alias).
  std::string names;
  names.reserve(64 * 1024);
  std::size_t count = 0;
  do {
    const std::wstring_view own(found.cFileName);
    if (own == L"." || own == L".." || Concealed(found.dwFileAttributes)) continue;
    std::string name = Narrow(own);
    if (!IsValidDosName(name)) {
      const std::string shortName = Narrow(found.cAlternateFileName);
      if (!shortName.empty() && IsValidDosName(shortName)) name = shortName;
    }
    if (name.empty() || name[0] == '.') continue;
    names.append(name.c_str(), name.size() + 1);
  } while (++count < kMaxDirectoryNames && ::FindNextFileW(search, &found));
  ::FindClose(search);
  CachedListing id;
  id.hostDir = hostDir;
  id.mtimeSec = written;
  id.entries = std::make_shared<DosListing>(std::move(names));
  // A listing is used again only when the folder last changed well before it
  // was read (a change within the time stamp's resolution might not show).
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  id.reusable = Ticks(now) - Ticks(dirInfo.written) >= 3ull * 10000000ull;
  cache_ = std::move(id);
  return cache_.entries;
}

std::string DosFileSystem::ResolveComponent(const std::string& hostDir, const std::string& normalized) {
  if (normalized.empty()) return {};
  if (normalized == ".") return hostDir;
  // Every folder but a drive's root has a parent.
  if (normalized == "..") return IsDriveRoot(hostDir) || hostDir == root_ ? std::string{} : Parent(hostDir);
  // Windows finds a name and its short name itself, whatever the case.
  HostInfo info;
  const std::string direct = Join(hostDir, normalized);
  if (Inspect(direct, info)) return Concealed(info.attributes) ? std::string{} : direct;
  const Listing listing = ListDirectory(hostDir);
  for (std::size_t i = 0; i < listing->Size(); ++i)
    if (listing->DosName(i) == normalized) return Join(hostDir, std::string(listing->HostName(i)));
  return {};
}

std::string DosFileSystem::ResolveParsedDir(const Parsed& p, bool dropLast) {
  if (p.badDrive) return {};
  std::string dir;
  const std::string cwd = HostCwd();
  const char currentDrive = cwd.size() >= 2 && cwd[1] == ':' ? text::ToUpperAscii(cwd[0]) : 'C';
  const char drive = p.drive != 0 ? p.drive : currentDrive;
  if (root_ != "/") {
    dir = p.absolute ? root_ : cwd;
  } else if (p.absolute) {
    dir = std::string(1, drive) + ":\\";
  } else if (drive == currentDrive) {
    dir = cwd;
  } else {
    // That drive's own current folder, as the system keeps it.
    const wchar_t bare[3] = {static_cast<wchar_t>(drive), L':', L'\0'};
    wchar_t full[MAX_PATH + 1];
    const DWORD n = ::GetFullPathNameW(bare, MAX_PATH + 1, full, nullptr);
    dir = n == 0 || n > MAX_PATH ? std::string(1, drive) + ":\\" : Narrow(std::wstring_view(full, n));
  }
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
    if (HostInfo info; Inspect(Join(dir, last), info))
      throw RunError(errcode::kPathFileAccessError, name + ": not a file");
    return File::Open(Join(dir, last), File::Mode::kCreate);
  }
  HostInfo info;
  if (!Inspect(host, info)) throw RunError(errcode::kFileNotFound, name + ": file not found");
  if (!IsOrdinaryFile(info.attributes)) throw RunError(errcode::kPathFileAccessError, name + ": not a file");
  return File::Open(host, mode);
}

std::string DosFileSystem::FindFileBySpelling(const std::string& name) {
  // Windows looks a name up whatever its case: no spellings to try, no listing.
  try {
    return Open(name, File::Mode::kRead).Path();
  } catch (const RunError&) {
    return {};
  }
}

int DosFileSystem::DriveCheck(char letter) const {
  const int drive = static_cast<unsigned char>(letter) & 31;
  if (drive == 0) return doserr::kOk;
  if (root_ != "/") return drive == 3 ? doserr::kOk : doserr::kPathNotFound;
  if (!DriveExists(drive)) return doserr::kPathNotFound;
  // A drive without its disc (an empty card reader or DVD drive) is not
  // usable; with critical errors failed (the program's handler), asking
  // never brings up the system's dialog.
  const wchar_t root[4] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\\', L'\0'};
  ULARGE_INTEGER free{};
  return ::GetDiskFreeSpaceExW(root, &free, nullptr, nullptr) ? doserr::kOk : doserr::kPathNotFound;
}

int DosDirectorySearch::FindFirst(const std::string& spec, int attributeMask, DosTransferArea& area) {
  entries_.reset();
  next_ = 0;
  attributeMask_ = attributeMask;
  const DosFileSystem::Parsed p = fs_.Parse(spec);
  if (p.badDrive) return doserr::kPathNotFound;
  if (p.components.empty() || p.components.back().empty()) return doserr::kFileNotFound;
  hostDir_ = fs_.ResolveParsedDir(p, true);
  if (hostDir_.empty()) return doserr::kPathNotFound;
  if (const std::string own = NormalizeDosComponent(p.components.back()); own == "." || own == "..") {
    // A folder's own entries, where a path through them leads to a folder.
    const std::string host = (attributeMask & dosattr::kDirectory) != 0 ? fs_.ResolveComponent(hostDir_, own) : std::string{};
    HostInfo info;
    if (host.empty() || !Inspect(host, info) || (info.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return doserr::kNoMoreFiles;
    area.fill(0);
    area[21] = static_cast<std::uint8_t>(dosattr::kDirectory);
    const DosStamp stamp = StampOf(info.written);
    PutLe16(area, 22, stamp.time);
    PutLe16(area, 24, stamp.date);
    std::copy(own.begin(), own.end(), area.begin() + 30);
    return doserr::kOk;
  }
  if (!SearchPattern(p.components.back(), pattern_)) return doserr::kFileNotFound;
  bool readable = false;
  entries_ = fs_.ListDirectory(hostDir_, &readable);
  if (!readable) return doserr::kPathNotFound;
  dirFd_ = 0;
  return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles;
}

DosDirectorySearch::~DosDirectorySearch() { CloseDir(); }

void DosDirectorySearch::CloseDir() { dirFd_ = -1; }

int DosDirectorySearch::FindNext(DosTransferArea& area) { return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles; }

bool DosDirectorySearch::Deliver(DosTransferArea& area) {
  if (dirFd_ < 0) return false;
  while (entries_ && next_ < entries_->Size()) {
    const std::size_t k = next_++;
    const std::string& dosName = entries_->DosName(k);
    if (!MatchDosWildcard(pattern_, dosName)) continue;
    HostInfo info;
    if (!Inspect(Join(hostDir_, std::string(entries_->HostName(k))), info) || Concealed(info.attributes)) continue;
    int attribute;
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if ((attributeMask_ & dosattr::kDirectory) == 0) continue;
      attribute = dosattr::kDirectory;
    } else if (IsOrdinaryFile(info.attributes)) {
      attribute = (info.attributes & FILE_ATTRIBUTE_ARCHIVE) != 0 ? dosattr::kArchive : 0;
      if ((info.attributes & FILE_ATTRIBUTE_READONLY) != 0) attribute |= dosattr::kReadOnly;
    } else {
      continue;
    }
    area.fill(0);
    area[21] = static_cast<std::uint8_t>(attribute);
    const DosStamp stamp = StampOf(info.written);
    PutLe16(area, 22, stamp.time);
    PutLe16(area, 24, stamp.date);
    const std::uint64_t size = std::min<std::uint64_t>(info.size, 0xFFFFFFFFull);
    for (int i = 0; i < 4; ++i) area[26 + i] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
    const std::size_t len = std::min<std::size_t>(dosName.size(), 12);
    std::copy_n(dosName.begin(), len, area.begin() + 30);
    area[30 + len] = 0;
    return true;
  }
  return false;
}

}  // namespace kw::platform
