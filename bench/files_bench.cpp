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
    s.fileCount = kw::files::ScanDirectory(s, "*.*");
    kw::files::SortFiles(*s.fileTable, s.fileCount, 1);
    s.listTop = 1;
    s.listBottom = kw::files::MinOf(19, s.fileCount);
    s.cursorIndex = 1;
    kw::files::ClearTags(s, s.fileCount);
    kw::files::DrawFileList(s);
    benchmark::DoNotOptimize(p.screen.At(4, 37));
  }
  st.counters["entries"] = p.state.fileCount;
}
BENCHMARK(BM_ScanSortDraw)->Arg(1001)->Arg(100000)->Unit(benchmark::kMillisecond);

// E: sorting the scanned table by extension, then drawing it.
void BM_SortByExtensionAndDraw(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileCount = kw::files::ScanDirectory(s, "*.*");
  s.listTop = 1;
  s.listBottom = kw::files::MinOf(19, s.fileCount);
  const auto scanned = *s.fileTable;
  for (auto _ : st) {
    st.PauseTiming();
    *s.fileTable = scanned;
    kw::files::SortFiles(*s.fileTable, s.fileCount, 1);
    st.ResumeTiming();
    kw::files::SortFiles(*s.fileTable, s.fileCount, 10);
    kw::files::DrawFileList(s);
  }
}
BENCHMARK(BM_SortByExtensionAndDraw)->Unit(benchmark::kMicrosecond);

// Paging through the whole list: one PgDn and its redraw.
void BM_PageDown(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileCount = kw::files::ScanDirectory(s, "*.*");
  for (auto _ : st) {
    if (s.cursorIndex == s.fileCount || s.listBottom == 0) {
      s.listTop = 1;
      s.listBottom = kw::files::MinOf(19, s.fileCount);
      s.cursorIndex = 1;
    }
    kw::files::PageDown(s);
    kw::files::DrawFileRow(s, s.cursorIndex, 15, 0);
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The parts on their own: the search into the table, and the sort by name.
void BM_ScanOnly(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  for (auto _ : st) benchmark::DoNotOptimize(kw::files::ScanDirectory(p.state, "*.*"));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& st) {
  Folder folder(1001);
  Program p(folder.path);
  kw::shell::AppState& s = p.state;
  s.fileCount = kw::files::ScanDirectory(s, "*.*");
  const auto scanned = *s.fileTable;
  for (auto _ : st) {
    st.PauseTiming();
    *s.fileTable = scanned;
    st.ResumeTiming();
    kw::files::SortFiles(*s.fileTable, s.fileCount, 1);
  }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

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
  s.fileCount = kw::files::ScanDirectory(s, "*.GED");
  int i = 0;
  for (auto _ : st) {
    i = i % s.fileCount + 1;
    kw::platform::File f = p.dos.Open((*s.fileTable)[static_cast<std::size_t>(i)].name, kw::platform::File::Mode::kRead);
    benchmark::DoNotOptimize(f.IsOpen());
  }
}
BENCHMARK(BM_OpenByAlias)->Unit(benchmark::kMicrosecond);

}  // namespace
