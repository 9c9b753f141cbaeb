// The production path of the readers: entries go to the entry writer.
#include "input/convert_input.h"
#include "input/entry_sink.h"
#include "output/write_entry.h"

namespace kw::input {

namespace {

// Clearing and appending reuses the storage the string already has, so a member filled once per
// entry seldom needs a new allocation.
void Set(std::string& out, std::string_view value) {
  out.clear();
  out.append(value.data(), value.size());
}

}  // namespace

// Copies the entry's texts into copy_ and passes that to Write, which may change it, since it
// takes a non-const reference. The next call overwrites copy_, so Write must not keep references
// to it.
void EntrySink::WriteFields(output::ConversionContext& context, const output::EntryFields& entry) {
  Set(copy_.eventType, entry.eventType);
  Set(copy_.surname, entry.surname);
  Set(copy_.firstName, entry.firstName);
  Set(copy_.sex, entry.sex);
  Set(copy_.father, entry.father);
  Set(copy_.mother, entry.mother);
  Set(copy_.spouse, entry.spouse);
  Set(copy_.date, entry.date);
  Set(copy_.place, entry.place);
  Set(copy_.relative, entry.relative);
  Set(copy_.source, entry.source);
  Write(context, copy_);
}

void WriterSink::Write(output::ConversionContext& context, output::EntryValues& entry) {
  output::WriteEntry(context, entry);
}

// Passes the fields straight on, so this path skips the copying of the base class.
void WriterSink::WriteFields(output::ConversionContext& context, const output::EntryFields& entry) {
  output::WriteEntry(context, entry);
}

void ConvertInputFile(output::ConversionContext& context, const std::string& inputPath,
                      const std::string& fileName) {
  WriterSink sink;
  ConvertInputFile(context, inputPath, fileName, sink);
}

}  // namespace kw::input
