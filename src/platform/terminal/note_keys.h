// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Keys while the window is too small for the screen: the size note hides the
// screen, so no key may act on it. Keys whose bytes arrive while the note is
// up are dropped and counted (the note shows the count, so the user sees that
// the key was taken and ignored), and so is a key whose sequence began then
// and ends after the window grew. Ctrl-C, which the program itself never
// reads, asks to end the program instead: a window that cannot be made
// larger must not trap the user.
//
// A pure state machine over the KeyDecoder; whether the note is up is told
// with every call, nothing here looks at a terminal.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace kw::platform::terminal {

// The key that ends the program while the size note is up.
inline constexpr char kQuitKey = 0x03;  // Ctrl-C

class NoteKeys {
 public:
  using Millis = KeyDecoder::Millis;

  explicit NoteKeys(KeyDecoderOptions options = {});

  // Bytes that arrived at `now`, while the note was up or not.
  void Feed(std::string_view bytes, Millis now, bool noteUp);
  // Time passes (see KeyDecoder::Tick).
  void Tick(Millis now, bool noteUp);
  std::optional<Millis> Deadline() const { return decoder_.Deadline(); }

  bool HasKey() const { return !keys_.empty(); }
  // The oldest key for the program, or an empty text when there is none.
  std::string NextKey();

  // Keys dropped since the note last came up.
  int Ignored() const { return ignored_; }
  // Ctrl-C was pressed while the note was up.
  bool QuitAsked() const { return quitAsked_; }

 private:
  void Sort(bool noteUp);

  KeyDecoder decoder_;
  std::deque<std::string> keys_;
  bool heldFromNote_ = false;  // bytes waiting in the decoder came during the note
  int ignored_ = 0;
  bool quitAsked_ = false;
};

}  // namespace kw::platform::terminal
