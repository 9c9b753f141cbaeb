// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Runs the whole program in-process on fake services, in a temporary working
// directory holding a few input files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "shell/program.h"
#include "shell/state.h"
#include "support/fake_services.h"
#include "support/screen_picture.h"

namespace kw::shell::testing {

// Acts from inside the program as a key handler would: `act` gets the state
// and the key the program took last, once per key, while the program waits
// for the next one (what `act` throws comes out of that read).
inline void ActBetweenKeys(kw::test::ScriptedKeyboard& keys, AppState& state,
                           std::function<void(AppState&, const std::string& key)> act) {
  auto actedAt = std::make_shared<int>(0);
  keys.beforeRead = [&keys, &state, act = std::move(act), actedAt](int read) {
    if (read == *actedAt) return;
    *actedAt = read;
    act(state, keys.lastKey);
  };
}

// prefix, the number, suffix ("F" 100 ".GED" gives F100.GED).
inline std::string NumberedName(std::string_view prefix, int n, std::string_view suffix) {
  std::string name(prefix);
  name.append(std::to_string(n)).append(suffix);
  return name;
}

class ScenarioTest : public ::testing::Test {
 protected:
  // Files F100.GED, F101.GED, ... in the working directory.
  void MakeFiles(int n) {
    for (int i = 0; i < n; ++i) dir.Write(NumberedName("F", 100 + i, ".GED"), "0 HEAD\r\n");
  }

  // Runs the program; returns its exit status, or -1 when it stopped at a key
  // read because the script had run out.
  int Run(std::string_view tail = "") {
    try {
      return RunProgram(state, tail);
    } catch (const kw::test::KeysExhausted&) {
      return -1;
    }
  }

  const platform::Screen& Seen(std::size_t read) const {
    const auto& shots = fake.keyboard.snapshots;
    if (read >= shots.size()) {
      ADD_FAILURE() << "no key read " << read << " (only " << shots.size() << ")";
      return fake.screen;
    }
    return shots[read];
  }

  kw::test::TempDirectory dir{true};
  kw::test::FakeServices fake;
  AppState state{fake.services};
};

// Attributes of the main and title screens.
inline const kw::test::AttrLegend kLegend{
    {0x37, '.'},  // the background, 7 on 3
    {0x08, 's'},  // shadow
    {0x67, 'b'},  // title bar
    {0x6F, 'T'},  // title
    {0x27, 'g'},  // panel, 7 on 2
    {0x2A, 'k'},  // key names, 10 on 2
    {0x2F, 'w'},  // group words and values, 15 on 2
    {0x3F, 'c'},  // status line, 15 on 3
    {0x0F, 'h'},  // highlighted row, 15 on 0
};

}  // namespace kw::shell::testing
