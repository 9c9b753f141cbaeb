// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Today's date, from the system clock or a test's fixed one. The conversion
// engine takes a Date (the DBF header's), never the clock itself.
namespace kw::platform {

struct Date {
  int day = 1;
  int month = 1;
  int year = 1980;  // four digits
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
};

}  // namespace kw::platform
