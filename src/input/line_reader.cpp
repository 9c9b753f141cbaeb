#include "input/line_reader.h"

#include <cstring>
#include <utility>

#include "platform/error.h"

namespace kw::input {

char* ReadBuffer::Reserve(std::size_t n) {
  if (kCapacity - end_ < n) {
    const std::size_t waiting = end_ - begin_;
    if (kCapacity - waiting < n) throw RunError(errcode::kIllegalFunctionCall, "read buffer overflow");
    std::memmove(data_, data_ + begin_, waiting);
    begin_ = 0;
    end_ = waiting;
  }
  return data_ + end_;
}

void StartInput(LineInput& input, platform::File file) {
  input.readBuffer.Clear();
  input.lastChunkRead = false;
  input.bytesLeft = static_cast<std::int64_t>(file.Length());
  input.file = std::move(file);
}

namespace {

// Reads the next block into the buffer unless enough is waiting; the final
// block always, and then the file is closed.
void TopUp(LineInput& input) {
  if (input.lastChunkRead) return;
  std::size_t n = kBlockSize;
  if (input.bytesLeft < static_cast<std::int64_t>(kBlockSize)) {
    n = input.bytesLeft > 0 ? static_cast<std::size_t>(input.bytesLeft) : 0;
    input.lastChunkRead = true;
  }
  if (n > input.readBuffer.Length() || input.lastChunkRead) {
    char* dst = input.readBuffer.Reserve(n);
    const std::size_t got = n > 0 ? input.file.Read(dst, n) : 0;
    input.readBuffer.Commit(got);
    input.bytesLeft -= static_cast<std::int64_t>(n);
    if (got < n) {
      // The file is shorter than it was when opened: what is there is the
      // final block.
      input.bytesLeft = 0;
      input.lastChunkRead = true;
    }
  }
  if (input.lastChunkRead) input.file.Close();
}

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string_view ReadLine(LineInput& input, bool& endOfInput) {
  TopUp(input);
  ReadBuffer& buffer = input.readBuffer;
  std::string_view waiting = buffer.View();

  // Line ends left at the front (the second of a pair, blank lines) go.
  std::size_t skip = 0;
  while (skip < waiting.size() && IsLineEnd(waiting[skip])) ++skip;
  buffer.Consume(skip);
  waiting.remove_prefix(skip);

  // The earlier of the first CR and the first LF ends the line.
  const char* data = waiting.data();
  const std::size_t size = waiting.size();
  std::size_t p = 0;
  while (p < size && !IsLineEnd(data[p])) ++p;
  if (p < size) {
    buffer.Consume(p + 1);
    return std::string_view(data, p);
  }
  buffer.Consume(size);
  if (input.lastChunkRead) endOfInput = true;
  return waiting;
}

}  // namespace kw::input
