// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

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

#include "platform/dos_names.h"
#include "platform/error.h"
#include "text/fields.h"

namespace kw::platform {

namespace {

constexpr int kBadFileName = 64;

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The host path one level up, never above `root`.
std::string Parent(const std::string& path, const std::string& root) {
  if (path == root || path.size() <= root.size()) return root;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return root.empty() ? "/" : root;
  std::string up = path.substr(0, slash);
  return up.size() < root.size() ? root : up;
}

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void PutLe16(DosTransferArea& a, std::size_t at, std::uint16_t v) {
  a[at] = static_cast<std::uint8_t>(v & 0xFF);
  a[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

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

std::string DosFileSystem::ResolveComponent(const std::string& hostDir, const std::string& normalized) {
  if (normalized.empty()) return {};
  if (normalized == ".") return hostDir;
  // Every directory but the root has a parent; going above C:'s root is a
  // path that does not exist, as it is for DOS.
  if (normalized == "..") return hostDir == root_ ? std::string{} : Parent(hostDir, root_);
  // A host name spelt exactly like the DOS name always owns that name.
  struct stat st {};
  const std::string direct = Join(hostDir, normalized);
  if (::lstat(direct.c_str(), &st) == 0) return direct;
  const Listing listing = ListDirectory(hostDir);
  for (std::size_t i = 0; i < listing->Size(); ++i)
    if (listing->DosName(i) == normalized) return Join(hostDir, std::string(listing->HostName(i)));
  return {};
}

std::string DosFileSystem::ResolveParsedDir(const Parsed& p, bool dropLast) {
  if (p.badDrive) return {};
  std::string dir = p.absolute ? root_ : HostCwd();
  std::size_t n = p.components.size();
  if (dropLast && n > 0) --n;
  for (std::size_t i = 0; i < n; ++i) {
    if (p.components[i].empty()) continue;
    const std::string norm = NormalizeDosComponent(p.components[i]);
    dir = ResolveComponent(dir, norm);
    if (dir.empty() || !IsDirectory(dir)) return {};
  }
  return dir;
}

File DosFileSystem::Open(const std::string& name, File::Mode mode) {
  const Parsed p = Parse(name);
  if (p.badDrive) throw RunError(errcode::kPathNotFound, name + ": no such drive");
  if (p.components.empty() || p.components.back().empty())
    throw RunError(kBadFileName, name + ": bad file name");
  const std::string dir = ResolveParsedDir(p, true);
  if (dir.empty()) throw RunError(errcode::kPathNotFound, name + ": path not found");
  const std::string last = NormalizeDosComponent(p.components.back());
  if (last.empty()) {
    if (mode == File::Mode::kCreate) throw RunError(kBadFileName, name + ": bad file name");
    throw RunError(errcode::kFileNotFound, name + ": file not found");
  }
  if (last == "." || last == "..") throw RunError(errcode::kPathFileAccessError, name + ": is a directory");
  const std::string host = ResolveComponent(dir, last);
  if (host.empty()) {
    if (mode != File::Mode::kCreate) throw RunError(errcode::kFileNotFound, name + ": file not found");
    return File::Open(Join(dir, last), File::Mode::kCreate);
  }
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) {
    // A link to nothing: never create through it.
    if (mode == File::Mode::kCreate) throw RunError(errcode::kPathFileAccessError, name + ": not a file");
    throw RunError(errcode::kFileNotFound, name + ": file not found");
  }
  if (!S_ISREG(st.st_mode)) throw RunError(errcode::kPathFileAccessError, name + ": not a file");
  return File::Open(host, mode);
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
      found = Join(dir, spelling);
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

int DosDirectorySearch::FindFirst(const std::string& spec, int attributeMask, DosTransferArea& area) {
  entries_.reset();
  CloseDir();
  next_ = 0;
  attributeMask_ = attributeMask;
  const DosFileSystem::Parsed p = fs_.Parse(spec);
  if (p.badDrive) return doserr::kPathNotFound;
  if (p.components.empty() || p.components.back().empty()) return doserr::kFileNotFound;
  hostDir_ = fs_.ResolveParsedDir(p, true);
  if (hostDir_.empty()) return doserr::kPathNotFound;
  if (const std::string own = NormalizeDosComponent(p.components.back()); own == "." || own == "..") {
    // A directory's own entries, found (with the directory bit) exactly
    // where the name leads to a directory when a path is resolved: "." in
    // every directory, ".." in every one but the root. So a check on them
    // agrees with what a listing or an open through them reaches.
    const std::string host = (attributeMask & dosattr::kDirectory) != 0 ? fs_.ResolveComponent(hostDir_, own) : std::string{};
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return doserr::kNoMoreFiles;
    area.fill(0);
    area[21] = static_cast<std::uint8_t>(dosattr::kDirectory);
    const DosStamp stamp = DosStampFromTime(static_cast<std::int64_t>(st.st_mtime));
    PutLe16(area, 22, stamp.time);
    PutLe16(area, 24, stamp.date);
    std::copy(own.begin(), own.end(), area.begin() + 30);
    return doserr::kOk;
  }
  if (!SearchPattern(p.components.back(), pattern_)) return doserr::kFileNotFound;
  bool readable = false;
  entries_ = fs_.ListDirectory(hostDir_, &readable);
  if (!readable) return doserr::kPathNotFound;
  CloseDir();
  dirFd_ = ::open(hostDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return doserr::kPathNotFound;
  return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles;
}

DosDirectorySearch::~DosDirectorySearch() { CloseDir(); }

void DosDirectorySearch::CloseDir() {
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
}

int DosDirectorySearch::FindNext(DosTransferArea& area) {
  return Deliver(area) ? doserr::kOk : doserr::kNoMoreFiles;
}

bool DosDirectorySearch::Deliver(DosTransferArea& area) {
  if (dirFd_ < 0) return false;
  while (entries_ && next_ < entries_->Size()) {
    const std::size_t k = next_++;
    const std::string& dosName = entries_->DosName(k);
    if (!MatchDosWildcard(pattern_, dosName)) continue;
    // Followed by its NUL byte.
    const char* const hostName = entries_->HostName(k).data();
    struct stat st {};
    if (::fstatat(dirFd_, hostName, &st, 0) != 0) continue;  // vanished, or a link to nothing
    int attribute;
    if (S_ISREG(st.st_mode)) {
      attribute = dosattr::kArchive;
      if (::faccessat(dirFd_, hostName, W_OK, 0) != 0) attribute |= dosattr::kReadOnly;
    } else if (S_ISDIR(st.st_mode) && (attributeMask_ & dosattr::kDirectory) != 0) {
      attribute = dosattr::kDirectory;
    } else {
      continue;  // FIFOs, sockets, devices; directories unless asked for
    }
    area.fill(0);
    area[21] = static_cast<std::uint8_t>(attribute);
    const DosStamp stamp = DosStampFromTime(static_cast<std::int64_t>(st.st_mtime));
    PutLe16(area, 22, stamp.time);
    PutLe16(area, 24, stamp.date);
    const std::uint64_t size = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 0xFFFFFFFFull);
    for (int i = 0; i < 4; ++i) area[26 + i] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
    const std::size_t len = std::min<std::size_t>(dosName.size(), 12);
    std::copy_n(dosName.begin(), len, area.begin() + 30);
    area[30 + len] = 0;
    return true;
  }
  return false;
}

}  // namespace kw::platform
