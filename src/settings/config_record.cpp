// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/config_record.h"

#include <string_view>

#include "platform/file.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "screen/primitives.h"
#include "screen/prompts.h"
#include "text/run_error.h"

namespace kw::settings {

namespace {

constexpr std::string_view kSignature = "CONFIG";
constexpr std::size_t kSignatureAt = 13;
constexpr std::size_t kDigitsAt = 20;

bool HasSignature(std::string_view text) {
  return text.size() >= kSignatureAt + kSignature.size() && text.substr(kSignatureAt, kSignature.size()) == kSignature;
}

// The 34 bytes at (length - 64), or spaces when the file is shorter than a
// record.
std::string ReadRecordText(const std::string& hostPath) {
  platform::File f = platform::File::Open(hostPath, platform::File::Mode::kRead);
  std::string text(kConfigTextSize, ' ');
  const std::uint64_t length = f.Length();
  if (length >= kConfigRecordSize) {
    f.Seek(length - kConfigRecordSize);
    const std::size_t got = f.Read(text.data(), text.size());
    text.resize(got);
    text.resize(kConfigTextSize, ' ');
  }
  f.Close();
  return text;
}

// The value of a stored digit: a non-digit counts 0.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The record's digits of each setting.
constexpr char kSourceExcluded = '4', kSourceIncluded = '5';
constexpr char kColour = '6', kMonochrome = '7';

char DateFormDigit(text::DateForm form) { return static_cast<char>('0' + text::NumberOf(form)); }
char SourceDigit(text::SourceOption option) {
  return option == text::SourceOption::kIncluded ? kSourceIncluded : kSourceExcluded;
}
char MonitorDigit(screen::MonitorType monitor) {
  return monitor == screen::MonitorType::kMonochrome ? kMonochrome : kColour;
}

// Each setting from its stored digit; a digit of no value of the setting
// leaves it as it was.
void TakeStoredDigits(Settings& settings, std::string_view digits) {
  if (const auto form = text::DateFormNumbered(DigitValue(digits[0]))) settings.conversion.dateForm = *form;
  if (digits[1] == kSourceExcluded) settings.conversion.sourceOption = text::SourceOption::kExcluded;
  if (digits[1] == kSourceIncluded) settings.conversion.sourceOption = text::SourceOption::kIncluded;
  if (digits[2] == kColour) settings.monitorType = screen::MonitorType::kColour;
  if (digits[2] == kMonochrome) settings.monitorType = screen::MonitorType::kMonochrome;
}

// A length as the record messages print a number: a blank for the sign, the
// digits, a blank.
std::string PrintedNumber(std::uint64_t n) { return " " + std::to_string(n) + " "; }

// The 34 bytes of the user's settings file's record, or an empty text when
// the file is not there, cannot be read or holds no record.
std::string ReadUserRecord(const std::string& hostPath) {
  try {
    std::string text = ReadRecordText(hostPath);
    return HasSignature(text) ? text : std::string();
  } catch (const RunError&) {
    return {};
  }
}

}  // namespace

std::string ConfigRecordText(const Settings& settings) {
  std::string text = "             CONFIG:";
  text += DateFormDigit(settings.conversion.dateForm);
  text += SourceDigit(settings.conversion.sourceOption);
  text += MonitorDigit(settings.monitorType);
  text += "0000000000 ";
  return text;
}

std::string DefaultConfigRecord() {
  std::string record = ConfigRecordText(Settings{});
  record.resize(kConfigRecordSize, '\0');
  return record;
}

bool FileExists(platform::DosFileSystem& files, const std::string& name) {
  if (name.empty()) return false;
  try {
    files.Open(name.substr(0, 79), platform::File::Mode::kRead);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

std::string LocateProgramFile(const ProgramFile& program) {
  // Found by its spellings: the folder is not read before the title is up.
  std::string host = program.files.FindFileBySpelling(kProgramFileName);
  // A symbolic link of another user's is not written through (the
  // kernel's protected_symlinks rule, in any folder).
  if (!host.empty() && platform::IsOthersSymbolicLink(host)) return {};
  return host;
}

void AppendDefaultConfig(const std::string& hostPath, screen::Ui& ui) {
  platform::ReplacingFile file(hostPath, {}, platform::ReplacingFile::TargetKind::kExistingFile);
  const std::uint64_t oldLength = file.OriginalLength();
  screen::SetColour(ui, screen::ColourRole::kValue);
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  const std::string old = "Old:" + PrintedNumber(oldLength);
  screen::PutText(ui, old, 23, 6, colour);
  const std::string record = DefaultConfigRecord();
  file.CopyOriginal(0, oldLength);
  file.Write(record.data(), record.size());
  file.Commit();
  screen::PutText(ui, "New:" + PrintedNumber(oldLength + record.size()), 23, 6 + static_cast<int>(old.size()), colour);
  screen::WaitForKey(ui);
}

void LoadConfig(const ProgramFile& program, screen::Ui& ui, Settings& settings) {
  const std::string host = LocateProgramFile(program);
  if (host.empty()) {
    if (program.userSettings.empty()) return;
    const std::string text = ReadUserRecord(program.userSettings);
    if (!text.empty()) TakeStoredDigits(settings, std::string_view(text).substr(kDigitsAt, 3));
    return;
  }
  std::string text = ReadRecordText(host);
  if (!HasSignature(text)) {
    AppendDefaultConfig(host, ui);
    text = ReadRecordText(host);
    if (!HasSignature(text)) throw RunError(errcode::kFileReadError, host + ": the settings record was not written");
  }
  TakeStoredDigits(settings, std::string_view(text).substr(kDigitsAt, 3));
}

void SaveConfig(const ProgramFile& program, const Settings& settings, std::int16_t& result) {
  const std::string host = LocateProgramFile(program);
  const std::string text = ConfigRecordText(settings);
  if (host.empty()) {
    result = 0;
    if (program.userSettings.empty()) return;
    platform::MakePrivateFoldersFor(program.userSettings);
    platform::ReplacingFile file(program.userSettings);
    std::string record = text;
    record.resize(kConfigRecordSize, '\0');
    file.Write(record.data(), record.size());
    file.Commit();
    result = 1;
    return;
  }
  platform::ReplacingFile file(host, {}, platform::ReplacingFile::TargetKind::kExistingFile);
  const std::uint64_t length = file.OriginalLength();
  if (HasSignature(ReadRecordText(file.TargetPath()))) {
    file.CopyOriginal(0, length - kConfigRecordSize);
    file.Write(text.data(), text.size());
    file.CopyOriginal(length - kConfigRecordSize + text.size(), kConfigRecordSize - text.size());
  } else {
    // No record where one belongs (the file changed since the start):
    // append a whole one rather than overwrite the program's last bytes.
    std::string record = text;
    record.resize(kConfigRecordSize, '\0');
    file.CopyOriginal(0, length);
    file.Write(record.data(), record.size());
  }
  file.Commit();
  result = 1;
}

void RemoveStaleCopies(const ProgramFile& program) {
  if (const std::string host = LocateProgramFile(program); !host.empty()) {
    // The program file's folder is mostly the one the file list has just
    // read: its names are looked at again, not read again.
    const std::string folder = program.files.HostCwd();
    if (const platform::DosListing* listed = program.files.LastListingOf(folder); listed != nullptr) {
      platform::RemoveStaleTemporaries(host, folder, listed->HiddenNames());
    } else {
      platform::RemoveStaleTemporaries(host);
    }
  }
  if (!program.userSettings.empty()) platform::RemoveStaleTemporaries(program.userSettings);
}

}  // namespace kw::settings
