#pragma once
// The line reader: an input file read in 150-byte blocks, its bytes turned
// into lines whatever the line ends (CR, LF, CR LF, LF CR). Empty lines are
// skipped; no byte other than CR and LF is special (NUL, Ctrl-Z and bytes
// above 127 stay in the line).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/file.h"

namespace kw::input {

inline constexpr std::size_t kBlockSize = 150;

// Bytes read from the file and not yet returned as lines. At most 299 are
// waiting before a block is read; the final block of the file is appended
// whatever is waiting, so the store is sized for 2 * 150 + 150 bytes.
class ReadBuffer {
 public:
  static constexpr std::size_t kCapacity = 3 * kBlockSize;

  std::size_t Length() const { return end_ - begin_; }
  bool Empty() const { return begin_ == end_; }
  std::string_view View() const { return std::string_view(data_ + begin_, end_ - begin_); }
  void Clear() { begin_ = end_ = 0; }
  // Room for n more bytes at the end, the waiting bytes moved to the front
  // when needed.
  char* Reserve(std::size_t n);
  void Commit(std::size_t n) { end_ += n; }
  // Drops the first n bytes.
  void Consume(std::size_t n) { begin_ += n; }

 private:
  char data_[kCapacity];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// The state of the one input file being read.
struct LineInput {
  platform::File file;       // open until the final block has been read
  ReadBuffer readBuffer;
  bool lastChunkRead = false;  // the final block is in readBuffer (file closed)
  std::int64_t bytesLeft = 0;  // bytes of the file not yet read into readBuffer
};

// Starts reading `file` from its beginning: an empty buffer, bytesLeft the
// file's length.
void StartInput(LineInput& input, platform::File file);

// The next line, without its line end. `endOfInput` is set to true together
// with the last line of the file and otherwise left as it is. The line stays
// valid until the next call.
std::string_view ReadLine(LineInput& input, bool& endOfInput);

}  // namespace kw::input
