// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/config_record.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/file.h"
#include "platform/replacing_file.h"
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

void TakeIfInRange(std::int16_t& setting, char stored, int low, int high) {
  const int v = DigitValue(stored);
  if (v >= low && v <= high) setting = static_cast<std::int16_t>(v);
}

char Digit(std::int16_t value) {
  if (value < 0 || value > 9) throw RunError(errcode::kIllegalFunctionCall, "a setting is not one digit");
  return static_cast<char>('0' + value);
}

// A length as the record messages print a number: a blank for the sign, the
// digits, a blank.
std::string PrintedNumber(std::uint64_t n) { return " " + std::to_string(n) + " "; }

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool Readable(const std::string& hostPath) {
  try {
    platform::File::Open(hostPath, platform::File::Mode::kRead);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace

std::string ConfigRecordText(std::int16_t dateForm, std::int16_t sourceOption, std::int16_t monitorType) {
  std::string text = "             CONFIG:";
  text += Digit(dateForm);
  text += Digit(sourceOption);
  text += Digit(monitorType);
  text += "0000000000 ";
  return text;
}

std::string DefaultConfigRecord() {
  std::string record = ConfigRecordText(0, 4, 6);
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
  if (std::string host = program.files.FindFileBySpelling(kProgramFileName); !host.empty()) return host;
  const std::string& own = program.runningProgram;
  if (own.empty()) return {};
  const auto slash = own.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : own.substr(0, slash));
  if (!SameDirectory(folder, program.files.HostCwd()) || !Readable(own)) return {};
  return own;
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

void LoadConfig(const ProgramFile& program, screen::Ui& ui, ConfigSettings settings) {
  const std::string host = LocateProgramFile(program);
  if (host.empty()) return;
  std::string text = ReadRecordText(host);
  if (!HasSignature(text)) {
    AppendDefaultConfig(host, ui);
    text = ReadRecordText(host);
    if (!HasSignature(text)) throw RunError(errcode::kFileReadError, host + ": the settings record was not written");
  }
  TakeIfInRange(settings.dateForm, text[kDigitsAt], 0, 2);
  auto source = input::StoredValue(settings.sourceOption);
  TakeIfInRange(source, text[kDigitsAt + 1], 4, 5);
  settings.sourceOption = *input::SourceOptionFromStored(source);
  auto monitor = static_cast<std::int16_t>(settings.monitorType);
  TakeIfInRange(monitor, text[kDigitsAt + 2], 6, 7);
  settings.monitorType = static_cast<screen::MonitorType>(monitor);
}

void SaveConfig(const ProgramFile& program, const ConfigSettings& settings, std::int16_t& result) {
  const std::string host = LocateProgramFile(program);
  if (host.empty()) {
    result = 0;
    return;
  }
  const std::string text = ConfigRecordText(settings.dateForm, input::StoredValue(settings.sourceOption), static_cast<std::int16_t>(settings.monitorType));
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

}  // namespace kw::settings
