#include "batch/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "batch/printable.h"
#include "batch/stderr_display.h"
#include "input/conversion.h"
#include "input/convert_input.h"
#include "input/entry_table.h"
#include "output/dbf_writer.h"
#include "output/write_entry.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/replacing_file.h"

namespace kw::batch {

namespace {

// An error that stops the run, already phrased as "NAME: reason".
class StopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void StopWithErrno(const std::string& name, int err) {
  throw StopError(PrintableName(name) + ": " + ErrorReason(ErrorCodeFromErrno(err)));
}

// The output file: a temporary file beside OUTPUT renamed into place at the
// end, so that a failed or interrupted run leaves OUTPUT as it was. A device
// or a pipe named as OUTPUT, and standard output, are written directly.
struct OutputTarget {
  std::string shownName;                          // the name used in messages
  std::optional<platform::ReplacingFile> replacing;  // when not written directly
  platform::File direct;

  platform::File& file() { return replacing ? replacing->file() : direct; }
  std::string TempPath() const { return replacing ? replacing->TempPath() : std::string(); }
};

platform::File OpenStandardOutput() {
  struct stat st {};
  if (::fstat(1, &st) < 0) StopWithErrno("standard output", errno);
  if (!S_ISREG(st.st_mode)) return platform::File::Open("/dev/stdout", platform::File::Mode::kCreate);
  // A file: go on where the shell left it (or at its end when appending),
  // without emptying it.
  platform::File file = platform::File::Open("/proc/self/fd/1", platform::File::Mode::kUpdate);
  const int flags = ::fcntl(1, F_GETFL);
  const off_t at = (flags >= 0 && (flags & O_APPEND)) ? st.st_size : ::lseek(1, 0, SEEK_CUR);
  file.Seek(at < 0 ? 0 : static_cast<std::uint64_t>(at));
  return file;
}

void OpenOutput(OutputTarget& target, const std::string& output, const BatchHooks& hooks) {
  if (output == "-") {
    target.shownName = "standard output";
    target.direct = OpenStandardOutput();
    return;
  }
  target.shownName = PrintableName(output);
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw StopError(target.shownName + ": is a directory");
    if (!S_ISREG(st.st_mode)) {
      target.direct = platform::File::Open(output, platform::File::Mode::kCreate);
      return;
    }
  }
  target.replacing.emplace(output, hooks.tempFile);
}

// ---------------------------------------------------------------------------
// Checks before the run

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Every input must be a readable file, and neither the output nor the log
// may be one of them. Returns the inputs' total size.
std::uint64_t CheckInputs(const ConvertOptions& options) {
  std::uint64_t total = 0;
  struct stat out {}, log {};
  const bool haveOut = options.output != "-" && ::stat(options.output.c_str(), &out) == 0;
  const bool haveLog = !options.logFile.empty() && ::stat(options.logFile.c_str(), &log) == 0;
  if (haveOut && haveLog && S_ISREG(out.st_mode) && SameFile(out, log))
    throw StopError(PrintableName(options.logFile) + ": the log file is the output file");
  for (const std::string& input : options.inputs) {
    struct stat st {};
    if (::stat(input.c_str(), &st) != 0) StopWithErrno(input, errno);
    if (S_ISDIR(st.st_mode)) throw StopError(PrintableName(input) + ": is a directory");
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
std::string DescribeFailure(const RunError& e, OutputTarget& target, const std::string& currentInput) {
  const std::string what = e.what();
  const std::string reason = ErrorReason(e.code());
  const std::string outputPath = target.file().Path();
  const std::string tempPath = target.TempPath();
  if (!outputPath.empty() && what.rfind(outputPath + ":", 0) == 0) return target.shownName + ": " + reason;
  if (!tempPath.empty() && what.rfind(tempPath + ":", 0) == 0) return target.shownName + ": " + reason;
  const std::size_t colon = what.rfind(": ");
  if (colon != std::string::npos) return PrintableName(what.substr(0, colon)) + ": " + reason;
  return PrintableName(currentInput.empty() ? target.shownName : currentInput) + ": " + reason;
}

}  // namespace

int RunBatchConversion(const ConvertOptions& options, const platform::Date& today, BatchStreams streams,
                       const BatchHooks& hooks) {
  OutputTarget target;
  std::string currentInput;
  std::unique_ptr<StderrDisplay> display;
  try {
    const std::uint64_t totalBytes = CheckInputs(options);
    const bool progress = !options.quiet && ::isatty(streams.errFd);
    display = std::make_unique<StderrDisplay>(streams.err, streams.errFd, progress, totalBytes, hooks.progressShown);
    OpenOutput(target, options.output, hooks);

    platform::HostFileSystem files;
    auto entries = std::make_unique<input::EntryTable>();
    input::ConversionContext context{files, *display, *entries, options.settings};
    if (options.settings.writeGedList) context.gedListName = options.logFile;
    output::EntryWriter writer(target.file(), options.settings, *display);

    const bool dbf = options.settings.form == input::OutputForm::kDbf;
    if (dbf) output::WriteDbfHeader(writer, today);
    std::uint64_t doneBytes = 0;
    for (const std::string& input : options.inputs) {
      currentInput = input;
      struct stat st {};
      const std::uint64_t size = ::stat(input.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
      display->StartInput(input, size, doneBytes);
      input::ConvertInputFile(context, "", input, writer);
      doneBytes += size;
    }
    currentInput.clear();
    if (dbf) {
      output::FinishDbfFile(writer);
    } else {
      target.file().Close();
    }
    if (target.replacing) target.replacing->Commit();
    display->Clear();
    if (!options.quiet)
      streams.err << writer.RecordCount() << " records written to " << target.shownName << '\n' << std::flush;
    return 0;
  } catch (const RunError& e) {
    if (display) display->Clear();
    streams.err << DescribeFailure(e, target, currentInput) << '\n' << std::flush;
  } catch (const StopError& e) {
    if (display) display->Clear();
    streams.err << e.what() << '\n' << std::flush;
  } catch (const std::bad_alloc&) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": out of memory\n" << std::flush;
  } catch (const std::exception& e) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": " << e.what() << '\n' << std::flush;
  }
  if (target.replacing) target.replacing->Discard();
  if (target.direct.IsOpen()) {
    try {
      target.direct.Close();
    } catch (const RunError&) {
      // Closing after the failure that has been reported: nothing more to say.
    }
  }
  return 1;
}

}  // namespace kw::batch
