// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The conversion run of both programs: a list of inputs converted one after
// another into one output writer. The caller keeps only what is its own:
// the screen program walks its file table and polls Esc between files, the
// batch converter walks its command line and reports each file on stderr.
#include <cstdint>
#include <limits>
#include <string>

#include "input/conversion.h"
#include "output/output_writer.h"

namespace kw::output {

// The entries handed to a writer's thread at a time.
inline constexpr int kWriterBatch = 8192;

// A run of fewer input bytes than this has neither a writer's thread nor its
// output written behind, even where two processors may be used (the
// database form keeps the thread of its own). Below about 15 MB the
// threads' start, their larger buffers (each page's first touch) and the
// data crossing from one processor to the other cost more time than the two
// threads win: a run of 5 MB took a fifth longer on two processors than on
// one, one of 20 MB a sixth less.
inline constexpr std::uint64_t kLeastBytesForAThread = 16 * 1024 * 1024;

// One input of a run: `folder` and `name` are joined as they stand (the
// screen's input path and a DOS name; an empty folder and a host path).
struct RunInput {
  std::string folder;
  std::string name;
};

// The inputs of a run, as its caller walks them.
class RunInputs {
 public:
  virtual ~RunInputs() = default;
  // The next input to convert; false ends the run (all done, or stopped).
  virtual bool Next(RunInput& input) = 0;
  // The input Next gave last has been converted.
  virtual void Converted() {}

  static constexpr std::uint64_t kBytesUnknown = std::numeric_limits<std::uint64_t>::max();
  // The bytes of all the inputs Next will give, as the caller knows them
  // before the run (their sizes when they were listed); kBytesUnknown when
  // it does not.
  virtual std::uint64_t Bytes() const { return kBytesUnknown; }
};

// Runs every input of `inputs` into `writer`: BeginRun, each input opened
// once and read by its kind (input/convert_input.h), EndRun, which closes
// the output. A failure throws (RunError) with what was written so far left
// in the output, unended. Where two processors may be used and the inputs
// hold at least kLeastBytesForAThread bytes, the text, comma and DBF writers
// run on a thread of their own (output/writer_thread.h), given
// `entriesPerBatch` entries at a time (kWriterBatch except in tests), and
// the other forms' output is written behind; the output is the same.
void RunConversion(input::ConversionContext& context, RunInputs& inputs, OutputWriter& writer,
                   int entriesPerBatch = kWriterBatch);

}  // namespace kw::output
