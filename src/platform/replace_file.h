#pragma once
// Rewrites an existing file without ever writing into it: a complete new copy
// is built beside it in the same folder and renamed into its place, keeping
// the file's mode and owner. Readers see either the old file or the whole new
// one, never a half-written one, and a running program's own executable
// (which Linux refuses to open for writing) can be rewritten this way.
//
//   ReplaceFile r(hostPath);
//   r.CopyOriginal(0, r.OriginalLength() - 64);
//   r.Write(record.data(), record.size());
//   r.Commit();  // the copy takes the original's place
//
// Every failure throws RunError and leaves the original as it was; a copy
// that was not committed is removed when the object goes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kw::platform {

class ReplaceFile {
 public:
  // Opens `hostPath` (an existing ordinary file, or a link to one) and
  // creates the empty copy beside it. A file that may not be written, by its
  // permissions or because no write bit is set at all, is refused (70).
  explicit ReplaceFile(const std::string& hostPath);
  ~ReplaceFile();
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  std::uint64_t OriginalLength() const { return originalLength_; }
  // The file that is replaced (links followed).
  const std::string& Target() const { return target_; }

  // Appends `length` bytes of the original, from `offset` on, to the copy.
  void CopyOriginal(std::uint64_t offset, std::uint64_t length);
  // Appends bytes of its own to the copy.
  void Write(const void* data, std::size_t length);
  // Gives the copy the original's mode and owner, flushes it to the disk and
  // renames it over the original. Nothing may be written after this.
  void Commit();

 private:
  void Discard() noexcept;

  std::string target_;
  std::string copyPath_;
  int originalFd_ = -1;
  int copyFd_ = -1;
  std::uint64_t originalLength_ = 0;
  unsigned mode_ = 0;
  unsigned owner_ = 0, group_ = 0;
  bool committed_ = false;
};

}  // namespace kw::platform
