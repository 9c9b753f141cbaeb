#pragma once
// The directory scan: fills the file table with the files matching a spec.
#include <cstdint>
#include <string>

namespace kw::shell { struct AppState; }

namespace kw::files {

// Fills rows 1.. of the file table with the files matching `spec`, untagged,
// in the order the search delivers them; reports an empty result in the error
// box. Returns the new fileCount (0 to 1,001).
std::int16_t ScanDirectory(shell::AppState& state, const std::string& spec);

}  // namespace kw::files
