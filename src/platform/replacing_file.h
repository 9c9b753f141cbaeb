// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A file written in full before it replaces the one of its name. The bytes go
// to a temporary file in the target's folder, and Commit puts it in place in
// one step (a rename). Until then the target is as it was; a replacement
// that is discarded, or destroyed without Commit, leaves nothing behind. An
// existing target keeps its permissions (and its owner, where the program
// may give it), and a symbolic link is followed (the file it names is
// replaced, the link stays; a link to a file that is not there yet makes
// that file). Nothing is ever written into the target itself, so a running
// program's own executable (which Linux refuses to open for writing) can be
// rewritten this way.
//
// The temporary file has no name where the file system allows it (Linux's
// O_TMPFILE): it is given one only at Commit, so a process killed by any
// signal, SIGKILL too, leaves nothing. On Windows it has a hidden name but
// is marked for deletion on its handle until Commit, so that the system
// removes it with the process however that ends (TerminateProcess too).
// Elsewhere it is a hidden file ".NAME.kwtmp.XXXXXX" beside the target,
// which RemoveTemporaryFilesOnSignal removes from a signal handler and
// which a later replacement of the same target (or RemoveStaleTemporaries
// at a program's start) removes when the process that made it is gone.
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
// A symbolic link is followed as the kernel follows one under its
// protected_symlinks rule: in a folder that everyone may write and whose
// sticky bit is set (/tmp), only a link of the user's own or of the
// folder's owner.
//
// The signals that end the program are held while a named temporary file
// comes and goes, and `tempChanged` is told about a named one in that time:
// its path once it exists, an empty path once it is gone (an unnamed one is
// never told of).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

namespace kw::platform {

class ReplacingFile {
 public:
  using TempHook = std::function<void(const std::string& tempPath)>;
  enum class TargetKind { kNewOrExisting, kExistingFile };
  // kNamed: a hidden named temporary file even where an unnamed one could be
  // made (what a file system without O_TMPFILE gets; on Windows, one that
  // refuses the mark for deletion).
  enum class Temporary { kUnnamedWherePossible, kNamed };

  // Creates the temporary file for `target`. Throws RunError (named after
  // `target`) when the target cannot be written or the temporary file cannot
  // be made; a target that is a directory is code 75, a read-only existing
  // file 70, a link that may not be followed 70.
  explicit ReplacingFile(const std::string& target, TempHook tempChanged = {},
                         TargetKind kind = TargetKind::kNewOrExisting,
                         Temporary temporary = Temporary::kUnnamedWherePossible);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // The temporary file, open for writing.
  File& file() { return file_; }
  // Hands the temporary file over to a caller that writes it and closes it
  // before Commit (file(), Write and CopyOriginal are of no use after it).
  File TakeFile() { return std::move(file_); }
  // The file that is replaced (a symbolic link resolved).
  const std::string& TargetPath() const { return targetPath_; }
  // The temporary file's path while it has one (a named temporary file);
  // empty for an unnamed one (on Windows, one marked for deletion) and once
  // committed or discarded.
  const std::string& TempPath() const { return tempPath_; }

  // The length of the existing file (kExistingFile), as it was when opened.
  std::uint64_t OriginalLength() const { return originalLength_; }
  // Appends `length` bytes of the existing file, from `offset` on (kExistingFile).
  void CopyOriginal(std::uint64_t offset, std::uint64_t length);
  // Appends bytes of its own.
  void Write(const void* data, std::size_t length);

  // Closes the temporary file (unless already closed), gives it the target's
  // permissions and puts it in the target's place. Throws RunError; the
  // temporary file is then still there for Discard. Nothing may be written
  // after it.
  void Commit();
  // Closes and removes the temporary file; nothing once committed. Never throws.
  void Discard() noexcept;

 private:
  void CheckOpen() const;
  void MakeNamedTemp(const std::string& folder);
  void LinkIntoPlace();

  std::string targetPath_;
  std::string tempPath_;   // a named temporary file (or the name an unnamed one is linked under at Commit)
  bool open_ = false;      // made and neither committed nor discarded
  int tempFd_ = -1;        // the temporary file, holding the lock that marks it as in use (on Windows its handle, as HandleToLong gives it)
  bool unnamed_ = false;   // tempFd_ is an O_TMPFILE file (on Windows: marked for deletion)
  int slot_ = -1;          // its place among the files a signal handler removes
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

// The file a replacement of `target` would write: its symbolic links
// followed (as a replacement follows them), made absolute and plain. Two
// names of one file give the same text, whether the file is there yet or
// not. Throws RunError as a replacement would.
std::string ReplacementTargetOf(const std::string& target);

// TerminatingSignals: the signals a program ends by, and may catch, other
// than the faults of its own code: a program's handlers for them call
// RemoveTemporaryFilesOnSignal. SIGPIPE and SIGXFSZ are not among them: the
// programs ignore them, and a write they would have stopped fails as any
// other does.
//
// RemoveTemporaryFilesOnSignal: removes the named temporary files of the
// replacements under way. Async-signal-safe: for signal handlers.
//
// RemoveStaleTemporaries: removes the temporary files ".NAME.kwtmp.XXXXXX" that an earlier process
// left beside `target` (a link resolved as a replacement resolves it): only
// the user's own, and only those no running replacement holds (on Windows,
// those no process holds open, whoever made them, and the copies put
// aside, as RemoveAsideCopies). Never throws. Given the
// names beginning with a dot of a folder already read (`listedFolder`, a
// host path), it looks among them instead of reading that folder again.
#ifdef _WIN32
inline std::span<const int> TerminatingSignals() { return {}; }
// Windows: for the handler of Ctrl-C, Ctrl-Break and the console's closing,
// which runs on a thread of its own.
void RemoveTemporaryFilesOnSignal() noexcept;
#else
std::span<const int> TerminatingSignals();
void RemoveTemporaryFilesOnSignal() noexcept;
#endif
void RemoveStaleTemporaries(const std::string& target) noexcept;
void RemoveStaleTemporaries(const std::string& target, const std::string& listedFolder,
                            const std::vector<std::string>& hiddenNames) noexcept;

}  // namespace kw::platform
