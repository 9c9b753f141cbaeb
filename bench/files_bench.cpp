// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The file list's work per frame: scanning a folder of 1,001 files into the
// table, sorting it by name and by extension, and drawing the list.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/dirfetch.h"
#include "files/file_list.h"
#include "files/file_table.h"
#include "files/scan.h"
#include "platform/dos_fs.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;

struct NoKeys : kw::platform::Keyboard {
  std::string ReadKey() override { return "x"; }
  std::string PollKey() override { return {}; }
};
struct Quiet : kw::platform::Speaker {
  void Tone(int, int) override {}
};
struct FixedDay : kw::platform::Clock {
  kw::platform::Date Today() override { return {}; }
};
struct Plenty : kw::platform::Memory {
  std::int64_t FreeBytes() override { return 1 << 20; }
};

// A scratch folder of `n` files with mixed names (a third of them long, so
// they need aliases), removed at the end.
struct Folder {
  explicit Folder(int n) {
    std::string pattern = (fs::temp_directory_path() / "kwbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    for (int i = 0; i < n; ++i) {
      std::string name;
      switch (i % 3) {
        case 0: name = "F" + std::to_string(n - i) + ".GED"; break;
        case 1: name = "family tree " + std::to_string(n - i) + ".ged"; break;
        default: name = "x" + std::to_string(i) + ".t" + std::to_string(i % 10); break;
      }
      std::FILE* f = std::fopen((path / name).c_str(), "w");
      if (f != nullptr) std::fclose(f);
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

struct Program {
  explicit Program(const fs::path& root) : dos(root.string(), root.string()) {
    state.ui.saveBuffer = std::make_unique<kw::screen::ScreenSaveBuffer>();
  }
  kw::platform::Screen screen;
  NoKeys keys;
  Quiet speaker;
  FixedDay clock;
  Plenty memory;
  kw::platform::DosFileSystem dos;
  kw::platform::Services services{screen, keys, speaker, clock, memory, dos};
  kw::shell::AppState state{services};
};

// Scan, sort by name and draw the first page, as start-up and a rescan do.
void BM_ScanSortDraw(benchmark::State& st) {
  Folder folder(static_cast<int>(st.range(0)));
  Program p(folder.path);
  for (auto _ : st) {
    kw::shell::AppState& s = p.state;
    s.fileList.fileCount = kw::files::ScanDirectory(s.ui, p.dos, s.fileList, "*.*");
    kw::files::SortFiles(*s.fileList.fileTable, s.fileList.fileCount, 1);
    s.fileList.listTop = 1;
    s.fileList.listBottom = kw::files::MinOf(19, s.fileList.fileCount);
    s.fileList.cursorIndex = 1;
    kw::files::ClearTags(s.fileList, s.fileList.fileCount);
    kw::files::DrawFileList(s.ui, s.fileList);
    benchmark::DoNotOptimize(p.screen.At(4, 37));
  }
  st.counters["entries"] = p.state.fileList.fileCount;
}
BENCHMARK(BM_ScanSortDraw)->Arg(1001)->Arg(100000)->Unit(benchmark::kMillisecond);

// E: sorting the scanned table by extension, then drawing it.
void BM_SortByExtensionAndDraw(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileList.fileCount = kw::files::ScanDirectory(s.ui, p.dos, s.fileList, "*.*");
  s.fileList.listTop = 1;
  s.fileList.listBottom = kw::files::MinOf(19, s.fileList.fileCount);
  const auto scanned = *s.fileList.fileTable;
  for (auto _ : st) {
    st.PauseTiming();
    *s.fileList.fileTable = scanned;
    kw::files::SortFiles(*s.fileList.fileTable, s.fileList.fileCount, 1);
    st.ResumeTiming();
    kw::files::SortFiles(*s.fileList.fileTable, s.fileList.fileCount, 10);
    kw::files::DrawFileList(s.ui, s.fileList);
  }
}
BENCHMARK(BM_SortByExtensionAndDraw)->Unit(benchmark::kMicrosecond);

// Paging through the whole list: one PgDn and its redraw.
void BM_PageDown(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileList.fileCount = kw::files::ScanDirectory(s.ui, p.dos, s.fileList, "*.*");
  for (auto _ : st) {
    if (s.fileList.cursorIndex == s.fileList.fileCount || s.fileList.listBottom == 0) {
      s.fileList.listTop = 1;
      s.fileList.listBottom = kw::files::MinOf(19, s.fileList.fileCount);
      s.fileList.cursorIndex = 1;
    }
    kw::files::PageDown(s.ui, s.fileList);
    kw::files::DrawFileRow(s.ui, s.fileList, s.fileList.cursorIndex, kw::screen::ColourRole::kListCursor);
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The parts on their own: the search into the table, and the sort by name.
void BM_ScanOnly(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  for (auto _ : st) benchmark::DoNotOptimize(kw::files::ScanDirectory(p.state.ui, p.dos, p.state.fileList, "*.*"));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileList.fileCount = kw::files::ScanDirectory(s.ui, p.dos, s.fileList, "*.*");
  const auto scanned = *s.fileList.fileTable;
  for (auto _ : st) {
    st.PauseTiming();
    *s.fileList.fileTable = scanned;
    st.ResumeTiming();
    kw::files::SortFiles(*s.fileList.fileTable, s.fileList.fileCount, 1);
  }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

// The search over a folder of 100,000 long names (each one needs an alias):
// it stops when the table is full, however large the folder.
void BM_FetchHugeFolder(benchmark::State& st) {
  Folder folder(100000);
  Program p(folder.path);
  for (auto _ : st) {
    const kw::files::FetchResult got =
        kw::files::DIRFETCH(p.dos, "*.*", std::string(1, '\0'), *p.state.fileList.fileTable);
    if (got.count != kw::files::kMaxFiles || got.status != kw::files::kFetchTableFull) {
      st.SkipWithError("the search did not stop at the full table");
      break;
    }
  }
}
BENCHMARK(BM_FetchHugeFolder)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Opening listed files by their aliases, as a conversion does, in a folder
// of 100,000 entries that has not changed for a while.
void BM_OpenByAlias(benchmark::State& st) {
  Folder folder(100000);
  const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ::utimensat(AT_FDCWD, folder.path.c_str(), old, 0);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileList.fileCount = kw::files::ScanDirectory(s.ui, p.dos, s.fileList, "*.GED");
  int i = 0;
  for (auto _ : st) {
    i = i % s.fileList.fileCount + 1;
    const std::string& name = (*s.fileList.fileTable)[static_cast<std::size_t>(i)].name;
    kw::platform::File f = p.dos.Open(name, kw::platform::File::Mode::kRead);
    benchmark::DoNotOptimize(f.IsOpen());
  }
}
BENCHMARK(BM_OpenByAlias)->Unit(benchmark::kMicrosecond);

}  // namespace
