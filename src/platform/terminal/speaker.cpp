#include "platform/terminal/speaker.h"

#include <curses.h>

#include <algorithm>

namespace kw::platform::terminal {

namespace {
// The shortest gap between two bells, whatever the tones' lengths.
constexpr auto kMinimumGap = std::chrono::milliseconds(100);
}

bool BellLimiter::ShouldRing(int ticks, Clock::time_point now) {
  if (now < quietUntil_) return false;
  const auto length = std::chrono::milliseconds(
      static_cast<long long>(std::max(ticks, 0) * 1000.0 / kTicksPerSecond));
  quietUntil_ = now + std::max<Clock::duration>(length, kMinimumGap);
  return true;
}

void TerminalSpeaker::Tone(int /*frequencyHz*/, int ticks) {
  if (limiter_.ShouldRing(ticks, BellLimiter::Clock::now())) beep();
}

}  // namespace kw::platform::terminal
