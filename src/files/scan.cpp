#include "files/scan.h"

#include <optional>

#include "files/dirfetch.h"
#include "platform/dos_fs.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "shell/error_box.h"
#include "shell/state.h"

namespace kw::files {

std::int16_t ScanDirectory(shell::AppState& state, const std::string& spec) {
  platform::DosFileSystem* dos = &state.services.files;

  std::int16_t count = 0;
  std::int16_t status = 0;
  DIRFETCH(*dos, spec, std::string(1, '\0'), *state.fileTable, count, status);
  state.fileCount = count;
  if (count == 0) {
    shell::ErrorBox(state.ui, 1);
    screen::PutText(state.ui, "No files found in this directory", 15, 25, screen::MakeAttribute(15, 2));
    screen::WaitForKey(state.ui);
    shell::ErrorBox(state.ui, 2);
  }
  for (int i = 1; i <= count; ++i) (*state.fileTable)[static_cast<std::size_t>(i)].tag = ' ';
  return count;
}

}  // namespace kw::files
