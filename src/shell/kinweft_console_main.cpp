// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// KINWEFT.EXE: the program on a Windows console. Wires the console's screen,
// keyboard and speaker and the system's clock, memory and files into the
// program's services, runs it, and leaves the console as it found it.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/console/keyboard.h"
#include "platform/console/presenter.h"
#include "platform/console/session.h"
#include "platform/dos_fs.h"
#include "platform/replacing_file.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/system.h"
#include "platform/windows/wide.h"
#include "shell/program.h"

namespace {

// The command tail as DOS gives it: the command line after the program's
// name, exactly as typed (no quotes taken away, backslashes as they are).
std::string CommandTail() {
  const wchar_t* line = ::GetCommandLineW();
  if (line == nullptr) return {};
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  std::wstring tail(p);
  while (!tail.empty() && (tail.back() == L' ' || tail.back() == L'\t')) tail.pop_back();
  return kw::platform::windows::Narrow(tail);
}

constexpr const char* kVersion = "1.0";

constexpr const char* kUsage =
    "usage: KINWEFT [FILESPEC] [/I]\n"
    "       KINWEFT --help | --version\n"
    "File conversion utility for the International Genealogical Index: lists the\n"
    "files matching FILESPEC (a DOS file specification, default *.*), converts the\n"
    "tagged GEDCOM files and IGI text reports into one formatted text,\n"
    "comma-delimited or DBF file. Runs full screen in a console of 80 x 25.\n"
    "  FILESPEC   drive, folder and wildcards, e.g. *.GED or C:\\IGI\\*.*\n"
    "  /I         write GEDLIST.LOG, a listing of the GEDCOM working table\n"
    "Keys: T tag, Alt-T tag all, F/C/D convert, F1-F3 (or Alt-1..3) help, settings,\n"
    "paths, Esc exit. The manual is KINWEFT.DOC.\n"
    "Batch conversion without the screen: kinweft-convert --help.\n";

int Run(const std::string& tail) {
  using namespace kw::platform;
  SystemClock clock;
  SystemMemory memory;
  DosFileSystem files;  // the DOS view: the real drives, the current folder is current

  const std::string program = RunningProgramPath();
  RemoveAsideCopies(program);

  Screen screen;
  console::ConsoleSession session;
  console::ConsolePresenter presenter(session);
  screen.SetPaletteProgrammable(true);
  screen.SetPresenter(&presenter);
  console::ConsoleKeyboard keyboard(session, screen, presenter);
  console::ConsoleSpeaker speaker;

  Services services{screen, keyboard, speaker, clock, memory, files, program};
  const int status = kw::shell::RunProgram(services, tail);
  screen.PresentNow();
  screen.SetPresenter(nullptr);
  session.Restore();
  return status;
}

}  // namespace

int main() {
  // A drive without its disc fails the call that asks for it, as the
  // program's own critical-error handler did on DOS, instead of bringing up
  // the system's "no disk" dialog.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const std::string tail = CommandTail();
  if (tail == "--help" || tail == "--version") {
    if (tail == "--help") {
      std::fputs(kUsage, stdout);
    } else {
      std::printf("KINWEFT %s\n", kVersion);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  try {
    return Run(tail);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "KINWEFT: %s\n", e.what());
    return 1;
  }
}
