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
// window (128 KiB unless StartInput is given another size), and the waiting
// bytes are the part of it from the first byte not yet returned to the end
// of the blocks read so far. Bytes of the window beyond that end are not
// waiting yet; no line reaches into them. Behind the window lie 64 more
// bytes, so that the line-end search may read 32 at a time and the index
// below 64.
//
// Beside the window, an index of it: one bit for each byte read into it that
// is a CR or an LF, and one for each that is a space, made 64 bytes at a time
// as the bytes come, so that the cursor finds a line's end and its tag's end
// by counting bits instead of looking at bytes. (Bits for the bytes of the
// window past those read may be left from earlier bytes; nothing takes a
// line end from there.)
class ReadBuffer {
 public:
  static constexpr std::size_t kCapacity = 3 * kBlockSize;
  static constexpr std::size_t kWindow = 128 * 1024;
  static constexpr std::size_t kSlack = 64;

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
  friend void ReadNextBlock(LineInput& input);
  friend void detail::TakeBlock(LineInput& input);
  friend std::string_view detail::ReadTakenLine(LineInput& input, bool& endOfInput);
  friend TaggedLine ReadTaggedLine(LineInput& input, bool& endOfInput);
  friend class LineCursor;

  // Makes the window hold at least n bytes after the waiting ones, when the
  // file (of which `unread` bytes are not in the window yet) has them.
  // Returns how many it holds, at most n.
  std::size_t Provide(platform::File& file, std::size_t n, std::int64_t unread);

  // Indexes the bytes from `from` to end_ (from the start of the 64 that
  // hold `from`).
  void Index(std::size_t from);
  // Bit i of byte j of each: byte 8 j + i of the window is a line end (a
  // space). 64 bits more than the window, so that eight bytes may be read
  // at the bits of any byte of it.
  const unsigned char* EndBits() const { return reinterpret_cast<const unsigned char*>(bits_.get()); }
  const unsigned char* SpaceBits() const { return reinterpret_cast<const unsigned char*>(bits_.get() + words_); }

  std::unique_ptr<char[]> storage_;
  std::unique_ptr<std::uint64_t[]> bits_;  // the line ends' bits, then the spaces'
  std::size_t words_ = 0;                  // of each
  char* data_ = nullptr;
  std::int64_t fetched_ = 0;  // bytes read from the file so far
  std::size_t window_ = 0;    // size of the window
  std::size_t begin_ = 0;     // first waiting byte
  std::size_t blockEnd_ = 0;  // end of the blocks read: end of the waiting bytes
  std::size_t end_ = 0;       // end of the bytes read from the file
  // A line read takes no block while begin_ is below this: the block rules
  // worked out once per block taken, not once per line. It is always at
  // least kQuietRoom below blockEnd_ (or 0), so that a line starting below it
  // and found within the next kQuietRoom bytes lies within the waiting bytes.
  std::size_t quietBelow_ = 0;
  static constexpr std::size_t kQuietRoom = 57;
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
  // blockEnd_ - 149), or ever after the final block (where the rules are
  // looked at again for the lines of its last kQuietRoom bytes, which then
  // take nothing); with fewer than 150 bytes left in the file, the next read
  // takes the final block.
  if (input.lastChunkRead) {
    buffer.quietBelow_ = buffer.blockEnd_ > ReadBuffer::kQuietRoom ? buffer.blockEnd_ - ReadBuffer::kQuietRoom : 0;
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

// ReadTaggedLine over a whole file, its place kept by the caller: a loop over
// every line of a file holds the place in its own locals (no load and store
// of the input's state per line, and no store into a line's text can be
// taken for one). The lines, tag ends, blocks taken, bytes read and the end
// of input are those of ReadTaggedLine called line after line. Nothing else
// reads the input while a cursor is in use; Store() hands the place back.
class LineCursor {
 public:
  explicit LineCursor(LineInput& input)
      : input_(&input), ends_(input.readBuffer.EndBits()), spaces_(input.readBuffer.SpaceBits()) {
    Load(Place::Of(input));
  }
  LineCursor(const LineCursor&) = delete;
  LineCursor& operator=(const LineCursor&) = delete;

  // The next line, as ReadTaggedLine(input, endOfInput) gives it.
  TaggedLine Next(bool& endOfInput) {
    const TaggedLine line = Next();
    if (ended_) endOfInput = true;
    return line;
  }
  // The same, the end of input told by Ended().
  inline TaggedLine Next();
  // Whether the last line given was the last of the input.
  bool Ended() const { return ended_; }
  // Puts the place back into the input.
  void Store() {
    input_->readBuffer.begin_ = begin_;
    input_->readBuffer.blockEnd_ = blockEnd_;
    input_->readBuffer.quietBelow_ = quietBelow_;
    input_->bytesLeft = bytesLeft_;
  }

 private:
  // The input's state as the cursor holds it, handed by value to and from
  // the part out of line, so that the cursor's own fields never leave the
  // caller's registers.
  struct Place {
    const char* data;
    std::size_t begin, blockEnd, quietBelow, end;
    std::int64_t bytesLeft;
    static Place Of(const LineInput& input) {
      const ReadBuffer& b = input.readBuffer;
      return {b.data_, b.begin_, b.blockEnd_, b.quietBelow_, b.end_, input.bytesLeft};
    }
  };
  struct Taken {
    TaggedLine line;
    Place place;
    bool ends;
  };
  // The lines that come with the file read, a window moved, a long line or
  // the end of input: ReadTaggedLine itself.
  [[gnu::noinline]] static Taken NextSlowly(LineInput& input, const Place& at);
  Place Here() const { return {data_, begin_, blockEnd_, quietBelow_, end_, bytesLeft_}; }
  void Load(const Place& p) {
    data_ = p.data;
    begin_ = p.begin;
    blockEnd_ = p.blockEnd;
    quietBelow_ = p.quietBelow;
    end_ = p.end;
    bytesLeft_ = p.bytesLeft;
  }

  // The first byte from `from` on, before `to`, whose bit in `bits` is set
  // (clear, with `clear`), or `to`.
  static std::size_t FindBit(const unsigned char* bits, std::size_t from, std::size_t to, bool clear) {
    while (from < to) {
      std::uint64_t w;
      std::memcpy(&w, bits + (from >> 3), 8);
      const unsigned shift = from & 7;
      w >>= shift;
      if (clear) w = ~w & (~std::uint64_t{0} >> shift);
      if (w != 0) {
        const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(w));
        return at < to ? at : to;
      }
      from += 64 - shift;
    }
    return to;
  }

  LineInput* input_;
  const unsigned char* ends_;    // the window's index
  const unsigned char* spaces_;
  const char* data_;
  std::size_t begin_;
  std::size_t blockEnd_;
  std::size_t quietBelow_;
  std::size_t end_;  // of the bytes in the window
  std::int64_t bytesLeft_;
  bool ended_ = false;
};

inline TaggedLine LineCursor::Next() {
  // The usual block: fewer than 150 bytes wait, 150 more are in the window,
  // and 150 or more of the file are left after them (TakeBlock's first
  // case, and the next one to be taken at 150 waiting again).
  if (begin_ >= quietBelow_ && blockEnd_ - begin_ < kBlockSize && bytesLeft_ >= static_cast<std::int64_t>(2 * kBlockSize) &&
      end_ - blockEnd_ >= kBlockSize) {
    blockEnd_ += kBlockSize;
    bytesLeft_ -= static_cast<std::int64_t>(kBlockSize);
    quietBelow_ = blockEnd_ - (kBlockSize - 1);
  }
  // No block to take: the line is found as ReadTaggedLine finds it, from the
  // window's index: the bits of the 64 bytes from the first waiting one.
  if (begin_ < quietBelow_) [[likely]] {
    const char* const at = data_ + begin_;
    std::uint64_t e;
    std::uint64_t s;
    std::memcpy(&e, ends_ + (begin_ >> 3), 8);
    std::memcpy(&s, spaces_ + (begin_ >> 3), 8);
    // The bits of at least 57 bytes from the first waiting one.
    e >>= begin_ & 7;
    s >>= begin_ & 7;
    // Line ends left at the front (the second of a pair) go; then the line
    // runs to the next line end, which must lie within the waiting bytes.
    // (The count of the line ends in front stops at the last bit, so that
    // the bits may be moved by it; a count after it is 64 where no bit is
    // set.)
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    const auto lead = static_cast<unsigned>(__builtin_ctzll(~e | kTop));
    const std::uint64_t after = e >> lead;  // its bit 0 is clear
    const auto p = static_cast<std::size_t>(std::countr_zero(after));
    // (Below quietBelow_ the next kQuietRoom bytes are all waiting ones.)
    static_assert(ReadBuffer::kQuietRoom <= 57 && ReadBuffer::kQuietRoom < kBlockSize);
    if (lead + p < ReadBuffer::kQuietRoom) [[likely]] {
      // The tag ends at the first space or line end from the line's third
      // character on, or with the line.
      const std::uint64_t stops = ((s >> lead) | after) & ~std::uint64_t{3};
      const auto t = static_cast<std::size_t>(std::countr_zero(stops));
      begin_ += lead + p + 1;
      return {std::string_view(at + lead, p), t < p ? t : p};
    }
    // A longer line, or a longer run of line ends before it: the index is
    // read on, within the waiting bytes.
    const std::size_t start = FindBit(ends_, begin_, blockEnd_, true);
    if (start < blockEnd_) {
      const std::size_t end = FindBit(ends_, start, blockEnd_, false);
      if (end < blockEnd_) {
        const std::size_t tag = start + 2 < end ? std::min(FindBit(spaces_, start + 2, end, false), end) : end;
        begin_ = end + 1;
        return {std::string_view(data_ + start, end - start), tag - start};
      }
    }
  }
  const Taken taken = NextSlowly(*input_, Here());
  Load(taken.place);
  if (taken.ends) ended_ = true;
  return taken.line;
}

}  // namespace kw::input
