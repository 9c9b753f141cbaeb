// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace kw::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMark = ".kwtmp.";
constexpr std::size_t kTempSuffix = 6;  // as mkostemp makes them
constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The named temporary files of the replacements under way, for the signal
// handlers: the only state a handler may use is static. A slot is filled
// before `used` is set and emptied by clearing `used` first; the signals are
// held on the thread that changes them, and the helper threads take none.
struct TempSlot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TempSlot gTempSlots[8];

int RegisterTemp(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(gTempSlots)); ++i) {
    TempSlot& slot = gTempSlots[i];
    if (slot.used) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return i;
  }
  return -1;
}

void UnregisterTemp(int& slot) noexcept {
  if (slot >= 0) gTempSlots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot = -1;
}

// Holds back the signals that end the program while the temporary file and
// what a signal handler knows of it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : TerminatingSignals()) sigaddset(&held, sig);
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

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string TempPrefix(const std::string& path) {
  return "." + fs::path(path).filename().string() + std::string(kTempMark);
}

bool IsTempName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTempSuffix || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size()))
    if (kSuffixChars.find(c) == std::string_view::npos) return false;
  return true;
}

// The file a path names once its symbolic links are followed, as the kernel
// follows them under protected_symlinks: a link in a folder that everyone may
// write, with the sticky bit, is followed only when it is the user's own or
// the folder owner's. The file itself need not exist (a link to a file not
// made yet names the file to make). Throws RunError.
std::string FollowLinks(const std::string& path, bool* followed) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) {
      if (errno == ENOENT) return at;
      ThrowErrno(errno, path);
    }
    if (!S_ISLNK(link.st_mode)) return at;
    const std::string folder = FolderOf(at);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0 &&
        link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
      throw RunError(errcode::kPermissionDenied, path + ": a link of another user in a shared folder");
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n < 0) ThrowErrno(errno, path);
    to.resize(static_cast<std::size_t>(n));
    at = to.starts_with('/') ? to : (fs::path(folder) / to).string();
    *followed = true;
  }
  ThrowErrno(ELOOP, path);
}

// The path a replacement writes: `target` with its links followed, made
// absolute and plain when a link led elsewhere or the file exists.
std::string ResolveTarget(const std::string& target) {
  bool followed = false;
  const std::string file = FollowLinks(target, &followed);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) {
    const fs::path real = fs::canonical(file, ec);
    if (!ec) return real.string();
  } else if (followed) {
    const fs::path real = fs::weakly_canonical(file, ec);
    if (!ec) return real.string();
  }
  return file;
}

// Removes the stale temporary files of the pattern in `folder`: ordinary
// files of the user's that no open replacement holds locked.
// Removes those of `names` (of the folder open as dirFd) that are temporary
// files of `prefix` left by an earlier process: the user's own ordinary
// files that no running replacement holds locked.
void RemoveStaleNamed(int dirFd, const std::vector<std::string>& names, const std::string& prefix) noexcept {
  for (const std::string& name : names) {
    if (!IsTempName(name, prefix)) continue;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {}, again {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
        again.st_dev == st.st_dev && again.st_ino == st.st_ino)
      ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
  }
}

void RemoveStaleIn(const std::string& folder, const std::string& prefix) noexcept {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    if (IsTempName(e->d_name, prefix)) stale.emplace_back(e->d_name);
  }
  RemoveStaleNamed(dirFd, stale, prefix);
  ::closedir(dir);
}

std::string RandomSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string suffix(kTempSuffix, 'X');
  for (char& c : suffix) c = kSuffixChars[random() % kSuffixChars.size()];
  return suffix;
}

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

std::string ReplacementTargetOf(const std::string& target) {
  std::error_code ec;
  const fs::path plain = fs::weakly_canonical(fs::absolute(ResolveTarget(target), ec), ec);
  return ec ? ResolveTarget(target) : plain.string();
}

std::span<const int> TerminatingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
    return list;
  }();
  return signals;
}

void RemoveTemporaryFilesOnSignal() noexcept {
  for (TempSlot& slot : gTempSlots) {
    if (slot.used) ::unlink(slot.path);
  }
}

void RemoveStaleTemporaries(const std::string& target) noexcept {
  try {
    const std::string path = ResolveTarget(target);
    RemoveStaleIn(FolderOf(path), TempPrefix(path));
  } catch (...) {
    // Nothing to tidy where the target cannot be reached.
  }
}

void RemoveStaleTemporaries(const std::string& target, const std::string& listedFolder,
                            const std::vector<std::string>& hiddenNames) noexcept {
  try {
    const std::string path = ResolveTarget(target);
    const std::string folder = FolderOf(path);
    if (folder != listedFolder) {
      RemoveStaleIn(folder, TempPrefix(path));
      return;
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    RemoveStaleNamed(dirFd, hiddenNames, TempPrefix(path));
    ::close(dirFd);
  } catch (...) {
    // Nothing to tidy where the target cannot be reached.
  }
}

ReplacingFile::ReplacingFile(const std::string& target, TempHook tempChanged, TargetKind kind, Temporary temporary)
    : targetPath_(target), kind_(kind), mode_(CreationMode()), tempChanged_(std::move(tempChanged)) {
  targetPath_ = ResolveTarget(target);
  struct stat st {};
  if (kind_ == TargetKind::kExistingFile) {
    originalFd_ = ::open(targetPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (originalFd_ < 0) ThrowErrno(errno, targetPath_);
    if (::fstat(static_cast<int>(originalFd_), &st) != 0) {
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
  } else if (::stat(targetPath_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw RunError(errcode::kPathFileAccessError, target + ": is a directory");
    if (::access(targetPath_.c_str(), W_OK) != 0) ThrowErrno(errno, target);
    mode_ = st.st_mode & 07777;
    keepOwner_ = true;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }
  const std::string folder = FolderOf(targetPath_);
  RemoveStaleIn(folder, TempPrefix(targetPath_));

  // A file without a name, where the file system makes one: nothing to
  // remove if the process ends before Commit, however it ends. Linking it
  // in later goes through /proc.
  int fd = -1;
  if (temporary == Temporary::kUnnamedWherePossible) {
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      const int err = errno;
      Discard();
      ThrowErrno(err, target);
    }
    struct stat proc {};
    if (fd >= 0 && ::stat(ProcFdPath(fd).c_str(), &proc) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  try {
    if (fd >= 0) {
      tempFd_ = fd;
      unnamed_ = true;
      open_ = true;
      ::flock(tempFd_, LOCK_EX);
      const int own = ::fcntl(tempFd_, F_DUPFD_CLOEXEC, 0);
      if (own < 0) ThrowErrno(errno, target);
      file_ = File::Adopt(own, targetPath_, File::Mode::kCreate);
    } else {
      MakeNamedTemp(folder);
    }
  } catch (...) {
    Discard();
    throw;
  }
}

void ReplacingFile::MakeNamedTemp(const std::string& folder) {
  std::string temp = (fs::path(folder) / (TempPrefix(targetPath_) + std::string(kTempSuffix, 'X'))).string();
  const SignalsHeld held;
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, targetPath_);
  tempFd_ = fd;
  open_ = true;
  tempPath_ = temp;
  slot_ = RegisterTemp(tempPath_);
  // Locked while it is ours, so that another process's start leaves it.
  ::flock(tempFd_, LOCK_EX);
  if (tempChanged_) tempChanged_(tempPath_);
  const int own = ::fcntl(tempFd_, F_DUPFD_CLOEXEC, 0);
  if (own < 0) ThrowErrno(errno, targetPath_);
  file_ = File::Adopt(own, tempPath_, File::Mode::kCreate);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::CheckOpen() const {
  if (!open_ || !file_.IsOpen()) throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": copy already finished");
}

void ReplacingFile::CopyOriginal(std::uint64_t offset, std::uint64_t length) {
  CheckOpen();
  if (originalFd_ < 0) throw RunError(errcode::kIllegalFunctionCall, targetPath_ + ": no original to copy");
  if (offset > originalLength_ || length > originalLength_ - offset)
    throw RunError(errcode::kInputPastEnd, targetPath_ + ": copy past the end");
  std::vector<unsigned char> buffer(64 * 1024);
  while (length > 0) {
    const std::size_t want = length < buffer.size() ? static_cast<std::size_t>(length) : buffer.size();
    const ssize_t r = ::pread(static_cast<int>(originalFd_), buffer.data(), want, static_cast<off_t>(offset));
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

// The unnamed file gets the target's name: straight away when there is no
// such file, otherwise a hidden name of the temporary pattern that is then
// renamed over the target. Runs with the signals held.
void ReplacingFile::LinkIntoPlace() {
  const std::string proc = ProcFdPath(tempFd_);
  struct stat st {};
  if (::lstat(targetPath_.c_str(), &st) != 0 && errno == ENOENT) {
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, targetPath_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) ThrowErrno(errno, targetPath_);
  }
  const fs::path folder = FolderOf(targetPath_);
  for (int tries = 0;; ++tries) {
    tempPath_ = (folder / (TempPrefix(targetPath_) + RandomSuffix())).string();
    slot_ = RegisterTemp(tempPath_);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, tempPath_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    const int err = errno;
    UnregisterTemp(slot_);
    tempPath_.clear();
    if (err != EEXIST || tries == 100) ThrowErrno(err, targetPath_);
  }
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath_.c_str());
    UnregisterTemp(slot_);
    tempPath_.clear();
    ThrowErrno(err, targetPath_);
  }
}

void ReplacingFile::Commit() {
  if (!open_) return;
  if (file_.IsOpen()) file_.Close();
  const bool existing = kind_ == TargetKind::kExistingFile;
  if (keepOwner_) {
    struct stat st {};
    if (::fstat(tempFd_, &st) != 0) ThrowErrno(errno, targetPath_);
    // An output whose owner the program may not give takes the runner's.
    if ((st.st_uid != owner_ || st.st_gid != group_) && ::fchown(tempFd_, owner_, group_) != 0 && existing)
      ThrowErrno(errno, targetPath_);
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(tempFd_, mode_) != 0) ThrowErrno(errno, targetPath_);
  if (existing) ::fsync(tempFd_);
  {
    const SignalsHeld held;
    if (unnamed_) {
      LinkIntoPlace();
    } else if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
      ThrowErrno(errno, targetPath_);
    }
    UnregisterTemp(slot_);
    const bool told = !unnamed_ && tempChanged_;
    tempPath_.clear();
    open_ = false;
    if (told) tempChanged_("");
  }
  ::close(tempFd_);
  tempFd_ = -1;
  if (existing) {
    // The rename itself reaches the disk with the folder.
    SyncPath(FolderOf(targetPath_), O_RDONLY | O_DIRECTORY);
  }
  if (originalFd_ >= 0) ::close(static_cast<int>(originalFd_));
  originalFd_ = host::kNoHandle;
}

void ReplacingFile::Discard() noexcept {
  if (originalFd_ >= 0) ::close(static_cast<int>(originalFd_));
  originalFd_ = host::kNoHandle;
  if (file_.IsOpen()) {
    try {
      file_.Close();
    } catch (...) {
      // Closing what is thrown away: its failure does not matter.
    }
  }
  if (open_) {
    const SignalsHeld held;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    UnregisterTemp(slot_);
    const bool told = !unnamed_ && tempChanged_;
    tempPath_.clear();
    open_ = false;
    if (told) {
      try {
        tempChanged_("");
      } catch (...) {
      }
    }
  }
  // The lock goes with the last descriptor, after the name.
  if (tempFd_ >= 0) ::close(tempFd_);
  tempFd_ = -1;
}

}  // namespace kw::platform
