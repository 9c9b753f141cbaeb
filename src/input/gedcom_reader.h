// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The GEDCOM reader: every individual of a GEDCOM file saved from the IGI
// takes a slot of the entry table; family records set the relation of the
// individuals they name; due entries are linked and written as the window of
// 20 slots moves on. Optionally lists the table to GEDLIST.LOG.
#include <cstdint>
#include <string_view>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "input/entry_table.h"
#include "input/line_reader.h"
#include "text/charset.h"

namespace kw::input {

// The number inside a cross-reference such as "@I123@": read from its third
// character, leading spaces skipped, an optional sign, digits and one decimal
// point, taken together to the nearest double; 0 when there is none.
double CrossReferenceNumber(std::string_view xref);

// A number rounded to the nearest whole number (halves to even), held in
// 64 bits (out-of-range values are clamped).
std::int64_t RoundToWhole(double value);

// The event code of an event tag ("BIRT" -> "Bir"), or empty for any other tag.
std::string_view EventCode(std::string_view tag);

// The character set a GEDCOM file names in its head ("1 CHAR"; ANSEL when it
// names none, UTF-8 after a byte-order mark), from the start of the file as
// `input` holds it once the first line has been read: its first 16 KiB (or
// the whole window, when a test makes it smaller), in which the head, a few
// hundred bytes, lies. The file is not read again.
text::GedcomHeadSet GedcomHeadCharset(const LineInput& input);

// Reads the rest of a GEDCOM file whose first line ("0 HEAD") has been read.
void ReadGedcomFile(ConversionContext& context, LineInput& input, EntrySink& sink);

}  // namespace kw::input
