#pragma once
// The IGI text report reader: files in the IGI's own 132-column report layout.
#include "input/conversion.h"
#include "input/entry_sink.h"
#include "input/line_reader.h"

namespace kw::input {

// Reads the rest of a text report whose first line has been read. Reports are
// not converted yet: the file gives no entries.
void ReadTextReport(ConversionContext& context, LineInput& input, EntrySink& sink);

}  // namespace kw::input
