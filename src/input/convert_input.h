// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// One input file of a conversion run: open it, read its first line, show what
// is being converted, and hand it to the GEDCOM reader (a first line beginning
// "0 HEAD") or to the IGI text report reader (anything else).
#include <string>

#include "input/conversion.h"

namespace kw::input {

class EntrySink;

// Converts the file `inputPath + fileName` (joined as they stand) through
// context.files, opened once, handing its entries to `sink` (in a
// conversion run, the output writer, which counts them).
//
// - Shows context.display.BeginFile(gedcom, displayName) and tells the sink
//   BeginInput (the file's character set, its display name) unless the file
//   is passed over (an empty file, or one shorter than 150 bytes whose only
//   line has no line end); then the entries, then the sink's EndInput.
// - The bytes read go to context.display.ShowBytesRead as the file is
//   fetched, the reference warning and the source rejection to
//   WarnSingleReference / RejectSource; the run goes on after them.
// - With context.settings.writeGedList, a GEDCOM file rewrites
//   context.gedListName.
// - Failures (a file that cannot be opened or read, a full disk) throw
//   RunError; the input file and GEDLIST.LOG are closed on the way out.
void ConvertInputFile(ConversionContext& context, const std::string& inputPath, const std::string& fileName,
                      EntrySink& sink);

// The name shown for the file: the first 8 characters of `fileName` with
// trailing spaces removed, then the rest of the name from its 9th character.
std::string DisplayName(const std::string& fileName);

}  // namespace kw::input
