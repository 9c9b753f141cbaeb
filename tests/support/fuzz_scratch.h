// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// What the fuzz targets share: a scratch folder in memory (/dev/shm when
// there is one), made once and removed at exit, so that a run costs the
// code under test and not the disk; and a file written there.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file.h"
#include "support/temp_directory.h"

// A property that does not hold: says which, and aborts (a finding).
#define KW_BROKEN() ::kw::test::Broken(__FILE__, __LINE__)

namespace kw::test {

[[noreturn]] inline void Broken(const char* file, int line) {
  std::fprintf(stderr, "fuzz: a property broken at %s:%d\n", file, line);
  std::abort();
}

// The folder, with a trailing "/".
inline const std::string& FuzzScratch() {
  // Kept to the end, past the static objects' destructors, for the exit
  // handler that removes it.
  static const std::string* const folder = [] {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
                                           ? memory
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kw_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzScratch(), ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
  platform::File f = platform::File::Open(path, platform::File::Mode::kCreate);
  f.Write(bytes.data(), bytes.size());
  f.Close();
}

// The bytes of a file, read whole in one go (ReadWholeFile's stream takes
// them a character at a time, which under the sanitizers costs more than
// a small run).
inline std::string ReadFuzzFile(const std::string& path) {
  platform::File f = platform::File::Open(path, platform::File::Mode::kRead);
  std::string bytes(static_cast<std::size_t>(f.Length()), '\0');
  bytes.resize(f.Read(bytes.data(), bytes.size()));
  return bytes;
}

// One byte of the input taken from its front to choose how it is used, or
// 0 when there is none.
inline unsigned char TakeByte(const unsigned char*& data, std::size_t& size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}

}  // namespace kw::test
