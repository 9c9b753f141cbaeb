// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Files as RAII objects over host file descriptors (handles on Windows), buffered underneath. Every
// failure throws RunError with the error trap's code; closing (or unwinding
// past) a file flushes what was written to it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_io.h"

namespace kw::platform {

class ReadAhead;

class File {
 public:
  // Bytes held in memory between the program and the descriptor.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // The buffer of a file written behind (WriteBehind), and so the size of
  // each hand-over to its thread.
  static constexpr std::size_t kBehindBufferSize = 2 * 1024 * 1024;
  // Reads of at least this many bytes (beyond what the buffer holds) go
  // straight to the caller's memory.
  static constexpr std::size_t kDirectRead = 16 * 1024;

  enum class Mode {
    kRead,    // an existing file, raw bytes
    kCreate,  // create or empty a file for writing
    kUpdate,  // an existing file for positioned reads and writes
  };

  File() noexcept;
  // Opens a host path. Throws RunError (53, 76, 70, 75, ...) on failure.
  static File Open(const std::string& hostPath, Mode mode);
  // A file of the program's own for writing and reading back, with no name
  // (host::OpenTemporary); gone when it is closed.
  static File Temporary() { return File(host::OpenTemporary(), "temporary file", Mode::kUpdate); }
  // Takes over an open descriptor or handle (closed with the file); `path` names the
  // file in messages.
  static File Adopt(host::Handle fd, std::string path, Mode mode) { return File(fd, std::move(path), mode); }
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool IsOpen() const { return fd_ != host::kNoHandle; }
  // The host layer's handle, for a library that writes the file itself.
  host::Handle NativeHandle() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Reads up to n bytes; returns fewer only at the end of the file. Throws 52.
  std::size_t Read(void* buffer, std::size_t n);
  // From now on the file (an ordinary one, opened for reading) is read
  // through `ahead`, which another thread may fill with what comes next, up
  // to `end`; until it is closed. The bytes read are the same.
  void ReadAheadBy(ReadAhead& ahead, std::uint64_t end);
  // Buffered write. Throws 61 when the disk is full, 57/75 otherwise.
  void Write(const void* data, std::size_t n);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  // Fills at most n bytes of the buffer (1 to kBufferSize) before writing
  // them, from now on; kBufferSize until then. Tests make it small, so that
  // short outputs cross many buffers and reach the thread of WriteBehind.
  // It changes no byte written.
  void UseBufferSize(std::size_t n);

  // Room for n bytes (at most kBufferSize): the caller fills them in place,
  // then EndWrite(m) writes the first m of them (m <= n), as Write would.
  // The room is at the end of the write buffer when it has enough left, so
  // that the bytes are copied once; otherwise beside it, and EndWrite copies
  // them, so that the file is still written in whole buffers. Throws as
  // Write does.
  char* BeginWrite(std::size_t n) {
    // The usual case in line: a file being written with room left.
    if (writable_ && readPos_ == readEnd_ && bufferSize_ - writeLen_ >= n) {
      spilled_ = false;
      return reinterpret_cast<char*>(buffer_.get()) + writeLen_;
    }
    return BeginWriteSlow(n);
  }
  void EndWrite(std::size_t m) {
    if (spilled_) {
      EndSpilledWrite(m);
    } else {
      writeLen_ += m;
    }
  }
  // Positions the next read or write (from the start of the file).
  void Seek(std::uint64_t position);
  std::uint64_t Position() const;
  std::uint64_t Length();
  void Flush();
  // Flushes and closes; throws if the flush fails. The destructor closes
  // without throwing.
  void Close();

  // From now on the write buffer of a regular file is kBehindBufferSize
  // bytes, and each full one is handed to a thread of the file's own, which
  // writes it while the caller fills the other: for a long output written
  // from start to end, so that the system's copying of it runs beside the
  // work that makes it. The thread starts with the first full buffer (a
  // shorter output is written as before, at its end). The bytes and their
  // order are the same. A write that fails there throws from a later call
  // that hands over a buffer, or from Flush, Seek,
  // Length, Read or Close, whichever comes first; the file then holds what
  // was written before the failed write. Other files, a program held to one
  // processor, or no thread to be had: writes stay as they were.
  void WriteBehind();
  // Whether the file is written behind (WriteBehind).
  bool WritesBehind() const { return behind_ != nullptr; }

 private:
  File(host::Handle fd, std::string path, Mode mode);
  // Writes what waits (after what the thread still writes), and returns
  // when all of it is in the file.
  void FlushWrites();
  // A full buffer: handed to the thread when there is one, otherwise written.
  void FlushFullBuffer();
  // Ends the thread of WriteBehind, once it has written what it was given.
  void StopBehind() noexcept;
  void DropReadAhead();
  // Reads into the caller's memory, through the ReadAhead when there is one.
  int ReadHere(void* into, std::size_t n, std::size_t& got) noexcept;
  void LetReadAheadGo() noexcept;
  void EndSpilledWrite(std::size_t m);
  char* BeginWriteSlow(std::size_t n);

  host::Handle fd_ = host::kNoHandle;
  std::string path_;
  Mode mode_ = Mode::kRead;
  // kBufferSize bytes, left as they come until used: a file read only in
  // large pieces never touches its buffer.
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t readPos_ = 0;   // next unread byte in buffer_ (read-ahead)
  std::size_t readEnd_ = 0;   // end of valid read-ahead bytes
  std::size_t writeLen_ = 0;  // bytes waiting to be written
  std::size_t bufferSize_ = kBufferSize;  // how much of buffer_ is filled before it is written
  bool bufferSizeChosen_ = false;         // set by UseBufferSize
  std::uint64_t filePos_ = 0; // position of the descriptor
  std::vector<unsigned char> spill_;  // BeginWrite's room when the buffer is short of it
  bool spilled_ = false;              // the room given out is in spill_
  bool writable_ = false;             // open, and not for reading only
  struct Behind;                      // the thread of WriteBehind and what it writes
  std::unique_ptr<Behind> behind_;
  ReadAhead* ahead_ = nullptr;        // ReadAheadBy's
};

// Names of files as the program knows them, resolved to host files. The
// batch converter uses host paths as they are; the screen program uses the
// DOS view of the host file system.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual File Open(const std::string& name, File::Mode mode) = 0;
  virtual bool Exists(const std::string& name) = 0;
};

// Names are host paths.
class HostFileSystem : public FileSystem {
 public:
  File Open(const std::string& name, File::Mode mode) override { return File::Open(name, mode); }
  bool Exists(const std::string& name) override;
};

}  // namespace kw::platform
