// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The program-wide error trap. A run-time failure is thrown as kw::RunError
// and caught where the program resumes (the main loop's restart point, and
// the steps of the start-up); the trap reports it in the error box.
#include <functional>
#include <string>

namespace kw::shell {

struct AppState;

// The second line of the error box for a failure's code: "File Read Error"
// for 52, "Disk full" for 61, "Error Code = ###" otherwise.
std::string ErrorText(int code);

// Reports a failure that has been caught: the error box with "Program
// Problem" and ErrorText(code), a key wait, the box closed and the dialog that
// was open in the dialog slot (the message window, a settings screen) closed
// with it. Files were closed by the unwinding that brought the failure here.
void ReportFailure(AppState& state, int code);

// Runs `body` under the trap: a failure thrown from it is reported. Returns
// true when the body ran to its end, false when a failure ended it.
bool RunTrapped(AppState& state, const std::function<void()>& body);

}  // namespace kw::shell
