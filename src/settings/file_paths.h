// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// F3: "Display or Set File Paths".
#include "platform/dos_fs.h"
#include "screen/ui.h"
#include "settings/paths.h"

namespace kw::settings {

// Shows and sets the input spec and the output path, checked with `dos`.
// Returns rescanFlag: 1 when inputSpec changed and the directory must be
// scanned again, else 0.
int ShowFilePaths(screen::Ui& ui, platform::DosFileSystem& dos, Paths& paths);

}  // namespace kw::settings
