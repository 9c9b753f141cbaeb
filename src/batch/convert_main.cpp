// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// kinweft-convert: the batch converter's program entry. Reads the command
// line, runs one conversion, and makes sure that an interrupted run leaves no
// temporary output file behind.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/options.h"
#include "platform/system.h"

namespace {

// The signal handler's view of the run: the only state a handler may use is
// static, set before the signals can need it.
char gTempPath[4096];
volatile sig_atomic_t gHaveTemp = 0;
volatile sig_atomic_t gProgressShown = 0;

extern "C" void OnTerminatingSignal(int sig) {
  if (gHaveTemp) ::unlink(gTempPath);
  if (gProgressShown) {
    const char clear[] = "\r\033[K";
    const ssize_t ignored = ::write(2, clear, sizeof clear - 1);
    (void)ignored;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void RememberTemp(const std::string& path) {
  if (path.empty() || path.size() >= sizeof gTempPath) {
    gHaveTemp = 0;
    return;
  }
  gHaveTemp = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(gTempPath, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gHaveTemp = 1;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kw::batch;
  std::ios::sync_with_stdio(false);
  ConvertOptions options;
  try {
    options = ParseConvertArgs(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << kConvertProgram << ": " << e.what() << '\n' << ConvertUsage();
    return 2;
  }
  if (options.help) {
    std::cout << ConvertUsage()
              << "Converts GEDCOM files and 132-column text reports saved from the IGI into one table\n"
                 "of event entries (a file whose first line begins \"0 HEAD\" is read as GEDCOM).\n"
                 "  -f, --format text|comma|dbf  output form: formatted text (default), comma-delimited, DBF\n"
                 "  -d, --date-form 0|1|2        date as day, month, year (0, default), one text field (1),\n"
                 "                               or a DBF date YYYYMMDD (2)\n"
                 "  -s, --source                 include the source column\n"
                 "  -l, --log LOGFILE            write the GEDLIST.LOG listing of the working table to LOGFILE\n"
                 "  -q, --quiet                  no progress bar, no summary and no warnings\n"
                 "  -o, --output OUTPUT          the output file; '-' for standard output (not for dbf)\n"
                 "      --help, --version\n"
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
                 "Exit status: 0 done, 1 stopped by an error, 2 usage error.\n";
    return 0;
  }
  if (options.version) {
    std::cout << kConvertProgram << ' ' << kConvertVersion << '\n';
    return 0;
  }
  InstallSignalHandlers();
  BatchHooks hooks;
  hooks.tempFile = RememberTemp;
  hooks.progressShown = [](bool shown) { gProgressShown = shown ? 1 : 0; };
  return RunBatchConversion(options, kw::platform::SystemClock().Today(), BatchStreams{std::cerr, 2}, hooks);
}
