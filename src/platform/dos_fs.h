// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The DOS view of the host file system. Drive C: is the host's root (or a
// given folder, in tests) and the current drive; the current directory is the
// host's working directory. Backslash separates components; each component is
// resolved case-insensitively by its DOS name (dos_names.h), so a host file
// with a long or odd name is reached through its alias. Other drive letters do
// not exist.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file.h"

namespace kw::platform {

// The 43-byte area that the directory search fills for each entry: 21 bytes
// reserved, the attribute byte at 21, the packed time at 22, the packed date
// at 24, the 32-bit size at 26 and the NUL-ended name at 30, little-endian.
using DosTransferArea = std::array<std::uint8_t, 43>;

namespace dosattr {
inline constexpr int kReadOnly = 0x01;
inline constexpr int kHidden = 0x02;
inline constexpr int kSystem = 0x04;
inline constexpr int kDirectory = 0x10;
inline constexpr int kArchive = 0x20;
}  // namespace dosattr

// Results of the search and the checks (DOS error numbers).
namespace doserr {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kNoMoreFiles = 18;
}  // namespace doserr

// The packed DOS date and time of a host time stamp, in local time, clamped
// to what DOS can hold (1 January 1980 to 31 December 2107 23:59:58).
struct DosStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};
DosStamp DosStampFromTime(std::int64_t unixSeconds);

// The entries of one host directory in the DOS view, in the byte order of
// their host names. Their DOS names are made as they are asked for, in that
// order, so a search that stops after the first thousand names costs a
// thousand names, not the whole directory; each is the name it would have
// if all were made at once (dos_names.h).
class DosListing {
 public:
  // `names`: the directory's names, each followed by a NUL byte, none
  // beginning with a dot.
  explicit DosListing(std::string names, std::vector<std::string> hidden = {});
  std::size_t Size() const { return hosts_.size(); }
  // The i-th name in byte order (followed by a NUL byte where it stands).
  std::string_view HostName(std::size_t i) {
    Sort(i);
    return hosts_[i];
  }
  const std::string& DosName(std::size_t i);
  // The names that begin with a dot (".", ".." aside), which take no part
  // in the DOS view.
  const std::vector<std::string>& HiddenNames() const { return hidden_; }

 private:
  // Puts the names up to the i-th in their places: the names are sorted a
  // part at a time, from the front, as far as they are asked for.
  void Sort(std::size_t i);

  std::string chars_;  // the names, NUL after each
  std::vector<std::string> hidden_;
  std::vector<std::string_view> hosts_;
  std::size_t sorted_ = 0;  // hosts_[0, sorted_) are the first names in byte order, in order
  std::vector<std::string> dos_;  // the names made so far, for hosts_[0, dos_.size())
  DosNamer namer_;
};

class DosFileSystem;
struct DosHostEntry;

// A find-first / find-next search. The search state (the part that DOS keeps
// in the reserved bytes of the transfer area) lives in this object.
class DosDirectorySearch {
 public:
  explicit DosDirectorySearch(DosFileSystem& fs) : fs_(fs) {}
  ~DosDirectorySearch();
  DosDirectorySearch(const DosDirectorySearch&) = delete;
  DosDirectorySearch& operator=(const DosDirectorySearch&) = delete;
  // Starts a search for `spec` (drive, directory, wildcard pattern) and fills
  // `area` with the first entry. attributeMask 0 delivers ordinary files only;
  // with the directory bit set, directories are delivered as well. Returns 0,
  // 2 (no such entry), 3 (path or drive not found) or 18 (no match).
  int FindFirst(const std::string& spec, int attributeMask, DosTransferArea& area);
  // The next entry: 0, or 18 when there are no more.
  int FindNext(DosTransferArea& area);

 private:
  bool Deliver(DosTransferArea& area);
  // The host's side (each host's dos_fs.cpp): starts the look-ups of the
  // entries of hostDir_ (false when the folder cannot be looked into), ends
  // them, and looks at one entry of the listing by its host name (followed
  // by its NUL byte where it stands).
  bool OpenDir();
  void CloseDir();
  bool InspectListed(std::string_view hostName, DosHostEntry& entry);

  DosFileSystem& fs_;
  std::string hostDir_;
  std::string pattern_;
  int attributeMask_ = 0;
  std::shared_ptr<DosListing> entries_;
  std::size_t next_ = 0;
  int dirFd_ = -1;  // the directory searched, for the per-entry look-ups (Windows: 0 while a search runs)
};

class DosFileSystem : public FileSystem {
 public:
  // C:\ is `hostRoot`; the current directory is `hostCwd` (empty: the
  // process's working directory, whatever it is at each use).
  explicit DosFileSystem(std::string hostRoot = "/", std::string hostCwd = {});

  // Opens a DOS name. A name that does not exist yet is created (kCreate)
  // under its typed name in capitals. Anything that is not an ordinary file
  // (a directory, a FIFO, a device) is refused. Throws RunError: 53 file not
  // found, 76 path or drive not found, 64 bad file name, 75 not a file, and
  // the codes of File::Open.
  File Open(const std::string& name, File::Mode mode) override;
  // True when the DOS name names an existing entry.
  bool Exists(const std::string& name) override;

  // The host path of the ordinary, readable file that `name` (a valid 8.3
  // name without a "~", no drive or directory) names in the current
  // directory, found without listing the directory: such a name belongs to
  // the host name spelt like it but for case, the byte-smallest of them when
  // there are several, so its spellings are tried in byte order (at most 2^11
  // of them). Empty when there is none; any other name goes the way Open
  // goes. For the look-up made before anything is on the screen, which
  // must not wait for a large folder to be read.
  std::string FindFileBySpelling(const std::string& name);

  // The drive check: 0 when the drive of this letter is usable, 3 when it
  // does not exist. The drive number is the letter's code AND 31 (A is 1);
  // drive 0 is the current drive.
  int DriveCheck(char letter) const;
  // The directory check: 0 when an entry of this name (directory or file;
  // wildcards allowed in the last component) exists, else the DOS error
  // number. A bare drive ("C:") names its current directory.
  int DirectoryCheck(const std::string& name);

  // Resolution. ResolveDirectory gives the host path of the directory named
  // by `dosDir` (drive and components, possibly empty), or an empty text.
  std::string ResolveDirectory(const std::string& dosDir);
  // The entries of a host directory with their DOS names, in the byte order
  // of their host names (at most kMaxDirectoryNames are read). The last
  // listing is kept and used again while the directory stays unchanged, so
  // opening many files of one large directory reads it once.
  using Listing = std::shared_ptr<DosListing>;
  Listing ListDirectory(const std::string& hostDir, bool* readable = nullptr);
  // The listing of `hostDir` read last, if it was the last one read (kept
  // for reuse or not); null otherwise. For a look at the folder's names
  // that need not be the latest, so that a folder is not read twice.
  const DosListing* LastListingOf(const std::string& hostDir) const {
    return cache_.entries && cache_.hostDir == hostDir ? cache_.entries.get() : nullptr;
  }

  const std::string& HostRoot() const { return root_; }
  std::string HostCwd() const;

  // Bound on the names read from one directory (memory stays bounded; names
  // beyond it are not part of the DOS view).
  static constexpr std::size_t kMaxDirectoryNames = 200000;

 private:
  struct Parsed {
    bool badDrive = false;
    char drive = 0;  // the drive letter typed, in capitals (Windows' real drives); 0: none
    bool absolute = false;
    std::vector<std::string> components;  // as typed, not yet normalised
  };
  Parsed Parse(const std::string& name) const;
  // Whether the host has a drive of this letter (C: alone, but for Windows'
  // real drives).
  bool DriveNamed(char letter) const;
  // The host folder that a parsed name starts from: C:'s root, the current
  // folder, or (Windows' real drives) the drive's root or current folder.
  std::string StartDir(const Parsed& p) const;
  // The folder one level up from hostDir; empty above C:'s root (or a
  // drive's root).
  std::string ParentDir(const std::string& hostDir) const;
  // Resolves one component inside hostDir; empty when absent.
  std::string ResolveComponent(const std::string& hostDir, const std::string& normalized);
  // Resolves the directory part of a parsed name (all components but the
  // last when `dropLast`); empty on failure.
  std::string ResolveParsedDir(const Parsed& p, bool dropLast);

  std::string root_;
  std::string cwd_;
  bool followProcessCwd_ = false;

  // The last listing and what identified the directory when it was read.
  struct CachedListing {
    std::string hostDir;
    std::uint64_t device = 0, inode = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
    Listing entries;
    bool reusable = false;
  } cache_;

  friend class DosDirectorySearch;
};

}  // namespace kw::platform
