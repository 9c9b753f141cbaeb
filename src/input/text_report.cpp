#include "input/text_report.h"

namespace kw::input {

void ReadTextReport(ConversionContext&, LineInput&, EntrySink&) {
  // The report layout is read in a later step; until then such a file adds
  // no records.
}

}  // namespace kw::input
