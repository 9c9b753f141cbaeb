// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The entry record and the 20-slot working table of the GEDCOM reader. Every
// text field has a fixed width (text::FixedText).
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "text/fixed_text.h"

namespace kw::input {

using text::FixedText;

// Event codes and relations as they are stored.
inline constexpr std::string_view kRelationHusband = "HUSB";
inline constexpr std::string_view kRelationWife = "WIFE";
inline constexpr std::string_view kRelationChild = "CHIL";
inline constexpr std::string_view kOutputDue = "X";

// One individual of the GEDCOM file while its family is read.
struct EntryRecord {
  FixedText<3> eventType;   // "Bir", "Chr", "Mar", "Mis", "Adt", "Wil", "Dth", "Cen"
  // Family last linked by a spouse-of or child-of reference, rounded to a
  // whole number. Held as a double like individualNo: family numbers above
  // 32767 (family 40000) link like small ones, and numbers of 2^63 and above
  // stay as far apart as their doubles are.
  double familyNo = 0;
  double individualNo = 0;  // number taken from the individual's cross-reference
  FixedText<4> relation;    // "HUSB", "WIFE", "CHIL" or 4 spaces
  FixedText<1> outputMark;  // "X" when an event has been read: the entry is due
  FixedText<30> firstName;  // given names
  FixedText<30> surname;
  FixedText<1> sex;         // as it stands in the file ("M", "F")
  FixedText<11> date;       // as written in the file
  FixedText<100> place;     // as written in the file
  FixedText<20> relative;   // nothing in GEDCOM input fills it
  FixedText<60> source;     // source or note text

  // Every text field to spaces, the numbers to 0: one copy of a blank
  // record, not a fill per field.
  void Blank();
  bool IsDue() const { return outputMark.View()[0] == kOutputDue[0]; }
};

static_assert(std::is_trivially_copyable_v<EntryRecord>);

// The blank record that every new individual starts from.
inline const EntryRecord kBlankEntryRecord{};

inline void EntryRecord::Blank() {
  // Thirty-two bytes at a time (one move where the processor has them, two
  // of sixteen otherwise): left to itself the compiler copies the record
  // with a string instruction, whose start-up costs more than the copy.
  constexpr std::size_t kWhole = sizeof(EntryRecord) / 32 * 32;
  auto* to = reinterpret_cast<unsigned char*>(this);
  const auto* from = reinterpret_cast<const unsigned char*>(&kBlankEntryRecord);
#if defined(__GNUC__) && !defined(__clang__)
  // (GCC keeps the pieces apart only as values of a vector type; one of
  // alignment 1, since the record's pieces lie anywhere. Clang takes no
  // lower alignment for a vector type, so it copies them as bytes.)
  using Piece = char __attribute__((vector_size(32), aligned(1), may_alias));
#pragma GCC unroll 16
  for (std::size_t i = 0; i < kWhole; i += 32)
    *reinterpret_cast<Piece*>(to + i) = *reinterpret_cast<const Piece*>(from + i);
#else
  for (std::size_t i = 0; i < kWhole; i += 32) std::memcpy(to + i, from + i, 32);
#endif
  if constexpr (kWhole < sizeof(EntryRecord)) std::memcpy(to + kWhole, from + kWhole, sizeof(EntryRecord) - kWhole);
}

// The 20 slots, numbered 1 to 20 and used as a ring.
struct EntryTable {
  static constexpr int kSlots = 20;

  // The slot after k: k mod 20 + 1 (the slot after 20 is 1; after 0, the
  // slot of no individual yet, 1).
  static constexpr int NextSlot(int k) { return k >= kSlots ? 1 : k + 1; }
  // The slot before k: (k + 18) mod 20 + 1 (the slot before 1 is 20).
  static constexpr int PreviousSlot(int k) { return (k + kSlots - 2) % kSlots + 1; }

  // Slot k, 1 to 20.
  EntryRecord& Slot(int k) { return slots[static_cast<std::size_t>(k - 1)]; }
  const EntryRecord& Slot(int k) const { return slots[static_cast<std::size_t>(k - 1)]; }

  void BlankAll() {
    for (EntryRecord& r : slots) r.Blank();
  }

  std::array<EntryRecord, kSlots> slots{};
};

}  // namespace kw::input
