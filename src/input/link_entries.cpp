// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/link_entries.h"

#include <cstring>

#include "text/fields.h"
#include "text/fixed_text.h"

namespace kw::input {

namespace {

// The longest full name: 30 characters, a space, 30 characters.
constexpr std::size_t kLongestFullName = 61;

// FullName as a view: of `buffer` when the names are joined, otherwise of
// the record itself.
std::string_view FullNameView(const EntryRecord& record, char (&buffer)[kLongestFullName]) {
  const std::string_view first = text::TrimLeft(record.firstName.Trimmed());
  const std::string_view last = record.surname.Trimmed();
  // Only the space and the surname are left, and the leading spaces of the
  // whole go.
  if (first.empty()) return text::TrimLeft(last);
  text::CopyShort(buffer, first.data(), first.size());
  buffer[first.size()] = ' ';
  text::CopyShort(buffer + first.size() + 1, last.data(), last.size());
  return std::string_view(buffer, first.size() + 1 + last.size());
}

bool IsSpouseRelation(const EntryRecord& record) {
  return record.relation == kRelationHusband || record.relation == kRelationWife;
}

void LinkAndWrite(ConversionContext& context, int due, EntrySink& sink) {
  EntryTable& table = context.entries;
  EntryRecord& d = table.Slot(due);
  char fatherName[kLongestFullName];
  char motherName[kLongestFullName];
  char spouseName[kLongestFullName];

  EntryFields v;
  v.eventType = d.eventType.View();
  v.date = d.date.Trimmed();
  v.place = d.place.Trimmed();
  v.relative = d.relative.Trimmed();
  v.source = d.source.Trimmed();

  const EntryRecord* principal = &d;
  if (d.relation == kRelationChild) {
    int k = due;
    for (int i = 0; i < 2; ++i) {
      k = EntryTable::NextSlot(k);
      const EntryRecord& parent = table.Slot(k);
      if (parent.familyNo != d.familyNo) continue;
      if (parent.relation == kRelationHusband) {
        v.father = FullNameView(parent, fatherName);
      } else if (parent.relation == kRelationWife) {
        v.mother = FullNameView(parent, motherName);
      }
    }
  } else if (d.familyNo != 0) {
    const EntryRecord& before = table.Slot(EntryTable::PreviousSlot(due));
    const EntryRecord& after = table.Slot(EntryTable::NextSlot(due));
    if (before.familyNo == d.familyNo) {
      // The marriage sits on the second of the two: the entry goes under the
      // first.
      principal = &before;
      if (IsSpouseRelation(before)) v.spouse = FullNameView(d, spouseName);
    } else if (after.familyNo == d.familyNo) {
      if (IsSpouseRelation(after)) v.spouse = FullNameView(after, spouseName);
    }
  }
  v.firstName = principal->firstName.Trimmed();
  v.surname = principal->surname.Trimmed();
  v.sex = principal->sex.View();

  sink.Write(v);

  d.outputMark.Blank();
  d.relation.Blank();
}

}  // namespace

std::string FullName(const EntryRecord& record) {
  char buffer[kLongestFullName];
  return std::string(FullNameView(record, buffer));
}

void SplitGedcomName(std::string_view value, std::string_view& givenNames, std::string_view& surname) {
  givenNames = {};
  surname = {};
  if (text::TrimRight(value).empty()) return;
  const std::size_t p = value.find('/');
  if (p == std::string_view::npos) {
    // A name without slashes is all given names.
    givenNames = text::TrimRight(value);
    return;
  }
  givenNames = text::TrimRight(value.substr(0, p));
  const std::string_view rest = value.substr(p + 1);
  const std::size_t q = rest.find('/');
  if (q != std::string_view::npos && q > 0) surname = rest.substr(0, q);
}

void LinkAndWriteDue(ConversionContext& context, int slot, EntrySink& sink) { LinkAndWrite(context, slot, sink); }

}  // namespace kw::input
