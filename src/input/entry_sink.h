// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Where finished entries go: in a conversion run, the output writer; in tests,
// a recorder. One call per entry, never per byte or per line.
#include <string_view>

#include "text/charset.h"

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

// What a sink is told as an input begins: the character set its reader
// found (a GEDCOM file names its set in its head; text reports are code page
// 437), the name the run shows for it, and its kind.
struct InputStart {
  text::Charset charset = text::Charset::kAnsel;
  std::string_view displayName;
  bool gedcom = false;
};

class EntrySink {
 public:
  virtual ~EntrySink() = default;
  // An input begins; its entries follow.
  virtual void BeginInput(const InputStart&) {}
  // Takes one entry. The sink counts what it keeps and tells the run's
  // display the count. Failures (a full disk) throw RunError.
  virtual void Write(const EntryFields& entry) = 0;
  // Tells the run's display the count as it stands. A sink may tell its
  // display the count only now and then while entries come; the readers
  // call this at the end of every input file and before every warning, so
  // that the count shown then is the full one.
  virtual void ShowCount() {}
  // The input's entries have all been handed on (not told for an input
  // passed over, nor for one whose reading failed). The full count is shown.
  virtual void EndInput() { ShowCount(); }
};

}  // namespace kw::input
