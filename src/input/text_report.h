#pragma once
// The IGI text report reader: files in the IGI's own 132-column report layout.
#include "input/entry_sink.h"
#include "input/line_reader.h"
#include "output/conversion.h"

namespace kw::input {

// Reads the rest of a text report whose first line has been read. Reports are
// not converted yet: the file gives no entries.
void ReadTextReport(output::ConversionContext& context, LineInput& input, EntrySink& sink);

}  // namespace kw::input
