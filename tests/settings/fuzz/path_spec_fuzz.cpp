// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// An arbitrary typed input file spec or output path, split and checked as
// the file paths screen does: with the checks answering as the input
// chooses, nothing breaks; an accepted value typed again gives itself (the
// same spec and path). And the same text resolved, checked and searched in
// the DOS view of a small folder tree: whatever resolves lies inside the
// tree's root, and a search delivers valid names that match its pattern.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "settings/check_path_spec.h"
#include "support/fuzz_scratch.h"
#include "text/run_error.h"

namespace {

using namespace kw;

// C:\ with DATA\SUB, a folder of a long name, and a few files.
platform::DosFileSystem& Tree() {
  static platform::DosFileSystem* fs = [] {
    const std::string root = test::FuzzScratch() + "root";
    std::filesystem::create_directories(root + "/DATA/SUB");
    std::filesystem::create_directories(root + "/Long folder name");
    for (const char* f : {"/DATA/SMITH.GED", "/DATA/JONES.ged", "/readme.txt", "/Long folder name/a file.text",
                          "/DATA/SUB/X"}) {
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::path(root + f).parent_path(), ec)) test::WriteFuzzFile(root + f, "0 HEAD\r\n");
    }
    return new platform::DosFileSystem(root, root + "/DATA");
  }();
  return *fs;
}

bool Inside(const std::string& host, const std::string& root) {
  return host == root || (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned char options = test::TakeByte(data, size);
  if (size > 300) return 0;  // the field takes 26 characters; far longer says nothing new
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const bool isInput = (options & 1) != 0;

  // Checks as the input says.
  const int driveAnswer = (options >> 1) & 3;
  const int directoryAnswer = (options >> 3) & 3;
  int driveChecks = 0;
  int directoryChecks = 0;
  const settings::PathChecks told{[&](char) { return ++driveChecks, driveAnswer; },
                                  [&](const std::string&) { return ++directoryChecks, directoryAnswer; }};
  const settings::PathSpecSplit checked = settings::SplitPathSpec(typed, isInput, told);
  // The directory is looked for only when the drive was found.
  if (driveChecks != 0 && driveAnswer != 0 && directoryChecks != 0) KW_BROKEN();
  if (checked.spec.compare(0, checked.path.size(), checked.path) != 0) KW_BROKEN();

  // Accepted, it is what is typed again.
  const settings::PathChecks yes{[](char) { return 0; }, [](const std::string&) { return 0; }};
  const settings::PathSpecSplit first = settings::SplitPathSpec(typed, isInput, yes);
  if (first.spec.compare(0, first.path.size(), first.path) != 0) KW_BROKEN();
  if (isInput) {
    const settings::PathSpecSplit again = settings::SplitPathSpec(first.spec, true, yes);
    if (again.spec != first.spec || again.path != first.path) KW_BROKEN();
  } else if (!first.path.empty()) {
    const settings::PathSpecSplit again = settings::SplitPathSpec(first.path, false, yes);
    if (again.path != first.path) KW_BROKEN();
  }

  // The DOS view.
  platform::DosFileSystem& fs = Tree();
  const std::string& root = fs.HostRoot();
  for (const std::string& name : {typed, first.spec, first.path}) {
    const std::string host = fs.ResolveDirectory(name);
    if (!host.empty() && !Inside(host, root)) KW_BROKEN();
    (void)fs.Exists(name);
    (void)fs.DirectoryCheck(name);
    try {
      platform::File f = fs.Open(name, platform::File::Mode::kRead);
      if (!Inside(f.Path(), root)) KW_BROKEN();
    } catch (const kw::RunError&) {
    }
  }
  platform::DosDirectorySearch search(fs);
  platform::DosTransferArea area{};
  const std::string pattern = first.spec.substr(first.path.size());
  int r = search.FindFirst(first.spec, (options & 0x20) != 0 ? platform::dosattr::kDirectory : 0, area);
  for (int n = 0; r == 0 && n < 50; ++n) {
    const std::string found(reinterpret_cast<const char*>(area.data() + 30));
    if (found.size() > 12) KW_BROKEN();
    if (found != "." && found != ".." && !platform::IsValidDosName(found)) KW_BROKEN();
    if (!pattern.empty() && pattern.find_first_of("\\:") == std::string::npos && found != "." && found != ".." &&
        !platform::MatchDosWildcard(pattern, found))
      KW_BROKEN();
    r = search.FindNext(area);
  }
  return 0;
}
