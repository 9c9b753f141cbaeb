#include "platform/terminal/speaker.h"

#include <curses.h>

#include <algorithm>

namespace kw::platform::terminal {

namespace {
// The shortest gap between two bells, whatever the tones' lengths.
constexpr auto kMinimumGap = std::chrono::milliseconds(100);
}

void TerminalSpeaker::Tone(int /*frequencyHz*/, int ticks) {
  const auto now = std::chrono::steady_clock::now();
  if (now < quietUntil_) return;
  beep();
  const auto length = std::chrono::milliseconds(
      static_cast<long long>(std::max(ticks, 0) * 1000.0 / kTicksPerSecond));
  quietUntil_ = now + std::max<std::chrono::steady_clock::duration>(length, kMinimumGap);
}

}  // namespace kw::platform::terminal
