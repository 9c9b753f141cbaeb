// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "batch/batch_run.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/printable.h"
#include "batch/stderr_display.h"
#include "input/conversion.h"
#include "input/entry_table.h"
#include "output/convert_run.h"
#include "output/output_writer.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/replacing_file.h"

namespace kw::batch {

namespace {

// An error that stops the run, already phrased as "NAME: reason".
class StopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void StopWithErrno(const std::string& name, int err) {
  throw StopError(PrintableName(name) + ": " + ErrorReason(platform::host::ErrorCodeOf(err)));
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

// A file to be created in a folder that is not there is refused by name.
void CheckFolderOf(const std::string& path) {
  if (platform::FolderMissing(path)) throw StopError(PrintableName(path) + ": folder not found");
}

void OpenOutput(OutputTarget& target, const std::string& output) {
  if (output == "-") {
    target.shownName = "standard output";
    target.direct = platform::OpenStandardOutput();
    return;
  }
  target.shownName = PrintableName(output);
  if (const platform::HostFileInfo st = platform::InspectHostFile(output); st.exists) {
    if (st.directory) throw StopError(target.shownName + ": is a directory");
    if (!st.regular) {
      target.direct = platform::File::Open(output, platform::File::Mode::kCreate);
      return;
    }
  }
  CheckFolderOf(output);
  target.replacing.emplace(output);
}

// The files of a run as the engine opens them: the inputs as they are, and
// the log (-l), which each GEDCOM file starts afresh, through a replacing
// file that Commit puts in place once the run has ended well, so that a
// failed run leaves an existing log as it was. A log that is a device or a
// pipe is written directly.
class RunFiles : public platform::FileSystem {
 public:
  explicit RunFiles(std::string log) : log_(std::move(log)) {}

  platform::File Open(const std::string& name, platform::File::Mode mode) override {
    if (log_.empty() || name != log_ || mode != platform::File::Mode::kCreate) return host_.Open(name, mode);
    if (const platform::HostFileInfo st = platform::InspectHostFile(log_); st.exists && !st.regular && !st.directory)
      return host_.Open(name, mode);
    replacing_.reset();
    replacing_.emplace(log_);
    return replacing_->TakeFile();
  }
  bool Exists(const std::string& name) override { return host_.Exists(name); }

  // The log of the last GEDCOM file read in its place (nothing when none was read).
  void Commit() {
    if (replacing_) replacing_->Commit();
  }

 private:
  platform::HostFileSystem host_;
  std::string log_;
  std::optional<platform::ReplacingFile> replacing_;
};

// ---------------------------------------------------------------------------
// Checks before the run

// Every input must be a readable file, and neither the output nor the log
// may be one of them. Returns the inputs' total size.
std::uint64_t CheckInputs(const ConvertOptions& options) {
  std::uint64_t total = 0;
  const platform::HostFileInfo out = options.output != "-" ? platform::InspectHostFile(options.output) : platform::HostFileInfo{};
  const platform::HostFileInfo log = !options.logFile.empty() ? platform::InspectHostFile(options.logFile) : platform::HostFileInfo{};
  const bool haveOut = out.exists;
  const bool haveLog = log.exists;
  // The same file, whether it is there yet or not.
  if (!options.logFile.empty() && options.output != "-" &&
      ((haveOut && haveLog && out.regular && platform::SameHostFile(out, log)) ||
       platform::ReplacementTargetOf(options.output) == platform::ReplacementTargetOf(options.logFile)))
    throw StopError(PrintableName(options.logFile) + ": the log file is the output file");
  if (!options.logFile.empty() && !haveLog) CheckFolderOf(options.logFile);
  for (const std::string& input : options.inputs) {
    const platform::HostFileInfo st = platform::InspectHostFile(input);
    if (!st.exists) StopWithErrno(input, st.error);
    if (st.directory) throw StopError(PrintableName(input) + ": is a directory");
    if (!st.regular) throw StopError(PrintableName(input) + ": not a regular file");
    if (const int err = platform::CheckReadable(input); err != 0) StopWithErrno(input, err);
    if (haveOut && platform::SameHostFile(st, out)) throw StopError(PrintableName(input) + ": the input file is the output file");
    if (haveLog && platform::SameHostFile(st, log)) throw StopError(PrintableName(input) + ": the input file is the log file");
    total += st.size;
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

// The inputs named on the command line, each reported on stderr as it
// starts and ends. `current` is the input being converted (for the message
// of a failure); empty between inputs and after the last.
class CommandLineInputs : public output::RunInputs {
 public:
  // `bytes`: the inputs' total size, as CheckInputs found it.
  CommandLineInputs(const std::vector<std::string>& inputs, std::uint64_t bytes, StderrDisplay& display,
                    const output::OutputWriter& writer, std::string& current)
      : inputs_(inputs), bytes_(bytes), display_(display), writer_(writer), current_(current) {}

  bool Next(output::RunInput& input) override {
    if (next_ == inputs_.size()) {
      current_.clear();
      return false;
    }
    current_ = inputs_[next_++];
    const platform::HostFileInfo st = platform::InspectHostFile(current_);
    size_ = st.exists ? st.size : 0;
    display_.StartInput(current_, size_, doneBytes_);
    recordsBefore_ = writer_.RecordCount();
    input = {"", current_};
    return true;
  }

  void Converted() override {
    display_.EndInput(writer_.RecordCount() - recordsBefore_);
    doneBytes_ += size_;
  }

  // Every input is an ordinary file (CheckInputs), so the total is known.
  std::uint64_t Bytes() const override { return bytes_; }

 private:
  const std::vector<std::string>& inputs_;
  std::uint64_t bytes_;
  StderrDisplay& display_;
  const output::OutputWriter& writer_;
  std::string& current_;
  std::size_t next_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t doneBytes_ = 0;
  std::int32_t recordsBefore_ = 0;
};

// The name of the code page file beside a table: OUT.DBF has OUT.CPG,
// out.dbf out.cpg (`upper`: the one in capitals).
std::string CodePageFileName(const std::string& table, bool upper) {
  const std::size_t slash = table.rfind('/');
  const std::size_t dot = table.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? table.substr(0, dot) : table;
  return stem + (upper ? ".CPG" : ".cpg");
}

bool ExtensionInCapitals(const std::string& table) {
  const std::size_t slash = table.rfind('/');
  const std::size_t dot = table.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) && dot + 1 < table.size() &&
         table[dot + 1] >= 'A' && table[dot + 1] <= 'Z';
}

// Whether `name` is the table itself (a table named like its own code page
// file, out.cpg): that file is never written or removed in its place.
bool IsTheTable(const std::string& name, const std::string& table) {
  if (name == table) return true;
  const platform::HostFileInfo a = platform::InspectHostFile(name);
  return a.exists && platform::SameHostFile(a, platform::InspectHostFile(table));
}

// The code page file beside a table in Windows-1252. Returns false, writing
// nothing, when that file would be the table itself.
bool WriteCodePageFile(const std::string& table, std::string_view text) {
  const std::string name = CodePageFileName(table, ExtensionInCapitals(table));
  if (IsTheTable(name, table)) return false;
  platform::ReplacingFile cpg(name);
  cpg.Write(text.data(), text.size());
  cpg.Commit();
  return true;
}

// A table in code page 437 (the default form) has no code page file: one
// left beside it by an earlier run in Windows-1252 goes
// (output::NamesCodePage437).
void RemoveStaleCodePageFile(const std::string& table) {
  for (const bool upper : {false, true}) {
    const std::string name = CodePageFileName(table, upper);
    const platform::HostFileInfo st = platform::InspectHostFile(name);
    if (!st.regular || st.size > 64 || IsTheTable(name, table)) continue;
    std::string text;
    try {
      platform::File f = platform::File::Open(name, platform::File::Mode::kRead);
      text.resize(64);
      text.resize(f.Read(text.data(), text.size()));
    } catch (const RunError&) {
      continue;
    }
    if (output::NamesCodePage437(text)) continue;
    std::error_code ec;
    if (!std::filesystem::remove(name, ec) && ec) StopWithErrno(name, ec.value());
  }
}

}  // namespace

int RunBatchConversion(const ConvertOptions& options, const platform::Date& today, BatchStreams streams,
                       const BatchHooks& hooks) {
  OutputTarget target;
  std::string currentInput;
  std::unique_ptr<StderrDisplay> display;
  try {
    const std::uint64_t totalBytes = CheckInputs(options);
    const bool progress = !options.quiet && platform::IsTerminal(streams.errFd);
    display = std::make_unique<StderrDisplay>(streams.err, streams.errFd, progress, totalBytes, hooks.progressShown,
                                              options.quiet);
    OpenOutput(target, options.output);

    RunFiles files(options.settings.writeGedList ? options.logFile : std::string());
    auto entries = std::make_unique<input::EntryTable>();
    const std::unique_ptr<output::OutputWriter> writer =
        output::MakeOutputWriter(target.file(), options.settings, *display, today);
    input::ConversionContext context{files, *display, *entries, options.settings};
    if (options.settings.writeGedList) context.gedListName = options.logFile;
    CommandLineInputs inputs(options.inputs, totalBytes, *display, *writer, currentInput);
    output::RunConversion(context, inputs, *writer);
    if (target.replacing) target.replacing->Commit();
    files.Commit();
    const std::string table = target.replacing ? target.replacing->TargetPath() : options.output;
    bool codePageSkipped = false;
    if (const std::string_view codePage = writer->CodePageFile(); !codePage.empty()) {
      codePageSkipped = !WriteCodePageFile(table, codePage);
    } else if (options.settings.form == text::OutputForm::kDbf && target.replacing) {
      RemoveStaleCodePageFile(table);
    }
    display->Clear();
    if (!options.quiet) {
      streams.err << writer->RecordCount() << " records written to " << target.shownName << '\n';
      if (const std::string note = writer->EndNote(); !note.empty()) streams.err << target.shownName << ": " << note << '\n';
      if (codePageSkipped)
        streams.err << target.shownName << ": named like its own code page file; no code page file written\n";
      streams.err << std::flush;
    }
    return 0;
  } catch (const RunError& e) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": " << DescribeFailure(e, target, currentInput) << '\n' << std::flush;
  } catch (const StopError& e) {
    if (display) display->Clear();
    streams.err << kConvertProgram << ": " << e.what() << '\n' << std::flush;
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
