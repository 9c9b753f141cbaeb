// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The line reader: an input file read in 150-byte blocks, its bytes turned
// into lines whatever the line ends (CR, LF, CR LF, LF CR). Empty lines are
// skipped; no byte other than CR and LF is special (NUL, Ctrl-Z and bytes
// above 127 stay in the line).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/conversion.h"
#include "platform/file.h"

namespace kw::input {

inline constexpr std::size_t kBlockSize = 150;

struct LineInput;
struct TaggedLine;

// Windows for a line reader whose lines are used on another thread (the
// line feed): when the waiting bytes must move to the front of the window,
// they go to the front of a fresh one instead, and the old window, which the
// lines given out so far lie in, is handed on.
class WindowPool {
 public:
  virtual ~WindowPool() = default;
  // A window of the reader's size with its slack; may wait for one.
  virtual std::unique_ptr<char[]> Take() = 0;
  // The old window, with the lines read from it.
  virtual void HandOn(std::unique_ptr<char[]> window) = 0;
};

namespace detail {
inline void TakeBlock(LineInput& input);
inline std::string_view ReadTakenLine(LineInput& input, bool& endOfInput);
}  // namespace detail

// Bytes read from the file and not yet returned as lines. A block is read
// only while fewer than 150 are waiting, so at most 299 wait after it; the
// final block of the file comes whatever is waiting (up to 297), so at most
// 3 * 150 bytes wait at once.
//
// The blocks are a count, not a copy: the file is read into one larger
// window (32 KiB unless StartInput is given another size), and the waiting
// bytes are the part of it from the first byte not yet returned to the end
// of the blocks read so far. Bytes of the window beyond that end are not
// waiting yet; no line reaches into them. Behind the window lie 32 more
// bytes, so that the line-end search may read 32 at a time.
class ReadBuffer {
 public:
  static constexpr std::size_t kCapacity = 3 * kBlockSize;
  static constexpr std::size_t kWindow = 32 * 1024;
  static constexpr std::size_t kSlack = 32;

  ReadBuffer() = default;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  // The waiting bytes.
  std::size_t Length() const { return blockEnd_ - begin_; }
  bool Empty() const { return begin_ == blockEnd_; }
  std::string_view View() const { return std::string_view(data_ + begin_, blockEnd_ - begin_); }
  void Clear() {
    begin_ = blockEnd_ = end_ = 0;
    quietBelow_ = 0;
    fetched_ = 0;
  }
  // The window's first byte (the waiting bytes and lines lie after it).
  const char* Data() const { return data_; }
  // The size of the window (without its slack).
  std::size_t WindowSize() const { return window_; }
  // Bytes read from the file into the window since StartInput.
  std::int64_t Fetched() const { return fetched_; }

 private:
  friend void StartInput(LineInput& input, platform::File file, std::size_t window);
  friend void UseWindowPool(LineInput& input, WindowPool* pool);
  friend void ReadNextBlock(LineInput& input);
  friend void detail::TakeBlock(LineInput& input);
  friend std::string_view detail::ReadTakenLine(LineInput& input, bool& endOfInput);
  friend TaggedLine ReadTaggedLine(LineInput& input, bool& endOfInput);

  // Makes the window hold at least n bytes after the waiting ones, when the
  // file (of which `unread` bytes are not in the window yet) has them.
  // Returns how many it holds, at most n.
  std::size_t Provide(platform::File& file, std::size_t n, std::int64_t unread);

  std::unique_ptr<char[]> storage_;
  char* data_ = nullptr;
  std::int64_t fetched_ = 0;  // bytes read from the file so far
  std::size_t window_ = 0;    // size of the window
  std::size_t begin_ = 0;     // first waiting byte
  std::size_t blockEnd_ = 0;  // end of the blocks read: end of the waiting bytes
  std::size_t end_ = 0;       // end of the bytes read from the file
  // A line read takes no block while begin_ is below this: the block rules
  // worked out once per block taken, not once per line.
  std::size_t quietBelow_ = 0;
  WindowPool* pool_ = nullptr;  // where fresh windows come from, if anywhere
};

// The state of the one input file being read.
struct LineInput {
  platform::File file;       // open until the final block has been read
  ReadBuffer readBuffer;
  bool lastChunkRead = false;  // the final block is in readBuffer (file closed)
  std::int64_t bytesLeft = 0;  // bytes of the file not yet read into readBuffer
  // Told the bytes read whenever more of the file is fetched; none when null.
  ConversionDisplay* display = nullptr;
};

// Starts reading `file` from its beginning: an empty buffer, bytesLeft the
// file's length. `window` is how much of the file is held at once (at least
// kCapacity; tests use small ones); it changes no line.
void StartInput(LineInput& input, platform::File file, std::size_t window = ReadBuffer::kWindow);

// From now on the reader's windows come from `pool` (none: it keeps its own).
void UseWindowPool(LineInput& input, WindowPool* pool);

// Reads the next block when fewer than 150 bytes are waiting, and the final
// block of the file (then closed) whatever is waiting. Nothing once the final
// block has been read.
void ReadNextBlock(LineInput& input);

namespace detail {

// CR or LF; most bytes fail the first test.
inline bool IsLineEnd(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= '\r' && (u == '\r' || u == '\n');
}

// Position of the first CR or LF in data[0, size), or size, eight bytes at a
// time: a byte equal to CR or LF becomes zero after the xor, and the lowest
// marked byte of the zero-byte test is exact.
inline std::size_t FindLineEndWords(const char* data, std::size_t size) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, data + i, 8);
      const std::uint64_t lf = w ^ (kOnes * '\n');
      const std::uint64_t cr = w ^ (kOnes * '\r');
      const std::uint64_t hit = ((lf - kOnes) & ~lf & kHigh) | ((cr - kOnes) & ~cr & kHigh);
      if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit) / 8);
    }
  }
  while (i < size && !IsLineEnd(data[i])) ++i;
  return i;
}

#if defined(__SSE2__)
// The same, sixteen bytes at a time: most lines end within the first or
// second load. The 15 bytes after data[size - 1] must be readable
// (ReadBuffer's slack); what they hold does not matter.
inline std::size_t FindLineEndVector(const char* data, std::size_t size) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (std::size_t i = 0; i < size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (mask != 0) {
      const std::size_t p = i + static_cast<std::size_t>(std::countr_zero(mask));
      return p < size ? p : size;
    }
  }
  return size;
}
#endif

#if defined(__SSE2__)
// The same, the first 32 bytes in one step: most lines end within them, so
// that the search mostly takes one branch, the same way every time. The 31
// bytes after data[size - 1] must be readable.
inline std::size_t FindLineEndWide(const char* data, std::size_t size) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
  const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, cr))));
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr))));
  const std::uint32_t mask = low | (high << 16);
  if (mask != 0) {
    const auto p = static_cast<std::size_t>(std::countr_zero(mask));
    return p < size ? p : size;
  }
  if (size <= 32) return size;
  return 32 + FindLineEndVector(data + 32, size - 32);
}
#endif

// The search the line reader uses; the 31 bytes after data[size - 1] must be
// readable.
inline std::size_t FindLineEnd(const char* data, std::size_t size) {
#if defined(__SSE2__)
  return FindLineEndWide(data, size);
#else
  return FindLineEndWords(data, size);
#endif
}

}  // namespace detail

namespace detail {

// The block a line read starts with: 150 more bytes of the window become
// waiting ones when fewer wait, or the final block comes.
inline void TakeBlock(LineInput& input) {
  ReadBuffer& buffer = input.readBuffer;
  if (buffer.begin_ < buffer.quietBelow_) return;
  if (!input.lastChunkRead &&
      (input.bytesLeft < static_cast<std::int64_t>(kBlockSize) || buffer.Length() < kBlockSize)) {
    // The usual block: 150 more bytes of the window become waiting ones.
    if (input.bytesLeft >= static_cast<std::int64_t>(kBlockSize) && buffer.end_ - buffer.blockEnd_ >= kBlockSize) {
      buffer.blockEnd_ += kBlockSize;
      input.bytesLeft -= static_cast<std::int64_t>(kBlockSize);
    } else {
      ReadNextBlock(input);
    }
  }
  // Nothing to take again until fewer than 150 bytes wait (begin_ reaches
  // blockEnd_ - 149), or ever after the final block; with fewer than 150
  // bytes left in the file, the next read takes the final block.
  if (input.lastChunkRead) {
    buffer.quietBelow_ = SIZE_MAX;
  } else if (input.bytesLeft >= static_cast<std::int64_t>(kBlockSize) && buffer.blockEnd_ >= kBlockSize) {
    buffer.quietBelow_ = buffer.blockEnd_ - (kBlockSize - 1);
  } else {
    buffer.quietBelow_ = 0;
  }
}

}  // namespace detail

// The next line, without its line end. `endOfInput` is set to true together
// with the last line of the file and otherwise left as it is. The line stays
// valid until the next call; the 32 bytes after its start and the 32 after
// its end may be read (what they hold beyond the line does not matter).
inline std::string_view ReadLine(LineInput& input, bool& endOfInput) {
  detail::TakeBlock(input);
  return detail::ReadTakenLine(input, endOfInput);
}

// The rest of ReadLine, once its block is taken.
inline std::string_view detail::ReadTakenLine(LineInput& input, bool& endOfInput) {
  ReadBuffer& buffer = input.readBuffer;
  const char* const data = buffer.data_;
  std::size_t begin = buffer.begin_;
  const std::size_t end = buffer.blockEnd_;

  // Line ends left at the front (the second of a pair, blank lines) go.
  while (begin < end && detail::IsLineEnd(data[begin])) ++begin;

  // The earlier of the first CR and the first LF ends the line.
  const std::size_t p = detail::FindLineEnd(data + begin, end - begin);
  if (begin + p < end) {
    buffer.begin_ = begin + p + 1;
    return std::string_view(data + begin, p);
  }
  buffer.begin_ = end;
  if (input.lastChunkRead) endOfInput = true;
  return std::string_view(data + begin, end - begin);
}

// A line as ReadLine returns it, and where its GEDCOM tag ends: the first
// space at or after its third character, or its size when there is none.
struct TaggedLine {
  std::string_view text;
  std::size_t tagEnd;
};

// ReadLine for GEDCOM lines, which are mostly short: one look at the first
// 32 bytes finds the line ends before the line, its own line end and the
// space after its tag together. Any other line goes the way ReadLine goes.
inline TaggedLine ReadTaggedLine(LineInput& input, bool& endOfInput) {
#if defined(__SSE2__)
  detail::TakeBlock(input);
  ReadBuffer& buffer = input.readBuffer;
  const char* const data = buffer.data_;
  const std::size_t begin = buffer.begin_;
  const std::size_t waiting = buffer.blockEnd_ - begin;
  // The 32 bytes from the first waiting one may be read (the window's slack).
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i sp = _mm_set1_epi8(' ');
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + begin));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + begin + 16));
  const std::uint32_t ends =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, cr)))) |
      (static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)))) << 16);
  // Tags are short: the space after one is looked for in the first 16 bytes.
  const auto spaces = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, sp)));
  // Line ends left at the front (the second of a pair, blank lines) go.
  const auto lead = static_cast<unsigned>(std::countr_one(ends));
  if (lead < 32) {
    const std::uint32_t after = ends >> lead;
    if (after != 0) {
      const auto p = static_cast<std::size_t>(std::countr_zero(after));
      // The line and its line end lie within the waiting bytes.
      if (lead + p < waiting) {
        // The first space or line end from the line's third character on:
        // the tag's end, or the line's when no space comes before it. A
        // space past the first 16 bytes is not seen here.
        const std::uint64_t stops = (std::uint64_t{spaces} | ends) & (~std::uint64_t{3} << lead);
        const auto t = static_cast<std::size_t>(std::countr_zero(stops)) - lead;
        if (lead + t < 16 || p <= 2) {
          buffer.begin_ = begin + lead + p + 1;
          return {std::string_view(data + begin + lead, p), t < p ? t : p};
        }
      }
    }
  }
  // The block is taken already.
  const std::string_view line = detail::ReadTakenLine(input, endOfInput);
#else
  const std::string_view line = ReadLine(input, endOfInput);
#endif
  std::size_t tagEnd = line.size();
  for (std::size_t i = 2; i < line.size(); ++i) {
    if (line[i] == ' ') {
      tagEnd = i;
      break;
    }
  }
  return {line, tagEnd};
}

}  // namespace kw::input
