// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The batch converter's view of a run on stderr: warnings and rejections as
// lines naming the input and its line, and, on a terminal, a progress bar
// redrawn at most ten times a second. Of each kind of warning, the first 20
// of a file are shown and the rest counted, in one line when the file is
// done. A quiet run shows no warnings.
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
                std::function<void(bool shown)> progressShown = {}, bool quiet = false);

  enum WarningKind : int { kSingleReference, kRejectedSource, kUndecoded, kNoEntries, kUnknownCharset, kKinds };
  // Warnings of one kind shown per input file; the rest are counted.
  static constexpr int kShownPerKind = 20;

  // The input file now being converted, of `size` bytes; `doneBytes` is the
  // size of the files before it.
  void StartInput(const std::string& path, std::uint64_t size, std::uint64_t doneBytes);
  // The current input is done, with `entries` entries written from it: the
  // count of warnings not shown, and "no entries found" for an input with
  // none (a GEDCOM file whose source was refused has said why already).
  void EndInput(std::int64_t entries);
  // Whether the current input was taken as GEDCOM.
  bool InputIsGedcom() const { return gedcom_; }
  // A warning about the current input, counted with others of its `kind`.
  void Warn(int kind, const std::string& text);

  void BeginFile(bool gedcom, const std::string& displayName) override;
  void ShowBytesRead(std::int64_t bytesRead) override;
  void ShowRecordCount(std::int32_t recordCount) override;
  void WarnSingleReference(double tagNo, std::int64_t lineNumber) override;
  void RejectSource(std::int64_t lineNumber) override;
  void WarnUndecoded(std::uint64_t undecodedBytes, std::uint64_t unmappedCharacters) override;
  void WarnUnknownCharset(std::string_view name, std::int64_t lineNumber) override;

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
  bool quiet_ = false;
  bool rejected_ = false;  // the current input's source was refused
  bool gedcom_ = false;
  std::int64_t warnings_[kKinds] = {};  // of the current input, by kind
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kw::batch
