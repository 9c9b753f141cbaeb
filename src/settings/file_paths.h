#pragma once
// F3: "Display or Set File Paths".
namespace kw::shell { struct AppState; }

namespace kw::settings {

// Shows and sets the input spec and the output path. Returns rescanFlag: 1
// when inputSpec changed and the directory must be scanned again, else 0.
int ShowFilePaths(shell::AppState& state);

}  // namespace kw::settings
