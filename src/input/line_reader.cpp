#include "input/line_reader.h"

#include <bit>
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

// CR or LF; most bytes fail the first test.
inline bool IsLineEnd(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= '\r' && (u == '\r' || u == '\n');
}

// Position of the first CR or LF in data[0, size), or size. Eight bytes at a
// time: a byte equal to CR or LF becomes zero after the xor, and the lowest
// marked byte of the zero-byte test is exact.
std::size_t FindLineEnd(const char* data, std::size_t size) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, data + i, 8);
      const std::uint64_t lf = w ^ (kOnes * '\n');
      const std::uint64_t cr = w ^ (kOnes * '\r');
      const std::uint64_t hit = ((lf - kOnes) & ~lf & kHigh) | ((cr - kOnes) & ~cr & kHigh);
      if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit) / 8);
    }
  }
  while (i < size && !IsLineEnd(data[i])) ++i;
  return i;
}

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
  const std::size_t p = FindLineEnd(data, size);
  if (p < size) {
    buffer.Consume(p + 1);
    return std::string_view(data, p);
  }
  buffer.Consume(size);
  if (input.lastChunkRead) endOfInput = true;
  return waiting;
}

}  // namespace kw::input
