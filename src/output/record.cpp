// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/record.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/fields.h"
#include "text/fixed_text.h"

namespace kw::output {

namespace {

constexpr std::size_t kDateColumns = 11;

// The numeric value of a day text: leading spaces skipped, digits up to the
// first other character, 0 when there are none.
int DayNumber(std::string_view day) {
  day = text::TrimLeft(day);
  int n = 0;
  for (char c : day) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The last two digits of number + 100 ("05" for 5, "00" for 0; numbers from
// 0 to 899).
void PutTwoDigits(char* at, int number) {
  const int n = (number + 100) % 100;
  at[0] = static_cast<char>('0' + n / 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// The position of "<ABT" in `date`, compared without regard to case. Dates
// are short: a plain loop, no library search.
std::size_t FindAbout(std::string_view date) {
  constexpr std::string_view kAbout = "<ABT";
#if defined(__SSE2__)
  // Most dates have no "<" at all: sixteen bytes are looked at in one step.
  if (date.size() <= 16) {
    alignas(16) char bytes[16] = {};
    text::CopyShort(bytes, date.data(), date.size());
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))) == 0) return std::string::npos;
  }
#endif
  for (std::size_t i = 0; i + kAbout.size() <= date.size(); ++i) {
    if (date[i] != '<') continue;
    std::size_t k = 1;
    while (k < kAbout.size() && (date[i + k] == kAbout[k] || date[i + k] == text::ToLowerAscii(kAbout[k]))) ++k;
    if (k == kAbout.size()) return i;
  }
  return std::string::npos;
}

}  // namespace

namespace {

// The commas the place rules look for in `p` (a view of the split's buffer,
// which has 16 bytes of room after it): the last two and, when there are
// three or more, the first, or npos. Sixteen bytes are looked at a step.
struct Commas {
  std::size_t last = std::string_view::npos;
  std::size_t beforeLast = std::string_view::npos;
  std::size_t first = std::string_view::npos;
};

Commas FindCommas(std::string_view p) {
  Commas c;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  auto marks = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.data() + at));
    std::uint32_t m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)));
    // The bytes past the place (the buffer's room) are no part of it.
    if (p.size() - at < 16) m &= (1u << (p.size() - at)) - 1;
    return m;
  };
  // From the end back: the last two.
  std::size_t at = p.empty() ? 0 : (p.size() - 1) / 16 * 16;
  for (;;) {
    std::uint32_t m = p.empty() ? 0 : marks(at);
    while (m != 0) {
      const std::size_t pos = at + 31 - static_cast<std::size_t>(__builtin_clz(m));
      if (c.last == std::string_view::npos) {
        c.last = pos;
      } else {
        c.beforeLast = pos;
        break;
      }
      m &= ~(1u << (pos - at));
    }
    if (c.beforeLast != std::string_view::npos || at == 0) break;
    at -= 16;
  }
  if (c.beforeLast == std::string_view::npos) return c;
  // From the start on: the first, if it comes before the two.
  for (at = 0; at < c.beforeLast; at += 16) {
    if (const std::uint32_t m = marks(at); m != 0) {
      const std::size_t pos = at + static_cast<std::size_t>(__builtin_ctz(m));
      if (pos < c.beforeLast) c.first = pos;
      break;
    }
  }
#else
  c.last = p.rfind(',');
  if (c.last != std::string_view::npos) c.beforeLast = p.substr(0, c.last).rfind(',');
  if (c.beforeLast != std::string_view::npos) c.first = p.substr(0, c.beforeLast).find(',');
#endif
  return c;
}

}  // namespace

namespace {

#if defined(__SSE2__)
// SplitPlace for a place of up to 63 bytes: it is copied in front of spaces
// and its 64 bytes looked at in four steps, a bit each for the spaces and
// the commas; the trimming and the commas' places are counts of bits. False
// (nothing done) for a place of spaces alone, which SplitPlace takes.
bool SplitShortPlace(std::string_view place, std::string& buffer, PlaceSplit& parts) {
  if (buffer.size() < 64) buffer.resize(64);
  char* const b = buffer.data();
  std::memset(b, ' ', 64);
  text::CopyShort(b, place.data(), place.size());
  std::uint64_t spaces = 0;
  std::uint64_t commas = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
    spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))))}
              << (16 * k);
    commas |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))))}
              << (16 * k);
  }
  const std::uint64_t others = ~spaces;  // the bytes that are no space
  if (others == 0) return false;
  // The place trimmed, and the space after it (the byte after the last that
  // is no space: the place is at most 63 bytes long).
  std::size_t start = static_cast<std::size_t>(std::countr_zero(others));
  std::size_t end = 64 - static_cast<std::size_t>(std::countl_zero(others)) + 1;
  if (b[start] == '<') ++start;
  if (end - start >= 2 && b[end - 2] == '>') end -= 2;
  auto view = [b](std::size_t from, std::size_t to) { return std::string_view(b + from, to - from); };
  // [from, to) without its leading spaces.
  auto trimmed = [&](std::size_t from, std::size_t to) {
    const std::uint64_t after = from < 64 ? others & (~std::uint64_t{0} << from) : 0;
    const std::size_t first = after != 0 ? static_cast<std::size_t>(std::countr_zero(after)) : to;
    return first < to ? view(first, to) : view(to, to);
  };
  const std::string_view p = view(start, end);
  std::uint64_t m = commas & (end >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1) & (~std::uint64_t{0} << start);
  if (m == 0) {
    parts.church = p;
    parts.rest = p;
    return true;
  }
  const std::size_t last = 63 - static_cast<std::size_t>(std::countl_zero(m));
  parts.country = trimmed(last + 1, end);
  m &= ~(std::uint64_t{1} << last);
  if (m == 0) {
    parts.rest = view(start, last);
    parts.parish = trimmed(start, last);
    return true;
  }
  const std::size_t beforeLast = 63 - static_cast<std::size_t>(std::countl_zero(m));
  parts.county = trimmed(beforeLast + 1, last);
  parts.rest = view(start, beforeLast);
  m &= ~(std::uint64_t{1} << beforeLast);
  if (m == 0) {
    parts.parish = trimmed(start, beforeLast);
  } else {
    const std::size_t first = static_cast<std::size_t>(std::countr_zero(m));
    parts.parish = trimmed(first + 1, beforeLast);
    parts.church = trimmed(start, first);
  }
  return true;
}
#endif

}  // namespace

PlaceSplit SplitPlace(std::string_view place, std::string& buffer) {
  PlaceSplit parts;
#if defined(__SSE2__)
  if (place.size() <= 63 && SplitShortPlace(place, buffer, parts)) return parts;
#endif
  place = text::Trim(place);
  // The place, one space, and room for the comma search's last look.
  if (buffer.size() < place.size() + 1 + 16) buffer.resize(place.size() + 1 + 16);
  text::CopyShort(buffer.data(), place.data(), place.size());
  buffer[place.size()] = ' ';
  std::string_view p(buffer.data(), place.size() + 1);
  if (p.front() == '<') p.remove_prefix(1);
  if (p.size() >= 2 && p[p.size() - 2] == '>' && p[p.size() - 1] == ' ') p.remove_suffix(2);
  // The last comma gives the country, the one before it the county, and a
  // first one before them the church.
  const Commas c = FindCommas(p);
  if (c.last == std::string_view::npos) {
    parts.church = p;
    parts.rest = p;
    return parts;
  }
  parts.country = text::TrimLeft(p.substr(c.last + 1));
  if (c.beforeLast == std::string_view::npos) {
    parts.rest = p.substr(0, c.last);
    parts.parish = text::TrimLeft(parts.rest);
    return parts;
  }
  parts.county = text::TrimLeft(p.substr(c.beforeLast + 1, c.last - c.beforeLast - 1));
  parts.rest = p.substr(0, c.beforeLast);
  if (c.first == std::string_view::npos) {
    parts.parish = text::TrimLeft(parts.rest);
  } else {
    parts.parish = text::TrimLeft(parts.rest.substr(c.first + 1));
    parts.church = text::TrimLeft(parts.rest.substr(0, c.first));
  }
  return parts;
}

template <text::DateForm D>
void SplitDateInto(std::string_view date, DateSplit& parts) {
  const std::size_t abt = FindAbout(date);
  if (abt != std::string::npos) date = date.substr(abt + 1, 8);
  parts.rest = date;

  // Spaces, then the date's bytes at the right (copies of fixed sizes and
  // short ones, no library call).
  if (date.size() < kDateColumns) {
    std::memcpy(parts.field, "           ", kDateColumns);
    text::CopyShort(parts.field + (kDateColumns - date.size()), date.data(), date.size());
  } else {
    std::memcpy(parts.field, date.data(), kDateColumns);
  }
  parts.month[0] = parts.field[3];
  parts.month[1] = text::ToLowerAscii(parts.field[4]);
  parts.month[2] = text::ToLowerAscii(parts.field[5]);

  if constexpr (D == text::DateForm::kThreeFields) {
    parts.textLength = 0;
  } else if constexpr (D == text::DateForm::kOneField) {
    // Day, month and year with one space between them: columns 1-2, 4-6 and
    // 8-11 of the field, with the month's case changed.
    std::memcpy(parts.text, parts.field, kDateColumns);
    parts.text[2] = ' ';
    std::memcpy(parts.text + 3, parts.month, 3);
    parts.text[6] = ' ';
    parts.textLength = kDateColumns;
  } else {
    const std::size_t m = std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(parts.Month());
    const int monthNo = m == std::string_view::npos ? 0 : (static_cast<int>(m) + 1 + 2) / 3;
    const int dayNo = DayNumber(parts.Day());
    std::memcpy(parts.text, parts.field + 7, 4);
    PutTwoDigits(parts.text + 4, monthNo);
    PutTwoDigits(parts.text + 6, dayNo);
    parts.textLength = 8;
  }
}

template void SplitDateInto<text::DateForm::kThreeFields>(std::string_view, DateSplit&);
template void SplitDateInto<text::DateForm::kOneField>(std::string_view, DateSplit&);
template void SplitDateInto<text::DateForm::kDbfDate>(std::string_view, DateSplit&);

std::uint64_t Decoder::TakeUndecoded() {
  const std::uint64_t n = undecoded_;
  undecoded_ = 0;
  return n;
}

std::uint64_t Decoder::TakeUnmapped() {
  const std::uint64_t n = unmapped_;
  unmapped_ = 0;
  return n;
}

std::string_view Decoder::Decode(std::size_t slot, std::string_view bytes, bool windows1252) {
  std::string& out = value_[slot];
  out.clear();
  if (windows1252) {
    scratch_.clear();
    undecoded_ += text::AppendUtf8(bytes, charset_, scratch_);
    unmapped_ += text::AppendWindows1252(scratch_, out);
  } else {
    undecoded_ += text::AppendUtf8(bytes, charset_, out);
  }
  return out;
}

}  // namespace kw::output
