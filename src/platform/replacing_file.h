#pragma once
// A file written in full before it replaces the one of its name: the bytes go
// to a temporary file beside the target, and Commit renames it into place.
// Until then the target is as it was; a replacement that is discarded, or
// destroyed without Commit, leaves nothing behind. An existing target keeps
// its permissions, and a symbolic link is followed (the file it names is
// replaced, the link stays).
//
// The terminating signals (SIGINT, SIGTERM, SIGHUP) are held while the
// temporary file comes and goes, and `tempChanged` is told about it in that
// time: its path once it exists, an empty path once it is gone. A signal
// handler that removes the file it was last told of therefore never misses
// one nor removes a renamed one.
#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/file.h"

namespace kw::platform {

class ReplacingFile {
 public:
  using TempHook = std::function<void(const std::string& tempPath)>;

  // Creates the temporary file for `target`. Throws RunError (named after
  // `target`) when the target cannot be written or the temporary file cannot
  // be made; a target that is a directory is code 75.
  explicit ReplacingFile(const std::string& target, TempHook tempChanged = {});
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { Discard(); }

  // The temporary file, open for writing.
  File& file() { return file_; }
  // The file that is replaced (a symbolic link resolved).
  const std::string& TargetPath() const { return targetPath_; }
  // The temporary file's path; empty once committed or discarded.
  const std::string& TempPath() const { return tempPath_; }

  // Closes the temporary file (unless already closed), gives it the target's
  // permissions and renames it over the target. Throws RunError; the
  // temporary file is then still there for Discard.
  void Commit();
  // Closes and removes the temporary file; nothing once committed. Never throws.
  void Discard() noexcept;

 private:
  std::string targetPath_;
  std::string tempPath_;
  mode_t mode_ = 0;
  TempHook tempChanged_;
  File file_;
};

}  // namespace kw::platform
