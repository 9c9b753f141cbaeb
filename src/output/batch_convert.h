#pragma once
// The batch converter: one conversion run over files named on the command
// line, with the same engine and the same output bytes as the screen
// program's run, its messages on stderr.
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services.h"

namespace kw::output {

inline constexpr const char* kConvertProgram = "kinweft-convert";
inline constexpr const char* kConvertVersion = "1.0";

struct ConvertOptions {
  std::string outputFormat;  // kFormatAscii, kFormatComma or kFormatDbf
  int dateForm = 0;
  int sourceOption = 4;
  std::string logFile;       // GEDLIST.LOG listing goes here when not empty
  bool quiet = false;
  std::string output;        // "-" is standard output
  std::vector<std::string> inputs;
  bool help = false;
  bool version = false;
};

// A command line the converter cannot run; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws UsageError.
ConvertOptions ParseConvertArgs(const std::vector<std::string>& args);

// The usage lines (for --help and after a usage error).
std::string ConvertUsage();

// What the run tells the caller so that a signal handler can remove the
// temporary output file: its path once it exists, an empty path once it is
// gone (renamed into place or removed).
struct BatchHooks {
  std::function<void(const std::string& tempPath)> tempFile;
  std::function<void(bool shown)> progressShown;  // a progress line is on the terminal
};

struct BatchStreams {
  std::ostream& err;
  int errFd = 2;  // the progress bar is drawn only when this is a terminal
};

// Runs the conversion. Returns the exit status: 0 completed (warnings and
// rejected files included), 1 stopped by an error (one line on `err`).
// `today` is the date put into a DBF header.
int RunBatchConversion(const ConvertOptions& options, const platform::Date& today, BatchStreams streams,
                       const BatchHooks& hooks = {});

// A file name made safe to print on a terminal: control bytes as \xNN.
std::string PrintableName(const std::string& name);

}  // namespace kw::output
