// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes from a terminal, in pieces that arrive at times of the
// input's choosing: every key that comes out is an ordinary key (one byte)
// or an extended key (NUL and a scan code), no more wait than the queue
// holds, nothing is left waiting once the escape delay has passed, and the
// same pieces fed byte by byte at the same times give the same keys.
//
// The input: a first byte of options, then pieces of [time step in ms]
// [length] [bytes]; a piece of length 0 is time passing without a byte.
#include <chrono>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_scratch.h"
#include "platform/terminal/key_decoder.h"

namespace {

using kw::platform::terminal::KeyDecoder;
using kw::platform::terminal::KeyDecoderOptions;
using Millis = KeyDecoder::Millis;

void TakeKeys(KeyDecoder& decoder, std::vector<std::string>& keys) {
  std::size_t n = 0;
  while (decoder.HasKey()) {
    std::string key = decoder.NextKey();
    const bool ordinary = key.size() == 1;
    const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
    if (!ordinary && !extended) KW_BROKEN();
    keys.push_back(std::move(key));
    ++n;
  }
  if (n > 256) KW_BROKEN();  // the queue's bound
  if (!decoder.NextKey().empty()) KW_BROKEN();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  KeyDecoderOptions options;
  options.utf8 = (data[0] & 1) != 0;
  options.eraseByte = (data[0] & 2) != 0 ? 8 : 127;
  ++data;
  --size;
  KeyDecoder whole(options);
  KeyDecoder byByte(options);
  std::vector<std::string> wholeKeys, byteKeys;
  Millis now{1000};
  std::size_t i = 0;
  while (i + 2 <= size) {
    now += Millis{data[i]};
    const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
    const std::string_view piece(reinterpret_cast<const char*>(data + i + 2), length);
    i += 2 + length;
    if (piece.empty()) {
      whole.Tick(now);
      byByte.Tick(now);
    } else {
      whole.Feed(piece, now);
      for (std::size_t k = 0; k < piece.size(); ++k) byByte.Feed(piece.substr(k, 1), now);
    }
    // A deadline is due only while bytes wait, and never before their time.
    if (const auto due = whole.Deadline(); due && *due < now) KW_BROKEN();
    TakeKeys(whole, wholeKeys);
    TakeKeys(byByte, byteKeys);
  }
  now += Millis{1000};
  whole.Tick(now);
  byByte.Tick(now);
  TakeKeys(whole, wholeKeys);
  TakeKeys(byByte, byteKeys);
  if (whole.Deadline() || byByte.Deadline()) KW_BROKEN();
  if (wholeKeys != byteKeys) KW_BROKEN();
  return 0;
}
