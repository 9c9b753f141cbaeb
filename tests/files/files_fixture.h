// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Fake services whose file system is the DOS view of a scratch folder (drive
// C:'s root and the current directory), and the screen toolkit on them.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos_fs.h"
#include "screen/ui.h"
#include "support/fake_services.h"

namespace kw::test {

struct DosFakes {
  DosFakes() : dos(folder.path().string(), folder.path().string()) {}
  TempDirectory folder;
  FakeServices fake;
  platform::DosFileSystem dos;
  platform::Services services{fake.screen, fake.keyboard, fake.speaker, fake.clock, fake.memory, dos};
};

// The toolkit on the services' screen, keyboard and speaker, save buffer
// allocated.
inline std::unique_ptr<screen::Ui> MakeUi(platform::Services& services) {
  auto ui = std::make_unique<screen::Ui>(services.screen, services.keyboard, services.speaker);
  ui->saveBuffer = std::make_unique<screen::ScreenSaveBuffer>();
  return ui;
}

// Sets the last-write time of `path` to the given local time.
inline void SetLocalTime(const std::filesystem::path& path, int year, int month, int day, int hour, int minute,
                         int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::error_code ec;
  std::filesystem::last_write_time(
      path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)), ec);
}

}  // namespace kw::test
