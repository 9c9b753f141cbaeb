#pragma once
// The PC speaker on a terminal: every tone rings the terminal bell, but not
// more often than a tone could sound, so a held key does not flood it.
#include <chrono>

#include "platform/services.h"

namespace kw::platform::terminal {

class TerminalSpeaker : public Speaker {
 public:
  void Tone(int frequencyHz, int ticks) override;

 private:
  std::chrono::steady_clock::time_point quietUntil_{};
};

}  // namespace kw::platform::terminal
