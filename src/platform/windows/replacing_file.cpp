// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/replacing_file.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

#include "platform/error.h"
#include "platform/windows/wide.h"

namespace kw::platform {

namespace {

using windows::Narrow;
using windows::WidePath;

[[noreturn]] void ThrowLast(const std::string& what, bool reading = false) {
  host::ThrowSystemError(static_cast<int>(::GetLastError()), what, reading);
}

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
std::string SideName(const std::string& target, const char* kind) {
  static std::mt19937 random{std::random_device{}()};
  std::string folder, name;
  SplitPath(target, folder, name);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%06X", static_cast<unsigned>(random() & 0xFFFFFF));
  return folder + "." + name + "." + kind + "." + suffix;
}

// An old copy of a program put aside while it ran (it cannot be removed
// while it runs): removed by the next replacement of the same file, or by
// RemoveAsideCopies at the next start. Copies still in use stay.
void RemoveAsides(const std::string& target) {
  std::string folder, name;
  SplitPath(target, folder, name);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(WidePath(folder + "." + name + ".kwold.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring path = WidePath(folder + Narrow(found.cFileName));
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::DeleteFileW(path.c_str())) ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Flushes a closed file to the disk by its path.
void SyncPath(const std::string& path) {
  HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(h);
  ::CloseHandle(h);
}

bool InUse(DWORD err) { return err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION; }

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The temporary files of the replacements under way, for the handler of the
// console's Ctrl-C (which Windows runs on a thread of its own).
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
  // Open for writing, the file goes once its handle is closed (at the end of
  // the program); it never takes the target's place.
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

ReplacingFile::ReplacingFile(const std::string& target, TempHook tempChanged, TargetKind kind, Temporary)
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
    RemoveAsides(targetPath_);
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
  for (int attempt = 0;; ++attempt) {
    const std::string temp = SideName(targetPath_, "kwtmp");
    HANDLE h = ::CreateFileW(WidePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS && attempt < 100) continue;
      const DWORD err = ::GetLastError();
      Discard();
      host::ThrowSystemError(static_cast<int>(err), target);
    }
    ::CloseHandle(h);
    tempPath_ = temp;
    Track(tempPath_);
    if (tempChanged_) tempChanged_(tempPath_);
    break;
  }
  try {
    file_ = File::Open(tempPath_, File::Mode::kCreate);
  } catch (...) {
    Discard();
    throw;
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::CheckOpen() const {
  if (tempPath_.empty() || !file_.IsOpen())
    throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": copy already finished");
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

void ReplacingFile::Commit() {
  if (tempPath_.empty()) return;
  if (file_.IsOpen()) file_.Close();
  const bool existing = kind_ == TargetKind::kExistingFile;
  if (existing) SyncPath(tempPath_);
  const std::wstring temp = WidePath(tempPath_);
  const std::wstring target = WidePath(targetPath_);
  // The target's own attributes (a new file: none); the copy is no longer hidden.
  if (!::SetFileAttributesW(temp.c_str(), mode_ != 0 ? mode_ : FILE_ATTRIBUTE_NORMAL)) ThrowLast(targetPath_);
  // Renames over the target need it closed here.
  if (originalFd_ != host::kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(originalFd_));
  originalFd_ = host::kNoHandle;
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!::MoveFileExW(temp.c_str(), target.c_str(), flags)) {
    const DWORD err = ::GetLastError();
    if (!InUse(err) || !keepOwner_) host::ThrowSystemError(static_cast<int>(err), targetPath_);
    // A running program cannot be replaced or removed, but it can be
    // renamed: it goes aside, the copy takes its name, and the old copy is
    // removed once nothing runs it any more.
    const std::string aside = SideName(targetPath_, "kwold");
    const std::wstring wideAside = WidePath(aside);
    if (!::MoveFileExW(target.c_str(), wideAside.c_str(), MOVEFILE_WRITE_THROUGH))
      host::ThrowSystemError(static_cast<int>(err), targetPath_);
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const DWORD failed = ::GetLastError();
      ::MoveFileExW(wideAside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
      host::ThrowSystemError(static_cast<int>(failed), targetPath_);
    }
    ::SetFileAttributesW(wideAside.c_str(), FILE_ATTRIBUTE_HIDDEN);
    RemoveAsides(targetPath_);
  }
  Untrack(tempPath_);
  tempPath_.clear();
  if (tempChanged_) tempChanged_("");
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
  if (tempPath_.empty()) return;
  try {
    Untrack(tempPath_);
    const std::wstring temp = WidePath(tempPath_);
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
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
