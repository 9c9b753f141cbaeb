#include "input/line_reader.h"

#include <cstdint>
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

void ReadNextBlock(LineInput& input) {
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

}  // namespace kw::input
