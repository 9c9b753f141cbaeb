// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"

namespace kw::platform {

HostFileInfo InspectHostFile(const std::string& path) {
  HostFileInfo info;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    info.error = errno;
    return info;
  }
  info.exists = true;
  info.directory = S_ISDIR(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.volume = static_cast<std::uint64_t>(st.st_dev);
  info.index = static_cast<std::uint64_t>(st.st_ino);
  return info;
}

bool SameHostFile(const HostFileInfo& a, const HostFileInfo& b) {
  return a.exists && b.exists && a.volume == b.volume && a.index == b.index;
}

bool FolderMissing(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat st {};
  return ::stat(path.substr(0, slash).c_str(), &st) != 0 && errno == ENOENT;
}

int CheckReadable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0 ? 0 : errno; }

bool IsTerminal(int stream) { return ::isatty(stream) != 0; }

int TerminalColumns(int stream) {
  struct winsize ws {};
  if (::ioctl(stream, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 20) return ws.ws_col;
  return 80;
}

File OpenStandardOutput() {
  struct stat st {};
  if (::fstat(1, &st) < 0) ThrowErrno(errno, "standard output");
  if (!S_ISREG(st.st_mode)) return File::Open("/dev/stdout", File::Mode::kCreate);
  // A file: go on where the shell left it (or at its end when appending),
  // without emptying it.
  File file = File::Open("/proc/self/fd/1", File::Mode::kUpdate);
  const int flags = ::fcntl(1, F_GETFL);
  const off_t at = (flags >= 0 && (flags & O_APPEND)) ? st.st_size : ::lseek(1, 0, SEEK_CUR);
  file.Seek(at < 0 ? 0 : static_cast<std::uint64_t>(at));
  return file;
}

}  // namespace kw::platform
