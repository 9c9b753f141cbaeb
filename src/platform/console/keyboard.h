// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The keyboard on the Windows console: key events read with
// ReadConsoleInputW and turned into the program's keys (console_keys.h).
// Waiting blocks on the console's input handle, so an idle program uses no
// processor time; the screen is shown first, since the program is about to
// wait. A change of the window's size is drawn again at once.
#include <deque>
#include <string>

#include "platform/screen.h"
#include "platform/services.h"

namespace kw::platform::console {

class ConsoleSession;
class ConsolePresenter;

class ConsoleKeyboard : public Keyboard {
 public:
  ConsoleKeyboard(ConsoleSession& session, Screen& screen, ConsolePresenter& presenter);
  std::string ReadKey() override;
  std::string PollKey() override;

 private:
  // Takes in the events waiting, if any.
  void Pump();

  ConsoleSession& session_;
  Screen& screen_;
  ConsolePresenter& presenter_;
  std::deque<std::string> keys_;
};

class ConsoleSpeaker : public Speaker {
 public:
  // The console's beep, at the tone's frequency and for its length.
  void Tone(int frequencyHz, int ticks) override;
};

}  // namespace kw::platform::console
