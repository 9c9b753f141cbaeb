// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// F2: "Configuration Options". M, D and S cycle the monitor kind, the date
// form and the source choice at once (the next conversion uses them); U
// writes them into the program file for the next start.
#include <string_view>

#include "settings/config_record.h"

namespace kw::screen { struct Ui; }

namespace kw::settings {

// The name the screen shows for a setting's value.
std::string_view MonitorName(screen::MonitorType monitor);
std::string_view DateFormName(text::DateForm form);
std::string_view SourceName(text::SourceOption option);

// Runs the screen until Esc; the window is closed again before it returns.
void ShowConfigScreen(screen::Ui& ui, const ProgramFile& program, Settings& settings);

}  // namespace kw::settings
