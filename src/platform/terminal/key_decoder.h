// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Turns the bytes a terminal sends into the keys the program expects: an
// ordinary key is one character, an extended key is a NUL followed by its PC
// scan code. A pure state machine: bytes and the time they arrived go in,
// keys come out; nothing here reads a terminal or a clock.
//
// Understood: the CSI and SS3 key sequences of xterm, tmux/screen, rxvt and
// the Linux console (arrows, Home/End, Ins/Del, page keys, F1-F12, with xterm
// modifier parameters), Alt-letter as ESC + letter and as an 8-bit meta byte,
// and Esc + 1/2/3 as F1/F2/F3 for terminals that keep the function keys for
// themselves. A lone ESC becomes Esc once `escapeDelay` passes without
// another byte. A sequence that is not understood is dropped whole.
//
// Bytes of 128 and above: in a UTF-8 terminal a valid UTF-8 sequence is a
// typed character and becomes its code page 437 byte (dropped when code page
// 437 has no such character); a byte that does not start a valid sequence
// is a meta byte (Alt + the byte less 128). Without UTF-8, a byte whose low
// seven bits are a letter (or 1-3) is a meta byte and any other is taken as
// a code page 437 character. The program reads nothing but ASCII, Enter,
// Backspace, Esc and extended keys, so no typed character is lost to Alt.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kw::platform::terminal {

struct KeyDecoderOptions {
  std::uint8_t eraseByte = 127;  // the terminal's VERASE; it, DEL and ^H give Backspace (8)
  bool utf8 = true;              // the terminal sends UTF-8
  std::chrono::milliseconds escapeDelay{25};
};

class KeyDecoder {
 public:
  using Millis = std::chrono::milliseconds;  // any monotonic time base

  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Bytes that arrived at time `now`.
  void Feed(std::string_view bytes, Millis now);
  // Time passes: bytes left waiting since `escapeDelay` or longer are taken
  // as they stand (a lone ESC becomes Esc).
  void Tick(Millis now);
  // When Tick must be called next for waiting bytes, if any wait.
  std::optional<Millis> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key, or an empty text when there is none.
  std::string NextKey();

 private:
  struct Step {
    enum Kind { kKey, kDrop, kWait, kSkip } kind;  // kSkip: drop, and the rest that follows
    std::size_t length;  // bytes used (kKey, kDrop)
    std::string key;     // kKey
  };

  void Drain(bool expired);
  Step ParseOne(std::string_view in, bool expired) const;
  Step ParseEscape(std::string_view in, bool expired) const;
  Step ParseCsi(std::string_view in, std::size_t start, bool expired) const;
  Step ParseSs3(std::string_view in, bool expired) const;
  Step ParseHigh(std::string_view in, bool expired) const;
  Step Meta(std::uint8_t byte) const;

  KeyDecoderOptions options_;
  std::string pending_;
  Millis lastByte_{0};
  bool skipping_ = false;  // inside an overlong sequence, dropping it
  std::deque<std::string> keys_;
};

}  // namespace kw::platform::terminal
