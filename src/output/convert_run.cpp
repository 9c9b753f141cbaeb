// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/convert_run.h"

#include "input/convert_input.h"

namespace kw::output {

void RunConversion(input::ConversionContext& context, RunInputs& inputs, OutputWriter& writer) {
  writer.BeginRun();
  for (RunInput input; inputs.Next(input);) {
    input::ConvertInputFile(context, input.folder, input.name, writer);
    inputs.Converted();
  }
  writer.EndRun();
}

}  // namespace kw::output
