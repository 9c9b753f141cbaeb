// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Family linking: the due entries among the slots 10 behind the newest get
// their principal's names and the names of the parents or the spouse from the
// neighbouring slots, and go to the output writer.
#include <string>
#include <string_view>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "input/entry_table.h"

namespace kw::input {

// Given names and surname, trailing spaces removed, joined by one space, with
// leading spaces removed from the whole.
std::string FullName(const EntryRecord& record);

// Splits a GEDCOM NAME value such as "John /Smith/". A value without any "/"
// is all given names (trailing spaces removed) with an empty surname. The
// results are parts of `value`.
void SplitGedcomName(std::string_view value, std::string_view& givenNames, std::string_view& surname);

// Writes the due entries among the slot 10 behind `currentSlot` and the two
// after it. The entries go to sink.Write as views of the slots.
void LinkAndWriteEntries(ConversionContext& context, int currentSlot, EntrySink& sink);

}  // namespace kw::input
