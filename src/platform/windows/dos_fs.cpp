// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DOS view on Windows: the real drives (A: to Z:, as the system has
// them) and each drive's current folder, the current drive the one of the
// process's current folder. A name is a valid 8.3 name of its own, or the
// short (8.3) name Windows keeps for it, or, where Windows keeps none
// (short names turned off, or one that is no DOS name), an alias of our own
// as on other systems. Hidden and system files take no part, as for DOS.
// Given a folder as its root (tests), drive C: is that folder and the only
// drive, as on other systems. The rest of the view is written once for both
// hosts (dos_view.cpp).
#include "platform/dos_fs.h"

#include <windows.h>

#include <algorithm>

#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/error.h"
#include "platform/windows/wide.h"
#include "text/fields.h"

namespace kw::platform {

namespace {

using windows::Narrow;
using windows::WidePath;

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

bool InspectInfo(const std::string& host, HostInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WidePath(host).c_str(), GetFileExInfoStandard, &data)) return false;
  info.attributes = data.dwFileAttributes;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.written = data.ftLastWriteTime;
  return true;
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

void FromInfo(const HostInfo& info, DosHostEntry& entry) {
  entry.directory = (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.ordinary = IsOrdinaryFile(info.attributes);
  entry.concealed = Concealed(info.attributes);
  entry.fileAttributes = (info.attributes & FILE_ATTRIBUTE_ARCHIVE) != 0 ? dosattr::kArchive : 0;
  if ((info.attributes & FILE_ATTRIBUTE_READONLY) != 0) entry.fileAttributes |= dosattr::kReadOnly;
  entry.size = info.size;
  entry.written = static_cast<std::int64_t>(Ticks(info.written));
}

bool DriveExists(int drive) {
  if (drive < 1 || drive > 26) return false;
  return (::GetLogicalDrives() >> (drive - 1)) & 1;
}

}  // namespace

namespace dos_host {

const char kSeparator = '\\';

bool Inspect(const std::string& host, DosHostEntry& entry) {
  HostInfo info;
  if (!InspectInfo(host, info)) return false;
  FromInfo(info, entry);
  return true;
}

// Windows finds a name and its short name itself, whatever the case.
Presence Present(const std::string& host) {
  HostInfo info;
  if (!InspectInfo(host, info)) return Presence::kAbsent;
  return Concealed(info.attributes) ? Presence::kConcealed : Presence::kShown;
}

DosStamp Stamp(std::int64_t written) {
  const auto ticks = static_cast<std::uint64_t>(written);
  FILETIME utc;
  utc.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return StampOf(utc);
}

const bool kConcealedEntries = true;
const bool kLinksToNothing = false;

}  // namespace dos_host

DosStamp DosStampFromTime(std::int64_t unixSeconds) {
  // Seconds from 1601 in 100 ns steps, as Windows counts.
  return dos_host::Stamp((unixSeconds + 11644473600LL) * 10000000LL);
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
  if (!InspectInfo(hostDir, dirInfo) || (dirInfo.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return kEmpty();
  const std::int64_t written = static_cast<std::int64_t>(Ticks(dirInfo.written));
  if (cache_.entries && cache_.reusable && cache_.hostDir == hostDir && cache_.mtimeSec == written) {
    if (readable != nullptr) *readable = true;
    return cache_.entries;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(WidePath(dos_host::Join(hostDir, "*")).c_str(), FindExInfoStandard, &found,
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

std::string DosFileSystem::ParentDir(const std::string& hostDir) const {
  // Every folder but a drive's root has a parent.
  return IsDriveRoot(hostDir) || hostDir == root_ ? std::string{} : Parent(hostDir);
}

std::string DosFileSystem::StartDir(const Parsed& p) const {
  const std::string cwd = HostCwd();
  const char currentDrive = cwd.size() >= 2 && cwd[1] == ':' ? text::ToUpperAscii(cwd[0]) : 'C';
  const char drive = p.drive != 0 ? p.drive : currentDrive;
  if (root_ != "/") return p.absolute ? root_ : cwd;
  if (p.absolute) return std::string(1, drive) + ":\\";
  if (drive == currentDrive) return cwd;
  // That drive's own current folder, as the system keeps it.
  const wchar_t bare[3] = {static_cast<wchar_t>(drive), L':', L'\0'};
  wchar_t full[MAX_PATH + 1];
  const DWORD n = ::GetFullPathNameW(bare, MAX_PATH + 1, full, nullptr);
  return n == 0 || n > MAX_PATH ? std::string(1, drive) + ":\\" : Narrow(std::wstring_view(full, n));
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

// The entries are looked at by their paths: nothing to open for the search.
bool DosDirectorySearch::OpenDir() {
  dirFd_ = 0;
  return true;
}

void DosDirectorySearch::CloseDir() { dirFd_ = -1; }

bool DosDirectorySearch::InspectListed(std::string_view hostName, DosHostEntry& entry) {
  return dos_host::Inspect(dos_host::Join(hostDir_, std::string(hostName)), entry);
}

}  // namespace kw::platform
