// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/speaker.h"

#include <curses.h>

#include <algorithm>
#include <thread>

namespace kw::platform::terminal {

namespace {
// The shortest gap between two bells, whatever the tones' lengths.
constexpr auto kMinimumGap = std::chrono::milliseconds(100);
// Tones asked for this soon after one rang belong to the same tune: no key
// can have been read between them.
constexpr auto kSameTune = std::chrono::milliseconds(5);
}

BellLimiter::Clock::time_point BellLimiter::RingAt(int ticks, Clock::time_point now) {
  Clock::time_point at = now;
  if (now < quietUntil_) {
    if (now - lastRung_ >= kSameTune) return Clock::time_point::max();
    at = quietUntil_;
  }
  const auto length = std::chrono::milliseconds(
      static_cast<long long>(std::max(ticks, 0) * 1000.0 / kTicksPerSecond));
  quietUntil_ = at + std::max<Clock::duration>(length, kMinimumGap);
  lastRung_ = at;
  return at;
}

void TerminalSpeaker::Tone(int /*frequencyHz*/, int ticks) {
  const auto now = BellLimiter::Clock::now();
  const auto at = limiter_.RingAt(ticks, now);
  if (at == BellLimiter::Clock::time_point::max()) return;
  // The next tone of a tune waits for the one before it, as the speaker would.
  if (at > now) std::this_thread::sleep_until(at);
  beep();
}

}  // namespace kw::platform::terminal
