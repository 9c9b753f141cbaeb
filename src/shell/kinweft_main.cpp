// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// kinweft: the program on a terminal. Wires the terminal's screen, keyboard
// and speaker and the system's clock, memory and files into the program's
// services, runs it, and leaves the terminal as it found it.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/dos_fs.h"
#include "platform/error.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/system.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/session.h"
#include "platform/terminal/speaker.h"
#include "shell/program.h"

namespace {

// The DOS command tail: the arguments joined by single spaces.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

constexpr const char* kVersion = "1.0";

// What --help prints. Only a command tail of exactly "--help" or "--version"
// is taken as an option; anything else is the DOS command tail.
constexpr const char* kUsage =
    "usage: kinweft [FILESPEC] [/I] [/U]\n"
    "       kinweft --help | --version\n"
    "File conversion utility for the International Genealogical Index: lists the\n"
    "files matching FILESPEC (a DOS file specification, default *.*), converts the\n"
    "tagged GEDCOM files and IGI text reports into one formatted text,\n"
    "comma-delimited or DBF file. Runs full screen in a terminal of 80 x 24 or more.\n"
    "  FILESPEC   drive, directory and wildcards, e.g. '*.GED' or 'C:\\IGI\\*.*'\n"
    "             (quote wildcards and backslashes from the shell)\n"
    "  /I         write GEDLIST.LOG, a listing of the GEDCOM working table\n"
    "  /U         F, C, D write the forms for modern readers: UTF-8 text, RFC 4180\n"
    "             CSV, a Windows-1252 DBF with strict dates and its .CPG file\n"
    "Keys: T tag, Alt-T tag all, F/C/D convert, F1-F3 (or Alt-1..3) help, settings,\n"
    "paths, Esc exit. The manual is KINWEFT.DOC; see also kinweft(1).\n"
    "Batch conversion without the screen: kinweft-convert --help.\n";

int Run(const std::string& tail) {
  using namespace kw::platform;
  SystemClock clock;
  SystemMemory memory;
  DosFileSystem files;  // the DOS view: drive C: is the root, the working directory is current

  Screen screen;
  terminal::TerminalSession session;
  terminal::CursesPresenter presenter(session);
  screen.SetPaletteProgrammable(presenter.PaletteProgrammable());
  screen.SetPresenter(&presenter);
  terminal::TerminalKeyboard keyboard(session, screen, presenter);
  terminal::TerminalSpeaker speaker;

  Services services{screen, keyboard, speaker, clock, memory, files, UserSettingsPath()};
  const int status = kw::shell::RunProgram(services, tail);
  screen.PresentNow();
  screen.SetPresenter(nullptr);
  session.Restore();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = CommandTail(argc, argv);
  if (tail == "--help" || tail == "--version") {
    // A full disk or a closed pipe is said, as any failed write is.
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    if (tail == "--help") {
      std::fputs(kUsage, stdout);
    } else {
      std::printf("kinweft %s\n", kVersion);
    }
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int err = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "kinweft: standard output: %s\n", kw::ErrorReason(kw::ErrorCodeFromErrno(err)));
    return 1;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kinweft: needs a terminal: %s is not a tty\n",
                 isatty(STDIN_FILENO) ? "standard output" : "standard input");
    return 1;
  }
  std::setlocale(LC_ALL, "");
  try {
    return Run(tail);
  } catch (const std::exception& e) {
    // A terminal curses cannot drive, or a failure outside the program's
    // own error trap. The session is gone by now, so this line lands on the
    // restored terminal.
    std::fprintf(stderr, "kinweft: %s\n", e.what());
    return 1;
  }
}
