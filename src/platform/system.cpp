// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/system.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/error.h"

namespace kw::platform {

namespace {

// Asks the host for the date, free memory, the program's path and the settings path, and makes
// private folders. For free memory, the system's figure, the process limits and the use read from
// /proc are gathered separately and combined by FreeBytesWithin. Negative figures stand for
// unknown or unlimited.
constexpr std::int64_t kUnlimited = -1;

std::int64_t Limit(int resource) {
  rlimit rl{};
  if (getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return kUnlimited;
  // Capped because a larger unsigned limit would turn negative in the cast and read as no limit.
  return static_cast<std::int64_t>(std::min<rlim_t>(rl.rlim_cur, std::numeric_limits<std::int64_t>::max()));
}

// The process's address space and data segment, in bytes, from
// /proc/self/statm (pages: size resident shared text lib data dirty).
void ProcessUse(std::int64_t& addressUsed, std::int64_t& dataUsed) {
  // Both stay 0 if statm cannot be read, so the limits then count as wholly unused.
  addressUsed = dataUsed = 0;
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
  if (statm >> size >> resident >> shared >> text >> lib >> data) {
    const std::int64_t page = sysconf(_SC_PAGESIZE);
    addressUsed = size * page;
    dataUsed = data * page;
  }
}

std::int64_t SystemAvailable() {
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    const std::int64_t available = ParseMemAvailable(text.str());
    // A negative result falls through to the page count from sysconf.
    if (available >= 0) return available;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages < 0 || page < 0) return -1;
  return static_cast<std::int64_t>(pages) * page;
}

}  // namespace

Date SystemClock::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900: 2 and 126 give March 2026.
  return Date{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::int64_t SystemMemory::FreeBytes() {
  std::int64_t addressUsed = 0, dataUsed = 0;
  ProcessUse(addressUsed, dataUsed);
  return FreeBytesWithin(SystemAvailable(), Limit(RLIMIT_AS), addressUsed, Limit(RLIMIT_DATA),
                         dataUsed);
}

std::string RunningProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no terminating NUL, so the length must come from its result.
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string UserSettingsPathFrom(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is not valid and counts as unset.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/kinweft/settings";
  if (home == nullptr || home[0] != '/') return {};
  std::string folder = home;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // "/home/u/" gives "/home/u/.config/kinweft/settings"; a bare "/" becomes empty so the path does
  // not start with two slashes.
  return (folder == "/" ? "" : folder) + "/.config/kinweft/settings";
}

std::string UserSettingsPath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr) home = pw->pw_dir;
  }
  return UserSettingsPathFrom(std::getenv("XDG_CONFIG_HOME"), home);
}

bool IsOthersSymbolicLink(const std::string& path) {
  struct stat st {};
  // lstat examines the link itself, where stat would report its target's owner. A path that cannot
  // be examined gives false.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != ::geteuid();
}

void MakePrivateFoldersFor(const std::string& file) {
  // Starting at 1 skips the leading slash. "/a/b/f" makes "/a", then "/a/b", parents first; "f" is
  // not created.
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string folder = file.substr(0, slash);
    // Names already there are accepted and keep their mode.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(errno, folder);
  }
}

}  // namespace kw::platform
