// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/writer_thread.h"

#include <string_view>

namespace kw::output {

namespace {

// Turns each entry into a row of text values on the caller's thread and back into an entry where
// its batch is written. Write flattens the entry with ValuesOf and adds the row to batches_; the
// callback made in the constructor walks a batch with BatchEntries and passes its entries to
// writer_. BeginInput and EndInput flush the batches before they call writer_, so the writer sees
// everything in the order it was given here. ValuesOf, BatchEntries::Next and kValues must agree
// on the number and order of the values.
constexpr std::size_t kValues = 11;

// An entry's values in the order they are kept in a batch.
void ValuesOf(const input::EntryFields& e, std::string_view* v) {
  v[0] = e.eventType;
  v[1] = e.surname;
  v[2] = e.firstName;
  v[3] = e.sex;
  v[4] = e.father;
  v[5] = e.mother;
  v[6] = e.spouse;
  v[7] = e.date;
  v[8] = e.place;
  v[9] = e.relative;
  v[10] = e.source;
}

// The entries of a batch, one after another.
class BatchEntries {
 public:
  explicit BatchEntries(const RowBatch& batch) : bytes_(batch.bytes.get()), end_(batch.ends.get()) {}
  // The views point into the batch's bytes, so an entry must not outlive its batch. The end is not
  // checked: the caller asks for at most batch.rows entries.
  input::EntryFields Next() {
    input::EntryFields e;
    e.eventType = Value();
    e.surname = Value();
    e.firstName = Value();
    e.sex = Value();
    e.father = Value();
    e.mother = Value();
    e.spouse = Value();
    e.date = Value();
    e.place = Value();
    e.relative = Value();
    e.source = Value();
    return e;
  }

 private:
  std::string_view Value() {
    // Each stored number is the offset just past a value, which begins where the one before it
    // ended: 5, 8, 8 give bytes 0 to 4, bytes 5 to 7 and an empty value.
    const std::uint32_t end = *end_++;
    const std::string_view v(bytes_ + begin_, end - begin_);
    begin_ = end;
    return v;
  }
  const char* bytes_;
  const std::uint32_t* end_;
  std::uint32_t begin_ = 0;
};

}  // namespace

WriterThread::WriterThread(OutputWriter& writer, input::ConversionDisplay& display, int entriesPerBatch,
                           platform::ReadAhead* ahead)
    : writer_(writer),
      display_(display),
      batches_(
          kValues, entriesPerBatch,
          [this](const RowBatch& batch) {
            BatchEntries entries(batch);
            for (int k = 0; k < batch.rows; ++k) writer_.Write(entries.Next());
          },
          // Waiting for a batch, the writer reads ahead what the readers come
          // to next.
          ahead != nullptr ? RowBatches::Idle([ahead] { return ahead->FillOne(); }) : RowBatches::Idle(),
          ahead != nullptr ? RowBatches::Starting([ahead] { ahead->Prepare(); }) : RowBatches::Starting()),
      count_(writer.RecordCount()),
      untilShown_(writer.UntilCountShown()) {
  writer_.OnAThreadOfItsOwn();
}

void WriterThread::BeginInput(const input::InputStart& start) {
  // Until the flush returns, the thread may still be writing entries of the input before.
  CatchUp();
  writer_.BeginInput(start);
}

void WriterThread::Write(const input::EntryFields& entry) {
  std::string_view values[kValues];
  ValuesOf(entry, values);
  ++count_;
  batches_.AddRow<kValues>(values);
  // The first countdown comes from the writer and may be shorter than a full step; later ones are
  // kCountStep long.
  if (--untilShown_ == 0) {
    untilShown_ = OutputWriter::kCountStep;
    display_.ShowRecordCount(count_);
  }
}

void WriterThread::EndInput() {
  CatchUp();
  writer_.EndInput();
}

void WriterThread::CatchUp() { batches_.Flush(); }

void WriterThread::Finish() { batches_.Finish(); }

bool WritesOnAThread(text::OutputForm form) {
  return form == text::OutputForm::kFormattedText || form == text::OutputForm::kCommaDelimited ||
         form == text::OutputForm::kDbf;
}

}  // namespace kw::output
