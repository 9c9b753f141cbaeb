// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/error.h"

#include <cerrno>

namespace kw {

// Turns the errno of a failed host operation into a trap code, and that code into words.
// ThrowErrno chains the two lookups and throws the result as a RunError. Values not listed fall to
// a default in both switches, so a lookup cannot fail.
int ErrorCodeFromErrno(int err, bool reading) noexcept {
  switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    // A spent quota counts as a full disk; the guard is for hosts that lack this errno.
    case EDQUOT:
#endif
    case EFBIG:
      return errcode::kDiskFull;
    case ENOENT:
      return errcode::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return errcode::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return errcode::kPermissionDenied;
    case EIO:
    case EPIPE:
    case ENXIO:
    case ENODEV:
      // `reading` matters only from here down: ENOENT stays kFileNotFound either way, while EIO
      // becomes kFileReadError or kDeviceIoError.
      return reading ? errcode::kFileReadError : errcode::kDeviceIoError;
    case EINVAL:
      return reading ? errcode::kFileReadError : errcode::kIllegalFunctionCall;
    default:
      return reading ? errcode::kFileReadError : errcode::kPathFileAccessError;
  }
}

const char* ErrorReason(int code) noexcept {
  switch (code) {
    case errcode::kIllegalFunctionCall: return "illegal function call";
    case errcode::kFileReadError: return "read error";
    case errcode::kFileNotFound: return "file not found";
    case errcode::kDeviceIoError: return "device I/O error";
    case errcode::kDiskFull: return "disk full";
    case errcode::kInputPastEnd: return "input past end of file";
    case errcode::kPermissionDenied: return "permission denied";
    case errcode::kPathFileAccessError: return "path/file access error";
    case errcode::kPathNotFound: return "path not found";
    // Never null, so ThrowErrno can append the result unchecked.
    default: return "error";
  }
}

void ThrowErrno(int err, const std::string& what, bool reading) {
  const int code = ErrorCodeFromErrno(err, reading);
  // ENOSPC with "A.TXT" gives "A.TXT: disk full"; an empty `what` gives just "disk full", without
  // a stray colon.
  throw RunError(code, what.empty() ? std::string(ErrorReason(code)) : what + ": " + ErrorReason(code));
}

}  // namespace kw
