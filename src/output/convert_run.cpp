// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/convert_run.h"

#include <optional>

#include "input/convert_input.h"
#include "output/writer_thread.h"
#include "platform/threads.h"

namespace kw::output {

void RunConversion(input::ConversionContext& context, RunInputs& inputs, OutputWriter& writer, int entriesPerBatch) {
  // Where two processors may be used, the writer has a thread of its own.
  std::optional<WriterThread> thread;
  if (WritesOnAThread(context.settings.form) && platform::SeveralProcessors())
    thread.emplace(writer, context.display, entriesPerBatch);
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
