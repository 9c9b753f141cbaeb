// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/error.h"

namespace kw::platform::host {

// Carries out the host calls under File with POSIX descriptors. Opening throws on failure, while
// the calls on an open handle return 0 or errno and leave the throwing to their caller. Reads and
// writes start again when a signal interrupts them; a read may still come back short, but a write
// goes on until all is taken or an error ends it.
Handle Open(const std::string& path, OpenFor mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenFor::kRead: flags |= O_RDONLY | O_NONBLOCK; break;
    case OpenFor::kCreate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenFor::kUpdate: flags |= O_RDWR; break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno, path);
  struct stat st {};
  // Opening a directory for writing fails by itself, but for reading it succeeds, so it is caught
  // here and the descriptor closed before the throw.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw RunError(errcode::kPathFileAccessError, path + ": is a directory");
  }
  if (mode == OpenFor::kRead) {
    // Opened without blocking so that a FIFO cannot hang the open; reads block.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  }
  return fd;
}

Handle OpenTemporary() {
  const char* dir = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is passed over for /tmp.
  const std::string folder = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // No unnamed files there: a named one, gone from the folder at once.
  std::string name = folder + "/kinweft.XXXXXX";
  // mkostemp writes the chosen name over the X's, so the string must be writable, and the unlink
  // below removes that very name.
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, folder);
  ::unlink(name.c_str());
  return fd;
}

int Close(Handle h) noexcept {
  // An interrupted close counts as done: on Linux the descriptor is already free, and a second
  // close could hit one just opened by another thread.
  return ::close(static_cast<int>(h)) < 0 && errno != EINTR ? errno : 0;
}

int Read(Handle h, void* buffer, std::size_t n, std::size_t& got) noexcept {
  got = 0;
  for (;;) {
    const ssize_t r = ::read(static_cast<int>(h), buffer, n);
    if (r >= 0) {
      got = static_cast<std::size_t>(r);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int ReadAt(Handle h, void* buffer, std::size_t n, std::uint64_t position, std::size_t& got) noexcept {
  got = 0;
  for (;;) {
    // pread leaves the descriptor's own position alone, so concurrent calls do not disturb each
    // other.
    const ssize_t r = ::pread(static_cast<int>(h), buffer, n, static_cast<off_t>(position));
    if (r >= 0) {
      got = static_cast<std::size_t>(r);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int WriteAll(Handle h, const void* data, std::size_t n, std::size_t& done) noexcept {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Kept up to date on errors too: if 4096 of 10000 bytes go out before a failure, done is 4096.
  done = 0;
  while (done < n) {
    const ssize_t w = ::write(static_cast<int>(h), bytes + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this a write that takes nothing would loop for ever.
    if (w == 0) return ENOSPC;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

int Seek(Handle h, std::uint64_t position) noexcept {
  return ::lseek(static_cast<int>(h), static_cast<off_t>(position), SEEK_SET) < 0 ? errno : 0;
}

int Length(Handle h, std::uint64_t& length) noexcept {
  struct stat st {};
  if (::fstat(static_cast<int>(h), &st) < 0) return errno;
  length = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

bool IsRegularFile(Handle h) noexcept {
  struct stat st {};
  return ::fstat(static_cast<int>(h), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) noexcept {
  struct stat st {};
  // stat follows links, so a link to a missing file counts as absent.
  return ::stat(path.c_str(), &st) == 0;
}

// Returns at once if the word already differs from value, so a change made before the wait is not
// missed. The new value must be stored before WakeOne is called, or the waiter goes back to sleep.
void WaitWhile(std::atomic<int>& word, int value) noexcept { word.wait(value, std::memory_order_acquire); }

void WakeOne(std::atomic<int>& word) noexcept { word.notify_one(); }

int LastError() noexcept { return errno; }

void ThrowSystemError(int err, const std::string& what, bool reading) { ThrowErrno(err, what, reading); }

int ErrorCodeOf(int err, bool reading) noexcept { return ErrorCodeFromErrno(err, reading); }

}  // namespace kw::platform::host
