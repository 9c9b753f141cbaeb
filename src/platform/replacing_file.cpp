#include "platform/replacing_file.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target, TempHook tempChanged)
    : targetPath_(target), mode_(CreationMode()), tempChanged_(std::move(tempChanged)) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw RunError(errcode::kPathFileAccessError, target + ": is a directory");
    if (::access(target.c_str(), W_OK) != 0) ThrowErrno(errno, target);
    std::error_code ec;
    const fs::path real = fs::canonical(target, ec);  // write through a symbolic link
    if (!ec) targetPath_ = real.string();
    mode_ = st.st_mode & 07777;
  }
  fs::path folder = fs::path(targetPath_).parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + fs::path(targetPath_).filename().string() + ".kwtmp.XXXXXX")).string();
  {
    const SignalsHeld held;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) ThrowErrno(errno, target);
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

void ReplacingFile::Commit() {
  if (tempPath_.empty()) return;
  if (file_.IsOpen()) file_.Close();
  if (::chmod(tempPath_.c_str(), mode_) != 0) ThrowErrno(errno, targetPath_);
  const SignalsHeld held;
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ThrowErrno(errno, targetPath_);
  tempPath_.clear();
  if (tempChanged_) tempChanged_("");
}

void ReplacingFile::Discard() noexcept {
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
