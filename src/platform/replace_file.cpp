/*
 * Builds a replacement for an existing file in a temporary file of the same folder, then renames
 * it over the original. The constructor resolves and checks the target and opens both descriptors;
 * CopyOriginal and Write then append to the copy in call order, and Commit finishes it. An open
 * copyFd_ means the copy still takes bytes, so all three refuse once it is -1. Discard is the
 * shared cleanup for failed construction, Commit and destruction.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/error.h"

namespace kw::platform {

namespace {

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A write may take fewer bytes than asked, so the loop moves on by what was taken; one interrupted
// by a signal is repeated.
void WriteAll(int fd, const unsigned char* data, std::size_t length, const std::string& what) {
  while (length > 0) {
    const ssize_t w = ::write(fd, data, length);
    if (w < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, what);
    }
    if (w == 0) ThrowErrno(ENOSPC, what);
    data += w;
    length -= static_cast<std::size_t>(w);
  }
}

}  // namespace

ReplaceFile::ReplaceFile(const std::string& hostPath) {
  char resolved[PATH_MAX];
  if (::realpath(hostPath.c_str(), resolved) == nullptr) ThrowErrno(errno, hostPath);
  target_ = resolved;
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the file type is checked
  // only afterwards.
  originalFd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (originalFd_ < 0) ThrowErrno(errno, target_);
  struct stat st {};
  if (::fstat(originalFd_, &st) != 0) {
    // Saved first, since the close in Discard may change errno. The destructor does not run when a
    // constructor throws, hence the explicit Discard.
    const int err = errno;
    Discard();
    ThrowErrno(err, target_);
  }
  if (!S_ISREG(st.st_mode)) {
    Discard();
    throw RunError(errcode::kPathFileAccessError, target_ + ": not a file");
  }
  // A file nobody may write is read-only, whoever runs the program.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    Discard();
    throw RunError(errcode::kPermissionDenied, target_ + ": read-only");
  }
  originalLength_ = static_cast<std::uint64_t>(st.st_size);
  mode_ = st.st_mode & 07777;
  owner_ = st.st_uid;
  group_ = st.st_gid;

  // Hidden beside the original, so that the DOS view never lists it.
  std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".new-XXXXXX";
  copyFd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (copyFd_ < 0) {
    const int err = errno;
    Discard();
    ThrowErrno(err, pattern);
  }
  // Set only once the file exists, so that Discard never unlinks a name that was not created.
  copyPath_ = pattern;
}

ReplaceFile::~ReplaceFile() { Discard(); }

void ReplaceFile::Discard() noexcept {
  if (copyFd_ >= 0) ::close(copyFd_);
  copyFd_ = -1;
  if (originalFd_ >= 0) ::close(originalFd_);
  originalFd_ = -1;
  if (!committed_ && !copyPath_.empty()) ::unlink(copyPath_.c_str());
  copyPath_.clear();
}

void ReplaceFile::CopyOriginal(std::uint64_t offset, std::uint64_t length) {
  if (copyFd_ < 0) throw RunError(errcode::kIllegalFunctionCall, target_ + ": copy already finished");
  // Subtracting avoids the overflow offset + length could have: with 100 bytes, offset 90 and
  // length 20, 20 > 10 is refused.
  if (offset > originalLength_ || length > originalLength_ - offset)
    throw RunError(errcode::kInputPastEnd, target_ + ": copy past the end");
  std::vector<unsigned char> buffer(64 * 1024);
  while (length > 0) {
    const std::size_t want = length < buffer.size() ? static_cast<std::size_t>(length) : buffer.size();
    const ssize_t r = ::pread(originalFd_, buffer.data(), want, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, target_, true);
    }
    if (r == 0) throw RunError(errcode::kInputPastEnd, target_ + ": shorter than it was");
    WriteAll(copyFd_, buffer.data(), static_cast<std::size_t>(r), copyPath_);
    offset += static_cast<std::uint64_t>(r);
    length -= static_cast<std::uint64_t>(r);
  }
}

void ReplaceFile::Write(const void* data, std::size_t length) {
  if (copyFd_ < 0) throw RunError(errcode::kIllegalFunctionCall, target_ + ": copy already finished");
  WriteAll(copyFd_, static_cast<const unsigned char*>(data), length, copyPath_);
}

void ReplaceFile::Commit() {
  if (copyFd_ < 0) throw RunError(errcode::kIllegalFunctionCall, target_ + ": copy already finished");
  struct stat st {};
  if (::fstat(copyFd_, &st) != 0) ThrowErrno(errno, copyPath_);
  if ((st.st_uid != owner_ || st.st_gid != group_) && ::fchown(copyFd_, owner_, group_) != 0)
    ThrowErrno(errno, copyPath_);
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(copyFd_, mode_) != 0) ThrowErrno(errno, copyPath_);
  // Flushed before the rename, so the target's name does not reach the disk ahead of the bytes.
  if (::fsync(copyFd_) != 0) ThrowErrno(errno, copyPath_);
  const int fd = copyFd_;
  // Cleared before the close, so Discard cannot close the descriptor twice if close reports an
  // error.
  copyFd_ = -1;
  if (::close(fd) != 0) ThrowErrno(errno, copyPath_);
  if (::rename(copyPath_.c_str(), target_.c_str()) != 0) ThrowErrno(errno, target_);
  // From here copyPath_ no longer names the copy, and Discard must not unlink it.
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  Discard();
}

}  // namespace kw::platform
