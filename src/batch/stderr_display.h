#pragma once
// The batch converter's view of a run on stderr: warnings and rejections as
// lines, and, on a terminal, a progress bar redrawn at most ten times a
// second.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "input/conversion.h"

namespace kw::batch {

class StderrDisplay : public input::ConversionDisplay {
 public:
  // `progressShown` is told when a progress line appears on the terminal and
  // when it is gone (for a signal handler that clears it).
  StderrDisplay(std::ostream& err, int errFd, bool progress, std::uint64_t totalBytes,
                std::function<void(bool shown)> progressShown = {});

  // The input file now being converted, of `size` bytes; `doneBytes` is the
  // size of the files before it.
  void StartInput(const std::string& path, std::uint64_t size, std::uint64_t doneBytes);

  void BeginFile(bool gedcom, const std::string& displayName) override;
  void ShowBytesRead(std::int64_t bytesRead) override;
  void ShowRecordCount(std::int32_t recordCount) override;
  void WarnSingleReference(double tagNo) override;
  void RejectSource() override;

  // One line on stderr, with the progress bar out of its way.
  void Message(const std::string& line);
  // Removes the progress bar from the terminal.
  void Clear();

 private:
  void Tick();
  void Draw();

  std::ostream& err_;
  int errFd_;
  bool progress_;
  std::uint64_t totalBytes_;
  std::function<void(bool)> progressShown_;
  std::string path_, shownName_;
  std::uint64_t size_ = 0;
  std::uint64_t doneBytes_ = 0;
  std::uint64_t bytesRead_ = 0;  // of the current input
  std::int32_t records_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kw::batch
