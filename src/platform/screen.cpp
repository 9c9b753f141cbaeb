// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/screen.h"

namespace kw::platform {

namespace {
// Checks palette changes and hands the whole model to the presenter, at once or at most once per
// 33 ms; both paths restart one shared timer.
constexpr auto kFrame = std::chrono::milliseconds(33);
}

bool Screen::SetPalette(int entry, int value) {
  if (!paletteProgrammable_ || entry < 0 || entry > 15) return false;
  palette_[entry] = static_cast<std::uint8_t>(value & 63);
  return true;
}

void Screen::PresentNow() {
  if (presenter_ == nullptr) return;
  presenter_->Present(*this);
  lastPresent_ = std::chrono::steady_clock::now();
}

void Screen::Refresh() {
  if (presenter_ == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPresent_ < kFrame) return;
  presenter_->Present(*this);
  // Uses the time taken before drawing, so drawing counts towards the frame.
  lastPresent_ = now;
}

}  // namespace kw::platform
