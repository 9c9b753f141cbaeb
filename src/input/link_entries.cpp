#include "input/link_entries.h"

#include "text/fields.h"

namespace kw::input {

namespace {

// FullName into an existing string, keeping its storage.
void AssignFullName(std::string& out, const EntryRecord& record) {
  const std::string_view first = text::TrimLeft(record.firstName.Trimmed());
  const std::string_view last = record.surname.Trimmed();
  out.clear();
  if (!first.empty()) {
    out.append(first);
    out += ' ';
    out.append(last);
  } else {
    // Only the space and the surname are left, and the leading spaces of the
    // whole go.
    out.append(text::TrimLeft(last));
  }
}

// Replaces the text of `out`, keeping its storage.
void Set(std::string& out, std::string_view value) {
  out.clear();
  out.append(value.data(), value.size());
}

bool IsSpouseRelation(const EntryRecord& record) {
  return record.relation == kRelationHusband || record.relation == kRelationWife;
}

void LinkAndWrite(output::ConversionContext& context, int due, EntrySink& sink, output::EntryValues& v) {
  EntryTable& table = context.entries;
  EntryRecord& d = table.Slot(due);

  Set(v.eventType, d.eventType.View());
  Set(v.date, d.date.Trimmed());
  Set(v.place, d.place.Trimmed());
  Set(v.relative, d.relative.Trimmed());
  Set(v.source, d.source.Trimmed());
  v.father.clear();
  v.mother.clear();
  v.spouse.clear();

  const EntryRecord* principal = &d;
  if (d.relation == kRelationChild) {
    int k = due;
    for (int i = 0; i < 2; ++i) {
      k = EntryTable::NextSlot(k);
      const EntryRecord& parent = table.Slot(k);
      if (parent.familyNo != d.familyNo) continue;
      if (parent.relation == kRelationHusband) {
        AssignFullName(v.father, parent);
      } else if (parent.relation == kRelationWife) {
        AssignFullName(v.mother, parent);
      }
    }
  } else if (d.familyNo != 0) {
    const EntryRecord& before = table.Slot(EntryTable::PreviousSlot(due));
    const EntryRecord& after = table.Slot(EntryTable::NextSlot(due));
    if (before.familyNo == d.familyNo) {
      // The marriage sits on the second of the two: the entry goes under the
      // first.
      principal = &before;
      if (IsSpouseRelation(before)) AssignFullName(v.spouse, d);
    } else if (after.familyNo == d.familyNo) {
      if (IsSpouseRelation(after)) AssignFullName(v.spouse, after);
    }
  }
  Set(v.firstName, principal->firstName.Trimmed());
  Set(v.surname, principal->surname.Trimmed());
  Set(v.sex, principal->sex.View());

  sink.Write(context, v);
  context.display.ShowRecordCount(context.recordCount);

  d.outputMark.Blank();
  d.relation.Blank();
}

}  // namespace

std::string FullName(const EntryRecord& record) {
  std::string name;
  AssignFullName(name, record);
  return name;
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

void LinkAndWriteEntries(output::ConversionContext& context, int currentSlot, EntrySink& sink,
                         output::EntryValues& scratch) {
  int slot = (currentSlot + 9) % EntryTable::kSlots + 1;
  for (int i = 0; i < 3; ++i) {
    if (context.entries.Slot(slot).IsDue()) LinkAndWrite(context, slot, sink, scratch);
    slot = EntryTable::NextSlot(slot);
  }
}

}  // namespace kw::input
