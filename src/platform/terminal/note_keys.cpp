// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/note_keys.h"

#include <utility>

namespace kw::platform::terminal {

NoteKeys::NoteKeys(KeyDecoderOptions options) : decoder_(options) {}

void NoteKeys::Feed(std::string_view bytes, Millis now, bool noteUp) {
  decoder_.Feed(bytes, now);
  Sort(noteUp);
}

void NoteKeys::Tick(Millis now, bool noteUp) {
  decoder_.Tick(now);
  Sort(noteUp);
}

void NoteKeys::Sort(bool noteUp) {
  const bool drop = noteUp || heldFromNote_;
  while (decoder_.HasKey()) {
    std::string key = decoder_.NextKey();
    if (!drop) {
      keys_.push_back(std::move(key));
    } else if (key.size() == 1 && key[0] == kQuitKey) {
      quitAsked_ = true;
    } else {
      ++ignored_;
    }
  }
  // Bytes still waiting for the rest of their sequence keep the verdict of
  // the moment they came.
  heldFromNote_ = drop && decoder_.Deadline().has_value();
  if (!noteUp) ignored_ = 0;  // the note is gone: the next one counts afresh
}

std::string NoteKeys::NextKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace kw::platform::terminal
