// Writing in place (BeginWrite/EndWrite) gives the same file as Write,
// whether the room given out lies in the write buffer or beside it.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/error.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

class FileWriteTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  test::TempDirectory scratch_;
  fs::path dir_ = scratch_.path();
};

TEST_F(FileWriteTest, InPlaceWritesMatchWrite) {
  std::mt19937 random(7);
  std::string expected;
  File file = File::Open(Path("out"), File::Mode::kCreate);
  while (expected.size() < 4 * File::kBufferSize) {
    // Room for up to 700 bytes, of which only some are kept; now and then
    // an ordinary write between.
    const std::size_t room = 1 + random() % 700;
    const std::size_t kept = random() % (room + 1);
    const char c = static_cast<char>('a' + random() % 26);
    if (random() % 5 == 0) {
      const std::string piece(room, c);
      file.Write(piece);
      expected += piece;
      continue;
    }
    char* at = file.BeginWrite(room);
    for (std::size_t i = 0; i < room; ++i) at[i] = i < kept ? c : '#';
    file.EndWrite(kept);
    expected.append(kept, c);
    ASSERT_EQ(file.Position(), expected.size());
  }
  // A whole buffer at once, then a patch at the front as the DBF count is.
  char* at = file.BeginWrite(File::kBufferSize);
  std::fill(at, at + File::kBufferSize, 'Z');
  file.EndWrite(File::kBufferSize);
  expected.append(File::kBufferSize, 'Z');
  file.Seek(4);
  file.Write("1234", 4);
  expected.replace(4, 4, "1234");
  file.Close();
  EXPECT_EQ(test::ReadWholeFile(Path("out")), expected);
}

TEST_F(FileWriteTest, InPlaceWriteRefusals) {
  File reading;
  {
    File out = File::Open(Path("in"), File::Mode::kCreate);
    out.Write("x", 1);
  }
  reading = File::Open(Path("in"), File::Mode::kRead);
  EXPECT_THROW(reading.BeginWrite(1), RunError);
  File out = File::Open(Path("out"), File::Mode::kCreate);
  EXPECT_THROW(out.BeginWrite(File::kBufferSize + 1), RunError);
  out.Close();
  EXPECT_THROW(out.BeginWrite(1), RunError);
}

}  // namespace
}  // namespace kw::platform
