// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "input/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "text/run_error.h"

namespace kw::input {

namespace detail {
alignas(16) const char kLineFeeds[16] = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                                         '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
alignas(16) const char kCarriageReturns[16] = {'\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r',
                                               '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r'};
alignas(16) const char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
}  // namespace detail

std::size_t ReadBuffer::Provide(platform::File& file, std::size_t n, std::int64_t unread) {
  std::size_t ahead = end_ - blockEnd_;
  if (ahead < n && unread > 0) {
    // A read of less than File::kDirectRead would go through the file's
    // own buffer: copied twice, and that buffer kept in memory.
    const std::size_t least = std::min(window_ / 2, std::max(n - ahead, platform::File::kDirectRead));
    if (window_ - end_ < least) {
      // The bytes still needed go to the front of the window; they are few
      // (fewer than 3 blocks wait, fewer than one block lies ahead).
      std::memmove(data_, data_ + begin_, end_ - begin_);
      blockEnd_ -= begin_;
      end_ -= begin_;
      begin_ = 0;
    }
    // As much of the file as the window takes, but never past the length it
    // had when it was opened.
    std::size_t want = window_ - end_;
    if (static_cast<std::uint64_t>(unread) < want) want = static_cast<std::size_t>(unread);
    const std::size_t got = file.Read(data_ + end_, want);
    end_ += got;
    fetched_ += static_cast<std::int64_t>(got);
    ahead = end_ - blockEnd_;
  }
  return ahead < n ? ahead : n;
}

void StartInput(LineInput& input, platform::File file, std::size_t window) {
  ReadBuffer& buffer = input.readBuffer;
  // Room for every byte that may wait and one more block.
  if (window < ReadBuffer::kCapacity) window = ReadBuffer::kCapacity;
  if (!buffer.storage_ || buffer.window_ != window) {
    buffer.storage_ = std::make_unique<char[]>(window + ReadBuffer::kSlack);
    buffer.window_ = window;
  }
  buffer.data_ = buffer.storage_.get();
  buffer.Clear();
  input.lastChunkRead = false;
  input.bytesLeft = static_cast<std::int64_t>(file.Length());
  input.file = std::move(file);
}

void ReadNextBlock(LineInput& input) {
  if (input.lastChunkRead) return;
  ReadBuffer& buffer = input.readBuffer;
  std::size_t n = kBlockSize;
  if (input.bytesLeft < static_cast<std::int64_t>(kBlockSize)) {
    n = input.bytesLeft > 0 ? static_cast<std::size_t>(input.bytesLeft) : 0;
    input.lastChunkRead = true;
  }
  if (n > buffer.Length() || input.lastChunkRead) {
    // Of the bytes left, those already in the window ahead of the blocks
    // are not left in the file.
    const std::int64_t unread = input.bytesLeft - static_cast<std::int64_t>(buffer.end_ - buffer.blockEnd_);
    const std::int64_t fetchedBefore = buffer.Fetched();
    const std::size_t got = n > 0 ? buffer.Provide(input.file, n, unread) : 0;
    if (input.display != nullptr && buffer.Fetched() != fetchedBefore) input.display->ShowBytesRead(buffer.Fetched());
    buffer.blockEnd_ += got;
    input.bytesLeft -= static_cast<std::int64_t>(n);
    if (got < n) {
      // The file ended before the length it had when it was opened (it was
      // cut short while being read): its lines past this point are lost, so
      // the run fails instead of ending as if the file were complete.
      const std::string path = input.file.Path();
      input.bytesLeft = 0;
      input.lastChunkRead = true;
      input.file.Close();
      throw RunError(errcode::kFileReadError, path + ": ended before its length");
    }
  }
  if (input.lastChunkRead) input.file.Close();
}

LineCursor::Taken LineCursor::NextSlowly(LineInput& input, const Place& at) {
  ReadBuffer& b = input.readBuffer;
  b.begin_ = at.begin;
  b.blockEnd_ = at.blockEnd;
  b.quietBelow_ = at.quietBelow;
  input.bytesLeft = at.bytesLeft;
  bool ends = false;
  const TaggedLine line = ReadTaggedLine(input, ends);
  return {line, Place::Of(input), ends};
}

}  // namespace kw::input
