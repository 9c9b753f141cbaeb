// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The errno side of the error trap: what a failed host file operation
// becomes as a RunError.
#include <string>

#include "text/run_error.h"

namespace kw {

// Maps an errno value of a failed file operation to the trap's code.
// `reading` selects 52 for failures of a read itself.
int ErrorCodeFromErrno(int err, bool reading = false) noexcept;

// Throws RunError for errno `err` with a message naming `what` (usually a file).
[[noreturn]] void ThrowErrno(int err, const std::string& what, bool reading = false);

// A short English reason for a trap code ("disk full", "permission denied").
const char* ErrorReason(int code) noexcept;

}  // namespace kw
