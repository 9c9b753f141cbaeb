// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/convert_run.h"

#include <optional>

#include "input/convert_input.h"
#include "output/writer_thread.h"
#include "platform/read_ahead.h"
#include "platform/threads.h"

namespace kw::output {

void RunConversion(input::ConversionContext& context, RunInputs& inputs, OutputWriter& writer, int entriesPerBatch) {
  // Where two processors may be used and the run is large enough to gain by
  // it, the writer has a thread of its own, and between its records it reads
  // ahead what the readers come to next; a writer that has no thread of its
  // own writes its output behind instead. A smaller run has no thread at
  // all.
  std::optional<platform::ReadAhead> ahead;
  std::optional<WriterThread> thread;
  if (inputs.Bytes() >= kLeastBytesForAThread) {
    if (WritesOnAThread(context.settings.form) && platform::SeveralProcessors()) {
      ahead.emplace();
      thread.emplace(writer, context.display, entriesPerBatch, &*ahead);
    } else {
      writer.WriteBehind();
    }
  }
  platform::ReadAhead* const readAheadBefore = context.readAhead;
  context.readAhead = ahead ? &*ahead : readAheadBefore;
  struct Restore {
    input::ConversionContext& context;
    platform::ReadAhead* before;
    ~Restore() { context.readAhead = before; }
  } restore{context, readAheadBefore};
  input::EntrySink& sink = thread ? static_cast<input::EntrySink&>(*thread) : writer;
  writer.BeginRun();
  try {
    for (RunInput input; inputs.Next(input);) {
      input::ConvertInputFile(context, input.folder, input.name, sink);
      inputs.Converted();
    }
    if (thread) thread->Finish();
  } catch (...) {
    // A reader's failure leaves every entry read before it written, as
    // without the thread (after a failure of the writer's own nothing more
    // is written).
    if (thread) {
      try {
        thread->Finish();
      } catch (...) {
      }
    }
    throw;
  }
  writer.EndRun();
}

}  // namespace kw::output
