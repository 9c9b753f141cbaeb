// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// kinweft-convert: the batch converter's program entry. Reads the command
// line, runs one conversion, and makes sure that a run ended by a signal
// leaves no temporary output file behind and no progress line on the
// terminal.
#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/options.h"
#include "platform/error.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#ifdef _WIN32
#include "platform/windows/wide.h"
#endif

namespace {

#ifdef _WIN32
// Windows: Ctrl-C, Ctrl-Break and the console's closing come to a handler
// on a thread of the system's own; the temporary file goes, the progress
// line too, and the system's own handler ends the program.
volatile LONG gProgressShown = 0;

void ClearProgressLine() {
  if (!gProgressShown) return;
  const char clear[] = "\r\033[K";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), clear, sizeof clear - 1, &written, nullptr);
}

BOOL WINAPI OnConsoleEnd(DWORD) {
  kw::platform::RemoveTemporaryFilesOnSignal();
  ClearProgressLine();
  return FALSE;
}

void InstallSignalHandlers() {
  ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
  // The progress line's "\r" and erase sequence, as a terminal takes them.
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(err, &mode)) ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// The arguments as typed, in UTF-8 (argv holds them in the ANSI code page).
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (wide == nullptr) return args;
  for (int i = 1; i < n; ++i) args.push_back(kw::platform::windows::Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}
#else
// The signal handlers' view of the run: the only state a handler may use is
// static, set before the signals can need it.
volatile sig_atomic_t gProgressShown = 0;
struct sigaction gPreviousCrash[NSIG];

void ClearProgressLine() {
  if (!gProgressShown) return;
  const char clear[] = "\r\033[K";
  const ssize_t ignored = ::write(2, clear, sizeof clear - 1);
  (void)ignored;
}

extern "C" void OnTerminatingSignal(int sig) {
  kw::platform::RemoveTemporaryFilesOnSignal();
  ClearProgressLine();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A fault of the program's own: the temporary file goes too, then the fault
// runs again under the handler that was there before (a sanitizer's report,
// or the default end); a signal that was sent is sent again.
extern "C" void OnCrashSignal(int sig, siginfo_t* info, void*) {
  kw::platform::RemoveTemporaryFilesOnSignal();
  ClearProgressLine();
  ::sigaction(sig, &gPreviousCrash[sig], nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void InstallSignalHandlers() {
  // A write past the file size limit or into a closed pipe fails as any
  // failed write does, with a message, instead of ending the program.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kw::platform::TerminatingSignals()) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  crash.sa_flags = SA_SIGINFO;
  sigemptyset(&crash.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    ::sigaction(sig, &crash, &gPreviousCrash[sig]);
}

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }
#endif

// Writes --help or --version to standard output; a failed write is a
// message and exit status 1, as any failed write of a run.
int PrintToStdout(std::string_view text) {
  while (!text.empty()) {
    const ssize_t w = ::write(1, text.data(), text.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const int err = w < 0 ? errno : ENOSPC;
      std::cerr << kw::batch::kConvertProgram << ": standard output: "
                << kw::ErrorReason(kw::ErrorCodeFromErrno(err)) << '\n' << std::flush;
      return 1;
    }
    text.remove_prefix(static_cast<std::size_t>(w));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kw::batch;
  std::ios::sync_with_stdio(false);
  ConvertOptions options;
  try {
    options = ParseConvertArgs(Arguments(argc, argv));
  } catch (const UsageError& e) {
    std::cerr << kConvertProgram << ": " << e.what() << '\n' << ConvertUsage();
    return 2;
  }
  InstallSignalHandlers();
  if (options.help) {
    return PrintToStdout(ConvertUsage() +
                         "Converts GEDCOM files and 132-column text reports saved from the IGI into one table\n"
                 "of event entries (a file whose first line begins \"0 HEAD\" is read as GEDCOM).\n"
                 "  -f, --format FORM            output form: text (formatted text, the default), comma\n"
                 "                               (comma-delimited), dbf (a dBASE III table), xlsx (a\n"
                 "                               spreadsheet workbook) or sqlite (an SQLite database)\n"
                 "  -d, --date-form 0|1|2        date as day, month, year (0, default), one text field (1),\n"
                 "                               or a DBF date YYYYMMDD (2)\n"
                 "  -s, --source                 include the source column\n"
                 "  -l, --log LOGFILE            write the GEDLIST.LOG listing of the working table to LOGFILE\n"
                 "  -q, --quiet                  no progress bar, no summary and no warnings\n"
                 "  -o, --output OUTPUT          the output file; '-' for standard output (not for dbf,\n"
                 "                               xlsx or sqlite)\n"
                 "  -h, --help                   this text\n"
                 "      --version                the version\n"
                 "  --                           what follows is input files, even a name beginning with -\n"
                 "Forms for modern readers (the defaults stay as older readers expect them):\n"
                 "      --utf8                   decode each input by its character set (GEDCOM: its\n"
                 "                               1 CHAR line, ANSEL without one; text reports: CP437);\n"
                 "                               text and comma in UTF-8, dbf in Windows-1252 with its\n"
                 "                               code page in the header and a .cpg file beside it\n"
                 "      --csv                    RFC 4180 comma output: inner quotes doubled, a first\n"
                 "                               row of the DBF field names; implies -f comma\n"
                 "      --strict-dates           dbf only: a date that is not a whole calendar date is\n"
                 "                               left blank in the D field, every record has DATETEXT\n"
                 "                               (the date as -d 1 writes it), the header's year is\n"
                 "                               the full year\n"
                 "The workbook and the database are decoded as with --utf8, with the DBF fields as\n"
                 "columns, DAY and YEAR as numbers, and the whole date as ISO 8601 text (1850-01-05)\n"
                 "in DATE; DATETEXT (date forms 1 and 2) keeps the date's text.\n"
                 "Exit status: 0 done, 1 stopped by an error, 2 usage error.\n");
  }
  if (options.version) return PrintToStdout(std::string(kConvertProgram) + ' ' + kConvertVersion + '\n');
  BatchHooks hooks;
  hooks.progressShown = [](bool shown) { gProgressShown = shown ? 1 : 0; };
  return RunBatchConversion(options, kw::platform::SystemClock().Today(), BatchStreams{std::cerr, 2}, hooks);
}
