// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Names from the command line or the file system as the batch converter
// prints them.
#include <string>

namespace kw::batch {

// A file name made safe to print on a terminal: control bytes as \xNN.
std::string PrintableName(const std::string& name);

}  // namespace kw::batch
