// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A file system in memory for in-process tests and fuzz targets that are not
// about the real one: each name is an anonymous memory file (Linux's
// memfd_create), made on first use and kept to the end, so that a run costs
// the code under test and not a folder, a path lookup or the disk. The files
// are ordinary platform::File objects (each Open its own descriptor and
// position), so the code under test reads and writes them as it does any
// other.
//
//   kw::test::MemoryFiles files;
//   files.Put("IN.GED", bytes);
//   ... the code under test opens "IN.GED" and makes "OUT" through `files` ...
//   std::string out = files.Contents("OUT");
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file.h"

namespace kw::test {

class MemoryFiles : public platform::FileSystem {
 public:
  MemoryFiles() = default;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;
  ~MemoryFiles() override {
    for (const auto& [name, fd] : files_) ::close(fd);
  }

  // Opens a file: kRead and kUpdate one that is there (RunError 53 when it
  // is not), kCreate makes it or empties it. Each File read has a position
  // of its own; a File made with kCreate shares one with the other Files
  // made of that name, so make one at a time.
  platform::File Open(const std::string& name, platform::File::Mode mode) override {
    if (mode == platform::File::Mode::kCreate) {
      // A copy of the descriptor kept here (which is only read and written
      // at given positions), from the start: cheaper than a new open.
      const int own = ::fcntl(Emptied(name), F_DUPFD_CLOEXEC, 0);
      if (own < 0) Fail(name);
      if (::lseek(own, 0, SEEK_SET) != 0) {
        ::close(own);
        Fail(name);
      }
      return platform::File::Adopt(own, name, mode);
    }
    const auto it = files_.find(name);
    if (it == files_.end()) throw RunError(errcode::kFileNotFound, name + ": not found");
    const int flags = mode == platform::File::Mode::kUpdate ? O_RDWR : O_RDONLY;
    const int own = ::open(("/proc/self/fd/" + std::to_string(it->second)).c_str(), flags | O_CLOEXEC);
    if (own < 0) Fail(name);
    return platform::File::Adopt(own, name, mode);
  }
  bool Exists(const std::string& name) override { return files_.count(name) != 0; }

  // Makes the file (or empties it) and gives it these bytes.
  void Put(const std::string& name, std::string_view bytes) {
    const int fd = Emptied(name);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) Fail(name);
      done += static_cast<std::size_t>(n);
    }
  }
  // The bytes of a file (empty when there is none).
  std::string Contents(const std::string& name) const {
    const auto it = files_.find(name);
    if (it == files_.end()) return {};
    struct stat st {};
    if (::fstat(it->second, &st) != 0) Fail(name);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::pread(it->second, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n < 0) Fail(name);
      if (n == 0) {
        bytes.resize(done);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }
  // Forgets a file.
  void Remove(const std::string& name) {
    const auto it = files_.find(name);
    if (it == files_.end()) return;
    ::close(it->second);
    files_.erase(it);
  }

 private:
  // The file of that name, made or emptied.
  int Emptied(const std::string& name) {
    if (const auto it = files_.find(name); it != files_.end()) {
      if (::ftruncate(it->second, 0) != 0) Fail(name);
      return it->second;
    }
    const int fd = ::memfd_create("kw-test-file", MFD_CLOEXEC);
    if (fd < 0) Fail(name);
    files_.emplace(name, fd);
    return fd;
  }
  [[noreturn]] static void Fail(const std::string& name) { ThrowErrno(errno, name); }

  std::map<std::string, int> files_;
};

}  // namespace kw::test
