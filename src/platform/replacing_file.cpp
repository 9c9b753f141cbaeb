// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/replacing_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#include "platform/error.h"

namespace kw::platform {

namespace {

// Holds back the terminating signals while the temporary file and what a
// signal handler knows of it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// The permissions a newly created file gets.
mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Flushes a file (or a folder) to the disk by its path.
void SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target, TempHook tempChanged, TargetKind kind)
    : targetPath_(target), kind_(kind), mode_(CreationMode()), tempChanged_(std::move(tempChanged)) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (kind_ == TargetKind::kExistingFile) {
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) == nullptr) ThrowErrno(errno, target);
    targetPath_ = resolved;
    originalFd_ = ::open(targetPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (originalFd_ < 0) ThrowErrno(errno, targetPath_);
    if (::fstat(originalFd_, &st) != 0) {
      const int err = errno;
      Discard();
      ThrowErrno(err, targetPath_);
    }
    if (!S_ISREG(st.st_mode)) {
      Discard();
      throw RunError(errcode::kPathFileAccessError, targetPath_ + ": not a file");
    }
    // A file nobody may write is read-only, whoever runs the program.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(AT_FDCWD, targetPath_.c_str(), W_OK, AT_EACCESS) != 0) {
      Discard();
      throw RunError(errcode::kPermissionDenied, targetPath_ + ": read-only");
    }
    originalLength_ = static_cast<std::uint64_t>(st.st_size);
    mode_ = st.st_mode & 07777;
    keepOwner_ = true;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  } else if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw RunError(errcode::kPathFileAccessError, target + ": is a directory");
    if (::access(target.c_str(), W_OK) != 0) ThrowErrno(errno, target);
    std::error_code ec;
    const fs::path real = fs::canonical(target, ec);  // write through a symbolic link
    if (!ec) targetPath_ = real.string();
    mode_ = st.st_mode & 07777;
    keepOwner_ = true;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }
  // Hidden beside the target, so that the DOS view never lists it.
  fs::path folder = fs::path(targetPath_).parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + fs::path(targetPath_).filename().string() + ".kwtmp.XXXXXX")).string();
  {
    const SignalsHeld held;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      Discard();
      ThrowErrno(err, target);
    }
    ::close(fd);
    tempPath_ = temp;
    if (tempChanged_) tempChanged_(tempPath_);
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
  if (originalFd_ < 0) throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": no original to copy");
  if (offset > originalLength_ || length > originalLength_ - offset)
    throw RunError(errcode::kInputPastEnd, targetPath_ + ": copy past the end");
  std::vector<unsigned char> buffer(64 * 1024);
  while (length > 0) {
    const std::size_t want = length < buffer.size() ? static_cast<std::size_t>(length) : buffer.size();
    const ssize_t r = ::pread(originalFd_, buffer.data(), want, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, targetPath_, true);
    }
    if (r == 0) throw RunError(errcode::kInputPastEnd, targetPath_ + ": shorter than it was");
    file_.Write(buffer.data(), static_cast<std::size_t>(r));
    offset += static_cast<std::uint64_t>(r);
    length -= static_cast<std::uint64_t>(r);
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
  if (keepOwner_) {
    struct stat st {};
    if (::stat(tempPath_.c_str(), &st) != 0) ThrowErrno(errno, targetPath_);
    // An output whose owner the program may not give takes the runner's.
    if ((st.st_uid != owner_ || st.st_gid != group_) && ::chown(tempPath_.c_str(), owner_, group_) != 0 && existing)
      ThrowErrno(errno, targetPath_);
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::chmod(tempPath_.c_str(), mode_) != 0) ThrowErrno(errno, targetPath_);
  if (existing) SyncPath(tempPath_, O_RDONLY);
  {
    const SignalsHeld held;
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ThrowErrno(errno, targetPath_);
    tempPath_.clear();
    if (tempChanged_) tempChanged_("");
  }
  if (existing) {
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = std::filesystem::path(targetPath_).parent_path();
    SyncPath(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY);
  }
  if (originalFd_ >= 0) ::close(originalFd_);
  originalFd_ = -1;
}

void ReplacingFile::Discard() noexcept {
  if (originalFd_ >= 0) ::close(originalFd_);
  originalFd_ = -1;
  if (file_.IsOpen()) {
    try {
      file_.Close();
    } catch (...) {
      // Closing what is thrown away: its failure does not matter.
    }
  }
  if (tempPath_.empty()) return;
  const SignalsHeld held;
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
  if (tempChanged_) {
    try {
      tempChanged_("");
    } catch (...) {
    }
  }
}

}  // namespace kw::platform
