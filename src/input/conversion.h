// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The conversion engine's context: what one conversion run reads with, and
// the one narrow interface through which the engine shows anything. The
// engine (readers, linking, the output writers) never touches the
// terminal: the screen program implements ConversionDisplay with the
// conversion window's texts and boxes, the batch converter on stderr.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/conversion_settings.h"
#include "platform/file.h"

namespace kw::input {

struct EntryTable;  // the 20-slot working table of the GEDCOM reader

class ConversionDisplay {
 public:
  virtual ~ConversionDisplay() = default;
  // An input file is about to be converted ("Converting GEDCOM" when `gedcom`,
  // otherwise "Converting ASCII Text"; "file " and the display name).
  virtual void BeginFile(bool gedcom, const std::string& displayName) = 0;
  // The bytes of the current input file read so far; told once for every
  // part of the file the line reader fetches (up to 128 KiB at a time), not per
  // line.
  virtual void ShowBytesRead(std::int64_t bytesRead) = 0;
  // The running count of records written ("Writing record :" and the count),
  // told by the output writer after every 256th record, and with the full
  // count at the end of every input file and before every warning or
  // rejection, so that the last count of each file is always shown.
  virtual void ShowRecordCount(std::int32_t recordCount) = 0;
  // "Tag No. r is only referenced once in the GEDCOM file. Results may be
  // inaccurate"; the screen program waits for a key before going on.
  // `lineNumber` is the input's line that made the reference (lines counted
  // from 1, blank lines not counted), for the batch converter's messages.
  virtual void WarnSingleReference(double tagNo, std::int64_t lineNumber) = 0;
  // "Source of this GEDCOM File appears not to be the IGI"; the rest of the
  // file is skipped after the user has seen it.
  // `lineNumber` as for WarnSingleReference: the line that showed it.
  virtual void RejectSource(std::int64_t lineNumber) = 0;
  // At the end of an input whose values were decoded for the output (the
  // forms for modern readers): the bytes that did not decode, written as
  // U+FFFD, and the characters the output's code page lacks, written as "?".
  // Told only when either is not 0.
  virtual void WarnUndecoded(std::uint64_t undecodedBytes, std::uint64_t unmappedCharacters) = 0;
  // A GEDCOM file whose "1 CHAR" line (line `lineNumber`) names a character
  // set not known here, in a run that decodes the inputs (the forms for
  // modern readers): its values are decoded as ANSEL. Told once per file.
  // The screen shows nothing of it.
  virtual void WarnUnknownCharset(std::string_view name, std::int64_t lineNumber) {
    (void)name;
    (void)lineNumber;
  }
};

// A display that shows nothing (tests, quiet runs).
class SilentDisplay : public ConversionDisplay {
 public:
  void BeginFile(bool, const std::string&) override {}
  void ShowBytesRead(std::int64_t) override {}
  void ShowRecordCount(std::int32_t) override {}
  void WarnSingleReference(double, std::int64_t) override {}
  void RejectSource(std::int64_t) override {}
  void WarnUndecoded(std::uint64_t, std::uint64_t) override {}
};

// The line reader's window of a run (ConversionContext::inputWindow).
inline constexpr std::size_t kDefaultInputWindow = 128 * 1024;

// What the readers of one run work with; they take it by reference. The
// settings are the caller's (held once, for the session or the command
// line); the entry table is the engine's work table.
struct ConversionContext {
  platform::FileSystem& files;  // input files, GEDLIST.LOG
  ConversionDisplay& display;
  EntryTable& entries;
  const text::ConversionSettings& settings;
  std::string gedListName = "GEDLIST.LOG";  // where the listing goes
  // How much of an input file the line reader holds at once (at least
  // three 150-byte blocks). Tests make it small, so that short inputs cross
  // many windows; it changes no line.
  std::size_t inputWindow = kDefaultInputWindow;
  // Where the run has a thread that reads the input ahead (the writer's),
  // its ring; none otherwise.
  platform::ReadAhead* readAhead = nullptr;
};

}  // namespace kw::input
