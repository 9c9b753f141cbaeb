// The production path of the readers: entries go to the entry writer.
#include "input/convert_input.h"
#include "input/entry_sink.h"
#include "output/write_entry.h"

namespace kw::input {

void WriterSink::Write(output::ConversionContext& context, output::EntryValues& entry) {
  output::WriteEntry(context, entry);
}

void ConvertInputFile(output::ConversionContext& context, const std::string& inputPath,
                      const std::string& fileName) {
  WriterSink sink;
  ConvertInputFile(context, inputPath, fileName, sink);
}

}  // namespace kw::input
