// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Fixed-width text fields held in place: a value assigned to one is cut to
// the width or padded with spaces on the right, and reading it gives all its
// characters. And the short copy they (and the record writers) are built on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kw::text {

// Copies n bytes (most fields are short: their bytes are moved in two
// overlapping pieces of a fixed size, without a library call).
//
// GCC 12 looks at the branches for lengths a caller never passes (its field
// is shorter) and warns of copies past the field: no copy reaches beyond n.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    if (n > 32) {
      if (n > 64) {
        std::memcpy(to, from, n);
        return;
      }
      std::memcpy(to, from, 32);
      std::memcpy(to + n - 32, from + n - 32, 32);
      return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A text field of exactly N characters, held in place (no allocation). It
// also keeps the length of its value without trailing spaces, so that reading
// the trimmed value costs nothing.
template <std::size_t N>
class FixedText {
  static_assert(N > 0 && N < 128);

 public:
  static constexpr std::size_t kWidth = N;

  FixedText() {
    std::memset(chars_, ' ', kRoom);
    trimmed_ = 0;
  }
  explicit FixedText(std::string_view value) : FixedText() { Assign(value); }

  void Blank() {
    // Beyond the value the field holds spaces already: only the value's
    // room is made spaces again (a word at once, or sixteen bytes a step).
    if constexpr (N <= 8) {
      const std::uint64_t spaces = 0x2020202020202020ull;
      std::memcpy(chars_, &spaces, N);
    } else {
#if defined(__SSE2__)
      const __m128i spaces = _mm_set1_epi8(' ');
      for (std::size_t i = 0; i < trimmed_; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(chars_ + i), spaces);
#else
      std::memset(chars_, ' ', trimmed_);
#endif
    }
    trimmed_ = 0;
  }
  // The value cut to N characters or padded with spaces.
  void Assign(std::string_view value) {
    std::size_t n = value.size() < N ? value.size() : N;
    CopyShort(chars_, value.data(), n);
    // Beyond the old value the field holds spaces already.
    if (trimmed_ > n) std::memset(chars_ + n, ' ', trimmed_ - n);
    SetTrimmed(value, n);
  }
  // Assign for a value of which the 32 bytes after its end may be read (a
  // value at the end of a line from the line reader): it is moved sixteen
  // bytes at a time, each piece with spaces in place of the bytes beyond
  // the value, without a test per length.
  void AssignFromLine(std::string_view value) {
    const std::size_t n = value.size() < N ? value.size() : N;
    if constexpr (N <= 8) {
      // One word: the value's bytes (8 may be read), spaces beyond them.
      std::uint64_t word = 0x2020202020202020ull;
      if (n > 0) {
        std::uint64_t bytes;
        std::memcpy(&bytes, value.data(), 8);
        const std::uint64_t kept = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
        word = (bytes & kept) | (word & ~kept);
      }
      std::memcpy(chars_, &word, N);
      SetTrimmed(value, n);
      return;
    }
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::size_t i = 0;
    for (; i < n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + i));
      const __m128i kept = _mm_cmplt_epi8(places, _mm_set1_epi8(static_cast<char>(n - i)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(chars_ + i),
                       _mm_or_si128(_mm_and_si128(kept, v), _mm_andnot_si128(kept, spaces)));
    }
    // Beyond the old value the field holds spaces already.
    for (; i < trimmed_; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(chars_ + i), spaces);
    SetTrimmed(value, n);
#else
    Assign(value);
#endif
  }
  FixedText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }

  // All N characters, trailing spaces included.
  std::string_view View() const { return std::string_view(chars_, N); }
  // The value with trailing spaces removed.
  std::string_view Trimmed() const { return std::string_view(chars_, trimmed_); }
  bool IsBlank() const { return trimmed_ == 0; }

  // Compares the whole field with `value` padded to the width.
  bool operator==(std::string_view value) const {
    if (value.size() > N) return false;
    if (std::memcmp(chars_, value.data(), value.size()) != 0) return false;
    for (std::size_t i = value.size(); i < N; ++i)
      if (chars_[i] != ' ') return false;
    return true;
  }

 private:
  // The room the characters take: whole pieces of sixteen (for a field
  // longer than a word), so that a piece may be stored at any of them.
  // Every byte past the value is a space.
  static constexpr std::size_t kRoom = N <= 8 ? N : (N + 15) / 16 * 16;

  void SetTrimmed(std::string_view value, std::size_t n) {
    while (n > 0 && value[n - 1] == ' ') --n;
    trimmed_ = static_cast<std::uint8_t>(n);
  }

  char chars_[kRoom];
  // Characters up to the last that is not a space; all after it are spaces.
  std::uint8_t trimmed_ = 0;
};

}  // namespace kw::text
