// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/scan.h"

#include "files/dirfetch.h"
#include "screen/primitives.h"
#include "screen/prompts.h"

namespace kw::files {

// Refills the list's table through DIRFETCH and tells the user when no entry came back. Tags are
// cleared afterwards because unpacking an entry leaves the row's old tag in place.
std::int16_t ScanDirectory(screen::Ui& ui, platform::DosFileSystem& dos, FileList& list, const std::string& spec) {
  const FetchResult fetched = DIRFETCH(dos, spec, std::string(1, '\0'), *list.fileTable);
  list.fileCount = fetched.count;
  // A search that fails at its first step also gives 0 and ends here.
  if (fetched.count == 0) {
    screen::OpenErrorBox(ui);
    screen::PutText(ui, "No files found in this directory", 15, 25, screen::Attribute(screen::ColourRole::kValue));
    screen::WaitForKey(ui);
    screen::CloseErrorBox(ui);
  }
  for (int i = 1; i <= fetched.count; ++i) (*list.fileTable)[static_cast<std::size_t>(i)].tag = ' ';
  return fetched.count;
}

}  // namespace kw::files
