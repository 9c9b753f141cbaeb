// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The program's entry: runs KINWEFT on the given platform services with the
// DOS command tail (the program's arguments joined by single spaces). Returns
// the process exit status.
#include <string_view>

#include "platform/services.h"

namespace kw::shell {

struct AppState;

int RunProgram(platform::Services& services, std::string_view commandTail);

// The same on a state the caller owns (and can look at afterwards); the
// state must be fresh, built on the services the program is to run on.
int RunProgram(AppState& state, std::string_view commandTail);

}  // namespace kw::shell
