// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// Writing in place (BeginWrite/EndWrite) gives the same file as Write,
// whether the room given out lies in the write buffer or beside it, and
// whether full buffers are written behind on a thread or at once.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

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
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written at once");
    std::mt19937 random(7);
    std::string expected;
    File opened = File::Open(Path("out"), File::Mode::kCreate);
    if (behind) opened.WriteBehind();
    // Moved while buffers may be on their way: the thread goes with it.
    opened.Write("@", 1);
    expected += "@";
    File file = std::move(opened);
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
    EXPECT_EQ(file.Length(), expected.size());
    file.Seek(4);
    file.Write("1234", 4);
    expected.replace(4, 4, "1234");
    file.Close();
    EXPECT_EQ(test::ReadWholeFile(Path("out")), expected);
  }
}

// A buffer size chosen again once the thread writes behind, larger than
// the one of the first hand-over: each buffer holds it (the one made for
// the thread was once only as large as the first size, and the next fill
// ran past its end), and the file is the bytes written.
TEST_F(FileWriteTest, BufferSizeGrownWhileWrittenBehind) {
  File file = File::Open(Path("out"), File::Mode::kCreate);
  file.UseBufferSize(64);
  file.WriteBehind();
  std::string expected;
  for (const std::size_t size : {std::size_t{64}, std::size_t{4096}, File::kBufferSize, std::size_t{100}}) {
    file.UseBufferSize(size);
    for (int i = 0; i < 4; ++i) {
      const std::string piece(size + 7, static_cast<char>('a' + expected.size() % 26));
      file.Write(piece);
      expected += piece;
    }
  }
  file.Close();
  EXPECT_EQ(test::ReadWholeFile(Path("out")), expected);
}

// A write that fails on the thread (here: past the file size limit) throws
// from a later call, and nothing before it is lost.
TEST_F(FileWriteTest, FailedWriteBehindThrowsLater) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 5 * File::kBufferSize / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool thrown = false;
  {
    File file = File::Open(Path("out"), File::Mode::kCreate);
    file.WriteBehind();
    const std::string buffer(File::kBufferSize, 'w');
    try {
      for (int i = 0; i < 8; ++i) file.Write(buffer);
      file.Close();
    } catch (const RunError&) {
      thrown = true;
    }
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(test::ReadWholeFile(Path("out")), std::string(5 * File::kBufferSize / 2, 'w'));
}

// Reads of every size, those straight into the caller's memory and those
// through the buffer mixed, give the file's bytes in order.
TEST_F(FileWriteTest, ReadsOfEverySizeGiveTheFile) {
  std::mt19937 random(11);
  std::string content(5 * File::kBufferSize + 123, '\0');
  for (char& c : content) c = static_cast<char>(random());
  {
    File out = File::Open(Path("in"), File::Mode::kCreate);
    out.Write(content);
  }
  File in = File::Open(Path("in"), File::Mode::kRead);
  std::string got;
  const std::size_t sizes[] = {1, 150, File::kDirectRead - 1, File::kDirectRead, 40000, File::kBufferSize + 7, 3};
  for (std::size_t i = 0; got.size() < content.size(); ++i) {
    std::string piece(sizes[i % std::size(sizes)], '\0');
    piece.resize(in.Read(piece.data(), piece.size()));
    got += piece;
    if (piece.empty()) break;
  }
  EXPECT_EQ(got, content);
  char more = 0;
  EXPECT_EQ(in.Read(&more, 1), 0u);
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
