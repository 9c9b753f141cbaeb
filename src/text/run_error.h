// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The program-wide error trap: every run-time failure (a file that cannot be
// read, a full disk, a bad argument to a text operation) is thrown as a
// RunError carrying its error code, and caught at the main loop's restart
// point (or by the two places that handle their own failures). This is the
// ground floor: every room may throw it, and it depends on nothing.
#include <stdexcept>
#include <string>

namespace kw {

namespace errcode {
inline constexpr int kIllegalFunctionCall = 5;  // invalid argument of a text operation
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;        // a number for a text field or the reverse
inline constexpr int kFileReadError = 52;       // shown as "File Read Error"
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;            // shown as "Disk full"
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errcode

class RunError : public std::runtime_error {
 public:
  explicit RunError(int code, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? "error " + std::to_string(code) : detail), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace kw
