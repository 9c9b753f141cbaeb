#pragma once
// Where finished entries go: in a conversion run, the entry writer; in tests,
// a recorder. One call per entry, never per byte or per line.
#include "output/conversion.h"
#include "output/write_entry.h"

namespace kw::input {

class EntrySink {
 public:
  virtual ~EntrySink() = default;
  // Writes one entry and adds it to context.recordCount. `entry.place` and
  // `entry.date` may be changed, as the entry writer changes them.
  virtual void Write(output::ConversionContext& context, output::EntryValues& entry) = 0;
  // The same for an entry whose values are views, valid during the call.
  // Unless overridden, the values are copied and handed to Write.
  virtual void WriteFields(output::ConversionContext& context, const output::EntryFields& entry);

 private:
  output::EntryValues copy_;
};

// The entry writer of the run's output form.
class WriterSink : public EntrySink {
 public:
  void Write(output::ConversionContext& context, output::EntryValues& entry) override;
  void WriteFields(output::ConversionContext& context, const output::EntryFields& entry) override;
};

}  // namespace kw::input
