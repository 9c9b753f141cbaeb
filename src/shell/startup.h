// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The pieces of the start-up that tests look at one by one.
#include <string>
#include <string_view>

#include "settings/config_record.h"

namespace kw::shell {

struct AppState;

// Where the settings record is kept for this run.
settings::ProgramFile ProgramFileOf(const AppState& state);

// Free memory the work tables need, in bytes.
inline constexpr long kRequiredMemory = 128000;

// Palette and window style from monitorType (the display set-up of
// screen/colours.h): colour darkens the background, panels and title bars;
// monochrome makes light grey on black with single-line frames and no shadow. A refused palette change leaves the
// rest undone.
void SetUpColours(AppState& state);

// The title window with the banner, the two title lines and the credits.
void DrawTitleScreen(AppState& state);

// "Input Spec: " followed by the spec: the file window's title, cut to the
// 44 characters that fit on the window's bar.
std::string FileWindowTitle(std::string_view inputSpec);

// The banner and Actions windows and the file window titled with inputSpec.
void DrawMainScreen(AppState& state);

}  // namespace kw::shell
