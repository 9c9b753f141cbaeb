// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "batch/stderr_display.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "batch/printable.h"
#include "platform/host_files.h"
#include "text/template.h"

namespace kw::batch {

namespace {

// Writes warnings and a one-line progress bar to the same stream without letting them run into
// each other. StartInput resets the state of one file, the reader's callbacks then feed counts to
// Tick and warnings to Warn, and EndInput reports how many warnings were held back. Message clears
// the bar before it prints, and the next Tick draws it again at once. drawn_ records whether a bar
// is on the terminal, and progressShown_ is called only when that changes.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// 38190 as "38,190".
std::string GroupedNumber(std::int64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an inserted comma does not shift the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Stopping at 0 keeps 123 free of a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

StderrDisplay::StderrDisplay(std::ostream& err, int errFd, bool progress, std::uint64_t totalBytes,
                             std::function<void(bool shown)> progressShown, bool quiet)
    : err_(err),
      errFd_(errFd),
      progress_(progress),
      totalBytes_(totalBytes),
      progressShown_(std::move(progressShown)),
      quiet_(quiet) {}

// records_ is not reset here; the bar keeps the last reported count until ShowRecordCount brings
// another.
void StderrDisplay::StartInput(const std::string& path, std::uint64_t size, std::uint64_t doneBytes) {
  path_ = path;
  shownName_ = PrintableName(path);
  size_ = size;
  doneBytes_ = doneBytes;
  bytesRead_ = 0;
  gedcom_ = false;
  rejected_ = false;
  std::fill(std::begin(warnings_), std::end(warnings_), 0);
  Tick();
}

void StderrDisplay::EndInput(std::int64_t entries) {
  std::int64_t hidden = 0;
  // The excess is taken per kind: 25 warnings of one kind and 3 of another leave 5 hidden.
  for (const std::int64_t n : warnings_) hidden += std::max<std::int64_t>(0, n - kShownPerKind);
  if (hidden > 0 && !quiet_) Message(shownName_ + ": ... and " + GroupedNumber(hidden) + " more");
  if (!rejected_ && entries == 0) Warn(kNoEntries, shownName_ + ": no entries found");
}

void StderrDisplay::Warn(int kind, const std::string& text) {
  kind = std::clamp(kind, 0, kKinds - 1);
  // Counts before it decides, so the 20th warning is shown and the 21st is only counted. A quiet
  // run counts too.
  if (++warnings_[kind] > kShownPerKind || quiet_) return;
  Message(text);
}

void StderrDisplay::BeginFile(bool gedcom, const std::string&) {
  gedcom_ = gedcom;
  Tick();
}

void StderrDisplay::ShowBytesRead(std::int64_t bytesRead) {
  // Held between 0 and the file's size, so that one input cannot push the bar beyond its own share
  // of the total.
  bytesRead_ = std::min<std::uint64_t>(size_, bytesRead > 0 ? static_cast<std::uint64_t>(bytesRead) : 0);
  Tick();
}

void StderrDisplay::ShowRecordCount(std::int32_t recordCount) {
  records_ = recordCount;
  Tick();
}

void StderrDisplay::WarnSingleReference(double tagNo, std::int64_t lineNumber) {
  Warn(kSingleReference, shownName_ + ":" + std::to_string(lineNumber) + ": Tag No. " + text::WholeNumberText(tagNo) +
              " is only referenced once in the GEDCOM file; results may be inaccurate");
}

void StderrDisplay::WarnUnknownCharset(std::string_view name, std::int64_t lineNumber) {
  Warn(kUnknownCharset, shownName_ + ":" + std::to_string(lineNumber) + ": character set '" +
                            PrintableName(std::string(name)) + "' not known; read as ANSEL");
}

void StderrDisplay::RejectSource(std::int64_t lineNumber) {
  // EndInput reads this to leave out "no entries found" for a file that was refused.
  rejected_ = true;
  Warn(kRejectedSource, shownName_ + ":" + std::to_string(lineNumber) +
              ": source of this GEDCOM file appears not to be the IGI; rest of file skipped");
}

// Each line counts as one warning of its kind, however many bytes or characters it reports.
void StderrDisplay::WarnUndecoded(std::uint64_t n, std::uint64_t m) {
  if (n > 0)
    Warn(kUndecoded, shownName_ + ": " + std::to_string(n) + (n == 1 ? " byte" : " bytes") +
                         " not of the file's character set, written as U+FFFD");
  if (m > 0)
    Warn(kUndecoded, shownName_ + ": " + std::to_string(m) + (m == 1 ? " character" : " characters") +
                         " without a Windows-1252 form, written as ?");
}

void StderrDisplay::Message(const std::string& line) {
  Clear();
  err_ << line << '\n' << std::flush;
}

void StderrDisplay::Clear() {
  // Without a bar nothing is written, so a run with progress off gets no escape sequences in its
  // output.
  if (!drawn_) return;
  err_ << "\r\033[K" << std::flush;
  drawn_ = false;
  if (progressShown_) progressShown_(false);
}

// Redraws the bar, at most ten times a second.
void StderrDisplay::Tick() {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  // The interval holds only while a bar is visible. A skipped redraw is not made up for later; the
  // next one shows the values of that moment.
  if (drawn_ && now - lastDraw_ < kProgressInterval) return;
  lastDraw_ = now;
  Draw();
}

void StderrDisplay::Draw() {
  const std::uint64_t done = doneBytes_ + bytesRead_;
  // A total of 0 counts as finished, which avoids dividing by zero. With 3 of 4 bytes done the
  // fraction is 0.75: 15 of 20 marks and 75%.
  const double fraction = totalBytes_ == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / totalBytes_);
  constexpr int kBar = 20;
  const int filled = static_cast<int>(fraction * kBar);
  char head[160];
  std::snprintf(head, sizeof head, "[%s%s] %3d%% %.1f/%.1f MB, %ld records, ",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kBar - filled), '.').c_str(), static_cast<int>(fraction * 100),
                static_cast<double>(done) / 1e6, static_cast<double>(totalBytes_) / 1e6, static_cast<long>(records_));
  std::string line = head + PrintableName(std::filesystem::path(path_).filename().string());
  // One column stays free so that the line does not wrap; "\r" goes back only to the start of the
  // current row.
  const std::size_t width = static_cast<std::size_t>(platform::TerminalColumns(errFd_) - 1);
  if (line.size() > width) line.resize(width);
  // The erase comes after the text and removes what is left of a longer line drawn before.
  err_ << "\r" << line << "\033[K" << std::flush;
  if (!drawn_ && progressShown_) progressShown_(true);
  drawn_ = true;
}

}  // namespace kw::batch
