// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// A file read ahead by a thread with time to spare. While a reader goes
// through a file from its start to its end, another thread (the writer's,
// between its records) reads the pieces that come next into a ring of
// buffers; the reader's reads are then copies from there, instead of reads
// the system makes while the reader waits. What has not been read ahead
// when the reader comes to it, the reader reads itself, as it did before.
// The bytes, the end of the file and the errors are the same either way: a
// piece the other thread could not read, or read short, is read again by
// the reader.
//
// Nothing is read ahead past the end the reader gives (the file's length
// when it was opened), and a file is never read ahead once the reader has
// let it go (Detach waits for a read of it still under way).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host_io.h"

namespace kw::platform {

class ReadAhead {
 public:
  static constexpr std::size_t kPieces = 32;
  static constexpr std::size_t kPieceSize = 64 * 1024;

  // The ring's memory comes with Prepare: until then nothing is read ahead.
  ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead();

  // The reader's side: the file `h` is read from `position` on, up to
  // `end`, through Read until Detach.
  void Attach(host::Handle h, std::uint64_t position, std::uint64_t end) noexcept;
  // Lets the file go: nothing more of it is read ahead, and a read of it
  // under way on the other thread is waited for. Before the file is closed.
  void Detach() noexcept;
  bool Attached(host::Handle h) const noexcept;
  // Up to n bytes of the file `h` from `position`, as host::ReadAt gives
  // them (fewer, and 0 at the end of the file): for the attached file a copy
  // of what was read ahead when the first of them was, otherwise read here.
  int Read(host::Handle h, void* out, std::size_t n, std::uint64_t position, std::size_t& got) noexcept;

  // The ring's memory, made ready on the reader's side before the other
  // thread starts (a run too small for that thread never has it).
  void Prepare();

  // The other thread's side: reads the piece that comes next when the ring
  // has room for it; false when it had none (or no file is attached).
  bool FillOne() noexcept;

  // Bytes handed to the reader from pieces read ahead, since the start.
  std::uint64_t BytesReadAhead() const noexcept {
    Lock lock(mutex_);
    return fromRing_;
  }

 private:
  enum class State : unsigned char { kFilling, kReady };
  struct Piece {
    std::uint64_t offset = 0;
    std::size_t length = 0;  // asked for
    std::size_t got = 0;     // read
    int error = 0;
    State state = State::kFilling;
  };

  // A lock held for a few dozen instructions at a time, never around a read
  // or a copy: a thread that finds it held spins (a sleep and a wake would
  // cost more than the wait), and lets others run after a while.
  class ShortLock {
   public:
    void lock() noexcept;
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> held_{false};
  };
  using Lock = std::unique_lock<ShortLock>;

  char* BufferOf(std::size_t index) const { return buffers_.get() + index * kPieceSize; }
  // Drops every piece (one being read is dropped when its read ends).
  void Clear();
  // Waits, the lock let go, until no piece is being read.
  void WaitForTheRead(Lock& lock) noexcept;

  std::unique_ptr<char[]> buffers_;
  mutable ShortLock mutex_;
  Piece pieces_[kPieces];
  std::size_t head_ = 0;   // the oldest piece
  std::size_t count_ = 0;  // pieces in the ring, the one being read among them
  host::Handle handle_ = host::kNoHandle;
  std::uint64_t next_ = 0;  // where the next piece read ahead begins
  std::uint64_t end_ = 0;
  std::uint64_t round_ = 0;  // moves on whenever the ring is cleared
  std::uint64_t fromRing_ = 0;
  std::atomic<int> reading_{0};   // 1 while the other thread reads a piece
  std::atomic<int> waiting_{0};   // 1 while the reader waits for that read
};

}  // namespace kw::platform
