// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// An arbitrary program file read for its settings record: the settings
// come out in their ranges; a file with a record is left as it was, one
// without gets the default record appended (and the defaults). The
// settings saved then come back on the next start, and the save changes
// nothing but the record's text (in a record the program wrote, its three
// digits).
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "screen/ui.h"
#include "settings/config_record.h"
#include "support/fake_services.h"
#include "support/fuzz_scratch.h"

namespace {

using namespace kw;

// The settings the record keeps, compared as a whole.
bool Same(const settings::Settings& a, const settings::Settings& b) {
  return a.conversion.dateForm == b.conversion.dateForm && a.conversion.sourceOption == b.conversion.sourceOption &&
         a.monitorType == b.monitorType;
}

// The number of names in a folder.
std::size_t Entries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) KW_BROKEN();
  std::size_t n = 0;
  while (const dirent* e = ::readdir(dir)) n += std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..";
  ::closedir(dir);
  return n;
}

// What every input works with, made once: the folder, its DOS view and a
// screen whose keyboard answers the key after "Old:" and "New:".
struct Bench {
  // The scratch folder itself, with nothing else in it: a short path.
  const std::string folder = test::FuzzScratch();
  const std::string path = folder + "KINWEFT.EXE";
  platform::DosFileSystem dos{folder, folder};
  platform::Screen screenModel;
  test::ScriptedKeyboard keyboard;
  test::RecordingSpeaker speaker;
  screen::Ui ui{screenModel, keyboard, speaker};
  const settings::ProgramFile program{dos, {}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bench* const bench = new Bench;
  const std::string& folder = bench->folder;
  const std::string& path = bench->path;
  screen::Ui& ui = bench->ui;
  const settings::ProgramFile& program = bench->program;
  const unsigned char choice = test::TakeByte(data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  test::WriteFuzzFile(path, before);
  while (bench->keyboard.Remaining() < 4) bench->keyboard.Type("x");

  settings::Settings loaded;
  settings::LoadConfig(program, ui, loaded);
  const std::string after = test::ReadFuzzFile(path);
  const bool hadRecord = size >= 64 && before.compare(size - 64 + 13, 6, "CONFIG") == 0;
  if (hadRecord) {
    if (after != before) KW_BROKEN();
  } else if (after != before + settings::DefaultConfigRecord() || !Same(loaded, settings::Settings{})) {
    KW_BROKEN();
  }
  // Nothing else is left in the folder.
  if (Entries(folder) != 1) KW_BROKEN();

  settings::Settings chosen;
  chosen.conversion.dateForm = *text::DateFormNumbered(choice % 3);
  chosen.conversion.sourceOption = (choice & 4) != 0 ? text::SourceOption::kIncluded : text::SourceOption::kExcluded;
  chosen.monitorType = (choice & 8) != 0 ? screen::MonitorType::kMonochrome : screen::MonitorType::kColour;
  std::int16_t result = 0;
  settings::SaveConfig(program, chosen, result);
  if (result != 1) KW_BROKEN();
  // The record's first 34 bytes are the settings' text; nothing else changed.
  std::string expected = after;
  expected.replace(after.size() - 64, 34,
                   settings::ConfigRecordText(chosen));
  if (test::ReadFuzzFile(path) != expected) KW_BROKEN();
  settings::Settings reloaded;
  settings::LoadConfig(program, ui, reloaded);
  if (!Same(reloaded, chosen)) KW_BROKEN();
  return 0;
}
