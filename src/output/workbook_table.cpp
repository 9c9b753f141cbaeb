// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/workbook_table.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/error.h"
#include "platform/library.h"

namespace kw::output {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// libxlsxwriter's functions, from the library loaded as a workbook is begun.
#define KW_XLSX_CALLS(X)                                                                                  \
  X(workbook_new_opt) X(workbook_set_properties) X(workbook_add_format) X(format_set_bold) X(lxw_workbook_free) \
  X(lxw_strerror) X(workbook_add_worksheet) X(worksheet_set_column) X(worksheet_freeze_panes)                 \
  X(worksheet_write_string) X(worksheet_autofilter) X(worksheet_write_number) X(workbook_close)
struct WorkbookTable::Calls {
  platform::Library library{KW_XLSXWRITER_LIBRARY};
#define KW_CALL(f) decltype(&::f) f = library.Function<decltype(&::f)>(#f);
  KW_XLSX_CALLS(KW_CALL)
#undef KW_CALL
};
#undef KW_XLSX_CALLS

WorkbookTable::WorkbookTable(const std::string& path, const std::string& shownName, std::vector<TableColumn> columns,
                             const platform::Date& created, std::int64_t sheetRows)
    : calls_(std::make_unique<const Calls>()),
      shownName_(shownName),
      columns_(std::move(columns)),
      sheetRows_(sheetRows < 2 ? 2 : sheetRows) {
  // The sheets are put together in temporary files in TMPDIR (else /tmp),
  // each removed from its folder as soon as it is made.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = nullptr;
  options.use_zip64 = LXW_FALSE;
  errno = 0;
  workbook_ = calls_->workbook_new_opt(path.c_str(), &options);
  if (workbook_ == nullptr) {
    if (errno != 0) ThrowErrno(errno, shownName_);
    throw RunError(errcode::kOutOfMemory, shownName_ + ": " + ErrorReason(errcode::kOutOfMemory));
  }
  std::tm day{};
  day.tm_year = created.year - 1900;
  day.tm_mon = created.month - 1;
  day.tm_mday = created.day;
  lxw_doc_properties properties{};
  properties.created = ::timegm(&day);
  calls_->workbook_set_properties(workbook_, &properties);
  header_ = calls_->workbook_add_format(workbook_);
  if (header_ != nullptr) calls_->format_set_bold(header_);
  BeginSheet();
}

WorkbookTable::~WorkbookTable() {
  // A workbook not closed (a failed run) is dropped unwritten.
  if (workbook_ != nullptr) calls_->lxw_workbook_free(workbook_);
}

void WorkbookTable::Fail(int lxwError) {
  const int err = errno;
  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;
  if (workbook != nullptr) calls_->lxw_workbook_free(workbook);
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) ThrowErrno(err, shownName_);
  throw RunError(errcode::kDeviceIoError, shownName_ + ": " + calls_->lxw_strerror(static_cast<lxw_error>(lxwError)));
}

void WorkbookTable::BeginSheet() {
  ++sheets_;
  const std::string name = sheets_ == 1 ? "Entries" : "Entries " + std::to_string(sheets_);
  sheet_ = calls_->workbook_add_worksheet(workbook_, name.c_str());
  if (sheet_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  row_ = 0;
  const auto last = static_cast<lxw_col_t>(columns_.size() - 1);
  for (lxw_col_t c = 0; c <= last; ++c) {
    const TableColumn& column = columns_[c];
    // As wide as the longest value or the name, whichever is wider, and the
    // filter's button.
    const double width = static_cast<double>(std::max<std::size_t>(column.width, column.name.size() + 2)) + 1;
    calls_->worksheet_set_column(sheet_, c, c, width, nullptr);
  }
  calls_->worksheet_freeze_panes(sheet_, 1, 0);
  for (lxw_col_t c = 0; c <= last; ++c) {
    const lxw_error e = calls_->worksheet_write_string(sheet_, 0, c, Terminated(columns_[c].name), header_);
    if (e != LXW_NO_ERROR) Fail(e);
  }
  row_ = 1;
}

void WorkbookTable::EndSheet() {
  // The filter over the names and every row below them.
  calls_->worksheet_autofilter(sheet_, 0, 0, row_ - 1, static_cast<lxw_col_t>(columns_.size() - 1));
  // The rows went to the sheet's temporary file without a check of their
  // own: a full disk there shows now.
  if (sheet_->file != nullptr && (std::fflush(sheet_->file) != 0 || std::ferror(sheet_->file))) {
    if (errno == 0) errno = EIO;
    Fail(LXW_ERROR_CREATING_TMPFILE);
  }
}

const char* WorkbookTable::Terminated(std::string_view value) {
  // libxlsxwriter takes C strings: a NUL byte, which no workbook can hold,
  // becomes U+FFFD.
  scratch_.assign(value);
  for (std::size_t at = scratch_.find('\0'); at != std::string::npos; at = scratch_.find('\0', at))
    scratch_.replace(at, 1, kReplacement);
  return scratch_.c_str();
}

void WorkbookTable::AddRow(const std::string_view* values) {
  if (row_ >= sheetRows_) {
    EndSheet();
    BeginSheet();
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::string_view value = values[c];
    if (value.empty()) continue;
    const auto col = static_cast<lxw_col_t>(c);
    std::int64_t number = 0;
    lxw_error e;
    if (columns_[c].kind == ColumnKind::kInteger && IntegerValue(value, number)) {
      e = calls_->worksheet_write_number(sheet_, row_, col, static_cast<double>(number), nullptr);
    } else {
      e = calls_->worksheet_write_string(sheet_, row_, col, Terminated(value), nullptr);
    }
    if (e != LXW_NO_ERROR) Fail(e);
  }
  ++row_;
  ++rows_;
}

void WorkbookTable::Close() {
  EndSheet();
  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;
  errno = 0;
  const lxw_error e = calls_->workbook_close(workbook);
  if (e != LXW_NO_ERROR) {
    const int err = errno;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) ThrowErrno(err, shownName_);
    throw RunError(errcode::kDeviceIoError, shownName_ + ": " + calls_->lxw_strerror(e));
  }
}

}  // namespace kw::output
