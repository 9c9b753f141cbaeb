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
inline void CopyShort(char* to, const char* from, std::size_t n) {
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
  static_assert(N > 0 && N < 256);

 public:
  static constexpr std::size_t kWidth = N;

  FixedText() { Blank(); }
  explicit FixedText(std::string_view value) { Assign(value); }

  void Blank() {
    std::memset(chars_, ' ', N);
    trimmed_ = 0;
  }
  // The value cut to N characters or padded with spaces.
  void Assign(std::string_view value) {
    std::size_t n = value.size() < N ? value.size() : N;
    CopyShort(chars_, value.data(), n);
    // Beyond the old value the field holds spaces already.
    if (trimmed_ > n) std::memset(chars_ + n, ' ', trimmed_ - n);
    while (n > 0 && value[n - 1] == ' ') --n;
    trimmed_ = static_cast<std::uint8_t>(n);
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
  char chars_[N];
  // Characters up to the last that is not a space; all after it are spaces.
  std::uint8_t trimmed_ = 0;
};

}  // namespace kw::text
