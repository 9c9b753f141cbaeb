// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A temporary folder for tests that read and write real files.
#include <cerrno>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file.h"

namespace kw::test {

// The bytes of a file (empty when it cannot be read).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh temporary directory, removed with its contents at the end of the
// scope. With `enter`, the process works in it for the scope's lifetime (the
// program scans and writes relative to its working directory).
class TempDirectory {
 public:
  explicit TempDirectory(bool enter = false) {
    // A new folder of a random name (create_directory makes it only when no
    // such folder is there yet).
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
      const std::filesystem::path candidate = base / ("kwtest-" + std::to_string(random() % 100000000000ull));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) {
        path_ = candidate;
        break;
      }
      if (attempt == 100) throw std::system_error(ec ? ec : std::make_error_code(std::errc::file_exists), "temporary folder");
    }
    if (enter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempDirectory() {
    std::error_code ec;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (relative to the directory) with the given bytes.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    const auto p = path_ / name;
    platform::File f = platform::File::Open(p.string(), platform::File::Mode::kCreate);
    f.Write(bytes.data(), bytes.size());
    f.Close();
    return p;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace kw::test
