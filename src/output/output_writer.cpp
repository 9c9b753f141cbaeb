// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/output_writer.h"

#include "output/forms.h"

namespace kw::output {

void OutputWriter::EndInput() {
  ShowCount();
  const std::uint64_t undecoded = decoder_.TakeUndecoded();
  const std::uint64_t unmapped = decoder_.TakeUnmapped();
  if (undecoded > 0 || unmapped > 0) display_.WarnUndecoded(undecoded, unmapped);
}

std::unique_ptr<OutputWriter> MakeOutputWriter(platform::File& output, const text::ConversionSettings& settings,
                                               input::ConversionDisplay& display, const platform::Date& today) {
  switch (settings.form) {
    case text::OutputForm::kFormattedText: return MakeTextWriter(output, settings, display);
    case text::OutputForm::kCommaDelimited: return MakeCommaWriter(output, settings, display);
    case text::OutputForm::kDbf: return MakeDbfWriter(output, settings, display, today);
  }
  return MakeTextWriter(output, settings, display);
}

bool PatchesItsStart(text::OutputForm form) { return form == text::OutputForm::kDbf; }
bool HasDateFields(text::OutputForm form) { return form == text::OutputForm::kDbf; }

}  // namespace kw::output
