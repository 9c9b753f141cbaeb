// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The three settings kept in a 64-byte record at the end of the program's own
// executable, "KINWEFT.EXE" in the current directory, or, where there is none,
// in a file of the user's own that holds the record alone:
//
//   offset  0  13 spaces
//          13  "CONFIG:"
//          20  dateForm, sourceOption, monitorType, one decimal digit each
//          23  "0000000000" and a space
//          34  30 NUL bytes
//
// Only the first 34 bytes of a program file's record are ever read or
// rewritten. Neither file is ever written in place: a complete copy with the
// change is renamed over it (platform/replacing_file.h), so a half-written
// program is never left behind. Every failure to read or write the program
// file, or to write the user's file, is a RunError for the error trap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_fs.h"
#include "screen/colours.h"
#include "text/conversion_settings.h"

namespace kw::settings {

inline constexpr std::size_t kConfigRecordSize = 64;
inline constexpr std::size_t kConfigTextSize = 34;  // the part that is read and rewritten
inline constexpr const char* kProgramFileName = "KINWEFT.EXE";

// The settings the record keeps, as the program holds them for a session:
// the date form and the source option inside the conversion settings (a run
// adds its output form and modes), and the monitor kind. Defaults: date form
// 0, source excluded, colour. The record stores them as the digits 0-2, 4
// (exclude the source) or 5 (include it), and 6 (colour) or 7 (monochrome);
// those digits are known here only.
struct Settings {
  text::ConversionSettings conversion;
  screen::MonitorType monitorType = screen::MonitorType::kColour;
};

// Where the record is kept: "KINWEFT.EXE" in the current directory of the
// DOS view; when there is none, the user's settings file. The running
// program never stands for KINWEFT.EXE, and a KINWEFT.EXE that is a
// symbolic link of another user's is not written through: it counts as
// none.
struct ProgramFile {
  platform::DosFileSystem& files;
  std::string userSettings;  // host path of the user's settings file; empty: none
};

// The 34 bytes written on save: "             CONFIG:" with the three digits
// and "0000000000 ".
std::string ConfigRecordText(const Settings& settings);
// The whole default record: the text for 0, 4, 6 and 30 NUL bytes.
std::string DefaultConfigRecord();

// True when a file of that DOS name can be opened for reading; false on any
// failure and for an empty name. The name is cut to 79 characters.
bool FileExists(platform::DosFileSystem& files, const std::string& name);

// The host path of the program file, or an empty text when there is none.
std::string LocateProgramFile(const ProgramFile& program);

// Reads the settings from the record. A program file without a record first
// gets the default one appended (AppendDefaultConfig), then it is read. No
// program file: the user's settings file is read when there is one with a
// record; otherwise the settings stay as they are, silently, and nothing is
// written. A stored digit outside its setting's range (or not a digit where
// 0 is out of range) leaves that setting as it was; the record itself is
// not rewritten.
void LoadConfig(const ProgramFile& program, screen::Ui& ui, Settings& settings);

// Appends the default record to the file at `hostPath`, printing "Old:" and
// "New:" with the lengths before and after on row 23 from column 6 in white
// on green, then waits for a key.
void AppendDefaultConfig(const std::string& hostPath, screen::Ui& ui);

// Rewrites the record's first 34 bytes from the settings. `result` is 1 when
// it was written, 0 when there is neither a program file nor a user's
// settings file to be had. A program file whose last 64 bytes are not a
// record gets a whole record with the settings appended instead, so that
// none of the program's own bytes are overwritten. The user's settings file
// is made (with its folders, which only the user may enter) or replaced
// whole: the 64-byte record alone.
void SaveConfig(const ProgramFile& program, const Settings& settings, std::int16_t& result);

// Removes the temporary copies of the program file and the user's settings
// file that an earlier run left (ended while U wrote them). Never throws.
void RemoveStaleCopies(const ProgramFile& program);

}  // namespace kw::settings
