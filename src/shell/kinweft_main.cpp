// kinweft: the program on a terminal. Wires the terminal's screen, keyboard
// and speaker and the system's clock, memory and files into the program's
// services, runs it, and leaves the terminal as it found it.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/dos_fs.h"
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

  Services services{screen, keyboard, speaker, clock, memory, files, RunningProgramPath()};
  const int status = kw::shell::RunProgram(services, tail);
  screen.PresentNow();
  screen.SetPresenter(nullptr);
  session.Restore();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kinweft: needs a terminal: %s is not a tty\n",
                 isatty(STDIN_FILENO) ? "standard output" : "standard input");
    return 1;
  }
  std::setlocale(LC_ALL, "");
  try {
    return Run(CommandTail(argc, argv));
  } catch (const std::exception& e) {
    // A terminal curses cannot drive, or a failure outside the program's
    // own error trap. The session is gone by now, so this line lands on the
    // restored terminal.
    std::fprintf(stderr, "kinweft: %s\n", e.what());
    return 1;
  }
}
