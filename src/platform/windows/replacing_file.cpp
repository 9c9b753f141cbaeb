// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/replacing_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/windows/wide.h"

// The temporary file is made with a name (Windows has no unnamed files) and
// at once marked for deletion on its handle (its delete disposition): the
// system removes it when the last handle to it closes, which a process
// killed by TerminateProcess does too. Commit clears the mark and renames
// the file into place through the same handle. Where the file system
// refuses the mark, the file stays a plain hidden one, removed by the
// handler of Ctrl-C and the console's closing and, after a harder end, by
// the next replacement of the same file.
//
// The handle is shared for reading, writing and deleting, so that the
// handler of Ctrl-C may delete the file; it also marks the file as in use: a
// later replacement removes a temporary file only when it can open it with
// no sharing at all, that is when no process holds it.

namespace kw::platform {

namespace {

using windows::Narrow;
using windows::WidePath;
using windows::Widen;

// Classes of SetFileInformationByHandle that the headers name only for a
// later Windows 10 than the one built for.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

constexpr std::string_view kTempKind = "kwtmp";
constexpr std::size_t kSuffixLength = 6;  // six hexadecimal digits

[[noreturn]] void ThrowLast(const std::string& what, bool reading = false) {
  host::ThrowSystemError(static_cast<int>(::GetLastError()), what, reading);
}

HANDLE H(int handle) { return ::LongToHandle(handle); }

// The folder part of a full path (with its final backslash) and the name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const auto cut = path.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  name = cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FullPath(const std::string& path) {
  const std::wstring wide = WidePath(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) ThrowLast(path);
    if (n < full.size()) {
      full.resize(n);
      return Narrow(full);
    }
    full.resize(n);
  }
}

// A name beside `target` that no file has yet: ".NAME.kind.XXXXXX", hidden
// from the DOS view and from Explorer by its attribute.
std::string SideName(const std::string& target, std::string_view kind) {
  static std::mt19937 random{std::random_device{}()};
  std::string folder, name;
  SplitPath(target, folder, name);
  char suffix[kSuffixLength + 2];
  std::snprintf(suffix, sizeof suffix, "%06X", static_cast<unsigned>(random() & 0xFFFFFF));
  return folder + "." + name + "." + std::string(kind) + "." + suffix;
}

// True for ".NAME.kind.XXXXXX" as SideName makes it for `name`.
bool IsSideName(std::string_view found, const std::string& name, std::string_view kind) {
  const std::string prefix = "." + name + "." + std::string(kind) + ".";
  if (found.size() != prefix.size() + kSuffixLength) return false;
  // Names compare as Windows compares them, without regard to case.
  if (::CompareStringOrdinal(Widen(found.substr(0, prefix.size())).c_str(), -1, Widen(prefix).c_str(), -1, TRUE) !=
      CSTR_EQUAL)
    return false;
  return std::all_of(found.end() - kSuffixLength, found.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Calls `each` with the full path of every file beside `target` named
// ".NAME.kind.*" in SideName's way.
template <typename Each>
void ForEachSideFile(const std::string& target, std::string_view kind, Each each) {
  std::string folder, name;
  SplitPath(target, folder, name);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(WidePath(folder + "." + name + "." + std::string(kind) + ".*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> names;
  do {
    const std::string foundName = Narrow(found.cFileName);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsSideName(foundName, name, kind))
      names.push_back(foundName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::string& n : names) each(folder + n);
}

bool SetDeletePending(HANDLE h, bool pending) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = pending ? TRUE : FALSE;
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the file open as `h` (with DELETE access) to the full path `to`;
// returns 0 or the system's error. Replacing a file of that name is tried
// first with POSIX semantics (Windows 10 1709 and later on NTFS: the
// replaced file may be open elsewhere), then the classic way.
DWORD RenameByHandle(HANDLE h, const std::string& to, bool replace) {
  const std::wstring name = WidePath(to);
  const std::size_t bytes = name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(info->FileName, name.data(), bytes);
  const DWORD size = static_cast<DWORD>(buffer.size());
  if (replace) {
    info->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    if (::SetFileInformationByHandle(h, kRenameInfoEx, info, size)) return 0;
    info->Flags = 0;
  }
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  return ::SetFileInformationByHandle(h, FileRenameInfo, info, size) ? 0 : ::GetLastError();
}

// Removes an earlier process's temporary file: one that nobody holds open
// (opening it with no sharing fails while a replacement under way holds
// it, and a file marked for deletion cannot be opened at all).
void RemoveIfUnheld(const std::string& path) {
  const std::wstring wide = WidePath(path);
  HANDLE h = ::CreateFileW(wide.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plain = ::GetFileInformationByHandle(h, &info) &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  const bool marked = plain && SetDeletePending(h, true);
  ::CloseHandle(h);
  if (plain && !marked) {
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide.c_str());
  }
}

// An old copy of a program put aside while it ran (it cannot be removed
// while it runs): removed by the next replacement of the same file, or by
// RemoveAsideCopies at the next start. Copies still in use stay.
void RemoveAsides(const std::string& target) {
  ForEachSideFile(target, "kwold", [](const std::string& path) {
    const std::wstring wide = WidePath(path);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::DeleteFileW(wide.c_str())) ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN);
  });
}

void RemoveStale(const std::string& target) {
  RemoveAsides(target);
  ForEachSideFile(target, kTempKind, RemoveIfUnheld);
}

bool InUse(DWORD err) { return err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION; }

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The named temporary files of the replacements under way, for the handler
// of the console's Ctrl-C (which Windows runs on a thread of its own).
std::mutex gLiveMutex;
std::vector<std::wstring> gLive;

void Track(const std::string& temp) {
  std::lock_guard lock(gLiveMutex);
  gLive.push_back(WidePath(temp));
}

void Untrack(const std::string& temp) {
  std::lock_guard lock(gLiveMutex);
  const std::wstring wide = WidePath(temp);
  gLive.erase(std::remove(gLive.begin(), gLive.end(), wide), gLive.end());
}

}  // namespace

void RemoveTemporaryFilesOnSignal() noexcept {
  std::lock_guard lock(gLiveMutex);
  // Held open, the file goes once its handle is closed (at the end of the
  // program); it never takes the target's place.
  for (const std::wstring& temp : gLive) {
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
  }
  gLive.clear();
}

void RemoveAsideCopies(const std::string& hostPath) {
  if (!hostPath.empty()) RemoveAsides(hostPath);
}

std::string ReplacementTargetOf(const std::string& target) { return FullPath(target); }

void RemoveStaleTemporaries(const std::string& target) noexcept {
  try {
    if (!target.empty()) RemoveStale(FullPath(target));
  } catch (...) {
    // Nothing to tidy where the target cannot be reached.
  }
}

void RemoveStaleTemporaries(const std::string& target, const std::string&, const std::vector<std::string>&) noexcept {
  RemoveStaleTemporaries(target);
}

ReplacingFile::ReplacingFile(const std::string& target, TempHook tempChanged, TargetKind kind, Temporary temporary)
    : targetPath_(target), kind_(kind), tempChanged_(std::move(tempChanged)) {
  targetPath_ = FullPath(target);
  const std::wstring wideTarget = WidePath(targetPath_);
  const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
  if (kind_ == TargetKind::kExistingFile) {
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowLast(targetPath_);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      throw RunError(errcode::kPathFileAccessError, targetPath_ + ": not a file");
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
      throw RunError(errcode::kPermissionDenied, targetPath_ + ": read-only");
    HANDLE original = ::CreateFileW(wideTarget.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (original == INVALID_HANDLE_VALUE) ThrowLast(targetPath_);
    originalFd_ = reinterpret_cast<host::Handle>(original);
    LARGE_INTEGER size;
    if (::GetFileType(original) != FILE_TYPE_DISK || !::GetFileSizeEx(original, &size)) {
      Discard();
      throw RunError(errcode::kPathFileAccessError, targetPath_ + ": not a file");
    }
    originalLength_ = static_cast<std::uint64_t>(size.QuadPart);
    mode_ = attributes & kKeptAttributes;
    keepOwner_ = true;
  } else if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      throw RunError(errcode::kPathFileAccessError, target + ": is a directory");
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw RunError(errcode::kPermissionDenied, target + ": read-only");
    mode_ = attributes & kKeptAttributes;
    keepOwner_ = true;
  }
  RemoveStale(targetPath_);

  HANDLE h = INVALID_HANDLE_VALUE;
  std::string temp;
  for (int attempt = 0;; ++attempt) {
    temp = SideName(targetPath_, kTempKind);
    h = ::CreateFileW(WidePath(temp).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    // Another file of that name, or one marked for deletion (which Windows
    // reports as access denied): another name.
    const DWORD err = ::GetLastError();
    if ((err == ERROR_FILE_EXISTS && attempt < 100) || (err == ERROR_ACCESS_DENIED && attempt < 3)) continue;
    Discard();
    host::ThrowSystemError(static_cast<int>(err), target);
  }
  tempFd_ = ::HandleToLong(h);
  open_ = true;
  unnamed_ = temporary == Temporary::kUnnamedWherePossible && SetDeletePending(h, true);
  if (!unnamed_) {
    tempPath_ = temp;
    Track(tempPath_);
    if (tempChanged_) tempChanged_(tempPath_);
  }
  HANDLE own = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    const DWORD err = ::GetLastError();
    Discard();
    host::ThrowSystemError(static_cast<int>(err), target);
  }
  file_ = File::Adopt(reinterpret_cast<host::Handle>(own), unnamed_ ? targetPath_ : tempPath_, File::Mode::kCreate);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::CheckOpen() const {
  if (!open_ || !file_.IsOpen()) throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": copy already finished");
}

void ReplacingFile::CopyOriginal(std::uint64_t offset, std::uint64_t length) {
  CheckOpen();
  if (originalFd_ == host::kNoHandle)
    throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": no original to copy");
  if (offset > originalLength_ || length > originalLength_ - offset)
    throw RunError(errcode::kInputPastEnd, targetPath_ + ": copy past the end");
  std::vector<unsigned char> buffer(64 * 1024);
  while (length > 0) {
    const DWORD want = static_cast<DWORD>(length < buffer.size() ? length : buffer.size());
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(originalFd_), buffer.data(), want, &got, &at) &&
        ::GetLastError() != ERROR_HANDLE_EOF)
      ThrowLast(targetPath_, true);
    if (got == 0) throw RunError(errcode::kInputPastEnd, targetPath_ + ": shorter than it was");
    file_.Write(buffer.data(), got);
    offset += got;
    length -= got;
  }
}

void ReplacingFile::Write(const void* data, std::size_t length) {
  CheckOpen();
  file_.Write(data, length);
}

// Renames the temporary file over the target. A running program cannot be
// replaced or removed, but it can be renamed: it goes aside, the copy takes
// its name, and the old copy is removed once nothing runs it any more.
// Throws RunError; the target is then as it was.
void ReplacingFile::LinkIntoPlace() {
  HANDLE h = H(tempFd_);
  DWORD err = RenameByHandle(h, targetPath_, true);
  if (err != 0 && InUse(err) && keepOwner_) {
    const std::string aside = SideName(targetPath_, "kwold");
    const std::wstring wideAside = WidePath(aside);
    const std::wstring target = WidePath(targetPath_);
    if (::MoveFileExW(target.c_str(), wideAside.c_str(), MOVEFILE_WRITE_THROUGH)) {
      err = RenameByHandle(h, targetPath_, false);
      if (err != 0) {
        ::MoveFileExW(wideAside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
      } else {
        ::SetFileAttributesW(wideAside.c_str(), FILE_ATTRIBUTE_HIDDEN);
        RemoveAsides(targetPath_);
      }
    }
  }
  if (err != 0) host::ThrowSystemError(static_cast<int>(err), targetPath_);
}

void ReplacingFile::Commit() {
  if (!open_) return;
  if (file_.IsOpen()) file_.Close();
  HANDLE h = H(tempFd_);
  const bool existing = kind_ == TargetKind::kExistingFile;
  if (existing && !::FlushFileBuffers(h)) ThrowLast(targetPath_);
  // The target's own attributes (a new file: none); the copy is no longer hidden.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = mode_ != 0 ? mode_ : FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic)) ThrowLast(targetPath_);
  // Renames over the target need it closed here.
  if (originalFd_ != host::kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(originalFd_));
  originalFd_ = host::kNoHandle;
  // The mark goes just before the rename: a process ended between the two
  // leaves a named temporary file, which the next replacement removes.
  if (unnamed_ && !SetDeletePending(h, false)) ThrowLast(targetPath_);
  try {
    LinkIntoPlace();
  } catch (...) {
    if (unnamed_) SetDeletePending(h, true);
    throw;
  }
  if (existing) ::FlushFileBuffers(h);
  ::CloseHandle(h);
  tempFd_ = -1;
  open_ = false;
  if (!tempPath_.empty()) {
    Untrack(tempPath_);
    tempPath_.clear();
    if (tempChanged_) tempChanged_("");
  }
}

void ReplacingFile::Discard() noexcept {
  if (originalFd_ != host::kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(originalFd_));
  originalFd_ = host::kNoHandle;
  if (file_.IsOpen()) {
    try {
      file_.Close();
    } catch (...) {
      // Closing what is thrown away: its failure does not matter.
    }
  }
  if (!open_) return;
  open_ = false;
  // Marked for deletion, the file goes with its last handle; a named one
  // is removed by its name.
  const bool marked = unnamed_ && SetDeletePending(H(tempFd_), true);
  ::CloseHandle(H(tempFd_));
  tempFd_ = -1;
  if (tempPath_.empty()) return;
  try {
    Untrack(tempPath_);
    if (!marked) {
      const std::wstring temp = WidePath(tempPath_);
      ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(temp.c_str());
    }
  } catch (...) {
  }
  tempPath_.clear();
  if (tempChanged_) {
    try {
      tempChanged_("");
    } catch (...) {
    }
  }
}

}  // namespace kw::platform
