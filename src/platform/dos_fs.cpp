// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The DOS view on POSIX systems: C: alone (the host's root, or a given
// folder), the host's working folder the current one, names that begin
// with a dot hidden, every other name reached through its DOS name; the
// rest of the view is written once for both hosts (dos_view.cpp).
#include "platform/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/error.h"
#include "text/fields.h"

namespace kw::platform {

namespace {

// The host path one level up, never above `root`.
std::string Parent(const std::string& path, const std::string& root) {
  if (path == root || path.size() <= root.size()) return root;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return root.empty() ? "/" : root;
  std::string up = path.substr(0, slash);
  return up.size() < root.size() ? root : up;
}

// What the DOS view asks of an entry, from its stat.
void FromStat(const struct stat& st, DosHostEntry& entry) {
  entry.directory = S_ISDIR(st.st_mode);
  entry.ordinary = S_ISREG(st.st_mode);
  entry.size = static_cast<std::uint64_t>(st.st_size);
  entry.written = static_cast<std::int64_t>(st.st_mtime);
}

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

namespace dos_host {

const char kSeparator = '/';

bool Inspect(const std::string& host, DosHostEntry& entry) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return false;
  FromStat(st, entry);
  return true;
}

// Hidden names (a dot first) are reached when spelt out, as here.
Presence Present(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0 ? Presence::kShown : Presence::kAbsent;
}

DosStamp Stamp(std::int64_t written) { return DosStampFromTime(written); }

const bool kConcealedEntries = false;
const bool kLinksToNothing = true;

}  // namespace dos_host

DosStamp DosStampFromTime(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm {};
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (::localtime_r(&t, &tm) != nullptr) {
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    hour = tm.tm_hour;
    minute = tm.tm_min;
    second = std::min(tm.tm_sec, 59);  // a leap second counts as :59
  } else if (unixSeconds > 0) {
    year = 9999;
  }
  if (year < 1980) {
    year = 1980; month = 1; day = 1; hour = 0; minute = 0; second = 0;
  } else if (year > 2107) {
    year = 2107; month = 12; day = 31; hour = 23; minute = 59; second = 58;
  }
  DosStamp s;
  s.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  s.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return s;
}

DosFileSystem::DosFileSystem(std::string hostRoot, std::string hostCwd)
    : root_(StripTrailingSlashes(std::move(hostRoot))), cwd_(StripTrailingSlashes(std::move(hostCwd))) {
  if (root_.empty()) root_.assign(1, '/');
  followProcessCwd_ = cwd_.empty();
}

std::string DosFileSystem::HostCwd() const {
  if (!followProcessCwd_) return cwd_;
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : root_;
}

bool DosFileSystem::DriveNamed(char letter) const { return letter == 'C' || letter == 'c'; }

std::string DosFileSystem::StartDir(const Parsed& p) const { return p.absolute ? root_ : HostCwd(); }

std::string DosFileSystem::ParentDir(const std::string& hostDir) const {
  return hostDir == root_ ? std::string{} : Parent(hostDir, root_);
}

DosFileSystem::Listing DosFileSystem::ListDirectory(const std::string& hostDir, bool* readable) {
  const auto kEmpty = [] { return std::make_shared<DosListing>(std::string{}); };
  if (readable != nullptr) *readable = false;
  const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kEmpty();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return kEmpty();
  }
  CachedListing id;
  id.hostDir = hostDir;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  id.ctimeSec = st.st_ctim.tv_sec;
  id.ctimeNsec = st.st_ctim.tv_nsec;
  if (cache_.entries && cache_.reusable && cache_.hostDir == id.hostDir && cache_.device == id.device && cache_.inode == id.inode &&
      cache_.mtimeSec == id.mtimeSec && cache_.mtimeNsec == id.mtimeNsec && cache_.ctimeSec == id.ctimeSec &&
      cache_.ctimeNsec == id.ctimeNsec) {
    ::close(fd);
    if (readable != nullptr) *readable = true;
    return cache_.entries;
  }
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return kEmpty();
  }
  if (readable != nullptr) *readable = true;
  // The names one after another, each ended by its NUL byte.
  std::string names;
  names.reserve(64 * 1024);
  std::vector<std::string> hidden;
  for (std::size_t count = 0; count < kMaxDirectoryNames;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) break;
    if (e->d_name[0] == '.') {
      // ".", ".." and hidden files take no part; the hidden ones are kept
      // aside (as many as the names), for a look that needs them.
      const std::string_view name(e->d_name);
      if (name != "." && name != ".." && hidden.size() < kMaxDirectoryNames) hidden.emplace_back(name);
      continue;
    }
    names.append(e->d_name, std::strlen(e->d_name) + 1);
    ++count;
  }
  ::closedir(d);
  id.entries = std::make_shared<DosListing>(std::move(names), std::move(hidden));
  // A change made within the time stamp's resolution after this listing
  // might leave the directory's time as it is: keep the listing for reuse
  // only when the directory last changed well before it was read.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  id.reusable = now.tv_sec - id.mtimeSec >= 3;
  cache_ = std::move(id);
  return cache_.entries;
}

std::string DosFileSystem::FindFileBySpelling(const std::string& name) {
  auto openable = [](const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string{};
    try {
      File::Open(host, File::Mode::kRead);
      return host;
    } catch (const RunError&) {
      return std::string{};
    }
  };
  const std::string norm = NormalizeDosComponent(name);
  if (norm.empty() || norm != text::ToUpper(name) || !IsValidDosName(norm) || norm.find('~') != std::string::npos) {
    try {
      return Open(name, File::Mode::kRead).Path();
    } catch (const RunError&) {
      return {};
    }
  }
  const std::string dir = HostCwd();
  // Each spelling looked up inside the folder, not along the whole path.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {};
  // The letters' places; a spelling is a mask of the letters in lower case,
  // the first letter the highest bit: counting up from 0 (all capitals, the
  // smallest) goes through the spellings in byte order.
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < norm.size(); ++i)
    if (norm[i] >= 'A' && norm[i] <= 'Z') letters.push_back(i);
  std::string spelling = norm;
  const std::size_t n = letters.size();
  std::string found;
  for (std::uint32_t mask = 0; mask < (std::uint32_t{1} << n); ++mask) {
    for (std::size_t k = 0; k < n; ++k) {
      const char upper = norm[letters[k]];
      spelling[letters[k]] = (mask >> (n - 1 - k)) & 1 ? static_cast<char>(upper - 'A' + 'a') : upper;
    }
    struct stat st {};
    if (::fstatat(dirFd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = dos_host::Join(dir, spelling);
      break;
    }
  }
  ::close(dirFd);
  return found.empty() ? found : openable(found);
}

int DosFileSystem::DriveCheck(char letter) const {
  const int drive = static_cast<unsigned char>(letter) & 31;
  return (drive == 0 || drive == 3) ? doserr::kOk : doserr::kPathNotFound;
}

bool DosDirectorySearch::OpenDir() {
  CloseDir();
  dirFd_ = ::open(hostDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return dirFd_ >= 0;
}

void DosDirectorySearch::CloseDir() {
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
}

bool DosDirectorySearch::InspectListed(std::string_view hostName, DosHostEntry& entry) {
  // hostName is followed by its NUL byte.
  struct stat st {};
  if (::fstatat(dirFd_, hostName.data(), &st, 0) != 0) return false;
  FromStat(st, entry);
  if (entry.ordinary) {
    entry.fileAttributes = dosattr::kArchive;
    if (::faccessat(dirFd_, hostName.data(), W_OK, 0) != 0) entry.fileAttributes |= dosattr::kReadOnly;
  }
  return true;
}

}  // namespace kw::platform
