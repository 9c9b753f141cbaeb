// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// An arbitrary program file read for its settings record: the settings
// come out in their ranges; a file with a record is left as it was, one
// without gets the default record appended (and the defaults). The
// settings saved then come back on the next start, and the save changes
// nothing but the record's text (in a record the program wrote, its three
// digits).
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned char choice = test::TakeByte(data, size);
  const std::string folder = test::FuzzScratch() + "config";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/KINWEFT.EXE";
  const std::string before(reinterpret_cast<const char*>(data), size);
  test::WriteFuzzFile(path, before);

  platform::DosFileSystem dos(folder, folder);
  platform::Screen screenModel;
  test::ScriptedKeyboard keyboard;
  test::RecordingSpeaker speaker;
  screen::Ui ui(screenModel, keyboard, speaker);
  keyboard.Type("xxxx");  // the key after "Old:" and "New:"
  const settings::ProgramFile program{dos, {}};

  settings::Settings loaded;
  settings::LoadConfig(program, ui, loaded);
  const std::string after = test::ReadWholeFile(path);
  const bool hadRecord = size >= 64 && before.compare(size - 64 + 13, 6, "CONFIG") == 0;
  if (hadRecord) {
    if (after != before) KW_BROKEN();
  } else if (after != before + settings::DefaultConfigRecord() || !Same(loaded, settings::Settings{})) {
    KW_BROKEN();
  }
  // Nothing else is left in the folder.
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.exists() ? 1 : 0;
  if (entries != 1) KW_BROKEN();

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
  if (test::ReadWholeFile(path) != expected) KW_BROKEN();
  settings::Settings reloaded;
  settings::LoadConfig(program, ui, reloaded);
  if (!Same(reloaded, chosen)) KW_BROKEN();
  return 0;
}
