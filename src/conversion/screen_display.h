// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The conversion window's side of a run: what the engine tells its display
// is written inside the message window ("Converting file(s)") and, for the
// two GEDCOM warnings, in the error box with a key wait.
#include <cstdint>
#include <string>

#include "input/conversion.h"
#include "screen/ui.h"

namespace kw::conversion {

class ScreenDisplay : public input::ConversionDisplay {
 public:
  explicit ScreenDisplay(screen::Ui& ui) : ui_(ui) {}

  // Row 14 "Converting GEDCOM" or "Converting ASCII Text", row 15 "file "
  // and the name, row 17 "Writing record :"; the count follows at column 44.
  void BeginFile(bool gedcom, const std::string& displayName) override;
  void ShowBytesRead(std::int64_t bytesRead) override;
  // The count goes into the screen model each time the writer tells it
  // (every few hundred records and at the end of each file); the terminal is
  // repainted from it at most about 30 times a second.
  void ShowRecordCount(std::int32_t recordCount) override;
  // The screen names no line: the box stands over the file being converted.
  void WarnSingleReference(double tagNo, std::int64_t lineNumber) override;
  void RejectSource(std::int64_t lineNumber) override;
  // Nothing is shown: the screens stay as they are with the forms for
  // modern readers too; the file has U+FFFD (or "?") where it could not
  // decode a byte.
  void WarnUndecoded(std::uint64_t, std::uint64_t) override {}

 private:
  screen::Ui& ui_;
};

}  // namespace kw::conversion
