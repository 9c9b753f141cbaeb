// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/input_harness.h"
#include "platform/error.h"

namespace kw::input {
namespace {

using testing::ScratchDir;

struct Line {
  std::string text;
  bool last;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) {
  *os << "{\"" << ::testing::PrintToString(l.text) << "\" (" << l.text.size() << ")" << (l.last ? ", last}" : "}");
}

// Every line of `bytes`, as ReadLine returns them, up to the last.
std::vector<Line> ReadAllLines(const std::string& bytes, bool* closedWithLast = nullptr) {
  ScratchDir dir;
  dir.Write("IN.GED", bytes);
  LineInput input;
  StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead));
  EXPECT_EQ(input.bytesLeft, static_cast<std::int64_t>(bytes.size()));
  std::vector<Line> lines;
  bool endOfInput = false;
  while (!endOfInput && lines.size() < 100000) {
    const std::string_view line = ReadLine(input, endOfInput);
    EXPECT_LE(line.size(), ReadBuffer::kCapacity);
    lines.push_back({std::string(line), endOfInput});
  }
  if (closedWithLast) *closedWithLast = !input.file.IsOpen() && input.lastChunkRead;
  EXPECT_EQ(input.bytesLeft, 0);
  return lines;
}

std::string Rep(char c, std::size_t n) { return std::string(n, c); }

TEST(ReadLineTest, LineEndsAndBlockRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
  };
  const std::string raw("\0\xe9\x1a", 3);
  // Bytes one bit away from CR and LF are ordinary.
  const std::string near("\x8a\x8d\x0b\x0c\x09\xff\x00\x8a\x8d\x0b\x0c\x0e\x2a\x2d\x1a\x05\x8a", 17);
  const Case cases[] = {
      {"lone CR", "a\rb\rc", {{"a", false}, {"b", false}, {"c", true}}},
      {"lone LF", "a\nb\n", {{"a", false}, {"b", false}, {"", true}}},
      {"CR LF", "a\r\nb\r\n", {{"a", false}, {"b", false}, {"", true}}},
      {"LF CR", "a\n\rb\n\r", {{"a", false}, {"b", false}, {"", true}}},
      {"blank lines skipped", "a\r\n\r\n\r\nb\n\n\r\rc\r\n", {{"a", false}, {"b", false}, {"c", false}, {"", true}}},
      {"no final line end", "a\r\nb", {{"a", false}, {"b", true}}},
      {"empty file", "", {{"", true}}},
      {"line ends only", "\r\n\r\n\r\n", {{"", true}}},
      {"spaces kept", "  a  \n", {{"  a  ", false}, {"", true}}},
      {"NUL, Ctrl-Z and bytes above 127 kept", raw + "\r\nx\x1a", {{raw, false}, {"x\x1a", true}}},
      {"bytes near CR and LF", near + "\r\n" + near + near + "\n" + near, {{near, false}, {near + near, false}, {near, true}}},
      // 150 bytes: the first block is not the final one; the next call reads
      // a final block of nothing.
      {"exactly 150 bytes", Rep('A', 148) + "\r\n", {{Rep('A', 148), false}, {"", true}}},
      {"150 bytes, no line end", Rep('B', 150), {{Rep('B', 150), false}, {"", true}}},
      {"149 bytes, no line end", Rep('B', 149), {{Rep('B', 149), true}}},
      // A long line with no line end among 150 waiting bytes comes in pieces.
      {"line of 200 first", Rep('C', 200) + "\r\n", {{Rep('C', 150), false}, {Rep('C', 50), false}, {"", true}}},
      {"line of 400", Rep('D', 400) + "\n",
       {{Rep('D', 150), false}, {Rep('D', 150), false}, {Rep('D', 100), false}, {"", true}}},
      // After a short first line the 200 characters are all waiting at once.
      {"line of 200 after a short one", "0 HEAD\r\n" + Rep('C', 200) + "\r\n1 X\r\n",
       {{"0 HEAD", false}, {Rep('C', 200), false}, {"1 X", false}, {"", true}}},
      // The final block is appended to what is waiting, however much: here a
      // line of 396 comes back whole.
      {"final block after a full buffer", "a\nb\n" + Rep('H', 396) + "\n" + Rep('I', 47) + "\n",
       {{"a", false}, {"b", false}, {Rep('H', 396), false}, {Rep('I', 47), false}, {"", true}}},
      // A run of 150 line ends gives an empty line before the last one.
      {"150 line ends", Rep('\n', 160) + "a", {{"", false}, {"a", true}}},
  };
  for (const Case& c : cases) {
    bool closed = false;
    EXPECT_EQ(ReadAllLines(c.bytes, &closed), c.lines) << c.name;
    EXPECT_TRUE(closed) << c.name << ": the file is closed before its last line is returned";
  }
}

TEST(ReadLineTest, FileClosedWhenTheFinalBlockIsRead) {
  ScratchDir dir;
  dir.Write("IN.GED", Rep('x', 10) + "\r\n" + Rep('y', 200) + "\r\n");
  LineInput input;
  StartInput(input, platform::File::Open(dir.Path("IN.GED"), platform::File::Mode::kRead));
  bool endOfInput = false;
  EXPECT_EQ(ReadLine(input, endOfInput), Rep('x', 10));
  EXPECT_TRUE(input.file.IsOpen());
  EXPECT_EQ(input.bytesLeft, 214 - 150);
  EXPECT_EQ(ReadLine(input, endOfInput), Rep('y', 200));
  EXPECT_FALSE(input.file.IsOpen());
  EXPECT_TRUE(input.lastChunkRead);
  EXPECT_FALSE(endOfInput);
  EXPECT_EQ(ReadLine(input, endOfInput), "");
  EXPECT_TRUE(endOfInput);
}

TEST(ReadLineTest, LargeFileStreamsEveryLine) {
  // Lines of every length from 1 to 150, with the four line ends in turn:
  // each comes back whole and in order.
  std::string bytes;
  std::vector<std::string> expected;
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r"};
  for (int round = 0; round < 20; ++round) {
    for (std::size_t len = 1; len <= 150; ++len) {
      std::string line(len, static_cast<char>('a' + (len + round) % 26));
      expected.push_back(line);
      bytes += line;
      bytes += ends[(len + round) % 4];
    }
  }
  const std::vector<Line> lines = ReadAllLines(bytes);
  ASSERT_EQ(lines.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(lines[i].text, expected[i]) << "line " << i;
  EXPECT_EQ(lines.back(), (Line{"", true}));
}

// Both line-end searches agree with a plain one at every length and position,
// whatever the bytes around the line end.
TEST(ReadLineTest, LineEndSearches) {
  const char fillers[] = {'a', '\x8a', '\x8d', '\x0b', '\x0c', '\0', '\xff', ' '};
  for (char filler : fillers) {
    for (std::size_t size = 0; size <= 40; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (char end : {'\r', '\n'}) {
          std::string bytes(size + 16, filler);
          bytes[size] = '\r';  // beyond the searched range: never found
          if (at < size) bytes[at] = end;
          const std::size_t expected = at < size ? at : size;
          EXPECT_EQ(detail::FindLineEndWords(bytes.data(), size), expected) << size << " " << at;
#if defined(__SSE2__)
          EXPECT_EQ(detail::FindLineEndVector(bytes.data(), size), expected) << size << " " << at;
#endif
        }
      }
    }
  }
}

// Files of 2 GiB and more: the count of bytes left is not 32 bits.
TEST(ReadLineTest, BytesLeftPast2GiB) {
  ScratchDir dir;
  dir.Write("BIG.GED", "0 HEAD\r\n1 SOUR IGI\r\n");
  const std::int64_t size = (std::int64_t{1} << 32) + 100;
  std::filesystem::resize_file(dir.Path("BIG.GED"), static_cast<std::uintmax_t>(size));  // sparse
  LineInput input;
  StartInput(input, platform::File::Open(dir.Path("BIG.GED"), platform::File::Mode::kRead));
  EXPECT_EQ(input.bytesLeft, size);
  bool endOfInput = false;
  EXPECT_EQ(ReadLine(input, endOfInput), "0 HEAD");
  EXPECT_EQ(ReadLine(input, endOfInput), "1 SOUR IGI");
  // Two blocks read: fewer than 150 bytes were waiting for the second line.
  EXPECT_EQ(input.bytesLeft, size - 300);
  EXPECT_FALSE(input.lastChunkRead);
  EXPECT_FALSE(endOfInput);
  // Then NUL bytes: the 280 waiting, then a block of 150.
  EXPECT_EQ(ReadLine(input, endOfInput), std::string(280, '\0'));
  EXPECT_EQ(ReadLine(input, endOfInput), std::string(150, '\0'));
  EXPECT_EQ(input.bytesLeft, size - 450);
  EXPECT_TRUE(input.file.IsOpen());
}

}  // namespace
}  // namespace kw::input
