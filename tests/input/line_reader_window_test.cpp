// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The line reader over files many times the size of its read window: the
// lines, the end of input and the bytes left after every call are those of
// the 150-byte block rules applied to the file's bytes one block at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "input/input_harness.h"
#include "input/line_reader.h"
#include "text/run_error.h"

namespace kw::input {
namespace {

using testing::ScratchDir;

// The block rules as they stand, on a copy of the file's bytes.
class BlockModel {
 public:
  explicit BlockModel(std::string bytes) : bytes_(std::move(bytes)), bytesLeft_(static_cast<std::int64_t>(bytes_.size())) {}

  std::string ReadLine(bool& endOfInput) {
    if (!last_) {
      std::size_t n = kBlockSize;
      if (bytesLeft_ < static_cast<std::int64_t>(kBlockSize)) {
        n = static_cast<std::size_t>(bytesLeft_);
        last_ = true;
      }
      if (n > buffer_.size() || last_) {
        buffer_ += bytes_.substr(read_, n);
        read_ += n;
        bytesLeft_ -= static_cast<std::int64_t>(n);
      }
    }
    if (buffer_.find_first_of("\r\n") != std::string::npos) {
      while (!buffer_.empty() && (buffer_[0] == '\r' || buffer_[0] == '\n')) buffer_.erase(0, 1);
    }
    const std::size_t p = buffer_.find_first_of("\r\n");
    std::string line;
    if (p != std::string::npos) {
      line = buffer_.substr(0, p);
      buffer_.erase(0, p + 1);
    } else {
      line.swap(buffer_);
      if (last_) endOfInput = true;
    }
    return line;
  }
  std::int64_t BytesLeft() const { return bytesLeft_; }

 private:
  std::string bytes_;
  std::size_t read_ = 0;
  std::string buffer_;
  bool last_ = false;
  std::int64_t bytesLeft_;
};

// Lines of 0 to 500 bytes (many near 150 and near 300), with every kind of
// line end and runs of them, and bytes of every value inside the lines (with
// `spaces`, every sixth of them a space).
std::string RandomFile(unsigned seed, std::size_t size, bool spaces = false) {
  std::mt19937 random(seed);
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\n\r\n", "\n\n\n", ""};
  const std::size_t lengths[] = {0, 1, 17, 148, 149, 150, 151, 152, 298, 299, 300, 301, 449, 450, 500};
  std::string bytes;
  while (bytes.size() < size) {
    std::size_t length = random() % 4 == 0 ? lengths[random() % std::size(lengths)] : random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      char c = static_cast<char>(random() % 256);
      if ((c == '\r' || c == '\n') && random() % 8 != 0) c = 'x';
      if (spaces && random() % 6 == 0) c = ' ';
      bytes += c;
    }
    bytes += ends[random() % std::size(ends)];
  }
  return bytes;
}

// How the lines are read: ReadLine, ReadTaggedLine (whose tag end is the
// first space from the line's third character on), or the cursor of the
// GEDCOM reader's loop (the same as ReadTaggedLine), its place handed back
// to the input after every line so that the bytes left can be compared.
enum class Way { kLine, kTagged, kCursor };

// Reads `bytes` with a window of `window` bytes, line by line beside the
// model.
void ExpectBlockRules(const std::string& bytes, std::size_t window, Way way = Way::kLine) {
  ScratchDir dir;
  dir.Write("IN.GED", bytes);
  LineInput input;
  StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead), window);
  BlockModel model(bytes);
  bool endOfInput = false;
  bool modelEnd = false;
  std::size_t lines = 0;
  LineCursor cursor(input);
  while (!modelEnd) {
    const std::string expected = model.ReadLine(modelEnd);
    std::string_view line;
    if (way == Way::kLine) {
      line = ReadLine(input, endOfInput);
    } else {
      const TaggedLine t = way == Way::kTagged ? ReadTaggedLine(input, endOfInput) : cursor.Next(endOfInput);
      if (way == Way::kCursor) cursor.Store();
      line = t.text;
      const std::size_t space = line.size() > 2 ? line.find(' ', 2) : std::string_view::npos;
      ASSERT_EQ(t.tagEnd, space == std::string_view::npos ? line.size() : space) << "line " << lines;
    }
    ASSERT_EQ(line, expected) << "line " << lines;
    ASSERT_EQ(endOfInput, modelEnd) << "line " << lines;
    ASSERT_EQ(input.bytesLeft, model.BytesLeft()) << "line " << lines;
    ++lines;
  }
  EXPECT_FALSE(input.file.IsOpen());
}

TEST(ReadLineWindowTest, ManyWindowsFollowTheBlockRules) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectBlockRules(RandomFile(seed, 5 * ReadBuffer::kWindow + 777), ReadBuffer::kWindow);
    ExpectBlockRules(RandomFile(seed, 5 * ReadBuffer::kWindow + 777, true), ReadBuffer::kWindow, Way::kTagged);
    ExpectBlockRules(RandomFile(seed, 5 * ReadBuffer::kWindow + 777, true), ReadBuffer::kWindow, Way::kCursor);
  }
}

// Small windows of every size from the smallest over one block more: the
// window's end falls at every place within a block, and it is refilled
// again and again.
TEST(ReadLineWindowTest, EveryWindowPhase) {
  for (std::size_t window = ReadBuffer::kCapacity; window <= ReadBuffer::kCapacity + kBlockSize; ++window) {
    SCOPED_TRACE("window " + std::to_string(window));
    ExpectBlockRules(RandomFile(static_cast<unsigned>(window), 8000), window);
    ExpectBlockRules(RandomFile(static_cast<unsigned>(window), 8000, true), window, Way::kTagged);
    ExpectBlockRules(RandomFile(static_cast<unsigned>(window), 8000, true), window, Way::kCursor);
  }
}

// A file cut short while it is read, to any length (within the window
// already read, past it, to nothing): the lines read before the cut
// are those of the whole file, and then the read fails with "File Read
// Error" rather than ending as if the file were complete.
TEST(ReadLineWindowTest, FileCutShortWhileReadIsAReadError) {
  const std::string bytes = RandomFile(9, 3 * ReadBuffer::kWindow);
  BlockModel whole(bytes);
  std::vector<std::string> wholeLines;
  for (bool end = false; !end;) wholeLines.push_back(whole.ReadLine(end));
  for (const std::size_t kept : {std::size_t{0}, std::size_t{149}, ReadBuffer::kWindow - 7, ReadBuffer::kWindow + 1000,
                                 bytes.size() - 1}) {
    SCOPED_TRACE("kept " + std::to_string(kept));
    ScratchDir dir;
    dir.Write("IN.GED", bytes);
    LineInput input;
    StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead));
    std::size_t n = 0;
    std::size_t lineBytes = 0;
    bool endOfInput = false;
    try {
      while (!endOfInput) {
        const std::string line(ReadLine(input, endOfInput));
        // Cut once the run is under way: the first window has been read.
        if (n == 0) std::filesystem::resize_file(dir.Path("IN.GED"), kept);
        ASSERT_LT(n, wholeLines.size());
        EXPECT_EQ(line, wholeLines[n]) << "line " << n;
        lineBytes += line.size();
        ++n;
      }
      ADD_FAILURE() << "the cut file read to its end without an error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), errcode::kFileReadError);
    }
    EXPECT_FALSE(endOfInput);
    // No line is made of bytes that were never read.
    EXPECT_LE(lineBytes, std::max<std::size_t>(kept, ReadBuffer::kWindow));
    EXPECT_FALSE(input.file.IsOpen());
  }
}

#if defined(__SSE2__)
// The 32-byte line-end search agrees with the plain one at every length and
// position, whatever the bytes around the line end.
TEST(ReadLineWindowTest, WideLineEndSearch) {
  const char fillers[] = {'a', '\x8a', '\x8d', '\0', ' '};
  for (char filler : fillers) {
    for (std::size_t size = 0; size <= 80; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (char end : {'\r', '\n'}) {
          std::string bytes(size + 32, filler);
          bytes[size] = '\n';  // beyond the searched range: never found
          if (at < size) bytes[at] = end;
          ASSERT_EQ(detail::FindLineEndWide(bytes.data(), size), at < size ? at : size) << size << " " << at;
        }
      }
    }
  }
}
#endif

}  // namespace
}  // namespace kw::input
