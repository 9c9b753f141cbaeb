// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The readers and the entry writer together: what a run's input files give
// in its output file, counted by the writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/output_fixture.h"

namespace kw::output {
namespace {

TEST(ConvertRun, EntriesReachTheOutputFile) {
  const std::string fixtures = std::string(KW_SOURCE_DIR) + "/tests/input/fixtures/";
  testing::WriterRun run(text::OutputForm::kFormattedText);
  platform::HostFileSystem files;
  auto entries = std::make_unique<input::EntryTable>();
  input::ConversionContext context{files, run.display, *entries, run.settings};
  input::ConvertInputFile(context, fixtures, "CHILDFM.GED", run.writer);
  input::ConvertInputFile(context, fixtures, "REF25.GED", run.writer);
  EXPECT_EQ(run.writer.RecordCount(), 27);
  const std::string out = run.Bytes();
  EXPECT_EQ(out.size(), 27u * 252);
  EXPECT_EQ(out.substr(0, 23), "Chr  M  SMITH          ");
}

}  // namespace
}  // namespace kw::output
