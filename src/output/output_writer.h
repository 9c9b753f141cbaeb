// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The writer of one run's output file. One writer object is chosen per run
// from the output form and the modes (MakeOutputWriter, the one place that
// knows the forms); it owns the whole file: what comes before the first
// record (a DBF header, a CSV row of names), every record, the one record
// count, and the end (a DBF end byte and count; the file closed).
//
// A run tells its writer, in this order: BeginRun; for each input
// BeginInput (its character set and name), Write for each entry, EndInput;
// then EndRun. A run stopped by a failure goes no further: what was written
// stays in the file (a DBF keeps the count 0 in its header).
//
// A form writer is a class template over the value policies of its modes
// (the encoding, the quoting, the DBF dates), so that a mode costs nothing
// per value on the default forms: each record's values come from one
// Record (record.h) and are written in the run's field order (fields.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/conversion.h"
#include "input/entry_sink.h"
#include "output/record.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "text/conversion_settings.h"

namespace kw::output {

class OutputWriter : public input::EntrySink {
 public:
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Before the first input: a DBF header, a CSV row of names, or nothing.
  virtual void BeginRun() {}
  // An input begins: its values are decoded from its character set.
  void BeginInput(const input::InputStart& start) override { decoder_.SetCharset(start.charset); }
  // The count as it stands, to the display.
  void ShowCount() override { display_.ShowRecordCount(recordCount_); }
  // An input is done: the display gets its count and, when its values were
  // decoded, what did not decode.
  void EndInput() override;
  // After the last input: the DBF end byte and record count. Closes the
  // output file.
  virtual void EndRun() { output_.Close(); }

  // Records written in this run.
  std::int32_t RecordCount() const { return recordCount_; }
  // Where a run that goes on from an earlier count starts.
  void SetRecordCount(std::int32_t count) {
    recordCount_ = count;
    untilShown_ = kCountStep;
  }
  // Records between two counts told to the display while a file is read.
  static constexpr std::int32_t kCountStep = 256;
  // Records until the count is told again.
  std::int32_t UntilCountShown() const { return untilShown_; }

  // From now on the writer runs on a thread of its own (WriterThread),
  // before anything is written: it tells no count while entries come (the
  // readers' side does; ShowCount and EndInput still tell it). It writes
  // its file itself, as every writer does unless told WriteBehind.
  void OnAThreadOfItsOwn() { countQuietly_ = true; }

  // Before anything is written: the output is written behind
  // (platform::File::WriteBehind), for a run long enough to gain by it
  // whose writer has no thread of its own.
  void WriteBehind() { output_.WriteBehind(); }

  // The text of the code page file that belongs beside the output (NAME.CPG
  // beside NAME.DBF: "1252" and CR LF for a Windows-1252 table), or empty.
  virtual std::string_view CodePageFile() const { return {}; }
  // What the run has to say about the output once it is done (a workbook's
  // entries going on in a second sheet), or empty.
  virtual std::string EndNote() const { return {}; }

 protected:
  OutputWriter(platform::File& output, const text::ConversionSettings& settings, input::ConversionDisplay& display)
      : output_(output), settings_(settings), display_(display) {}

  // One more record: counted before it is written (a failed write leaves it
  // counted).
  void Count() { ++recordCount_; }
  // After the record is written: the display is told every kCountStep-th
  // count; the readers ask for the full one at every file's end and before
  // every warning.
  void CountWritten() {
    if (--untilShown_ == 0) {
      untilShown_ = kCountStep;
      if (!countQuietly_) display_.ShowRecordCount(recordCount_);
    }
  }

  platform::File& output_;
  const text::ConversionSettings settings_;
  input::ConversionDisplay& display_;
  Decoder decoder_;
  std::string placeBuffer_;  // the place the record's parts are views of, reused

 private:
  std::int32_t recordCount_ = 0;
  std::int32_t untilShown_ = kCountStep;  // records until the count is shown again
  bool countQuietly_ = false;             // OnAThreadOfItsOwn
};

// The writer of `settings.form` with `settings.modes` over `output`, which
// must be empty and stay open until EndRun; `today` dates a DBF header.
std::unique_ptr<OutputWriter> MakeOutputWriter(platform::File& output, const text::ConversionSettings& settings,
                                               input::ConversionDisplay& display, const platform::Date& today);

// Whether the text of a code page file (NAME.CPG) names code page 437, the
// code page of a table of the default form ("437", "CP437", "IBM437",
// "OEM437", in any case and with any blanks and line ends). A run of the
// default form removes a code page file of its table's name that does not:
// it was left by a run in Windows-1252, and would make readers take the
// table's bytes for that code page.
bool NamesCodePage437(std::string_view cpgText);

// Whether the writer of `form` goes back to the start of its file at the end
// (the DBF record count) or writes it anywhere (a workbook, a database), so
// that it cannot be written to a pipe.
bool PatchesItsStart(text::OutputForm form);
// What the writer of `form` writes, as a message names it ("a DBF table").
std::string_view OutputNoun(text::OutputForm form);
// Whether the strict dates mean anything for `form`: only a DBF table has
// fields of the date type.
bool HasDateFields(text::OutputForm form);

}  // namespace kw::output
