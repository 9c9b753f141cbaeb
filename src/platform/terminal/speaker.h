// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The PC speaker on a terminal: every tone rings the terminal bell, but not
// more often than a tone could sound, so a held key does not flood it.
#include <chrono>

#include "platform/services.h"

namespace kw::platform::terminal {

// Decides which tones ring: one rings unless the last one rung is still
// sounding (its length in timer ticks, at least 100 ms). A tone asked for
// at once after another (a tune of several tones, not a held key) rings
// after it instead.
class BellLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // When a tone asked for at `now` rings: `now`, later (after the tone
  // before it), or Clock::time_point::max() when it does not ring at all.
  Clock::time_point RingAt(int ticks, Clock::time_point now);
  bool ShouldRing(int ticks, Clock::time_point now) { return RingAt(ticks, now) == now; }

 private:
  Clock::time_point quietUntil_{};
  Clock::time_point lastRung_{};
};

class TerminalSpeaker : public Speaker {
 public:
  void Tone(int frequencyHz, int ticks) override;

 private:
  BellLimiter limiter_;
};

}  // namespace kw::platform::terminal
