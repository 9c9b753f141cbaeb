// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/database_table.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/error.h"
#include "platform/library.h"

namespace kw::output {

// SQLite's functions, from the library loaded as a database is begun.
#define KW_SQLITE_CALLS(X)                                                                                     \
  X(sqlite3_config) X(sqlite3_vfs_find) X(sqlite3_vfs_register) X(sqlite3_open_v2) X(sqlite3_extended_result_codes) \
  X(sqlite3_prepare_v3) X(sqlite3_finalize) X(sqlite3_close_v2) X(sqlite3_system_errno) X(sqlite3_errmsg)           \
  X(sqlite3_errstr) X(sqlite3_exec) X(sqlite3_step) X(sqlite3_reset) X(sqlite3_bind_null) X(sqlite3_bind_int64)     \
  X(sqlite3_bind_text64) X(sqlite3_close)
struct DatabaseTable::Calls {
  platform::Library library{KW_SQLITE_LIBRARY};
#define KW_CALL(f) decltype(&::f) f = library.Function<decltype(&::f)>(#f);
  KW_SQLITE_CALLS(KW_CALL)
#undef KW_CALL
};
#undef KW_SQLITE_CALLS

namespace {

// SQLite names a database by its path and resolves symbolic links in it
// before it opens it with O_NOFOLLOW; a file open under no name of its own
// is reached only through the link /proc/self/fd/N. The VFS "kw-fd" is
// the system's own with the name taken as it stands, and its open follows
// that one kind of link.
constexpr char kFdVfs[] = "kw-fd";
constexpr char kFdPrefix[] = "/proc/self/fd/";

sqlite3_vfs g_fdVfs;
sqlite3_syscall_ptr g_systemOpen = nullptr;

int FdFullPathname(sqlite3_vfs*, const char* name, int room, char* out) {
  const std::size_t n = std::strlen(name);
  if (n + 1 > static_cast<std::size_t>(room)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, n + 1);
  return SQLITE_OK;
}

int FdOpen(const char* path, int flags, int mode) {
  if (std::strncmp(path, kFdPrefix, sizeof kFdPrefix - 1) == 0) flags &= ~O_NOFOLLOW;
  return reinterpret_cast<int (*)(const char*, int, int)>(g_systemOpen)(path, flags, mode);
}

void RegisterFdVfs(const DatabaseTable::Calls& calls) {
  static std::once_flag once;
  std::call_once(once, [&calls] {
    // No count of the memory in use: it takes a lock on every allocation.
    calls.sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_vfs* const system = calls.sqlite3_vfs_find(nullptr);
    if (system == nullptr || system->iVersion < 3 || system->xGetSystemCall == nullptr) return;
    g_systemOpen = system->xGetSystemCall(system, "open");
    if (g_systemOpen == nullptr) return;
    if (system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(FdOpen)) != SQLITE_OK) return;
    g_fdVfs = *system;
    g_fdVfs.zName = kFdVfs;
    g_fdVfs.xFullPathname = FdFullPathname;
    g_fdVfs.pNext = nullptr;
    calls.sqlite3_vfs_register(&g_fdVfs, 0);
  });
}

// An SQL identifier in double quotes.
std::string Quoted(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + '"';
}

}  // namespace

DatabaseTable::DatabaseTable(int fd, const std::string& shownName, std::string_view table,
                             std::vector<TableColumn> columns)
    : calls_(std::make_unique<const Calls>()), shownName_(shownName), columns_(std::move(columns)) {
  try {
    Open(fd, table);
    batches_ = std::make_unique<RowBatches>(columns_.size(), kRowsPerBatch,
                                            [this](const RowBatch& batch) { Insert(batch); });
  } catch (...) {
    Release();
    throw;
  }
}

void DatabaseTable::Open(int fd, std::string_view table) {
  RegisterFdVfs(*calls_);
  const std::string path = kFdPrefix + std::to_string(fd);
  const int rc = calls_->sqlite3_open_v2(path.c_str(), &db_,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, kFdVfs);
  if (rc != SQLITE_OK) Fail(rc);
  calls_->sqlite3_extended_result_codes(db_, 1);
  // No journal and no waits for the disk: the file is new, and a run that
  // does not end well is discarded whole. One lock for the whole run, and
  // none around each call (the database is used by one thread at a time:
  // the caller, or the thread that inserts its batches). The pages
  // are SQLite's usual 4 KiB: with larger ones its cache of 2 MB keeps
  // every page written until the end.
  Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
       "PRAGMA encoding='UTF-8'");
  std::string create = "CREATE TABLE " + Quoted(table) + " (";
  std::string row = "(";
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    if (k > 0) {
      create += ", ";
      row += ", ";
    }
    create += Quoted(columns_[k].name);
    create += columns_[k].kind == ColumnKind::kInteger ? " INTEGER" : " TEXT";
    row += '?';
  }
  create += ")";
  row += ")";
  Exec(create.c_str());
  Exec("CREATE TABLE inputs (FILE TEXT, ENTRIES INTEGER)");
  Exec("BEGIN");
  // The rows go in kRowsPerInsert at a time (a statement's own work is
  // then shared by all of them), the last few one by one.
  const std::string insert = "INSERT INTO " + Quoted(table) + " VALUES ";
  std::string many = insert + row;
  for (int k = 1; k < kRowsPerInsert; ++k) many += ", " + row;
  int prc = calls_->sqlite3_prepare_v3(db_, (insert + row).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
  if (prc != SQLITE_OK) Fail(prc);
  prc = calls_->sqlite3_prepare_v3(db_, many.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insertMany_, nullptr);
  if (prc != SQLITE_OK) Fail(prc);
  prc = calls_->sqlite3_prepare_v3(db_, "INSERT INTO inputs VALUES (?, ?)", -1, SQLITE_PREPARE_PERSISTENT,
                                   &insertInput_, nullptr);
  if (prc != SQLITE_OK) Fail(prc);
}

DatabaseTable::~DatabaseTable() {
  // The thread first: it may be inserting a batch.
  batches_.reset();
  Release();
}

void DatabaseTable::Release() noexcept {
  calls_->sqlite3_finalize(insert_);
  calls_->sqlite3_finalize(insertMany_);
  calls_->sqlite3_finalize(insertInput_);
  calls_->sqlite3_close_v2(db_);
  insert_ = insertMany_ = insertInput_ = nullptr;
  db_ = nullptr;
}

void DatabaseTable::Fail(int rc) {
  // A write past the file size limit or onto a full disk (which SQLite
  // itself calls an I/O error unless the system said ENOSPC) fails as a
  // full disk does in every form.
  if ((rc & 0xFF) == SQLITE_IOERR && db_ != nullptr) {
    const int err = calls_->sqlite3_system_errno(db_);
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) ThrowErrno(err, shownName_);
  }
  const std::string detail = db_ != nullptr ? calls_->sqlite3_errmsg(db_) : calls_->sqlite3_errstr(rc);
  int code = errcode::kDeviceIoError;
  switch (rc & 0xFF) {
    case SQLITE_FULL: code = errcode::kDiskFull; break;
    case SQLITE_NOMEM: code = errcode::kOutOfMemory; break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY: code = errcode::kPathFileAccessError; break;
    default: break;
  }
  if (code == errcode::kDeviceIoError) throw RunError(code, shownName_ + ": " + detail);
  throw RunError(code, shownName_ + ": " + ErrorReason(code));
}

void DatabaseTable::Exec(const char* sql) {
  const int rc = calls_->sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

void DatabaseTable::Step(sqlite3_stmt* statement) {
  const int rc = calls_->sqlite3_step(statement);
  calls_->sqlite3_reset(statement);
  if (rc != SQLITE_DONE) Fail(rc);
}

void DatabaseTable::AddRow(const std::string_view* values) {
  batches_->Add(values);
  ++rows_;
}

void DatabaseTable::Insert(const RowBatch& batch) {
  const std::size_t n = columns_.size();
  std::size_t first = 0;
  int left = batch.rows;
  for (; left >= kRowsPerInsert; left -= kRowsPerInsert, first += n * kRowsPerInsert)
    InsertRows(batch, first, insertMany_, kRowsPerInsert);
  for (; left > 0; --left, first += n) InsertRows(batch, first, insert_, 1);
}

void DatabaseTable::InsertRows(const RowBatch& batch, std::size_t firstValue, sqlite3_stmt* statement, int rows) {
  // The values stay in the batch until the step below.
  const std::size_t n = columns_.size();
  for (std::size_t v = 0; v < n * static_cast<std::size_t>(rows); ++v) {
    const std::string_view value = batch.Value(firstValue + v);
    const int at = static_cast<int>(v + 1);
    std::int64_t number = 0;
    if (value.empty()) {
      calls_->sqlite3_bind_null(statement, at);
    } else if (columns_[v % n].kind == ColumnKind::kInteger && IntegerValue(value, number)) {
      calls_->sqlite3_bind_int64(statement, at, number);
    } else {
      calls_->sqlite3_bind_text64(statement, at, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  Step(statement);
}

void DatabaseTable::AddInput(std::string_view name, std::int64_t rows) {
  // The database is the caller's while the thread waits.
  batches_->Wait();
  calls_->sqlite3_bind_text64(insertInput_, 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  calls_->sqlite3_bind_int64(insertInput_, 2, rows);
  Step(insertInput_);
}

void DatabaseTable::Close() {
  batches_->Finish();
  calls_->sqlite3_finalize(insert_);
  calls_->sqlite3_finalize(insertMany_);
  calls_->sqlite3_finalize(insertInput_);
  insert_ = insertMany_ = insertInput_ = nullptr;
  Exec("COMMIT");
  const int rc = calls_->sqlite3_close(db_);
  if (rc != SQLITE_OK) Fail(rc);
  db_ = nullptr;
}

}  // namespace kw::output
