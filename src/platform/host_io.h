// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The host system's calls under File: file descriptors on POSIX systems,
// handles on Windows (whose paths are given in UTF-8 and passed on as wide
// characters). Each call returns 0 or the system's error number (errno, or
// GetLastError() on Windows); ThrowSystemError turns one into the error
// trap's RunError.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kw::platform::host {

// A descriptor or a handle; kNoHandle when there is none.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class OpenFor {
  kRead,    // an existing file, shared with every other reader and writer
  kCreate,  // create or empty a file for writing
  kUpdate,  // an existing file for reads and writes
};

// Opens a path. A directory is refused (RunError 75); every other failure
// throws RunError with the system's reason.
Handle Open(const std::string& path, OpenFor mode);
// A file of the program's own for reads and writes, with no name (where
// the system allows; elsewhere one removed at once, or at its close), in the
// folder of temporary files. Throws RunError.
Handle OpenTemporary();
// Closes; returns 0 or the error of the close.
int Close(Handle h) noexcept;
// Reads up to n bytes; `got` is 0 at the end of the file.
int Read(Handle h, void* buffer, std::size_t n, std::size_t& got) noexcept;
// Reads up to n bytes from `position` of a file (the handle's own position
// is left to the system: nothing else reads it at its position meanwhile);
// `got` is 0 at the end of the file. Two threads may read one handle so.
int ReadAt(Handle h, void* buffer, std::size_t n, std::uint64_t position, std::size_t& got) noexcept;
// Writes all n bytes at the handle's position (a write that takes nothing
// counts as a full disk); `done` gets the bytes written.
int WriteAll(Handle h, const void* data, std::size_t n, std::size_t& done) noexcept;
// Positions the handle (from the start of the file).
int Seek(Handle h, std::uint64_t position) noexcept;
int Length(Handle h, std::uint64_t& length) noexcept;
// An ordinary file (not a pipe, a device or a console).
bool IsRegularFile(Handle h) noexcept;
// True when something of that name exists.
bool PathExists(const std::string& path) noexcept;

// Waits (blocking) while `word` holds `value`; WakeOne wakes a thread
// waiting on it. std::atomic's own wait and notify on POSIX systems; on
// Windows the system's WaitOnAddress, since the C++ library's there (GCC
// 12's) can miss a wake-up and wait for ever.
void WaitWhile(std::atomic<int>& word, int value) noexcept;
void WakeOne(std::atomic<int>& word) noexcept;

// The error of the last failed call of this thread.
int LastError() noexcept;
// Throws RunError for the system error `err`, naming `what` (usually a file).
[[noreturn]] void ThrowSystemError(int err, const std::string& what, bool reading = false);
// The error trap's code for the system error `err`.
int ErrorCodeOf(int err, bool reading = false) noexcept;

}  // namespace kw::platform::host
