// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/error.h"
#include "platform/host_io.h"
#include "platform/read_ahead.h"
#include "platform/threads.h"

namespace kw::platform {

// The thread of WriteBehind: it writes the buffer handed over while the
// file's owner fills the other one, and keeps the error of a failed write
// until it is asked for (what is handed over after a failed write is
// dropped, so the file holds what came before it). Two buffers of
// kBehindBufferSize: each hand-over is two megabytes of output, so that the
// two threads meet once per two megabytes (a wake-up and a sleep), not once
// per few kilobytes. The thread is started with the first hand-over: a
// shorter output is written by its own thread, with nothing to gain.
struct File::Behind {
  explicit Behind(host::Handle handle) : fd(handle) {}

  // The writing thread: waits for a buffer, writes it, and gives it back.
  void Run() {
    for (;;) {
      int s = state.load(std::memory_order_acquire);
      while (s == kFree) {
        host::WaitWhile(state, kFree);
        s = state.load(std::memory_order_acquire);
      }
      if (s == kStop) return;
      std::size_t done = 0;
      const int err = error != 0 ? 0 : host::WriteAll(fd, spare.get(), length, done);
      if (err != 0) error = err;
      state.store(kFree, std::memory_order_release);
      host::WakeOne(state);
    }
  }

  // Waits until the buffer handed over last is written (a short spin first:
  // the wait is mostly for a write near its end).
  void WaitFree() {
    for (int i = 0; i < 2000 && state.load(std::memory_order_acquire) != kFree; ++i) Pause();
    for (int s = state.load(std::memory_order_acquire); s != kFree; s = state.load(std::memory_order_acquire))
      host::WaitWhile(state, s);
  }

  // Waits until every buffer handed over is written; returns the system
  // error of a write that failed since the last call, or 0.
  int Wait() {
    if (thread.joinable()) WaitFree();
    return std::exchange(error, 0);
  }

  // Takes the first n bytes of `full` to write; `full` gets the other
  // buffer, once written. `capacity` is what `full` holds, and so what the
  // other one is made to hold: the file may fill more of its buffer later
  // (UseBufferSize) than it does now. Returns the system error of a write
  // that failed since the last call, or 0: then nothing is taken. Throws
  // std::system_error when the thread cannot be started.
  int Hand(std::unique_ptr<unsigned char[]>& full, std::size_t n, std::size_t capacity) {
    if (!thread.joinable()) {
      spare.reset(new unsigned char[capacity]);
      thread = StartQuietThread([this] { Run(); });
    } else {
      WaitFree();
      if (error != 0) return std::exchange(error, 0);
    }
    std::swap(full, spare);
    length = n;
    state.store(kFull, std::memory_order_release);
    host::WakeOne(state);
    return 0;
  }

  // Ends the thread once what it was given is written.
  void Stop() {
    if (!thread.joinable()) return;
    WaitFree();
    state.store(kStop, std::memory_order_release);
    host::WakeOne(state);
    thread.join();
  }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  static constexpr int kFree = 0;  // nothing to write: spare is free
  static constexpr int kFull = 1;  // spare holds `length` bytes to write
  static constexpr int kStop = 2;

  const host::Handle fd;
  std::unique_ptr<unsigned char[]> spare;  // the buffer the file does not fill
  std::size_t length = 0;
  int error = 0;  // written by the thread while kFull, read by the file while kFree
  std::atomic<int> state{kFree};
  std::thread thread;
};

File File::Open(const std::string& hostPath, Mode mode) {
  host::OpenFor how = host::OpenFor::kRead;
  switch (mode) {
    case Mode::kRead: how = host::OpenFor::kRead; break;
    case Mode::kCreate: how = host::OpenFor::kCreate; break;
    case Mode::kUpdate: how = host::OpenFor::kUpdate; break;
  }
  return File(host::Open(hostPath, how), hostPath, mode);
}

File::File(host::Handle fd, std::string path, Mode mode)
    : fd_(fd), path_(std::move(path)), mode_(mode), buffer_(new unsigned char[kBufferSize]), writable_(mode != Mode::kRead) {}

File::File() noexcept = default;

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ != host::kNoHandle) {
      try { FlushWrites(); } catch (...) {}
      StopBehind();
      LetReadAheadGo();
      host::Close(fd_);
    }
    fd_ = std::exchange(other.fd_, host::kNoHandle);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    buffer_ = std::move(other.buffer_);
    readPos_ = std::exchange(other.readPos_, 0);
    readEnd_ = std::exchange(other.readEnd_, 0);
    writeLen_ = std::exchange(other.writeLen_, 0);
    bufferSize_ = std::exchange(other.bufferSize_, kBufferSize);
    bufferSizeChosen_ = std::exchange(other.bufferSizeChosen_, false);
    filePos_ = std::exchange(other.filePos_, 0);
    spill_ = std::move(other.spill_);
    spilled_ = std::exchange(other.spilled_, false);
    writable_ = std::exchange(other.writable_, false);
    behind_ = std::move(other.behind_);
    ahead_ = std::exchange(other.ahead_, nullptr);
  }
  return *this;
}

File::~File() {
  if (fd_ == host::kNoHandle) return;
  try {
    FlushWrites();
  } catch (...) {
    // The destructor runs while unwinding from another failure; what could
    // not be written is lost either way.
  }
  StopBehind();
  LetReadAheadGo();
  host::Close(fd_);
}

void File::WriteBehind() {
  if (behind_ || !writable_) return;
  if (!host::IsRegularFile(fd_)) return;
  if (!SeveralProcessors()) return;
  // The buffer grows to the size a hand-over takes, what waits in it kept
  // (a smaller size chosen for tests stays as it is).
  if (!bufferSizeChosen_) {
    std::unique_ptr<unsigned char[]> larger(new unsigned char[kBehindBufferSize]);
    std::memcpy(larger.get(), buffer_.get(), writeLen_);
    buffer_ = std::move(larger);
    bufferSize_ = kBehindBufferSize;
  }
  behind_ = std::make_unique<Behind>(fd_);
}

void File::StopBehind() noexcept {
  if (!behind_) return;
  behind_->Stop();
  behind_.reset();
}

void File::FlushFullBuffer() {
  if (!behind_) {
    FlushWrites();
    return;
  }
  int err = 0;
  try {
    // The buffer holds kBufferSize bytes, or the larger size WriteBehind
    // gave it (a size chosen later is never larger than kBufferSize).
    err = behind_->Hand(buffer_, writeLen_, std::max(bufferSize_, kBufferSize));
  } catch (const std::system_error&) {
    // No thread to be had: the file is written as it goes from now on.
    behind_.reset();
    FlushWrites();
    return;
  }
  if (err != 0) {
    writeLen_ = 0;
    host::ThrowSystemError(err, path_);
  }
  filePos_ += writeLen_;
  writeLen_ = 0;
}

void File::FlushWrites() {
  if (behind_) {
    if (const int err = behind_->Wait(); err != 0) {
      writeLen_ = 0;
      host::ThrowSystemError(err, path_);
    }
  }
  std::size_t done = 0;
  const int err = host::WriteAll(fd_, buffer_.get(), writeLen_, done);
  filePos_ += done;
  // After a failure what was not written leaves the buffer too, so a retry
  // (or the destructor) does not write it twice in the wrong place.
  writeLen_ = 0;
  if (err != 0) host::ThrowSystemError(err, path_);
}

void File::DropReadAhead() {
  if (readPos_ < readEnd_) {
    // The descriptor is ahead of the logical position by the unread bytes.
    filePos_ -= (readEnd_ - readPos_);
    if (const int err = host::Seek(fd_, filePos_); err != 0) host::ThrowSystemError(err, path_);
  }
  readPos_ = readEnd_ = 0;
}

void File::ReadAheadBy(ReadAhead& ahead, std::uint64_t end) {
  if (fd_ == host::kNoHandle || mode_ != Mode::kRead || !host::IsRegularFile(fd_)) return;
  LetReadAheadGo();
  ahead_ = &ahead;
  // Bytes held in the buffer already are read from it first; the pieces
  // read ahead begin where the descriptor is.
  ahead.Attach(fd_, filePos_, end);
}

void File::LetReadAheadGo() noexcept {
  if (ahead_ == nullptr) return;
  if (ahead_->Attached(fd_)) ahead_->Detach();
  ahead_ = nullptr;
}

int File::ReadHere(void* into, std::size_t n, std::size_t& got) noexcept {
  // Read ahead, the descriptor's own position is not used: every read says
  // where it reads.
  if (ahead_ != nullptr) return ahead_->Read(fd_, into, n, filePos_, got);
  return host::Read(fd_, into, n, got);
}

std::size_t File::Read(void* out, std::size_t n) {
  if (fd_ == host::kNoHandle) throw RunError(errcode::kFileReadError, "read of a closed file");
  FlushWrites();
  auto* dst = static_cast<unsigned char*>(out);
  std::size_t got = 0;
  while (got < n) {
    if (readPos_ < readEnd_) {
      const std::size_t take = std::min(n - got, readEnd_ - readPos_);
      std::memcpy(dst + got, buffer_.get() + readPos_, take);
      readPos_ += take;
      got += take;
      continue;
    }
    if (n - got >= kDirectRead) {
      // A large read goes straight to the caller's memory, without a copy
      // through the buffer.
      std::size_t r = 0;
      if (const int err = ReadHere(dst + got, n - got, r); err != 0)
        host::ThrowSystemError(err, path_, /*reading=*/true);
      if (r == 0) break;
      filePos_ += r;
      got += r;
      continue;
    }
    std::size_t r = 0;
    if (const int err = ReadHere(buffer_.get(), bufferSize_, r); err != 0)
      host::ThrowSystemError(err, path_, /*reading=*/true);
    if (r == 0) break;
    filePos_ += r;
    readPos_ = 0;
    readEnd_ = r;
  }
  return got;
}

void File::Write(const void* data, std::size_t n) {
  if (fd_ == host::kNoHandle) throw RunError(errcode::kDeviceIoError, "write to a closed file");
  if (mode_ == Mode::kRead) throw RunError(errcode::kPermissionDenied, path_ + ": opened for reading");
  DropReadAhead();
  const auto* src = static_cast<const unsigned char*>(data);
  while (n > 0) {
    if (writeLen_ >= bufferSize_) FlushFullBuffer();
    const std::size_t take = std::min(n, bufferSize_ - writeLen_);
    std::memcpy(buffer_.get() + writeLen_, src, take);
    writeLen_ += take;
    src += take;
    n -= take;
  }
}

char* File::BeginWriteSlow(std::size_t n) {
  if (fd_ == host::kNoHandle) throw RunError(errcode::kDeviceIoError, "write to a closed file");
  if (mode_ == Mode::kRead) throw RunError(errcode::kPermissionDenied, path_ + ": opened for reading");
  if (n > kBufferSize) throw RunError(errcode::kIllegalFunctionCall, "write larger than the file buffer");
  DropReadAhead();
  spilled_ = bufferSize_ - writeLen_ < n;
  if (!spilled_) return reinterpret_cast<char*>(buffer_.get()) + writeLen_;
  if (spill_.size() < n) spill_.resize(n);
  return reinterpret_cast<char*>(spill_.data());
}

void File::EndSpilledWrite(std::size_t m) {
  spilled_ = false;
  Write(spill_.data(), m);
}

void File::UseBufferSize(std::size_t n) {
  if (n == 0 || n > kBufferSize) throw RunError(errcode::kIllegalFunctionCall, "a buffer size out of range");
  // What waits beyond the new size goes out first.
  if (writeLen_ >= n) FlushWrites();
  bufferSize_ = n;
  bufferSizeChosen_ = true;
}

void File::Seek(std::uint64_t position) {
  FlushWrites();
  readPos_ = readEnd_ = 0;
  if (const int err = host::Seek(fd_, position); err != 0) host::ThrowSystemError(err, path_);
  filePos_ = position;
}

std::uint64_t File::Position() const {
  return filePos_ + writeLen_ - (readEnd_ - readPos_);
}

std::uint64_t File::Length() {
  FlushWrites();
  std::uint64_t length = 0;
  if (const int err = host::Length(fd_, length); err != 0) host::ThrowSystemError(err, path_);
  return length;
}

void File::Flush() { FlushWrites(); }

void File::Close() {
  if (fd_ == host::kNoHandle) return;
  const host::Handle fd = fd_;
  try {
    FlushWrites();
  } catch (...) {
    StopBehind();
    LetReadAheadGo();
    fd_ = host::kNoHandle;
    writable_ = false;
    host::Close(fd);
    throw;
  }
  StopBehind();
  LetReadAheadGo();
  fd_ = host::kNoHandle;
  writable_ = false;
  if (const int err = host::Close(fd); err != 0) host::ThrowSystemError(err, path_);
}

bool HostFileSystem::Exists(const std::string& name) { return host::PathExists(name); }

}  // namespace kw::platform
