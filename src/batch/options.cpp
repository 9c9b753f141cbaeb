// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "batch/options.h"

#include "batch/printable.h"
#include "output/output_writer.h"

namespace kw::batch {

namespace {

// Turns the argument list into a ConvertOptions or throws UsageError. ParseConvertArgs walks the
// arguments once, looks options up in kOptions and hands them with their values to ApplyOption,
// which checks and stores them. Rules that span several options are checked after the walk, so the
// order of options on the line does not matter to them. outputSeen and formSeen carry back to
// those checks what was given explicitly.
struct OptionSpec {
  char shortName;  // for the long-only options, a letter that is never looked up
  const char* longName;
  bool takesValue;
  bool longOnly = false;
};

// Every shortName needs a case in ApplyOption, long-only letters included; an entry without one
// would be accepted and do nothing. Letters must stay unique, and case counts: 'd' is the date
// form, 'D' strict dates.
constexpr OptionSpec kOptions[] = {
    {'f', "format", true}, {'d', "date-form", true}, {'s', "source", false}, {'l', "log", true},
    {'q', "quiet", false}, {'o', "output", true},    {'h', "help", false},  {'V', "version", false},
    {'U', "utf8", false, true}, {'C', "csv", false, true}, {'D', "strict-dates", false, true},
};

const OptionSpec* FindShort(char c) {
  for (const OptionSpec& o : kOptions)
    if (o.shortName == c && !o.longOnly) return &o;
  return nullptr;
}

const OptionSpec* FindLong(const std::string& name) {
  for (const OptionSpec& o : kOptions)
    if (name == o.longName) return &o;
  return nullptr;
}

void ApplyOption(ConvertOptions& options, const OptionSpec& o, const std::string& value, bool& outputSeen,
                 bool& formSeen) {
  switch (o.shortName) {
    case 'U': options.settings.modes.utf8 = true; break;
    case 'C': options.settings.modes.csv = true; break;
    case 'D': options.settings.modes.strictDates = true; break;
    case 'f': {
      // Records that -f was given, so that --csv can refuse a different form asked for, yet
      // replace one nobody chose.
      formSeen = true;
      const std::optional<text::OutputForm> form = OutputFormFromCommandLine(value);
      if (!form) throw UsageError("unknown output form '" + PrintableName(value) + "' (text, comma, dbf, xlsx or sqlite)");
#ifdef _WIN32
      // No libxlsxwriter and no SQLite in the Windows build.
      if (*form == text::OutputForm::kWorkbook || *form == text::OutputForm::kDatabase)
        throw UsageError("output form '" + PrintableName(value) + "' is not in the Windows build (text, comma or dbf)");
#endif
      options.settings.form = *form;
      break;
    }
    case 'd':
      if (value != "0" && value != "1" && value != "2")
        throw UsageError("unknown date form '" + PrintableName(value) + "' (0, 1 or 2)");
      // The check above leaves a single digit from 0 to 2, so '2' - '0' gives 2 and the
      // dereferenced lookup gets only those numbers.
      options.settings.dateForm = *text::DateFormNumbered(value[0] - '0');
      break;
    case 's': options.settings.sourceOption = text::SourceOption::kIncluded; break;
    case 'l':
      if (value.empty()) throw UsageError("empty log file name");
      // The log is a file of its own: standard output may be the output,
      // and standard error carries the warnings and the progress.
      if (value == "-") throw UsageError("the log is written to a file, not to '-' (give it a name)");
      options.logFile = value;
      options.settings.writeGedList = true;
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

}  // namespace

std::optional<text::OutputForm> OutputFormFromCommandLine(std::string_view name) {
  for (const text::OutputForm form :
       {text::OutputForm::kFormattedText, text::OutputForm::kCommaDelimited, text::OutputForm::kDbf,
        text::OutputForm::kWorkbook, text::OutputForm::kDatabase}) {
    if (name == CommandLineName(form)) return form;
  }
  return std::nullopt;
}

std::string ConvertUsage() {
  // The 7 characters of "usage: " and the 15 of the program name make 22 spaces, which puts [-q]
  // under [-f.
  const std::string indent(std::string("usage: ").size() + std::string(kConvertProgram).size(), ' ');
  return std::string("usage: ") + kConvertProgram + " [-f text|comma|dbf|xlsx|sqlite] [-d 0|1|2] [-s] [-l LOGFILE]\n" +
         indent + " [-q] [--utf8] [--csv] [--strict-dates] -o OUTPUT [--] INPUT...\n" + "       " + kConvertProgram +
         " -h | --help | --version\n";
}

ConvertOptions ParseConvertArgs(const std::vector<std::string>& args) {
  ConvertOptions options;
  bool outputSeen = false;
  bool formSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone '-' count as inputs, as does everything after '--', even if it
    // starts with '-'.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Moves i past the value, so the outer loop does not read it again as an option or input. The
    // next argument is taken whatever it looks like: '-o --csv' names a file '--csv'.
    auto valueAt = [&](const std::string& name) -> std::string {
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      return args[++i];
    };
    if (arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      // For '--format=dbf' eq is 8, so the name is the 6 characters 'format' and the value starts
      // at 9.
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionSpec* o = FindLong(name);
      if (!o) throw UsageError("unknown option '--" + PrintableName(name) + "'");
      if (!o->takesValue && eq != std::string::npos)
        throw UsageError("option --" + name + " takes no value");
      const std::string value =
          !o->takesValue ? "" : (eq != std::string::npos ? arg.substr(eq + 1) : valueAt("--" + name));
      ApplyOption(options, *o, value, outputSeen, formSeen);
      continue;
    }
    // Letters may be joined: '-qsfdbf' sets q and s, then f takes the rest, 'dbf'. With nothing
    // left, as in '-qo', the value is the next argument.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* o = FindShort(arg[k]);
      // V is in the table only as the switch letter for --version; as a short option it is
      // refused.
      if (!o || o->shortName == 'V') throw UsageError("unknown option '-" + PrintableName(std::string(1, arg[k])) + "'");
      if (!o->takesValue) {
        ApplyOption(options, *o, "", outputSeen, formSeen);
        continue;
      }
      const std::string value = k + 1 < arg.size() ? arg.substr(k + 1) : valueAt(std::string("-") + arg[k]);
      ApplyOption(options, *o, value, outputSeen, formSeen);
      break;
    }
  }
  // Returned before the checks below, so --help needs neither input nor output. Bad options still
  // throw, since the loop has already run.
  if (options.help || options.version) return options;
  if (options.settings.modes.csv) {
    if (formSeen && options.settings.form != text::OutputForm::kCommaDelimited)
      throw UsageError("--csv writes the comma form (-f comma)");
    options.settings.form = text::OutputForm::kCommaDelimited;
  }
  // Must follow the --csv step, which may have set the form: --csv with --strict-dates is judged
  // as the comma form.
  if (options.settings.modes.strictDates && !output::HasDateFields(options.settings.form))
    throw UsageError("--strict-dates applies to the dbf form only (-f dbf)");
  if (!outputSeen) throw UsageError("no output file (-o OUTPUT)");
  if (options.inputs.empty()) throw UsageError("no input file");
  if (options.output == "-" && output::PatchesItsStart(options.settings.form))
    throw UsageError(std::string(output::OutputNoun(options.settings.form)) + " cannot be written to standard output");
  return options;
}

}  // namespace kw::batch
