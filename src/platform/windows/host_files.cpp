// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/host_files.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace kw::platform {

namespace {

// Stream 1 is standard output and any other number means standard error. The handle belongs to the
// process, so callers must not close it.
HANDLE StreamHandle(int stream) { return ::GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

// The backup flag lets CreateFileW open folders as well as files. On failure the result carries
// the system's error, so a path that is there but cannot be opened also comes back with an error
// set.
HostFileInfo InspectHostFile(const std::string& path) {
  HostFileInfo info;
  const std::wstring wide = windows::WidePath(path);
  // Opened for no access at all: attributes and identity only, never
  // refused by a program that holds the file open.
  HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    info.error = static_cast<int>(::GetLastError());
    return info;
  }
  BY_HANDLE_FILE_INFORMATION data;
  if (!::GetFileInformationByHandle(h, &data)) {
    // Read before CloseHandle, which may overwrite the thread's last error.
    info.error = static_cast<int>(::GetLastError());
    ::CloseHandle(h);
    return info;
  }
  info.exists = true;
  info.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Folders are ruled out first because their handles count as disk handles too; the type test
  // then drops devices such as the console.
  info.regular = !info.directory && ::GetFileType(h) == FILE_TYPE_DISK;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.volume = data.dwVolumeSerialNumber;
  // The index identifies a file only within its volume, so it has to be compared together with the
  // volume number.
  info.index = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  ::CloseHandle(h);
  return info;
}

// Two paths to one file, such as hard links, compare equal. Both must exist, or two failed
// inspections with equal fields would pass as the same file.
bool SameHostFile(const HostFileInfo& a, const HostFileInfo& b) {
  return a.exists && b.exists && a.volume == b.volume && a.index == b.index;
}

// For "C:\a\b.txt" the last slash is at 4, so "C:\a" is looked up. For "C:\b.txt" it is at 2,
// after the colon: a drive's root is not looked up and the answer is false.
bool FolderMissing(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos || slash == 0 || (slash == 2 && path[1] == ':')) return false;
  const DWORD attributes = ::GetFileAttributesW(windows::WidePath(path.substr(0, slash)).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD err = ::GetLastError();
  // Other errors, such as access denied, do not prove that the folder is missing.
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

// Tries a real open, since attributes alone do not show whether access is granted. Returns 0 or
// the system's error.
int CheckReadable(const std::string& path) {
  HANDLE h = ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  ::CloseHandle(h);
  return 0;
}

bool IsTerminal(int stream) {
  DWORD mode = 0;
  // The call succeeds only on a console handle, so output sent to a file or pipe gives false.
  return ::GetConsoleMode(StreamHandle(stream), &mode) != 0;
}

int TerminalColumns(int stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(StreamHandle(stream), &info)) return 80;
  // Both edges are inclusive: Left 0 and Right 119 make 120 columns. The visible window is
  // measured, not the wider scroll buffer.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns >= 20 ? columns : 80;
}

// Works on a duplicate handle, so closing it leaves the process's own standard output open.
File OpenStandardOutput() {
  HANDLE own = INVALID_HANDLE_VALUE;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_OUTPUT_HANDLE), ::GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    host::ThrowSystemError(static_cast<int>(::GetLastError()), "standard output");
  const bool disk = ::GetFileType(own) == FILE_TYPE_DISK;
  File file = File::Adopt(reinterpret_cast<host::Handle>(own), "standard output", disk ? File::Mode::kUpdate : File::Mode::kCreate);
  if (disk) {
    // A file: go on where the shell left it (its end, after >>).
    LARGE_INTEGER zero{}, at{};
    // The duplicate shares its file position with the original, so a move by zero reports where
    // output stands.
    if (::SetFilePointerEx(own, zero, &at, FILE_CURRENT)) file.Seek(static_cast<std::uint64_t>(at.QuadPart));
  }
  return file;
}

}  // namespace kw::platform
