// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Where finished entries go: in a conversion run, the entry writer; in tests,
// a recorder. One call per entry, never per byte or per line.
#include <string_view>

namespace kw::input {

// The values of one entry as views, in the writer's argument order. They are
// valid during the call that hands them on.
struct EntryFields {
  std::string_view eventType;  // 3 characters, as stored
  std::string_view surname;
  std::string_view firstName;
  std::string_view sex;        // 1 character, as stored
  std::string_view father;
  std::string_view mother;
  std::string_view spouse;
  std::string_view date;
  std::string_view place;
  std::string_view relative;
  std::string_view source;
};

class EntrySink {
 public:
  virtual ~EntrySink() = default;
  // Takes one entry. The sink counts what it keeps and tells the run's
  // display the count. Failures (a full disk) throw RunError.
  virtual void Write(const EntryFields& entry) = 0;
  // Tells the run's display the count as it stands. A sink may tell its
  // display the count only now and then while entries come; the readers
  // call this at the end of every input file and before every warning, so
  // that the count shown then is the full one.
  virtual void ShowCount() {}
};

}  // namespace kw::input
