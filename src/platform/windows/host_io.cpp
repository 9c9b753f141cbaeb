// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/host_io.h"

#include <windows.h>

#include "platform/error.h"
#include "platform/windows/wide.h"

namespace kw::platform::host {

namespace {

HANDLE H(Handle h) { return reinterpret_cast<HANDLE>(h); }

// The largest piece one ReadFile or WriteFile call is given.
constexpr std::size_t kMaxPiece = 1u << 30;

}  // namespace

// Returns an open handle that the caller must close, or throws RunError. Folders are caught first
// because CreateFileW would report one merely as access denied.
Handle Open(const std::string& path, OpenFor mode) {
  const std::wstring wide = windows::WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw RunError(errcode::kPathFileAccessError, path + ": is a directory");
  // These defaults serve kRead as they are. kUpdate changes only the access, so a missing file is
  // an error there and is not created.
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenFor::kRead: break;
    // CREATE_ALWAYS empties a file that already exists, and the handle can only write.
    case OpenFor::kCreate: access = GENERIC_WRITE; disposition = CREATE_ALWAYS; break;
    case OpenFor::kUpdate: access = GENERIC_READ | GENERIC_WRITE; break;
  }
  // Deny none: other programs may read, write, rename and delete meanwhile,
  // as a DOS open with deny-none sharing allows.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (mode == OpenFor::kCreate && attributes != INVALID_FILE_ATTRIBUTES) {
    // CREATE_ALWAYS refuses a hidden or system file unless its attributes are
    // given again; the file keeps them.
    flags = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    // Reached when the existing file has none of the three attributes.
    if (flags == 0) flags = FILE_ATTRIBUTE_NORMAL;
  }
  HANDLE h = ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowSystemError(static_cast<int>(::GetLastError()), path);
  return reinterpret_cast<Handle>(h);
}

// The file is opened without sharing and the system deletes it when the handle closes, so Close is
// all the cleanup needed.
Handle OpenTemporary() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD n = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  if (n == 0 || n > folder.size()) ThrowSystemError(static_cast<int>(::GetLastError()), "temporary folder");
  folder.resize(n);
  std::wstring name(MAX_PATH + 1, L'\0');
  // With 0 as the number, the system picks an unused name and creates an empty file under it,
  // which the open below then takes over.
  if (::GetTempFileNameW(folder.c_str(), L"kw", 0, name.data()) == 0)
    ThrowSystemError(static_cast<int>(::GetLastError()), "temporary folder");
  // The buffer is longer than the name, so it is cut at the terminating null.
  name.resize(name.find(L'\0'));
  HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowSystemError(static_cast<int>(::GetLastError()), "temporary file");
  return reinterpret_cast<Handle>(h);
}

int Close(Handle h) noexcept { return ::CloseHandle(H(h)) ? 0 : static_cast<int>(::GetLastError()); }

// One call may deliver less than asked, so callers needing all n bytes must repeat it. A return of
// 0 with got at 0 means the end of the input when n was not 0.
int Read(Handle h, void* buffer, std::size_t n, std::size_t& got) noexcept {
  got = 0;
  DWORD r = 0;
  // ReadFile takes a 32-bit count: without the cap, a request of exactly 4 GiB would turn into 0
  // bytes and look like the end of the input.
  const DWORD want = static_cast<DWORD>(n < kMaxPiece ? n : kMaxPiece);
  if (!::ReadFile(H(h), buffer, want, &r, nullptr)) {
    const DWORD err = ::GetLastError();
    // The writing end of a pipe closed: the end of the input.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    return static_cast<int>(err);
  }
  got = r;
  return 0;
}

// On a handle opened for ordinary reads this also moves the file position, so a Read that follows
// goes on after these bytes.
int ReadAt(Handle h, void* buffer, std::size_t n, std::uint64_t position, std::size_t& got) noexcept {
  got = 0;
  DWORD r = 0;
  const DWORD want = static_cast<DWORD>(n < kMaxPiece ? n : kMaxPiece);
  // A handle opened for ordinary reads still reads at the offset given.
  OVERLAPPED at{};
  // The offset goes in as two 32-bit halves: position 0x100000010 gives Offset 0x10 and OffsetHigh
  // 1.
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  if (!::ReadFile(H(h), buffer, want, &r, &at)) {
    const DWORD err = ::GetLastError();
    // With an explicit offset, reading at or past the end fails with ERROR_HANDLE_EOF; it is
    // turned into success with got at 0, as in Read.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    return static_cast<int>(err);
  }
  got = r;
  return 0;
}

// On failure done still tells how many bytes the completed calls wrote. 2.5 GiB goes out as pieces
// of 1, 1 and 0.5 GiB if each call takes all it is given.
int WriteAll(Handle h, const void* data, std::size_t n, std::size_t& done) noexcept {
  const auto* bytes = static_cast<const unsigned char*>(data);
  done = 0;
  while (done < n) {
    const std::size_t left = n - done;
    DWORD w = 0;
    if (!::WriteFile(H(h), bytes + done, static_cast<DWORD>(left < kMaxPiece ? left : kMaxPiece), &w, nullptr))
      return static_cast<int>(::GetLastError());
    // A call that succeeds but writes nothing would keep the loop going forever, so it counts as a
    // full disk.
    if (w == 0) return ERROR_DISK_FULL;
    done += w;
  }
  return 0;
}

// Counts from the start of the file. A position past the end is accepted; the file grows only when
// something is written there.
int Seek(Handle h, std::uint64_t position) noexcept {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  return ::SetFilePointerEx(H(h), at, nullptr, FILE_BEGIN) ? 0 : static_cast<int>(::GetLastError());
}

// On failure length is left untouched.
int Length(Handle h, std::uint64_t& length) noexcept {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(H(h), &size)) return static_cast<int>(::GetLastError());
  length = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

bool IsRegularFile(Handle h) noexcept { return ::GetFileType(H(h)) == FILE_TYPE_DISK; }

// Folders count as well. Any failure gives false, including an exception while the path is
// converted, as nothing may leave a noexcept function.
bool PathExists(const std::string& path) noexcept {
  try {
    return ::GetFileAttributesW(windows::WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  } catch (...) {
    return false;
  }
}

// Returns only once the word differs from value. WaitOnAddress may wake for no reason, hence the
// loop; it compares the word again before sleeping, so a change just after the load is not missed.
void WaitWhile(std::atomic<int>& word, int value) noexcept {
  // WaitOnAddress compares raw memory, so the atomic must be laid out as a plain int.
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
  while (word.load(std::memory_order_acquire) == value)
    ::WaitOnAddress(reinterpret_cast<volatile void*>(&word), &value, sizeof value, INFINITE);
}

// Change the word before calling this: a waiter that still finds the old value goes back to sleep.
void WakeOne(std::atomic<int>& word) noexcept { ::WakeByAddressSingle(reinterpret_cast<void*>(&word)); }

// Call it straight after the failure, before another system call replaces the value.
int LastError() noexcept { return static_cast<int>(::GetLastError()); }

// Only the device, parameter and unlisted errors depend on reading: ERROR_CRC gives kFileReadError
// for a read and kDeviceIoError otherwise, while a full disk gives kDiskFull either way.
int ErrorCodeOf(int err, bool reading) noexcept {
  switch (static_cast<DWORD>(err)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return errcode::kDiskFull;
    case ERROR_FILE_NOT_FOUND:
      return errcode::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return errcode::kPathNotFound;
    case ERROR_INVALID_NAME:
      return errcode::kBadFileName;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return errcode::kPermissionDenied;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return reading ? errcode::kFileReadError : errcode::kDeviceIoError;
    case ERROR_INVALID_PARAMETER:
      return reading ? errcode::kFileReadError : errcode::kIllegalFunctionCall;
    default:
      return reading ? errcode::kFileReadError : errcode::kPathFileAccessError;
  }
}

// The message is the reason alone when what is empty, otherwise what, a colon and the reason.
void ThrowSystemError(int err, const std::string& what, bool reading) {
  const int code = ErrorCodeOf(err, reading);
  throw RunError(code, what.empty() ? std::string(ErrorReason(code)) : what + ": " + ErrorReason(code));
}

}  // namespace kw::platform::host
