/*
 * Turns command-line arguments into a ConvertOptions and runs one conversion of all its inputs
 * into a single output. RunBatchConversion checks the inputs, opens the output and then uses one
 * ConversionContext for the whole run, so its state carries over from input to input. The engine
 * reports to StderrDisplay, which follows the context's count of bytes left to draw the progress
 * bar. An OutputTarget has to be opened, written, finished and committed in that order; a caught
 * failure leads to DiscardOutput instead. Failures travel as exceptions and end as one line on
 * stderr and status 1.
 */
#include "output/batch_convert.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

#include "input/convert_input.h"
#include "input/dbf_field_table.h"
#include "input/entry_table.h"
#include "output/conversion.h"
#include "output/dbf_writer.h"
#include "platform/error.h"
#include "platform/file.h"

namespace kw::output {

namespace {

// ---------------------------------------------------------------------------
// The command line

struct OptionSpec {
  char shortName;
  const char* longName;
  bool takesValue;
};

// The short name is also the key ApplyOption switches on, so it must be unique and have a case
// there.
constexpr OptionSpec kOptions[] = {
    {'f', "format", true}, {'d', "date-form", true}, {'s', "source", false}, {'l', "log", true},
    {'q', "quiet", false}, {'o', "output", true},    {'h', "help", false},  {'V', "version", false},
};

const OptionSpec* FindShort(char c) {
  for (const OptionSpec& o : kOptions)
    if (o.shortName == c) return &o;
  return nullptr;
}

const OptionSpec* FindLong(const std::string& name) {
  for (const OptionSpec& o : kOptions)
    if (name == o.longName) return &o;
  return nullptr;
}

// Stores one option. A repeated option overwrites the earlier value, and a bad value throws before
// anything is stored for it.
void ApplyOption(ConvertOptions& options, const OptionSpec& o, const std::string& value, bool& outputSeen) {
  switch (o.shortName) {
    case 'f':
      if (value == "text") {
        options.outputFormat = kFormatAscii;
      } else if (value == "comma") {
        options.outputFormat = kFormatComma;
      } else if (value == "dbf") {
        options.outputFormat = kFormatDbf;
      } else {
        throw UsageError("unknown output form '" + PrintableName(value) + "' (text, comma or dbf)");
      }
      break;
    case 'd':
      // Only these one-character strings pass, which keeps the subtraction below within 0 to 2.
      if (value != "0" && value != "1" && value != "2")
        throw UsageError("unknown date form '" + PrintableName(value) + "' (0, 1 or 2)");
      options.dateForm = value[0] - '0';
      break;
    case 's': options.sourceOption = 5; break;
    case 'l':
      if (value.empty()) throw UsageError("empty log file name");
      options.logFile = value;
      break;
    case 'q': options.quiet = true; break;
    case 'o':
      if (value.empty()) throw UsageError("empty output file name");
      options.output = value;
      outputSeen = true;
      break;
    case 'h': options.help = true; break;
    case 'V': options.version = true; break;
  }
}

// ---------------------------------------------------------------------------
// Messages and the progress bar on stderr

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Falls back to 80 columns when fd is no terminal or reports a width under 20, such as 0 for a
// size never set.
int TerminalWidth(int fd) {
  struct winsize ws {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 20) return ws.ws_col;
  return 80;
}

// Shares stderr between messages and a bar that is redrawn in place. drawn_ tells whether the bar
// is on the terminal: Message erases it first, and the next Tick draws it again without waiting
// for the interval.
class StderrDisplay : public ConversionDisplay {
 public:
  StderrDisplay(BatchStreams streams, bool progress, std::uint64_t totalBytes, const BatchHooks& hooks)
      : streams_(streams), progress_(progress), totalBytes_(totalBytes), hooks_(hooks) {}

  // The run whose reader the bar follows.
  void Follow(const ConversionContext& context) { context_ = &context; }

  // The input file now being converted, of `size` bytes; `doneBytes` is the
  // size of the files before it.
  void StartInput(const std::string& path, std::uint64_t size, std::uint64_t doneBytes) {
    path_ = path;
    shownName_ = PrintableName(path);
    size_ = size;
    doneBytes_ = doneBytes;
    Tick();
  }

  void BeginFile(bool, const std::string&) override { Tick(); }
  void ShowRecordCount(std::int32_t recordCount) override {
    records_ = recordCount;
    Tick();
  }
  void WarnSingleReference(double tagNo) override {
    char number[64];
    // A tag number that is infinite or not a number is shown as 0.
    std::snprintf(number, sizeof number, "%.0f", std::isfinite(tagNo) ? tagNo : 0.0);
    Message(shownName_ + ": Tag No. " + number +
            " is only referenced once in the GEDCOM file; results may be inaccurate");
  }
  void RejectSource() override {
    Message(shownName_ + ": source of this GEDCOM file appears not to be the IGI; rest of file skipped");
  }

  // One line on stderr, with the progress bar out of its way.
  void Message(const std::string& line) {
    Clear();
    streams_.err << line << '\n' << std::flush;
  }

  // Removes the progress bar from the terminal.
  void Clear() {
    if (!drawn_) return;
    streams_.err << "\r\033[K" << std::flush;
    drawn_ = false;
    // Called only when a bar was really there, so the hook sees shown and hidden in turn.
    if (hooks_.progressShown) hooks_.progressShown(false);
  }

 private:
  // Redraws the bar, at most ten times a second.
  void Tick() {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    // Only a bar already on the terminal is held back; the first one, or one erased by a message,
    // is drawn at once.
    if (drawn_ && now - lastDraw_ < kProgressInterval) return;
    lastDraw_ = now;
    Draw();
  }

  // Adds the bytes read of the current input to those of the files before it. With 3,000,000 bytes
  // done, a size of 4,000,000, 2,000,000 left and a total of 10,000,000, done is 5,000,000: ten of
  // the 20 marks are filled and the bar shows 50%.
  void Draw() {
    std::uint64_t read = 0;
    if (context_ != nullptr && context_->inputBytesLeft != nullptr) {
      const std::int64_t left = *context_->inputBytesLeft;
      // Negative counts are taken as 0 and counts above size_ as size_, so the unsigned
      // subtraction cannot wrap.
      read = size_ - std::min<std::uint64_t>(size_, left > 0 ? static_cast<std::uint64_t>(left) : 0);
    }
    const std::uint64_t done = doneBytes_ + read;
    // Empty inputs give a full bar instead of a division by zero. The cap at 1.0 matters when a
    // file has grown since the total was taken: beyond it, kBar - filled would be negative and
    // become a huge string length.
    const double fraction = totalBytes_ == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / totalBytes_);
    constexpr int kBar = 20;
    const int filled = static_cast<int>(fraction * kBar);
    char head[160];
    std::snprintf(head, sizeof head, "[%s%s] %3d%% %.1f/%.1f MB, %ld records, ",
                  std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  std::string(static_cast<std::size_t>(kBar - filled), '.').c_str(),
                  static_cast<int>(fraction * 100), static_cast<double>(done) / 1e6,
                  static_cast<double>(totalBytes_) / 1e6, static_cast<long>(records_));
    std::string line = head + PrintableName(std::filesystem::path(path_).filename().string());
    // One column stays free, because a line that wraps could not be erased by a carriage return
    // and a clear to the line's end.
    const std::size_t width = static_cast<std::size_t>(TerminalWidth(streams_.errFd) - 1);
    if (line.size() > width) line.resize(width);
    streams_.err << "\r" << line << "\033[K" << std::flush;
    if (!drawn_ && hooks_.progressShown) hooks_.progressShown(true);
    drawn_ = true;
  }

  BatchStreams streams_;
  bool progress_;
  std::uint64_t totalBytes_;
  // Only a reference, so the caller's hooks must outlive the display.
  const BatchHooks& hooks_;
  // Null until Follow. In RunBatchConversion the context dies with the try block while the display
  // lives on, so the handlers there may call Clear, which doesn't read it, but nothing that draws.
  const ConversionContext* context_ = nullptr;
  std::string path_, shownName_;
  std::uint64_t size_ = 0;
  std::uint64_t doneBytes_ = 0;
  std::int32_t records_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

// ---------------------------------------------------------------------------
// The output file: a temporary file beside OUTPUT renamed into place at the
// end, so that a failed or interrupted run leaves OUTPUT as it was. A device
// or a pipe named as OUTPUT, and standard output, are written directly.

// An error that stops the run, already phrased as "NAME: reason".
class StopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes the error number as a value, so that building the message cannot disturb it through errno.
[[noreturn]] void StopWithErrno(const std::string& name, int err) {
  throw StopError(PrintableName(name) + ": " + ErrorReason(ErrorCodeFromErrno(err)));
}

// Where the output goes and how far it has got. tempPath decides what CommitOutput and
// DiscardOutput do: it is set while a temporary file waits to be renamed or removed, and empty for
// direct output and once that file is dealt with.
struct OutputTarget {
  std::string shownName;  // the name used in messages
  std::string finalPath;  // where the output ends up
  std::string tempPath;   // empty when written directly
  mode_t mode = 0;        // permissions for the file renamed into place
  platform::File file;
};

// Holds back the terminating signals while the temporary file and what the
// signal handler knows of it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  // Puts back the earlier mask instead of unblocking the three signals, so holds can nest and a
  // signal the caller had blocked stays blocked. A signal that arrived meanwhile is delivered from
  // here on, when path and hook agree again.
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

mode_t CreationMode() {
  // umask can only be read by setting it, hence the second call that puts it back. A mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens standard output by name, since the engine writes to a platform::File. Pipes and terminals
// have no position to keep; a regular file does.
platform::File OpenStandardOutput() {
  struct stat st {};
  if (::fstat(1, &st) < 0) StopWithErrno("standard output", errno);
  if (!S_ISREG(st.st_mode)) return platform::File::Open("/dev/stdout", platform::File::Mode::kCreate);
  // A file: go on where the shell left it (or at its end when appending),
  // without emptying it.
  platform::File file = platform::File::Open("/proc/self/fd/1", platform::File::Mode::kUpdate);
  const int flags = ::fcntl(1, F_GETFL);
  // Opening through /proc gives a position of its own, so that of descriptor 1 must be carried
  // over. In append mode that position may still be 0 before the first write, so the size is used:
  // after >> onto a 120-byte file, writing starts at 120.
  const off_t at = (flags >= 0 && (flags & O_APPEND)) ? st.st_size : ::lseek(1, 0, SEEK_CUR);
  file.Seek(at < 0 ? 0 : static_cast<std::uint64_t>(at));
  return file;
}

// Fills target in one of three ways: standard output, direct writing to a device or pipe, or a
// temporary file that CommitOutput later renames. If it throws after the temporary file was made,
// tempPath is already set and DiscardOutput can remove it.
void OpenOutput(OutputTarget& target, const std::string& output, const BatchHooks& hooks) {
  namespace fs = std::filesystem;
  if (output == "-") {
    target.shownName = "standard output";
    target.file = OpenStandardOutput();
    return;
  }
  target.shownName = PrintableName(output);
  target.finalPath = output;
  // mkstemp creates files with mode 0600, so the permissions a new OUTPUT should get are worked
  // out here and applied at the commit.
  target.mode = CreationMode();
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw StopError(target.shownName + ": is a directory");
    // A rename would replace the device or pipe with a plain file, so it is opened directly and
    // tempPath stays empty.
    if (!S_ISREG(st.st_mode)) {
      target.file = platform::File::Open(output, platform::File::Mode::kCreate);
      return;
    }
    // Renaming needs write permission on the folder only; without this test a read-only OUTPUT
    // would be replaced.
    if (::access(output.c_str(), W_OK) != 0) StopWithErrno(output, errno);
    std::error_code ec;
    // Renaming onto the link itself would replace the link and leave the file it points to
    // unchanged.
    const fs::path real = fs::canonical(output, ec);  // write through a symbolic link
    if (!ec) target.finalPath = real.string();
    target.mode = st.st_mode & 07777;
  }
  // The temporary file must be in the same folder, as rename doesn't work across file systems. For
  // "out.txt" the parent is empty, which gives "./.out.txt.kwtmp.XXXXXX".
  fs::path folder = fs::path(target.finalPath).parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + fs::path(target.finalPath).filename().string() + ".kwtmp.XXXXXX")).string();
  {
    const SignalsHeld held;
    // mkstemp replaces the X's in temp itself, so temp holds the real name afterwards. The
    // descriptor is closed at once because platform::File opens the file by name.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) StopWithErrno(output, errno);
    ::close(fd);
    target.tempPath = temp;
    if (hooks.tempFile) hooks.tempFile(temp);
  }
  target.file = platform::File::Open(temp, platform::File::Mode::kCreate);
}

// Renames the finished temporary file into place.
void CommitOutput(OutputTarget& target, const BatchHooks& hooks) {
  // The file must be closed by now, or data still buffered could be missing from OUTPUT. Direct
  // output has nothing to rename.
  if (target.tempPath.empty()) return;
  // Done before the rename, so OUTPUT never appears with the temporary file's 0600. If this or the
  // rename fails, tempPath is still set and DiscardOutput removes the file.
  if (::chmod(target.tempPath.c_str(), target.mode) != 0) StopWithErrno(target.finalPath, errno);
  // Without the hold, a signal between the rename and the hook would find the handler still told
  // of a path that has been renamed away.
  const SignalsHeld held;
  if (::rename(target.tempPath.c_str(), target.finalPath.c_str()) != 0) StopWithErrno(target.finalPath, errno);
  target.tempPath.clear();
  if (hooks.tempFile) hooks.tempFile("");
}

// Cleans up after a failure at whatever point it came: before the output was opened, or after a
// commit, there is no temporary file and nothing is unlinked. What went directly to a device, a
// pipe or standard output stays written.
void DiscardOutput(OutputTarget& target, const BatchHooks& hooks) {
  if (target.file.IsOpen()) {
    try {
      // The exception is caught here so that the temporary file is still removed below.
      target.file.Close();
    } catch (const RunError&) {
      // Closing what is thrown away: its failure does not matter.
    }
  }
  if (target.tempPath.empty()) return;
  const SignalsHeld held;
  ::unlink(target.tempPath.c_str());
  target.tempPath.clear();
  if (hooks.tempFile) hooks.tempFile("");
}

// ---------------------------------------------------------------------------
// Checks before the run

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Every input must be a readable file, and neither the output nor the log
// may be one of them. Returns the inputs' total size.
std::uint64_t CheckInputs(const ConvertOptions& options) {
  // Files are compared by device and inode, so another spelling, a hard link or a symbolic link to
  // the same file is recognized too. A log or output that can't be examined with stat takes no
  // part in the comparisons.
  std::uint64_t total = 0;
  struct stat out {}, log {};
  const bool haveOut = options.output != "-" && ::stat(options.output.c_str(), &out) == 0;
  const bool haveLog = !options.logFile.empty() && ::stat(options.logFile.c_str(), &log) == 0;
  // Limited to regular files, so /dev/null may serve as both output and log.
  if (haveOut && haveLog && S_ISREG(out.st_mode) && SameFile(out, log))
    throw StopError(PrintableName(options.logFile) + ": the log file is the output file");
  for (const std::string& input : options.inputs) {
    struct stat st {};
    if (::stat(input.c_str(), &st) != 0) StopWithErrno(input, errno);
    if (S_ISDIR(st.st_mode)) throw StopError(PrintableName(input) + ": is a directory");
    // The total relies on st_size, which gives a length to count on only for regular files.
    if (!S_ISREG(st.st_mode)) throw StopError(PrintableName(input) + ": not a regular file");
    if (::access(input.c_str(), R_OK) != 0) StopWithErrno(input, errno);
    if (haveOut && SameFile(st, out)) throw StopError(PrintableName(input) + ": the input file is the output file");
    if (haveLog && SameFile(st, log)) throw StopError(PrintableName(input) + ": the input file is the log file");
    total += static_cast<std::uint64_t>(st.st_size);
  }
  return total;
}

// The one line for an engine failure: the file it names (the output's own
// name in place of the temporary one) and the reason.
std::string DescribeFailure(const RunError& e, const OutputTarget& target, const std::string& currentInput) {
  // Expects messages that start with a path and a colon, and tries the output's names first, so
  // that the user sees the name given for OUTPUT rather than the path it was opened by.
  const std::string what = e.what();
  const std::string reason = ErrorReason(e.code());
  const std::string outputPath = target.file.Path();
  if (!outputPath.empty() && what.rfind(outputPath + ":", 0) == 0) return target.shownName + ": " + reason;
  if (!target.tempPath.empty() && what.rfind(target.tempPath + ":", 0) == 0) return target.shownName + ": " + reason;
  // Splits at the last ": ", so a path that contains one stays whole: "a: b.ged: text" names "a:
  // b.ged".
  const std::size_t colon = what.rfind(": ");
  if (colon != std::string::npos) return PrintableName(what.substr(0, colon)) + ": " + reason;
  // The message names no file, so the current input is named, or the output when no input is being
  // converted.
  return PrintableName(currentInput.empty() ? target.shownName : currentInput) + ": " + reason;
}

}  // namespace

std::string PrintableName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // As a signed char, a byte from 0x80 up would be negative and pass for a control byte.
    // Unsigned, it goes through unchanged and UTF-8 names stay readable, while a line feed becomes
    // \x0A.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ConvertUsage() {
  return std::string("usage: ") + kConvertProgram +
         " [-f text|comma|dbf] [-d 0|1|2] [-s] [-l LOGFILE] [-q] -o OUTPUT INPUT...\n";
}

// Goes through the arguments once; options and inputs may be mixed until "--". Whether the command
// line is complete is judged only after the loop, because the order of the options is free.
ConvertOptions ParseConvertArgs(const std::vector<std::string>& args) {
  ConvertOptions options;
  options.outputFormat = kFormatAscii;
  bool outputSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or an empty argument is shorter than two characters and so counts as an input
    // name.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Takes the next argument and moves i past it, so it may be called only once per option. The
    // argument is taken even if it starts with a dash, which is what makes "-o -" work.
    auto valueAt = [&](const std::string& name) -> std::string {
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      return args[++i];
    };
    if (arg[1] == '-') {
      // The first '=' ends the name: "--output=a=b" gives the name "output" and the value "a=b".
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionSpec* o = FindLong(name);
      if (!o) throw UsageError("unknown option '--" + PrintableName(name) + "'");
      if (!o->takesValue && eq != std::string::npos)
        throw UsageError("option --" + name + " takes no value");
      const std::string value =
          !o->takesValue ? "" : (eq != std::string::npos ? arg.substr(eq + 1) : valueAt("--" + name));
      ApplyOption(options, *o, value, outputSeen);
      continue;
    }
    // Letters can be joined until one takes a value, which is the rest of the argument or else the
    // next one. "-qsfdbf" sets q and s and gives f the value "dbf"; "-qf dbf" gives f the same
    // value.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* o = FindShort(arg[k]);
      // 'V' is only the table key of --version; typed as a short option it is refused.
      if (!o || o->shortName == 'V') throw UsageError("unknown option '-" + PrintableName(std::string(1, arg[k])) + "'");
      if (!o->takesValue) {
        ApplyOption(options, *o, "", outputSeen);
        continue;
      }
      const std::string value = k + 1 < arg.size() ? arg.substr(k + 1) : valueAt(std::string("-") + arg[k]);
      ApplyOption(options, *o, value, outputSeen);
      break;
    }
  }
  // Returned without the checks below, so output and inputs may be empty; the caller must look at
  // help and version before starting a run.
  if (options.help || options.version) return options;
  if (!outputSeen) throw UsageError("no output file (-o OUTPUT)");
  if (options.inputs.empty()) throw UsageError("no input file");
  if (options.output == "-" && options.outputFormat == kFormatDbf)
    throw UsageError("a DBF table cannot be written to standard output");
  return options;
}

int RunBatchConversion(const ConvertOptions& options, const platform::Date& today, BatchStreams streams,
                       const BatchHooks& hooks) {
  // These three are declared outside the try block because the handlers and DiscardOutput need
  // them after a failure.
  OutputTarget target;
  std::string currentInput;
  std::unique_ptr<StderrDisplay> display;
  try {
    // Comes before OpenOutput, so a bad input stops the run before any temporary file is made.
    const std::uint64_t totalBytes = CheckInputs(options);
    const bool progress = !options.quiet && ::isatty(streams.errFd);
    display = std::make_unique<StderrDisplay>(streams, progress, totalBytes, hooks);
    OpenOutput(target, options.output, hooks);

    platform::HostFileSystem files;
    auto entries = std::make_unique<input::EntryTable>();
    input::DbfFieldTable dbfFields;
    ConversionContext context{files, target.file, *display, *entries, dbfFields};
    context.outputFormat = options.outputFormat;
    context.dateForm = static_cast<std::int16_t>(options.dateForm);
    context.sourceOption = static_cast<std::int16_t>(options.sourceOption);
    context.writeGedList = !options.logFile.empty();
    if (context.writeGedList) context.gedListName = options.logFile;
    // Set once before the loop, not for each input.
    context.recordCount = 0;
    display->Follow(context);

    if (context.outputFormat == kFormatDbf) WriteDbfHeader(context, today);
    std::uint64_t doneBytes = 0;
    for (const std::string& input : options.inputs) {
      currentInput = input;
      struct stat st {};
      // The size is taken anew, as the file may have changed since the check. If stat fails, 0
      // only affects the bar, and the conversion goes on to open the file itself.
      const std::uint64_t size = ::stat(input.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
      display->StartInput(input, size, doneBytes);
      // The overload without a sink, which uses a WriterSink; the whole path goes in as the file
      // name.
      input::ConvertInputFile(context, "", input);
      doneBytes += size;
    }
    // From here on a failure concerns the output, and DescribeFailure must not blame the last
    // input.
    currentInput.clear();
    if (context.outputFormat == kFormatDbf) {
      FinishDbfFile(context);
    } else {
      // Closed before the commit, so that an error in closing still leaves the old OUTPUT in
      // place.
      target.file.Close();
    }
    CommitOutput(target, hooks);
    display->Clear();
    if (!options.quiet)
      streams.err << context.recordCount << " records written to " << target.shownName << '\n' << std::flush;
    return 0;
  } catch (const RunError& e) {
    // display is still null if CheckInputs threw. Erasing the bar first keeps the message from
    // being joined to it.
    if (display) display->Clear();
    streams.err << DescribeFailure(e, target, currentInput) << '\n' << std::flush;
  } catch (const StopError& e) {
    // StopError derives from std::runtime_error, so this handler must stand before the one for
    // std::exception, which would put the program name in front of a finished message.
    if (display) display->Clear();
    streams.err << e.what() << '\n' << std::flush;
  } catch (const std::bad_alloc&) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": out of memory\n" << std::flush;
  } catch (const std::exception& e) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": " << e.what() << '\n' << std::flush;
  }
  // Reached from the handlers only, since a completed run has already returned 0.
  DiscardOutput(target, hooks);
  return 1;
}

}  // namespace kw::output
