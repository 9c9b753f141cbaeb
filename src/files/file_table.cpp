// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "files/file_table.h"

#include <algorithm>
#include <array>
#include <vector>
#include <string_view>

#include "screen/primitives.h"

namespace kw::files {

namespace {

// Sorts the file table and keeps its tags in step with taggedCount. Sorting works on row numbers
// and name keys first and moves the rows once at the end. Tagging takes its direction from the row
// under the cursor, changes the rows and then redraws just the tag column. Row counts pass through
// ClampRows, which keeps the loops inside the table.
constexpr std::string_view kRefusedTypes = "EXE\\COM\\DBF\\WK1\\OBJ\\WK3";

// The sort key of a name: its text from character keyPosition (from 1) on.
std::string_view SortKey(const std::string& name, int keyPosition) {
  const std::size_t from = static_cast<std::size_t>(std::max(keyPosition, 1) - 1);
  // A name that ends before the key position gets an empty key, which sorts ahead of the others.
  // Position 10 of "README  .TXT" gives "TXT".
  return from >= name.size() ? std::string_view{} : std::string_view(name).substr(from);
}

int ClampRows(int n) { return std::clamp(n, 0, kMaxFiles); }

// Writes the tag of every visible row in column 35, 7 on 2.
void RedrawTagColumn(screen::Ui& ui, const FileList& list) {
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kPanel);
  const int bottom = std::min<int>(list.listBottom, ClampRows(list.fileCount));
  for (int i = std::max<int>(list.listTop, 1); i <= bottom; ++i) {
    const char tag = (*list.fileTable)[static_cast<std::size_t>(i)].tag;
    screen::PutText(ui, std::string_view(&tag, 1), i - list.listTop + 4, 35, colour);
  }
}

bool ValidCursor(const FileList& list) {
  // An empty list fails here too, so the tagging functions never read a cursor row that is not in
  // use.
  return list.cursorIndex >= 1 && list.cursorIndex <= ClampRows(list.fileCount);
}

}  // namespace

bool IsRefusedType(const FileEntry& entry) {
  const auto dot = entry.name.find('.');
  if (dot == std::string::npos) return false;
  std::string ext = entry.name.substr(dot + 1, 3);
  // Padding stops a short extension from matching part of a listed one: "CO" would be found inside
  // COM, "CO " is not.
  ext.resize(3, ' ');
  return kRefusedTypes.find(ext) != std::string_view::npos;
}

void SortFiles(FileTable& table, int n, int keyPosition) {
  n = ClampRows(n);
  if (n < 2) return;
  // The bubble sort runs over row numbers and their keys, so an exchange
  // moves two small values instead of two whole rows; the rows are then put
  // in the order found, which is exactly the order the exchanges give.
  std::array<std::int16_t, kTableRows> order;
  // The keys are views into the names in the table, so no row may move until the sorting is
  // finished.
  std::array<std::string_view, kTableRows> key;
  for (int i = 1; i <= n; ++i) {
    const auto row = static_cast<std::size_t>(i);
    order[row] = static_cast<std::int16_t>(i);
    key[row] = SortKey(table[row].name, keyPosition);
  }
  bool exchanged = true;
  for (int last = n; exchanged; --last) {
    exchanged = false;
    for (int i = 2; i <= last; ++i) {
      const auto here = static_cast<std::size_t>(i);
      // The strict comparison leaves equal keys in their old order, which makes the sort stable.
      if (key[here] < key[here - 1]) {
        std::swap(key[here], key[here - 1]);
        std::swap(order[here], order[here - 1]);
        exchanged = true;
      }
    }
  }
  // The rows go through a second buffer because writing them straight back would overwrite rows
  // still to be moved.
  std::vector<FileEntry> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i)
    rows.push_back(std::move(table[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
  for (int i = 1; i <= n; ++i) table[static_cast<std::size_t>(i)] = std::move(rows[static_cast<std::size_t>(i - 1)]);
}

void TagFiles(screen::Ui& ui, FileList& list, int first, int last) {
  if (!ValidCursor(list)) return;
  FileTable& table = *list.fileTable;
  // Read once before the loop, which may change the cursor row's own tag.
  const bool tagging = table[static_cast<std::size_t>(list.cursorIndex)].tag == ' ';
  const char mark = tagging ? kTagMark : ' ';
  first = std::max(first, 1);
  last = std::min(last, ClampRows(list.fileCount));
  for (int i = first; i <= last; ++i) {
    FileEntry& e = table[static_cast<std::size_t>(i)];
    // Rows that already carry the mark are skipped so that taggedCount stays exact: tagging rows 1
    // to 4 with row 2 already tagged adds 3.
    if (IsRefusedType(e) || e.tag == mark) continue;
    e.tag = mark;
    list.taggedCount = static_cast<std::int16_t>(list.taggedCount + (tagging ? 1 : -1));
  }
  RedrawTagColumn(ui, list);
}

void TagAllFiles(screen::Ui& ui, FileList& list) {
  if (!ValidCursor(list)) return;
  FileTable& table = *list.fileTable;
  if (table[static_cast<std::size_t>(list.cursorIndex)].tag == ' ') {
    list.taggedCount = 0;
    for (int i = 1; i <= ClampRows(list.fileCount); ++i) {
      FileEntry& e = table[static_cast<std::size_t>(i)];
      if (IsRefusedType(e)) {
        e.tag = ' ';
        continue;
      }
      e.tag = kTagMark;
      ++list.taggedCount;
    }
  } else {
    ClearTags(list, list.fileCount);
  }
  RedrawTagColumn(ui, list);
}

void ClearTags(FileList& list, int n) {
  n = ClampRows(n);
  for (int i = 1; i <= n; ++i) (*list.fileTable)[static_cast<std::size_t>(i)].tag = ' ';
  // The count becomes 0 whatever n is, so n must reach the last tagged row.
  list.taggedCount = 0;
}

std::int16_t MinOf(std::int16_t a, std::int16_t b) { return a >= b ? b : a; }
std::int16_t MaxOf(std::int16_t a, std::int16_t b) { return b >= a ? b : a; }

}  // namespace kw::files
