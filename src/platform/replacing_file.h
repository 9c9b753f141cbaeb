// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A file written in full before it replaces the one of its name: the bytes go
// to a hidden temporary file beside the target, and Commit renames it into
// place. Until then the target is as it was; a replacement that is discarded,
// or destroyed without Commit, leaves nothing behind. An existing target
// keeps its permissions (and its owner, where the program may give it), and
// a symbolic link is followed (the file it names is replaced, the link
// stays). Nothing is ever written into the target itself, so a running
// program's own executable (which Linux refuses to open for writing) can be
// rewritten this way.
//
// Two kinds of target:
//   - an output (kNewOrExisting): may be new; an existing one must be
//     writable by whoever runs the program;
//   - an existing file rewritten from its own bytes (kExistingFile): must be
//     an ordinary file with a write bit set (refused as read-only otherwise,
//     whoever runs the program); its bytes can be copied over with
//     CopyOriginal, and Commit flushes the copy and the rename to the disk.
//
//   ReplacingFile r(hostPath, {}, ReplacingFile::TargetKind::kExistingFile);
//   r.CopyOriginal(0, r.OriginalLength() - 64);
//   r.Write(record.data(), record.size());
//   r.Commit();
//
// The terminating signals (SIGINT, SIGTERM, SIGHUP) are held while the
// temporary file comes and goes, and `tempChanged` is told about it in that
// time: its path once it exists, an empty path once it is gone. A signal
// handler that removes the file it was last told of therefore never misses
// one nor removes a renamed one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file.h"

namespace kw::platform {

class ReplacingFile {
 public:
  using TempHook = std::function<void(const std::string& tempPath)>;
  enum class TargetKind { kNewOrExisting, kExistingFile };

  // Creates the temporary file for `target`. Throws RunError (named after
  // `target`) when the target cannot be written or the temporary file cannot
  // be made; a target that is a directory is code 75, a read-only existing
  // file 70.
  explicit ReplacingFile(const std::string& target, TempHook tempChanged = {},
                         TargetKind kind = TargetKind::kNewOrExisting);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // The temporary file, open for writing.
  File& file() { return file_; }
  // The file that is replaced (a symbolic link resolved).
  const std::string& TargetPath() const { return targetPath_; }
  // The temporary file's path; empty once committed or discarded.
  const std::string& TempPath() const { return tempPath_; }

  // The length of the existing file (kExistingFile), as it was when opened.
  std::uint64_t OriginalLength() const { return originalLength_; }
  // Appends `length` bytes of the existing file, from `offset` on (kExistingFile).
  void CopyOriginal(std::uint64_t offset, std::uint64_t length);
  // Appends bytes of its own.
  void Write(const void* data, std::size_t length);

  // Closes the temporary file (unless already closed), gives it the target's
  // permissions and renames it over the target. Throws RunError; the
  // temporary file is then still there for Discard. Nothing may be written
  // after it.
  void Commit();
  // Closes and removes the temporary file; nothing once committed. Never throws.
  void Discard() noexcept;

 private:
  void CheckOpen() const;

  std::string targetPath_;
  std::string tempPath_;
  TargetKind kind_;
  std::uint32_t mode_ = 0;  // the permissions (the attributes on Windows) the target keeps
  bool keepOwner_ = false;
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
  host::Handle originalFd_ = host::kNoHandle;  // the existing file, for CopyOriginal
  std::uint64_t originalLength_ = 0;
  TempHook tempChanged_;
  File file_;
};

// Windows: removes the copies of the program file at `hostPath` that an
// earlier save put aside while that program ran (a running program cannot
// be removed). Copies still running stay. Elsewhere there are none.
#ifdef _WIN32
void RemoveAsideCopies(const std::string& hostPath);
#else
inline void RemoveAsideCopies(const std::string&) {}
#endif

}  // namespace kw::platform
