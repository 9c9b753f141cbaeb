// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The whole program on fake services, with a DOS view whose opens a test
// can watch or redirect, and keys given in stages: each stage is handed to
// the keyboard when the program next waits for a key with none left, so
// keys meant for a window after a run are not taken by the run's polls.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/file.h"
#include "shell/program.h"
#include "shell/state.h"
#include "support/fake_services.h"
#include "support/screen_picture.h"
#include "support/temp_directory.h"

namespace kw::conversion::testing {

using kw::test::TextRow;

// The DOS view with a hook on every open: `onOpen` sees the DOS name and the
// mode first and may return a file of its own in place of the named one.
class WatchedFiles : public platform::DosFileSystem {
 public:
  std::function<std::optional<platform::File>(const std::string& name, platform::File::Mode mode)> onOpen;

  platform::File Open(const std::string& name, platform::File::Mode mode) override {
    if (onOpen) {
      if (std::optional<platform::File> own = onOpen(name, mode)) return std::move(*own);
    }
    return DosFileSystem::Open(name, mode);
  }
};

class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest() {
    fake.keyboard.beforeRead = [this](int) {
      if (fake.keyboard.Remaining() == 0 && !stages_.empty()) {
        PushKeys(stages_.front());
        stages_.pop_front();
      }
    };
  }

  static std::string Source(const std::string& relative) { return std::string(KW_SOURCE_DIR) + "/" + relative; }

  // Copies a file of the repository into the working folder as `name`.
  void Copy(const std::string& relative, const std::string& name) {
    std::filesystem::copy_file(Source(relative), dir.path() / name);
  }

  // The sample SMITH.GED in the working folder.
  void MakeSmith() { Copy("examples/SMITH.GED", "SMITH.GED"); }

  // Removes everything from the working folder (which stays the working folder).
  void EmptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry.path());
  }

  // The keys of one stage: each character is a key, except the whole texts
  // of extended keys, Esc, Enter and Backspace given as their own entries.
  void Stage(std::vector<std::string> keys) { stages_.push_back(std::move(keys)); }

  int Run(std::string_view tail = "") {
    try {
      return shell::RunProgram(state, tail);
    } catch (const kw::test::KeysExhausted&) {
      return -1;
    }
  }

  // The screens seen at the key waits, and the last one that shows `text`
  // (or the live screen when none does).
  const platform::Screen& SeenWith(std::string_view text) const {
    const auto& shots = fake.keyboard.snapshots;
    for (auto it = shots.rbegin(); it != shots.rend(); ++it)
      for (int row = 1; row <= platform::Screen::kRows; ++row)
        if (TextRow(*it, row).find(text) != std::string::npos) return *it;
    ADD_FAILURE() << "no screen showed \"" << text << "\"";
    return fake.screen;
  }
  // Whether the live screen shows `text` now.
  bool EverSeenNow(std::string_view text) const {
    for (int row = 1; row <= platform::Screen::kRows; ++row)
      if (TextRow(fake.screen, row).find(text) != std::string::npos) return true;
    return false;
  }
  bool EverSeen(std::string_view text) const {
    for (const auto& shot : fake.keyboard.snapshots)
      for (int row = 1; row <= platform::Screen::kRows; ++row)
        if (TextRow(shot, row).find(text) != std::string::npos) return true;
    return false;
  }

  std::string Output(const std::string& name) const {
    return kw::test::ReadWholeFile((dir.path() / name).string());
  }

  kw::test::TempDirectory dir{true};
  kw::test::FakeServices fake;
  WatchedFiles files;
  platform::Services services{fake.screen, fake.keyboard, fake.speaker, fake.clock, fake.memory, files};
  shell::AppState state{services};

 private:
  void PushKeys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      if (key.size() > 1 && key[0] != '\0') {
        fake.keyboard.Type(key);
      } else {
        fake.keyboard.Push(key);
      }
    }
  }

  std::deque<std::vector<std::string>> stages_;
};

}  // namespace kw::conversion::testing
