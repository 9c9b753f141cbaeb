// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The keyboard on the terminal: reads the tty's bytes itself and turns them
// into keys with the KeyDecoder. Waiting blocks in poll() (on the terminal
// and on the window-size signal), so an idle program uses no processor time;
// the screen is shown first, since the program is about to wait. While the
// window is too small for the screen no key reaches the program (NoteKeys).
#include <string>

#include "platform/screen.h"
#include "platform/services.h"
#include "platform/terminal/note_keys.h"

namespace kw::platform::terminal {

class TerminalSession;
class CursesPresenter;

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(TerminalSession& session, Screen& screen, CursesPresenter& presenter);

  std::string ReadKey() override;
  std::string PollKey() override;

 private:
  // Waits up to `timeoutMs` (-1: no limit) for input or a resize, then takes
  // in whatever arrived.
  void Pump(int timeoutMs);
  void TakeInput();
  void CheckResize();
  // After keys were sorted: Ctrl-C on the size note ends the program, and the
  // note shows how many keys it ignored.
  void AfterKeys();

  TerminalSession& session_;
  Screen& screen_;
  CursesPresenter& presenter_;
  NoteKeys keys_;
};

}  // namespace kw::platform::terminal
