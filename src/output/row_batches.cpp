// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "output/row_batches.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/threads.h"

namespace kw::output {

// The thread that takes the batches: it waits for a full batch, takes it,
// and waits for the next. A failure there is kept and thrown to the caller
// when it hands over the next batch, waits or finishes; the batches handed
// over after it are dropped. The caller and the thread use what `take`
// uses by turns: the caller only while the thread waits.
struct RowBatches::Thread {
  Thread(const Taker& taker, const Idle& idler) : take(taker), idle(idler) {}

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      // Waiting for a batch, the idle work is done a piece at a time, the
      // lock let go, until there is none or a batch comes.
      while (state == kFree && idle) {
        lock.unlock();
        bool more = false;
        try {
          more = idle();
        } catch (...) {
        }
        lock.lock();
        if (!more) break;
      }
      changed.wait(lock, [this] { return state != kFree; });
      if (state == kStop) return;
      lock.unlock();
      if (!failure) {
        try {
          take(batch);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      batch.Clear();
      lock.lock();
      state = kFree;
      changed.notify_all();
    }
  }

  // Waits until the batch handed over last is taken.
  void WaitFree(std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [this] { return state == kFree; });
  }

  static constexpr int kFree = 0;  // waiting for a batch
  static constexpr int kFull = 1;  // taking `batch`
  static constexpr int kStop = 2;

  const Taker& take;
  const Idle& idle;
  RowBatch batch;              // the batch handed over: the thread's while kFull
  std::exception_ptr failure;  // written by the thread while kFull
  std::mutex mutex;
  std::condition_variable changed;
  int state = kFree;
  std::thread thread;
};

RowBatches::RowBatches(std::size_t columns, int rowsPerBatch, Taker take, Idle idle, Starting starting)
    : columns_(columns), rowsPerBatch_(rowsPerBatch < 1 ? 1 : rowsPerBatch), take_(std::move(take)),
      idle_(std::move(idle)), starting_(std::move(starting)),
      threaded_(platform::SeveralProcessors()) {}

RowBatches::~RowBatches() { Stop(false); }

void RowBatches::Add(const std::string_view* values) { Put(values, columns_); }

void RowBatches::Grow(std::size_t bytes) {
  RowBatch& b = filling_;
  if (b.capacity - b.size < bytes) {
    // At first room for rows of 128 bytes on average, so that a batch
    // mostly grows once.
    const std::size_t first = static_cast<std::size_t>(rowsPerBatch_) * 128;
    const std::size_t capacity = std::max({b.size + bytes, 2 * b.capacity, first});
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (b.size > 0) std::memcpy(larger.get(), b.bytes.get(), b.size);
    b.bytes = std::move(larger);
    b.capacity = capacity;
  }
  if (b.room - b.values < columns_) {
    const std::size_t first = static_cast<std::size_t>(rowsPerBatch_) * columns_;
    const std::size_t room = std::max({b.values + columns_, 2 * b.room, first});
    auto larger = std::make_unique_for_overwrite<std::uint32_t[]>(room);
    if (b.values > 0) std::memcpy(larger.get(), b.ends.get(), b.values * sizeof(std::uint32_t));
    b.ends = std::move(larger);
    b.room = room;
  }
}

void RowBatches::HandOver() {
  if (threaded_ && !thread_) {
    if (starting_) starting_();
    thread_ = std::make_unique<Thread>(take_, idle_);
    try {
      thread_->thread = platform::StartQuietThread([t = thread_.get()] { t->Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the batches are handed on here from now on.
      thread_.reset();
      threaded_ = false;
    }
  }
  if (!thread_) {
    TakeHere();
    return;
  }
  Thread& t = *thread_;
  std::unique_lock lock(t.mutex);
  t.WaitFree(lock);
  if (t.failure) std::rethrow_exception(t.failure);
  std::swap(t.batch, filling_);  // filling_ gets the batch the thread cleared
  t.state = Thread::kFull;
  t.changed.notify_all();
}

void RowBatches::Wait() {
  if (!thread_) return;
  std::unique_lock lock(thread_->mutex);
  thread_->WaitFree(lock);
  if (thread_->failure) std::rethrow_exception(thread_->failure);
}

void RowBatches::Flush() {
  if (filling_.rows > 0) {
    if (!thread_) {
      TakeHere();
      return;
    }
    HandOver();
  }
  Wait();
}

void RowBatches::TakeHere() {
  // Given up before it is taken, so that a failure of `take` leaves no row
  // to be taken again.
  RowBatch rows;
  std::swap(rows, filling_);
  take_(rows);
  std::swap(rows, filling_);
  filling_.Clear();
}

void RowBatches::Stop(bool rethrow) {
  if (!thread_) return;
  Thread& t = *thread_;
  std::exception_ptr failure;
  {
    std::unique_lock lock(t.mutex);
    t.WaitFree(lock);
    failure = t.failure;
    t.state = Thread::kStop;
    t.changed.notify_all();
  }
  t.thread.join();
  thread_.reset();
  threaded_ = false;
  if (failure) {
    // After a failure nothing more is taken.
    filling_.Clear();
    if (rethrow) std::rethrow_exception(failure);
  }
}

void RowBatches::Finish() {
  Stop(true);
  if (filling_.rows > 0) TakeHere();
}

}  // namespace kw::output
