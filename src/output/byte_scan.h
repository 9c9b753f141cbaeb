// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Two questions the writers ask of every value of the forms for modern
// readers, answered a word (or sixteen bytes) at a time: is it plain ASCII,
// and does it hold a double quote.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kw::output {

namespace detail {

// Whether any byte of `v` is one that `hit` marks: `hit` takes eight bytes
// (or sixteen, with SSE2) and gives a word with the high bit of each marked
// byte set. The bytes are taken in a few loads, the last overlapping the ones
// before, none beyond the value.
template <typename Hit8, typename Hit16>
inline bool AnyByte(std::string_view v, Hit8 hit8, [[maybe_unused]] Hit16 hit16) {
  const char* const p = v.data();
  const std::size_t n = v.size();
#if defined(__SSE2__)
  if (n >= 16) {
    __m128i any = hit16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
    for (std::size_t i = 0; i + 16 <= n; i += 16)
      any = _mm_or_si128(any, hit16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  if (n >= 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    std::uint64_t any = hit8(a) | hit8(b);
    for (std::size_t i = 8; i + 8 < n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      any |= hit8(w);
    }
    return (any & 0x8080808080808080ull) != 0;
  }
  // Fewer than eight: the bytes in the low half of a word (four and four,
  // overlapping, or the first, middle and last of up to three), the high
  // half zeros, which no test here marks.
  std::uint64_t w;
  if (n >= 4) {
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    w = (hit8(a) | hit8(b)) & 0x80808080u;
  } else if (n > 0) {
    const auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
    w = hit8(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16) & 0x808080u;
  } else {
    w = 0;
  }
  return w != 0;
}

}  // namespace detail

// Whether every byte of `v` is below 0x80 (then it reads the same in every
// character set the inputs use).
inline bool IsAsciiText(std::string_view v) {
#if defined(__SSE2__)
  auto high16 = [](__m128i x) { return x; };
#else
  auto high16 = nullptr;
#endif
  return !detail::AnyByte(v, [](std::uint64_t w) { return w; }, high16);
}

// Whether `v` holds a double quote.
inline bool HasQuote(std::string_view v) {
  // A byte equal to '"' is zero after the xor; the zero-byte test marks it
  // (and marks no byte before the first zero falsely: only the answer "any"
  // is used).
  auto quote8 = [](std::uint64_t w) {
    const std::uint64_t x = w ^ 0x2222222222222222ull;
    return (x - 0x0101010101010101ull) & ~x;
  };
#if defined(__SSE2__)
  auto quote16 = [](__m128i x) { return _mm_cmpeq_epi8(x, _mm_set1_epi8('"')); };
#else
  auto quote16 = nullptr;
#endif
  return detail::AnyByte(v, quote8, quote16);
}

}  // namespace kw::output
