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

// Links and writes the entry of `slot`, which is due.
void LinkAndWriteDue(ConversionContext& context, int slot, EntrySink& sink);

// Writes the due entries among the slot 10 behind `currentSlot` and the two
// after it. The entries go to sink.Write as views of the slots. (Inline: it
// is asked for every individual, and mostly finds none due.)
inline void LinkAndWriteEntries(ConversionContext& context, int currentSlot, EntrySink& sink) {
  int slot = currentSlot <= 10 ? currentSlot + 10 : currentSlot - 10;  // (currentSlot + 9) mod 20 + 1
  for (int i = 0; i < 3; ++i) {
    if (context.entries.Slot(slot).IsDue()) LinkAndWriteDue(context, slot, sink);
    slot = EntryTable::NextSlot(slot);
  }
}

}  // namespace kw::input
