// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The rows of a table gathered in batches and handed on a whole batch at a
// time to what writes them (the database's SQLite statements). Where the
// program may use two processors, each full batch is taken on a thread of
// its own while the caller gathers the next, so that the two meet once per
// batch, never once per row; held to one, the caller hands each batch on
// itself. The rows are taken in the same order either way, and so the file
// is the same.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/fixed_text.h"

namespace kw::output {

// Rows waiting: their values one after another, and where each ends (a
// batch is a few megabytes at most). The memory is kept from batch to batch.
struct RowBatch {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;
  std::unique_ptr<std::uint32_t[]> ends;
  std::size_t values = 0;
  std::size_t room = 0;  // for ends
  int rows = 0;

  // Value `k` of the batch, counted over all its rows.
  std::string_view Value(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(bytes.get() + begin, ends[k] - begin);
  }
  void Clear() {
    size = values = 0;
    rows = 0;
  }
};

class RowBatches {
 public:
  // Takes one batch; it may throw RunError.
  using Taker = std::function<void(const RowBatch&)>;

  // Work for the thread while it waits for a batch, a piece at a time:
  // true when it did a piece (and may have another).
  using Idle = std::function<bool()>;

  // Called on the caller's thread just before the thread starts.
  using Starting = std::function<void()>;

  // Rows of `columns` values, handed on `rowsPerBatch` at a time to `take`;
  // `idle` (if given) is called on the thread while it has no batch.
  RowBatches(std::size_t columns, int rowsPerBatch, Taker take, Idle idle = {}, Starting starting = {});
  RowBatches(const RowBatches&) = delete;
  RowBatches& operator=(const RowBatches&) = delete;
  // Ends the thread once it has taken the batch it has (the rows gathered
  // since are dropped).
  ~RowBatches();

  // One row, a value per column. A failure of `take` on the thread is
  // thrown here, at the next full batch (the batches after it are dropped).
  void Add(const std::string_view* values);
  // Add for rows of N columns known where it is called: the copy of the
  // row's values is unrolled.
  template <std::size_t N>
  void AddRow(const std::string_view* values) {
    Put(values, N);
  }
  // Waits until the thread has taken what it was given: what `take` uses is
  // the caller's again until the next full batch. Throws the thread's
  // failure.
  void Wait();
  // Hands on the rows gathered so far, a batch short or not, and waits until
  // they are taken: on the thread when it has been started, otherwise here
  // (a few rows start no thread). Throws the thread's failure.
  void Flush();
  // Ends the thread once it has taken what it was given, then hands on the
  // rows that wait on the caller's own thread. Throws the thread's failure
  // or that of the last batch.
  void Finish();

 private:
  struct Thread;

  void HandOver();
  // Add's work, built into its callers, so that a count of columns known
  // there unrolls the copy.
  [[gnu::always_inline]] inline void Put(const std::string_view* values, std::size_t columns) {
    RowBatch& b = filling_;
    std::size_t total = 0;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < columns; ++k) total += values[k].size();
    if (b.capacity - b.size < total || b.room - b.values < columns) Grow(total);
    char* const base = b.bytes.get();
    char* at = base + b.size;
    std::uint32_t* const end = b.ends.get() + b.values;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < columns; ++k) {
      text::CopyShort(at, values[k].data(), values[k].size());
      at += values[k].size();
      end[k] = static_cast<std::uint32_t>(at - base);
    }
    b.size += total;
    b.values += columns;
    if (++b.rows == rowsPerBatch_) HandOver();
  }
  // Room in the batch being filled for `bytes` more and a row more.
  void Grow(std::size_t bytes);
  // Takes the rows gathered on the caller's thread.
  void TakeHere();
  void Stop(bool rethrow);

  std::size_t columns_;
  int rowsPerBatch_;
  Taker take_;
  Idle idle_;
  Starting starting_;
  RowBatch filling_;                 // the rows the caller gathers
  bool threaded_;                    // whether a thread takes the batches
  std::unique_ptr<Thread> thread_;   // started with the first full batch
};

}  // namespace kw::output
