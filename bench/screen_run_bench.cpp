// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A conversion run from the screen against the batch converter on the same
// GEDCOM file: the whole program in-process on fake services (keys: tag, F,
// the output name, Enter), timed from Enter to the result window, with a
// presenter that copies the screen every time the terminal would be
// repainted; and the batch run of the same engine on the same file. Target:
// the screen run within 1.5 times the batch run.
//
//   KW_BENCH_GEDCOM=/tmp/kwbench/igi_100M.ged build-bench/bench/screen_run_bench
//
// Without KW_BENCH_GEDCOM a 100 MB file is generated once (with
// bench/gen_igi_gedcom.py) as $TMPDIR/kwbench/igi_100M.ged.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>

#include "batch/batch_run.h"
#include "batch/options.h"
#include "platform/dos_fs.h"
#include "platform/services.h"
#include "shell/program.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path InputFile() {
  if (const char* given = std::getenv("KW_BENCH_GEDCOM")) return given;
  const fs::path dir = fs::temp_directory_path() / "kwbench";
  const fs::path file = dir / "igi_100M.ged";
  if (!fs::exists(file)) {
    fs::create_directories(dir);
    const fs::path generator = fs::path(__FILE__).parent_path() / "gen_igi_gedcom.py";
    const std::string command = "/usr/bin/python3 '" + generator.string() + "' 100M '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  return file;
}

// The keys of the run; the time Enter is taken and the time the next key
// is asked for (the result window).
struct RunKeys : kw::platform::Keyboard {
  std::deque<std::string> keys;
  Clock::time_point entered{}, resultShown{};
  std::string ReadKey() override {
    if (entered != Clock::time_point{} && resultShown == Clock::time_point{}) resultShown = Clock::now();
    if (keys.empty()) return "\x1b";
    std::string key = keys.front();
    keys.pop_front();
    if (key == "\r") entered = Clock::now();
    return key;
  }
  std::string PollKey() override { return {}; }
};
struct Quiet : kw::platform::Speaker {
  void Tone(int, int) override {}
};
struct FixedDay : kw::platform::Clock {
  kw::platform::Date Today() override { return {22, 12, 2026}; }
};
struct Plenty : kw::platform::Memory {
  std::int64_t FreeBytes() override { return 1 << 20; }
};
// Stands for the terminal: takes a copy of the screen at every repaint.
struct CopyingPresenter : kw::platform::Presenter {
  void Present(const kw::platform::Screen& screen) override {
    last = screen.Cells();
    ++presents;
  }
  std::array<kw::platform::Cell, kw::platform::Screen::kRows * kw::platform::Screen::kColumns> last{};
  long presents = 0;
};

// A folder holding the input (by a symbolic link) and the output.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "kwbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    fs::create_symlink(fs::absolute(InputFile()), path / "IGI.GED");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void BM_ScreenRun(benchmark::State& st) {
  Folder folder;
  long presents = 0;
  for (auto _ : st) {
    kw::platform::Screen screen;
    CopyingPresenter presenter;
    screen.SetPresenter(&presenter);
    RunKeys keys;
    keys.keys = {"x", "t", "f", "O", "U", "T", ".", "T", "X", "T", "\r", "x", "\x1b"};
    Quiet speaker;
    FixedDay clock;
    Plenty memory;
    kw::platform::DosFileSystem dos(folder.path.string(), folder.path.string());
    kw::platform::Services services{screen, keys, speaker, clock, memory, dos};
    kw::shell::AppState state(services);
    kw::shell::RunProgram(state, "");
    st.SetIterationTime(std::chrono::duration<double>(keys.resultShown - keys.entered).count());
    presents = presenter.presents;
    fs::remove(folder.path / "OUT.TXT");
  }
  st.counters["presents"] = static_cast<double>(presents);
  st.counters["MB"] = static_cast<double>(fs::file_size(InputFile())) / 1e6;
}
BENCHMARK(BM_ScreenRun)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BatchRun(benchmark::State& st) {
  Folder folder;
  kw::batch::ConvertOptions options;
  options.quiet = true;
  options.output = (folder.path / "out.txt").string();
  options.inputs = {(folder.path / "IGI.GED").string()};
  for (auto _ : st) {
    std::ostringstream err;
    const auto start = Clock::now();
    if (kw::batch::RunBatchConversion(options, {22, 12, 2026}, kw::batch::BatchStreams{err, -1}) != 0) std::abort();
    st.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    fs::remove(options.output);
  }
}
BENCHMARK(BM_BatchRun)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
