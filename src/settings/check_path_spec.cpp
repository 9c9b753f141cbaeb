// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "settings/check_path_spec.h"

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "text/fields.h"

namespace kw::settings {

namespace {

// Turns a typed input spec or output path into a normalised spec and path, checks the drive and
// the directory, and shows either the accepted value or an error box. SplitPathSpec does the
// string work and reaches the file system only through the two callbacks it is given.
// CheckPathSpec binds those to `dos`, writes both strings back and only then looks at the answers,
// so the caller's strings are rewritten even when the result is false.
bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

PathSpecSplit SplitPathSpec(std::string_view typed, bool isInput, const PathChecks& checks) {
  std::string spec = text::ToUpper(text::Trim(typed));
  if (isInput && !HasWildcard(spec)) {
    // An input spec without wildcards names a directory: C:\DATA becomes C:\DATA\*.* and an empty
    // one becomes \*.*.
    if (spec.empty() || spec.back() != '\\') spec += '\\';
    spec += "*.*";
  }

  PathSpecSplit out;
  std::string drive, rest, directory, separator, pattern;
  if (spec.size() >= 2 && spec[1] == ':') {
    drive = spec.substr(0, 2);
    out.driveAnswer = checks.drive ? checks.drive(spec[0]) : 0;
    rest = std::string(text::TrimRight(std::string_view(spec).substr(2)));
    // A path after a drive letter is taken from the root: C:SUB gives \SUB and a bare C: gives \.
    if (rest.empty() || rest[0] != '\\') rest.insert(rest.begin(), '\\');
  } else {
    rest = spec;
  }

  // After a failed drive check nothing more is split or asked: spec and path both come out as the
  // bare drive, such as C:.
  if (out.driveAnswer == 0) {
    if ((isInput && rest == "\\*.*") || (!isInput && rest == "\\")) {
      separator.assign(1, '\\');
      pattern = "*.*";
    } else if (!rest.empty()) {
      // The search starts at 1 to skip a leading backslash, so in \DATA\*.GED it finds the one at
      // 5.
      const auto first = rest.find('\\', 1);
      if (first == std::string::npos && !HasWildcard(rest)) {
        directory = rest;
        separator.assign(1, '\\');
        pattern = "*.*";
      } else if (first == std::string::npos) {
        // A pattern straight in the root (\*.GED): the path names that root,
        // so conversion opens the files the list shows.
        if (rest[0] == '\\') {
          separator.assign(1, '\\');
          pattern = rest.substr(1);
        } else {
          pattern = rest;
        }
      } else if (first == rest.size() - 1) {
        directory = rest.substr(0, first);
        separator.assign(1, '\\');
      } else {
        const auto last = rest.rfind('\\');
        directory = rest.substr(0, last);
        pattern = rest.substr(last + 1);
        separator.assign(1, '\\');
        // "." and ".." name directories, never a file to drop: SUB\.. is
        // the folder above SUB, not SUB.
        if (pattern == "." || pattern == "..") {
          directory = rest;
          pattern.clear();
        }
      }
      // For a root the directory is empty, so only the drive is asked about; with no drive either,
      // there is nothing to check.
      if (!(drive + directory).empty() && checks.directory) out.directoryAnswer = checks.directory(drive + directory);
    } else {
      // Only a blank output path gets here: an input spec has gained \*.* by now, and a drive has
      // gained its backslash.
      separator.assign(1, '\\');
    }
  }
  out.spec = drive + directory + separator + pattern;
  out.path = drive + directory + separator;
  return out;
}

bool CheckPathSpec(screen::Ui& ui, platform::DosFileSystem& dos, std::string& spec, std::string& path,
                   PathField field) {
  const bool isInput = field == PathField::kInputSpec;
  const PathChecks checks{[&dos](char letter) { return dos.DriveCheck(letter); },
                          [&dos](const std::string& name) { return dos.DirectoryCheck(name); }};
  const PathSpecSplit split = SplitPathSpec(spec, isInput, checks);
  // The split owns its strings, so `spec` and `path` may be one variable; the path is written last
  // and is what stays.
  spec = split.spec;
  path = split.path;

  if (split.driveAnswer != 0 || split.directoryAnswer != 0) {
    screen::OpenErrorBox(ui);
    // The drive is judged first: when its answer is not 0, the directory was never asked and its
    // answer is still 0.
    const char* message = split.driveAnswer == 3                           ? "  Invalid drive"
                          : split.driveAnswer != 0                      ? "   Drive not ready"
                                                                                : "Directory not found";
    ui.screen.ShowCursor(false);
    screen::PutText(ui, message, 15, 30, screen::Attribute(screen::ColourRole::kValue));
    screen::WaitForKey(ui);
    screen::CloseErrorBox(ui);
    return false;
  }
  // The value is shown in its 26 columns; a longer one is cut there, so that
  // nothing is written outside the window.
  const std::string& shown = isInput ? split.spec : split.path;
  screen::PutText(ui, text::FixedField(shown, kValueWidth), isInput ? kInputSpecRow : kOutputPathRow, kValueColumn,
                  screen::Attribute(screen::ColourRole::kValue));
  return true;
}

}  // namespace kw::settings
