// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/console/keyboard.h"

#include <windows.h>

#include <algorithm>

#include "platform/console/console_keys.h"
#include "platform/console/presenter.h"
#include "platform/console/session.h"

namespace kw::platform::console {

namespace {
// Keys waiting to be read; a flood beyond this is dropped, not stored.
constexpr std::size_t kMaxQueuedKeys = 256;
}  // namespace

ConsoleKeyboard::ConsoleKeyboard(ConsoleSession& session, Screen& screen, ConsolePresenter& presenter)
    : session_(session), screen_(screen), presenter_(presenter) {}

// Shows the screen only when no key is queued and it is about to wait. The wait also ends for
// events that give no key, such as a release, hence the loop.
std::string ConsoleKeyboard::ReadKey() {
  for (;;) {
    Pump();
    if (!keys_.empty()) break;
    screen_.PresentNow();
    // Without the exit, a wait that keeps failing would make this a busy loop.
    if (::WaitForSingleObject(session_.Input(), INFINITE) == WAIT_FAILED) ::ExitProcess(1);
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

// An empty text means no key is there; Pump queues no empty ones, so the two cannot be confused.
std::string ConsoleKeyboard::PollKey() {
  Pump();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ConsoleKeyboard::Pump() {
  for (;;) {
    DWORD waiting = 0;
    // ReadConsoleInputW blocks when nothing is waiting, so the number is asked first; PollKey
    // relies on this to return at once.
    if (!::GetNumberOfConsoleInputEvents(session_.Input(), &waiting) || waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!::ReadConsoleInputW(session_.Input(), records, std::min<DWORD>(waiting, 64), &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        // Resize only marks the screen for a full repaint; PresentNow is what asks for the
        // drawing.
        presenter_.Resize();
        screen_.PresentNow();
        continue;
      }
      if (r.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      ConsoleKeyEvent event;
      event.down = k.bKeyDown != FALSE;
      event.virtualKey = k.wVirtualKeyCode;
      event.scanCode = k.wVirtualScanCode;
      event.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
      event.controlState = k.dwControlKeyState;
      const std::string key = KeyOfEvent(event);
      if (key.empty()) continue;
      // One event can stand for several presses of a held key. A count of 0 is taken as 1.
      for (WORD n = 0; n < std::max<WORD>(k.wRepeatCount, 1) && keys_.size() < kMaxQueuedKeys; ++n) keys_.push_back(key);
    }
  }
}

// Negative ticks count as 0, and a tone under one millisecond is skipped. Beep takes 37 to 32767
// Hz, hence the clamp, and returns only when the tone is over.
void ConsoleSpeaker::Tone(int frequencyHz, int ticks) {
  const DWORD ms = static_cast<DWORD>(std::max(ticks, 0) * 1000.0 / kTicksPerSecond);
  if (ms == 0) return;
  ::Beep(static_cast<DWORD>(std::clamp(frequencyHz, 37, 32767)), ms);
}

}  // namespace kw::platform::console
