// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT
//
// Starts a program and ends it hard with TerminateProcess (as Task Manager
// or taskkill /F do: no handler of the program's runs) at the moment asked
// for, then waits until it is gone.
//   hard_kill WHEN FOLDER PROGRAM [ARGUMENT...]
// WHEN is one of
//   start      at once, as it starts
//   temp       once a temporary file (".NAME.kwtmp.XXXXXX") is in FOLDER
//   grown:N    once such a file holds N bytes or more
//   after:MS   MS milliseconds after the start
// Prints "killed" and exits 0, or "ended STATUS" when the program ended
// first (exit 1); 2 when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// The size of the largest temporary file in `folder`, or -1 when there is none.
long long TempSize(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + L"\\.*.kwtmp.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  long long largest = -1;
  do {
    const long long size = (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    if (size > largest) largest = size;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return largest;
}

std::wstring Quoted(const wchar_t* argument) {
  std::wstring out = L"\"";
  for (const wchar_t* p = argument; *p; ++p) {
    if (*p == L'"') out += L'\\';
    out += *p;
  }
  return out + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: hard_kill WHEN FOLDER PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::wstring when = argv[1];
  const std::wstring folder = argv[2];
  std::wstring command;
  for (int i = 3; i < argc; ++i) command += (i > 3 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "hard_kill: cannot start the program (error %lu)\n", ::GetLastError());
    return 2;
  }
  ::CloseHandle(process.hThread);
  long long grown = -1;
  if (when.rfind(L"grown:", 0) == 0) grown = std::wcstoll(when.c_str() + 6, nullptr, 10);
  bool ended = false;
  if (when.rfind(L"after:", 0) == 0) {
    ended = ::WaitForSingleObject(process.hProcess, std::wcstoul(when.c_str() + 6, nullptr, 10)) == WAIT_OBJECT_0;
  } else if (when == L"temp" || grown >= 0) {
    // Looked for every millisecond, and at once when the program ends.
    for (;;) {
      const long long size = TempSize(folder);
      if (size >= 0 && size >= grown) break;
      if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
        ended = true;
        break;
      }
    }
  } else if (when != L"start") {
    std::fprintf(stderr, "hard_kill: WHEN is start, temp, grown:N or after:MS\n");
    return 2;
  }
  if (!ended) {
    ::TerminateProcess(process.hProcess, 137);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  if (!ended || status == 137) {
    std::printf("killed\n");
    return 0;
  }
  std::printf("ended %lu\n", status);
  return 1;
}
