// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The line feed: the rest of a GEDCOM file's lines read on a thread of their
// own, while the reader's thread works on the lines before them. The lines,
// their order, the end of input, the block rules, the bytes-read counts the
// display is told and a read error come exactly as the line reader gives
// them on one thread: only when the reading is done differs.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "input/conversion.h"
#include "input/line_reader.h"

namespace kw::input {

class LineFeed : private WindowPool {
 public:
  // Whether a feed may start: a second processor is there to read on.
  static bool Worthwhile();

  // Takes over `input` (open, its first lines already read with ReadLine)
  // and reads on with ReadTaggedLine; the display the input tells is told
  // the bytes read on the caller's thread, just before the line whose read
  // fetched them. Without a thread to be had, Started() is false and the
  // input is left as it was.
  explicit LineFeed(LineInput& input);
  bool Started() const { return thread_.joinable(); }
  LineFeed(const LineFeed&) = delete;
  LineFeed& operator=(const LineFeed&) = delete;
  // Stops the reading wherever it is (lines not taken are dropped) and
  // gives the input back, its window its own again.
  ~LineFeed();

  // The next line, as ReadTaggedLine would give it. Throws, after the last
  // line read before it, what the reading threw.
  TaggedLine Next(bool& endOfInput) {
    // (A batch may hold no line: the window of the lines read before the
    // feed began.)
    while (at_ == end_) NextBatch();
    if (at_ == nextFetch_) ShowFetched();
    const PackedLine& line = *at_++;
    if (at_ == end_ && current_.ends) endOfInput = true;
    return {std::string_view(current_.base + line.offset, line.size), line.tagEnd};
  }

  // The largest window a feed takes: lines are held as 16-bit offsets.
  static constexpr std::size_t kLargestWindow = 60 * 1024;

 private:
  // A line as an offset into its window: a window's worth of them stays
  // small (a 32 KiB window holds at most 16 Ki lines).
  struct PackedLine {
    std::uint16_t offset;
    std::uint16_t size;
    std::uint16_t tagEnd;
  };

  // The lines read from one window, handed on when the window is.
  struct Batch {
    std::unique_ptr<char[]> window;  // none for the last batch of a file: the input keeps it
    const char* base = nullptr;      // the window the lines lie in
    std::vector<PackedLine> lines;
    // (line index, bytes read): the display is told before that line.
    std::vector<std::pair<std::size_t, std::int64_t>> fetched;
    bool ends = false;         // its last line is the input's last
    std::exception_ptr error;  // thrown after its last line
  };

  class FetchRecorder;

  // WindowPool, on the reading thread.
  std::unique_ptr<char[]> Take() override;
  void HandOn(std::unique_ptr<char[]> window) override;

  void Read();  // the reading thread
  void Push(bool ends, std::exception_ptr error);
  void NextBatch();
  void ShowFetched();

  LineInput& input_;
  ConversionDisplay* display_;  // the input's own
  std::unique_ptr<FetchRecorder> recorder_;

  // The reading thread's batch being filled.
  Batch filling_;
  // The caller's batch being taken, and where: its next line and its end.
  Batch current_;
  const PackedLine* at_ = nullptr;
  const PackedLine* end_ = nullptr;
  // The line before which bytes read are told next; null for none.
  const PackedLine* nextFetch_ = nullptr;
  std::size_t fetchAt_ = 0;    // the next of current_.fetched

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;                        // read, not yet taken
  std::vector<std::unique_ptr<char[]>> free_;      // windows for the reading thread
  std::vector<std::vector<PackedLine>> spareLines_;  // emptied line lists, their room kept
  bool stop_ = false;
  bool readerWaits_ = false;
  bool takerWaits_ = false;
  std::thread thread_;
};

}  // namespace kw::input
