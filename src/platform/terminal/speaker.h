#pragma once
// The PC speaker on a terminal: every tone rings the terminal bell, but not
// more often than a tone could sound, so a held key does not flood it.
#include <chrono>

#include "platform/services.h"

namespace kw::platform::terminal {

// Decides which tones ring: one rings unless the last one rung is still
// sounding (its length in timer ticks, at least 100 ms).
class BellLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  bool ShouldRing(int ticks, Clock::time_point now);

 private:
  Clock::time_point quietUntil_{};
};

class TerminalSpeaker : public Speaker {
 public:
  void Tone(int frequencyHz, int ticks) override;

 private:
  BellLimiter limiter_;
};

}  // namespace kw::platform::terminal
