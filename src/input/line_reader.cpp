// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "text/run_error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__ELF__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kw::input {

std::size_t ReadBuffer::Provide(platform::File& file, std::size_t n, std::int64_t unread) {
  std::size_t ahead = end_ - blockEnd_;
  if (ahead < n && unread > 0) {
    // A read of less than File::kDirectRead would go through the file's
    // own buffer: copied twice, and that buffer kept in memory.
    const std::size_t least = std::min(window_ / 2, std::max(n - ahead, platform::File::kDirectRead));
    if (window_ - end_ < least) {
      // The bytes still needed go to the front of the window; they are few
      // (fewer than 3 blocks wait, fewer than one block lies ahead).
      std::memmove(data_, data_ + begin_, end_ - begin_);
      blockEnd_ -= begin_;
      end_ -= begin_;
      begin_ = 0;
      Index(0);
    }
    // As much of the file as the window takes, but never past the length it
    // had when it was opened.
    std::size_t want = window_ - end_;
    if (static_cast<std::uint64_t>(unread) < want) want = static_cast<std::size_t>(unread);
    const std::size_t from = end_;
    const std::size_t got = file.Read(data_ + end_, want);
    end_ += got;
    Index(from);
    fetched_ += static_cast<std::int64_t>(got);
    ahead = end_ - blockEnd_;
  }
  return ahead < n ? ahead : n;
}

namespace {

#if defined(__ELF__) && defined(__x86_64__)
// The index of 64 bytes at a time with AVX2: a CR or an LF is a byte that a
// table of its low four bits gives back (10 for 10, 13 for 13, 255 for the
// rest; a byte above 127 gives 0).
[[gnu::target("avx2")]] void IndexWide(const char* data, std::uint64_t* ends, std::uint64_t* spaces, std::size_t first,
                                      std::size_t last) {
  const __m256i table = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1,  //
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1);
  const __m256i sp = _mm256_set1_epi8(' ');
  for (std::size_t g = first; g < last; ++g) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + g * 64));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + g * 64 + 32));
    const auto ea = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, a), a)));
    const auto eb = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, b), b)));
    const auto sa = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, sp)));
    const auto sb = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, sp)));
    ends[g] = ea | std::uint64_t{eb} << 32;
    spaces[g] = sa | std::uint64_t{sb} << 32;
  }
}
#endif

void IndexPlain(const char* data, std::uint64_t* ends, std::uint64_t* spaces, std::size_t first, std::size_t last) {
  for (std::size_t g = first; g < last; ++g) {
    const char* const at = data + g * 64;
    std::uint64_t e = 0;
    std::uint64_t s = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sp = _mm_set1_epi8(' ');
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      e |= std::uint64_t{static_cast<std::uint32_t>(
               _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))))}
           << (16 * k);
      s |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sp)))} << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
      e |= std::uint64_t{detail::IsLineEnd(at[i])} << i;
      s |= std::uint64_t{at[i] == ' '} << i;
    }
#endif
    ends[g] = e;
    spaces[g] = s;
  }
}

}  // namespace

void ReadBuffer::Index(std::size_t from) {
  // The bytes up to the end of the last 64 are read: the slack holds them.
  const std::size_t first = from / 64;
  const std::size_t last = (end_ + 63) / 64;
#if defined(__ELF__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    IndexWide(data_, bits_.get(), bits_.get() + words_, first, last);
    return;
  }
#endif
  IndexPlain(data_, bits_.get(), bits_.get() + words_, first, last);
}

void StartInput(LineInput& input, platform::File file, std::size_t window) {
  ReadBuffer& buffer = input.readBuffer;
  // Room for every byte that may wait and one more block.
  if (window < ReadBuffer::kCapacity) window = ReadBuffer::kCapacity;
  if (!buffer.storage_ || buffer.window_ != window) {
    buffer.storage_ = std::make_unique<char[]>(window + ReadBuffer::kSlack);
    buffer.window_ = window;
    buffer.words_ = window / 64 + 2;
    buffer.bits_ = std::make_unique<std::uint64_t[]>(2 * buffer.words_);
  }
  buffer.data_ = buffer.storage_.get();
  buffer.Clear();
  input.lastChunkRead = false;
  input.bytesLeft = static_cast<std::int64_t>(file.Length());
  input.file = std::move(file);
}

void ReadNextBlock(LineInput& input) {
  if (input.lastChunkRead) return;
  ReadBuffer& buffer = input.readBuffer;
  std::size_t n = kBlockSize;
  if (input.bytesLeft < static_cast<std::int64_t>(kBlockSize)) {
    n = input.bytesLeft > 0 ? static_cast<std::size_t>(input.bytesLeft) : 0;
    input.lastChunkRead = true;
  }
  if (n > buffer.Length() || input.lastChunkRead) {
    // Of the bytes left, those already in the window ahead of the blocks
    // are not left in the file.
    const std::int64_t unread = input.bytesLeft - static_cast<std::int64_t>(buffer.end_ - buffer.blockEnd_);
    const std::int64_t fetchedBefore = buffer.Fetched();
    const std::size_t got = n > 0 ? buffer.Provide(input.file, n, unread) : 0;
    if (input.display != nullptr && buffer.Fetched() != fetchedBefore) input.display->ShowBytesRead(buffer.Fetched());
    buffer.blockEnd_ += got;
    input.bytesLeft -= static_cast<std::int64_t>(n);
    if (got < n) {
      // The file ended before the length it had when it was opened (it was
      // cut short while being read): its lines past this point are lost, so
      // the run fails instead of ending as if the file were complete.
      const std::string path = input.file.Path();
      input.bytesLeft = 0;
      input.lastChunkRead = true;
      input.file.Close();
      throw RunError(errcode::kFileReadError, path + ": ended before its length");
    }
  }
  if (input.lastChunkRead) input.file.Close();
}

LineCursor::Taken LineCursor::NextSlowly(LineInput& input, const Place& at) {
  ReadBuffer& b = input.readBuffer;
  b.begin_ = at.begin;
  b.blockEnd_ = at.blockEnd;
  b.quietBelow_ = at.quietBelow;
  input.bytesLeft = at.bytesLeft;
  bool ends = false;
  const TaggedLine line = ReadTaggedLine(input, ends);
  return {line, Place::Of(input), ends};
}

}  // namespace kw::input
