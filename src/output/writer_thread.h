// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A run's writer on a thread of its own, where the program may use two
// processors: the readers' entries are gathered in batches (RowBatches) and
// the writer makes and writes the records of each batch while the readers
// read on, so that the two meet once per batch, never once per entry. The
// writer writes its file itself there (not behind, on a third thread).
//
// The running count is told from the readers' side: every entry is one
// record, so the count is the writer's at every entry. At the end of each
// input the writer is let catch up, and what it tells then (the full count,
// the values that did not decode) is told from the readers' side as well:
// the display is only ever told from there. The records, their order and
// so the file are the same byte for byte.
#include <cstdint>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/output_writer.h"
#include "output/row_batches.h"
#include "platform/read_ahead.h"

namespace kw::output {

class WriterThread final : public input::EntrySink {
 public:
  // Before the writer's BeginRun: nothing may have been written yet. The
  // entries go to the thread `entriesPerBatch` at a time. With `ahead`, the
  // thread fills it while it waits for a batch.
  WriterThread(OutputWriter& writer, input::ConversionDisplay& display, int entriesPerBatch,
               platform::ReadAhead* ahead = nullptr);
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;

  void BeginInput(const input::InputStart& start) override;
  // A failure of the writer on the thread is thrown here, at the next full
  // batch, or at the end of the input.
  void Write(const input::EntryFields& entry) override;
  void ShowCount() override { display_.ShowRecordCount(count_); }
  void EndInput() override;
  // Writes every entry given, the last of them on the caller's thread, and
  // ends the thread. Throws the writer's failure.
  void Finish();

 private:
  // Hands on every entry given and waits until the writer has written them.
  void CatchUp();

  OutputWriter& writer_;
  input::ConversionDisplay& display_;
  RowBatches batches_;
  std::int32_t count_;       // records, counting the entries given
  std::int32_t untilShown_;  // entries until the count is shown again
};

// Whether a run of `form` has its writer on a thread of its own (the forms
// that write their own file: the database has a thread of its own already).
bool WritesOnAThread(text::OutputForm form);

}  // namespace kw::output
