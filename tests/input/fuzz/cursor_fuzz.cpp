// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Arbitrary bytes read as a GEDCOM file's lines with the cursor the GEDCOM
// reader's loop uses, with a window of the input's choosing small enough
// for a short input to cross many, and the lines written out through a file
// written behind on a thread of its own, with a buffer as small: the lines,
// their tags, the end of input, the bytes read the display is told and the
// bytes written must be those of ReadTaggedLine called line after line, the
// lines written in turn on one thread.
//
// The files are in memory. The file written behind is one for the whole
// run, rewritten from its start for each input with the input's buffer
// size, so that its thread is started once and not per input: each input
// hands it buffers, and the flush at its end waits for them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/conversion.h"
#include "input/line_reader.h"
#include "platform/file.h"
#include "support/fuzz_scratch.h"
#include "support/memory_files.h"
#include "text/run_error.h"

namespace {

using namespace kw;

class FetchLog : public input::SilentDisplay {
 public:
  void ShowBytesRead(std::int64_t bytesRead) override { events.emplace_back(lines, bytesRead); }
  std::size_t lines = 0;
  std::vector<std::pair<std::size_t, std::int64_t>> events;
};

struct Reading {
  std::vector<std::string> lines;
  std::vector<std::size_t> tagEnds;
  std::vector<std::pair<std::size_t, std::int64_t>> fetched;
  std::string written;
  bool ended = false;
  bool operator==(const Reading&) const = default;
};

test::MemoryFiles& Files() {
  static test::MemoryFiles* const files = new test::MemoryFiles;
  return *files;
}

// The file written behind, kept open.
platform::File& Behind() {
  static platform::File* const file = [] {
    auto* f = new platform::File(Files().Open("OUT1", platform::File::Mode::kCreate));
    f->UseBufferSize(64);
    f->WriteBehind();
    return f;
  }();
  return *file;
}

// With `fast`, the cursor and the file written behind; else ReadTaggedLine
// and a file written in turn.
Reading Read(std::size_t window, std::size_t buffer, bool fast) {
  FetchLog log;
  input::LineInput in;
  in.display = &log;
  input::StartInput(in, Files().Open("IN.GED", platform::File::Mode::kRead), window);
  Reading r;
  platform::File inTurn;
  if (!fast) inTurn = Files().Open("OUT2", platform::File::Mode::kCreate);
  platform::File& out = fast ? Behind() : inTurn;
  out.Seek(0);
  out.UseBufferSize(buffer);
  bool endOfInput = false;
  r.lines.emplace_back(input::ReadLine(in, endOfInput));
  r.tagEnds.push_back(0);
  log.lines = 1;
  auto take = [&](input::TaggedLine line) {
    r.lines.emplace_back(line.text);
    r.tagEnds.push_back(line.tagEnd);
    log.lines = r.lines.size();
    out.Write(line.text.data(), line.text.size());
    out.Write("\r\n", 2);
  };
  if (fast) {
    input::LineCursor lines(in);
    while (!endOfInput) take(lines.Next(endOfInput));
    lines.Store();
  } else {
    while (!endOfInput) take(input::ReadTaggedLine(in, endOfInput));
  }
  const std::uint64_t length = out.Position();
  if (fast) {
    out.Flush();
  } else {
    out.Close();
  }
  r.ended = endOfInput;
  r.fetched = std::move(log.events);
  r.written = Files().Contents(fast ? "OUT1" : "OUT2").substr(0, length);
  if (r.written.size() != length) KW_BROKEN();
  if (in.display != &log || in.file.IsOpen()) KW_BROKEN();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned char windowChoice = test::TakeByte(data, size);
  const unsigned char bufferChoice = test::TakeByte(data, size);
  std::string bytes = "0 HEAD\r\n";
  bytes.append(reinterpret_cast<const char*>(data), size);
  Files().Put("IN.GED", bytes);
  const std::size_t window = input::ReadBuffer::kCapacity + windowChoice * 3u;
  const std::size_t buffer = 64 + bufferChoice * 16u;
  const Reading inTurn = Read(window, buffer, false);
  const Reading fast = Read(window, buffer, true);
  if (!(inTurn == fast)) KW_BROKEN();
  if (!inTurn.ended) KW_BROKEN();
  return 0;
}
