// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A file read through a ReadAhead gives the same bytes as read alone,
// whatever the other thread has read ahead when the reader comes to it: all
// of it, part of it, a piece still being read, or pieces of a file that
// turned out shorter than the end it was given. Letting the file go while
// the other thread reads stops it reading that file.
#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "platform/file.h"
#include "support/temp_directory.h"

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

class ReadAheadTest : public ::testing::Test {
 protected:
  // A file of `size` bytes that no two pieces share.
  std::string MakeFile(const std::string& name, std::size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string path = (scratch_.path() / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    contents_ = bytes;
    return path;
  }

  // Reads the whole file through `ahead` in pieces of the sizes `sizes`
  // gives (round and round), `fill` run before each.
  template <typename Fill>
  std::string ReadThrough(const std::string& path, ReadAhead& ahead, std::uint64_t end,
                          std::initializer_list<std::size_t> sizes, Fill fill) {
    File file = File::Open(path, File::Mode::kRead);
    file.ReadAheadBy(ahead, end);
    ahead.Prepare();
    std::string got;
    std::string piece;
    for (std::size_t k = 0;; ++k) {
      fill(k);
      piece.resize(*(sizes.begin() + k % sizes.size()));
      const std::size_t n = file.Read(piece.data(), piece.size());
      got.append(piece, 0, n);
      if (n < piece.size()) break;
    }
    file.Close();
    return got;
  }

  test::TempDirectory scratch_;
  std::string contents_;
};

TEST_F(ReadAheadTest, SameBytesWhateverWasReadAhead) {
  const std::size_t size = 40 * ReadAhead::kPieceSize / 3 + 17;
  const std::string path = MakeFile("in", size);
  struct Case {
    const char* name;
    int piecesBeforeEachRead;  // filled on this thread before each read (-1: the ring full)
  };
  for (const Case c : {Case{"nothing read ahead", 0}, Case{"one piece ahead", 1}, Case{"the ring full", -1}}) {
    SCOPED_TRACE(c.name);
    ReadAhead ahead;
    const std::string got = ReadThrough(path, ahead, size, {100 * 1024, 7, 64 * 1024, 150, 30000}, [&](std::size_t) {
      if (c.piecesBeforeEachRead < 0) {
        while (ahead.FillOne()) {
        }
      }
      for (int i = 0; i < c.piecesBeforeEachRead; ++i) ahead.FillOne();
    });
    EXPECT_EQ(got, contents_);
    if (c.piecesBeforeEachRead == 0) {
      EXPECT_EQ(ahead.BytesReadAhead(), 0u);
    } else {
      EXPECT_GT(ahead.BytesReadAhead(), size / 3);
    }
  }
}

TEST_F(ReadAheadTest, SameBytesWithAThreadFillingBeside) {
  const std::size_t size = 3 * ReadAhead::kPieces * ReadAhead::kPieceSize + 1234;
  const std::string path = MakeFile("in", size);
  ReadAhead ahead;
  std::atomic<bool> done{false};
  std::thread filler([&] {
    while (!done.load()) {
      if (!ahead.FillOne()) std::this_thread::yield();
    }
  });
  const std::string got = ReadThrough(path, ahead, size, {128 * 1024, 64 * 1024 + 1, 4096}, [](std::size_t) {});
  done = true;
  filler.join();
  EXPECT_EQ(got, contents_);
}

TEST_F(ReadAheadTest, AFileShorterThanItsEndIsReadToItsEnd) {
  // Pieces read ahead past the file's end come back short: the reader reads
  // on itself, and the end of the file is where the file ends.
  const std::size_t size = 5 * ReadAhead::kPieceSize / 2;
  const std::string path = MakeFile("in", size);
  ReadAhead ahead;
  const std::string got = ReadThrough(path, ahead, 4 * ReadAhead::kPieceSize, {50000}, [&](std::size_t) {
    while (ahead.FillOne()) {
    }
  });
  EXPECT_EQ(got, contents_);
}

TEST_F(ReadAheadTest, NothingIsReadOfAFileLetGo) {
  const std::string path = MakeFile("in", 8 * ReadAhead::kPieceSize);
  ReadAhead ahead;
  ahead.Prepare();
  std::atomic<bool> done{false};
  std::atomic<int> fills{0};
  std::thread filler([&] {
    while (!done.load()) {
      if (ahead.FillOne()) ++fills;
    }
  });
  // Opened and closed again and again while the other thread reads ahead:
  // each close waits for a read of it under way.
  for (int round = 0; round < 50; ++round) {
    File file = File::Open(path, File::Mode::kRead);
    file.ReadAheadBy(ahead, 8 * ReadAhead::kPieceSize);
    char first[10];
    ASSERT_EQ(file.Read(first, sizeof first), sizeof first);
    EXPECT_EQ(std::string(first, sizeof first), contents_.substr(0, sizeof first));
    file.Close();
    EXPECT_FALSE(ahead.FillOne());
  }
  done = true;
  filler.join();
}

// Nothing is read ahead before the ring is prepared, nor of a file opened
// for update; the file is read whole all the same.
TEST_F(ReadAheadTest, NothingReadAheadUnpreparedOrForUpdate) {
  const std::string path = MakeFile("in", 3 * ReadAhead::kPieceSize);
  for (const auto& [prepared, mode] : {std::pair{false, File::Mode::kRead}, std::pair{true, File::Mode::kUpdate}}) {
    SCOPED_TRACE(prepared ? "opened for update" : "ring not prepared");
    ReadAhead ahead;
    if (prepared) ahead.Prepare();
    File file = File::Open(path, mode);
    file.ReadAheadBy(ahead, 3 * ReadAhead::kPieceSize);
    EXPECT_FALSE(ahead.FillOne());
    std::string all(3 * ReadAhead::kPieceSize, '\0');
    EXPECT_EQ(file.Read(all.data(), all.size()), all.size());
    EXPECT_EQ(all, contents_);
    EXPECT_EQ(ahead.BytesReadAhead(), 0u);
  }
}

}  // namespace
}  // namespace kw::platform
