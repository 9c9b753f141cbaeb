// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The batch converter's run: one conversion over files named on the command
// line, with the same engine and the same output bytes as the screen
// program's run, its messages on stderr.
#include <functional>
#include <iosfwd>
#include <string>

#include "batch/options.h"
#include "platform/clock.h"

namespace kw::batch {

// What the run tells the caller so that a signal handler can clear the
// progress line. (The temporary files are the replacing file's own to
// remove: platform/replacing_file.h.)
struct BatchHooks {
  std::function<void(bool shown)> progressShown;  // a progress line is on the terminal
};

struct BatchStreams {
  std::ostream& err;
  int errFd = 2;  // the progress bar is drawn only when this is a terminal
};

// Runs the conversion. Returns the exit status: 0 completed (warnings and
// rejected files included), 1 stopped by an error (one line on `err`).
// `today` is the date put into a DBF header.
int RunBatchConversion(const ConvertOptions& options, const platform::Date& today, BatchStreams streams,
                       const BatchHooks& hooks = {});

}  // namespace kw::batch
