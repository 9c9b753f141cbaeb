// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/writer_thread.h"

#include <string_view>

namespace kw::output {

namespace {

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

input::EntryFields EntryAt(const RowBatch& batch, std::size_t first) {
  input::EntryFields e;
  e.eventType = batch.Value(first);
  e.surname = batch.Value(first + 1);
  e.firstName = batch.Value(first + 2);
  e.sex = batch.Value(first + 3);
  e.father = batch.Value(first + 4);
  e.mother = batch.Value(first + 5);
  e.spouse = batch.Value(first + 6);
  e.date = batch.Value(first + 7);
  e.place = batch.Value(first + 8);
  e.relative = batch.Value(first + 9);
  e.source = batch.Value(first + 10);
  return e;
}

}  // namespace

WriterThread::WriterThread(OutputWriter& writer, input::ConversionDisplay& display, int entriesPerBatch)
    : writer_(writer),
      display_(display),
      batches_(kValues, entriesPerBatch,
               [this](const RowBatch& batch) {
                 for (int k = 0; k < batch.rows; ++k)
                   writer_.Write(EntryAt(batch, static_cast<std::size_t>(k) * kValues));
               }),
      count_(writer.RecordCount()),
      untilShown_(writer.UntilCountShown()) {
  writer_.OnAThreadOfItsOwn();
}

void WriterThread::BeginInput(const input::InputStart& start) {
  CatchUp();
  writer_.BeginInput(start);
}

void WriterThread::Write(const input::EntryFields& entry) {
  std::string_view values[kValues];
  ValuesOf(entry, values);
  ++count_;
  batches_.Add(values);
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
