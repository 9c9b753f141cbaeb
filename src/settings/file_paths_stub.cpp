// Placeholder until the file paths screen lands.
#include "settings/file_paths.h"

namespace kw::settings {
int ShowFilePaths(shell::AppState&) { return 0; }
}  // namespace kw::settings
