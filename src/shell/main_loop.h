// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The main loop: the cursor row, the scroll indicators, one key read and
// dispatched through the key table, until Esc.
#include <string_view>

namespace kw::shell {

struct AppState;

// The restart point: clears every tag, shows the list from its first entry
// with the cursor on it, and runs the main loop until Esc.
void RestartMainLoop(AppState& state);

// Runs the main loop under the error trap: after a reported failure it goes
// on at RestartMainLoop. Returns when Esc has been pressed.
void RunMainLoop(AppState& state);

// Dispatches one key as the main loop does (keys not in the table do nothing).
void DispatchKey(AppState& state, std::string_view key);

}  // namespace kw::shell
