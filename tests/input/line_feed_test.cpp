// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The line feed gives what ReadTaggedLine gives on one thread: the same
// lines and tag ends, the end of input with the same line, the display told
// the same bytes read before the same lines, and a read error after the
// same lines; stopped early, it hands the input back.
#include "input/line_feed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/input_harness.h"
#include "text/run_error.h"

namespace kw::input {
namespace {

using testing::ScratchDir;

// Notes each count of bytes read with the number of lines taken before it.
class FetchLog : public SilentDisplay {
 public:
  void ShowBytesRead(std::int64_t bytesRead) override { events.emplace_back(lines, bytesRead); }
  std::size_t lines = 0;
  std::vector<std::pair<std::size_t, std::int64_t>> events;
};

struct Reading {
  std::vector<std::string> lines;
  std::vector<std::size_t> tagEnds;
  std::vector<std::pair<std::size_t, std::int64_t>> fetched;
  bool ended = false;  // the end of input came with the last line
  int error = 0;       // the code of a RunError, 0 for none
  bool operator==(const Reading&) const = default;
};

// Lines of every length up to 500 (many past a block), every kind of line
// end, spaces often, bytes of every value.
std::string RandomLines(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\n\r\n", ""};
  std::string bytes = "0 HEAD\r\n";
  while (bytes.size() < size) {
    const std::size_t length = random() % 5 == 0 ? random() % 500 : random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      char c = static_cast<char>(random() % 256);
      if (c == '\r' || c == '\n' || random() % 5 == 0) c = ' ';
      bytes += c;
    }
    bytes += ends[random() % std::size(ends)];
  }
  return bytes;
}

// Reads the file as the GEDCOM reader does: the first line with ReadLine,
// the rest through a feed or on this thread. `cutTo` (when not npos)
// shortens the file once the first line is read.
Reading ReadFile(const std::string& bytes, std::size_t window, bool feed, std::size_t cutTo = std::string::npos) {
  ScratchDir dir;
  dir.Write("IN.GED", bytes);
  FetchLog log;
  LineInput input;
  input.display = &log;
  StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead), window);
  Reading r;
  bool endOfInput = false;
  r.lines.emplace_back(ReadLine(input, endOfInput));
  r.tagEnds.push_back(0);
  log.lines = 1;
  if (cutTo != std::string::npos) std::filesystem::resize_file(dir.Path("IN.GED"), cutTo);
  auto take = [&](TaggedLine line) {
    r.lines.emplace_back(line.text);
    r.tagEnds.push_back(line.tagEnd);
    log.lines = r.lines.size();
  };
  try {
    if (feed) {
      LineFeed lineFeed(input);
      EXPECT_TRUE(lineFeed.Started());
      while (!endOfInput) take(lineFeed.Next(endOfInput));
    } else {
      while (!endOfInput) take(ReadTaggedLine(input, endOfInput));
    }
  } catch (const RunError& e) {
    r.error = e.code();
  }
  r.ended = endOfInput;
  r.fetched = log.events;
  EXPECT_EQ(input.display, &log);
  EXPECT_FALSE(input.file.IsOpen());
  return r;
}

TEST(LineFeedTest, SameLinesAsOneThread) {
  struct Case {
    unsigned seed;
    std::size_t size;
    std::size_t window;
  };
  const Case cases[] = {
      {1, 3 * ReadBuffer::kWindow + 5, ReadBuffer::kWindow},
      {2, 200000, ReadBuffer::kCapacity},  // a window of three blocks: one rotation after another
      {3, 100000, ReadBuffer::kCapacity + 77},
      {4, 100000, 4096},
      {5, 40, ReadBuffer::kWindow},  // ends within the first window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", window " + std::to_string(c.window));
    const std::string bytes = RandomLines(c.seed, c.size);
    const Reading one = ReadFile(bytes, c.window, false);
    const Reading fed = ReadFile(bytes, c.window, true);
    EXPECT_TRUE(one.ended);
    EXPECT_EQ(one.error, 0);
    EXPECT_GT(one.fetched.size(), c.size / c.window / 2);
    EXPECT_EQ(fed, one);
  }
}

// A file cut short under the reader: "File Read Error" after the same
// lines, and the bytes read told before it as on one thread.
TEST(LineFeedTest, ReadErrorAfterTheSameLines) {
  // (Reads of a whole window go straight to the file, not through a buffer
  // of its own that would hold the bytes past the cut already.)
  constexpr std::size_t kWindow = ReadBuffer::kWindow;
  const std::string bytes = RandomLines(9, 5 * kWindow);
  for (const std::size_t cut : {kWindow + 300, 3 * kWindow + 1, bytes.size() - 1}) {
    SCOPED_TRACE("cut to " + std::to_string(cut));
    const Reading one = ReadFile(bytes, kWindow, false, cut);
    const Reading fed = ReadFile(bytes, kWindow, true, cut);
    EXPECT_EQ(one.error, errcode::kFileReadError);
    EXPECT_FALSE(one.ended);
    EXPECT_EQ(fed, one);
  }
}

// Stopped after a few lines (a rejected source) while the thread may still
// be reading: the input is handed back, open and as the thread left it.
TEST(LineFeedTest, StoppedEarly) {
  ScratchDir dir;
  dir.Write("IN.GED", RandomLines(11, 300000));
  FetchLog log;
  LineInput input;
  input.display = &log;
  StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead), 4096);
  bool endOfInput = false;
  EXPECT_EQ(ReadLine(input, endOfInput), "0 HEAD");
  {
    LineFeed feed(input);
    for (int i = 0; i < 10; ++i) feed.Next(endOfInput);
  }
  EXPECT_FALSE(endOfInput);
  EXPECT_EQ(input.display, &log);
  EXPECT_TRUE(input.file.IsOpen());
  // The input reads on, on this thread, from wherever the feed stopped.
  ReadLine(input, endOfInput);
}

}  // namespace
}  // namespace kw::input
