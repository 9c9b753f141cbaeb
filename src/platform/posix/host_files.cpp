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
  // A descriptor of its own that shares the shell's place in the file: a
  // file goes on where the shell left it (at its end when appending)
  // without being emptied, and what the shell writes there after the run
  // comes after the output instead of over it.
  const int fd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) ThrowErrno(errno, "standard output");
  return File::Adopt(fd, "standard output", File::Mode::kCreate);
}

}  // namespace kw::platform
