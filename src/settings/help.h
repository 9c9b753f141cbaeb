// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// F1: the help page, in a window over the main screen until a key is pressed.
namespace kw::screen { struct Ui; }

namespace kw::settings {

void ShowHelp(screen::Ui& ui);

}  // namespace kw::settings
