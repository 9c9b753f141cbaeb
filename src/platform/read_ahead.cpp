// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace kw::platform {

void ReadAhead::ShortLock::lock() noexcept {
  for (unsigned spins = 0;;) {
    if (!held_.exchange(true, std::memory_order_acquire)) return;
    while (held_.load(std::memory_order_relaxed)) {
      if (++spins % 64 == 0) std::this_thread::yield();
    }
  }
}

ReadAhead::ReadAhead() = default;

void ReadAhead::Prepare() {
  Lock lock(mutex_);
  if (buffers_) return;
  buffers_ = std::make_unique_for_overwrite<char[]>(kPieces * kPieceSize);
  // Every page touched once here, before the other thread runs: its reads
  // would otherwise take each page's first fault while this thread works
  // beside it, which costs this machine some milliseconds a run.
  for (std::size_t at = 0; at < kPieces * kPieceSize; at += 4096) buffers_[at] = 0;
}

ReadAhead::~ReadAhead() { Detach(); }

void ReadAhead::Attach(host::Handle h, std::uint64_t position, std::uint64_t end) noexcept {
  Lock lock(mutex_);
  while (reading_.load() != 0) WaitForTheRead(lock);
  Clear();
  handle_ = h;
  next_ = position;
  end_ = end;
}

void ReadAhead::Detach() noexcept {
  Lock lock(mutex_);
  handle_ = host::kNoHandle;
  Clear();
  while (reading_.load() != 0) WaitForTheRead(lock);
}

bool ReadAhead::Attached(host::Handle h) const noexcept {
  Lock lock(mutex_);
  return h != host::kNoHandle && handle_ == h;
}

void ReadAhead::Clear() {
  ++round_;
  head_ = 0;
  count_ = 0;
}

void ReadAhead::WaitForTheRead(Lock& lock) noexcept {
  // A piece takes some tens of microseconds: a short spin, then a sleep
  // until the other thread says its read has ended.
  waiting_.store(1);
  lock.unlock();
  for (int i = 0; i < 2000 && reading_.load() != 0; ++i) {
  }
  while (reading_.load() != 0) host::WaitWhile(reading_, 1);
  waiting_.store(0);
  lock.lock();
}

int ReadAhead::Read(host::Handle h, void* out, std::size_t n, std::uint64_t position, std::size_t& got) noexcept {
  got = 0;
  Lock lock(mutex_);
  // A file other than the one attached is only read.
  if (h != handle_) {
    lock.unlock();
    return host::ReadAt(h, out, n, position, got);
  }
  while (count_ > 0) {
    const Piece& p = pieces_[head_];
    if (p.state == State::kReady && p.error == 0 && p.got == p.length && position >= p.offset && position < p.offset + p.got) {
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, p.offset + p.got - position));
      const bool whole = position + take == p.offset + p.got;
      const char* const from = BufferOf(head_) + (position - p.offset);
      // The copy is made without the lock: the piece stays in the ring
      // (and so is not filled again) until it has been taken, and only this
      // side drops pieces.
      lock.unlock();
      std::memcpy(out, from, take);
      lock.lock();
      if (whole) {
        head_ = (head_ + 1) % kPieces;
        --count_;
      }
      fromRing_ += take;
      got = take;
      return 0;
    }
    // A piece still being read (the reader has caught up: it reads on
    // itself rather than wait), one that does not follow on, or one read
    // short or not at all: the rest is read here (a read that fails fails
    // here, as it would have).
    Clear();
  }
  // Read here, and the pieces read ahead begin after it.
  next_ = position + n;
  lock.unlock();
  return host::ReadAt(h, out, n, position, got);
}

bool ReadAhead::FillOne() noexcept {
  Lock lock(mutex_);
  if (!buffers_ || handle_ == host::kNoHandle || count_ == kPieces || next_ >= end_) return false;
  const std::size_t index = (head_ + count_) % kPieces;
  Piece& p = pieces_[index];
  p.offset = next_;
  p.length = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, end_ - next_));
  p.got = 0;
  p.error = 0;
  p.state = State::kFilling;
  ++count_;
  next_ += p.length;
  const std::uint64_t round = round_;
  const host::Handle h = handle_;
  const std::uint64_t offset = p.offset;
  const std::size_t length = p.length;
  char* const into = BufferOf(index);
  reading_.store(1);
  lock.unlock();
  std::size_t got = 0;
  int error = 0;
  while (got < length) {
    std::size_t r = 0;
    error = host::ReadAt(h, into + got, length - got, offset + got, r);
    if (error != 0 || r == 0) break;
    got += r;
  }
  lock.lock();
  reading_.store(0);
  if (waiting_.load() != 0) host::WakeOne(reading_);
  // A piece dropped while it was read stays dropped.
  if (round == round_) {
    p.got = got;
    p.error = error;
    p.state = State::kReady;
  }
  return true;
}

}  // namespace kw::platform
