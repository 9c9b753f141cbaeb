// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// A library loaded when first needed: its functions found by name, and a
// library or function that is not there a RunError naming it.
#include "platform/library.h"

#include <gtest/gtest.h>

#include <string>

#include "text/run_error.h"

namespace kw::platform {
namespace {

#ifdef _WIN32
constexpr char kPresent[] = "kernel32.dll";
constexpr char kFunction[] = "GetCurrentProcessId";
#else
constexpr char kPresent[] = "libc.so.6";
constexpr char kFunction[] = "getpid";
#endif

TEST(LibraryTest, FindsAFunctionOfALoadedLibrary) {
  const Library library(kPresent);
  EXPECT_NE(library.Function<void (*)()>(kFunction), nullptr);
  // Loaded again, it is the same library.
  EXPECT_EQ(Library(kPresent).Function<void (*)()>(kFunction), library.Function<void (*)()>(kFunction));
}

TEST(LibraryTest, WhatIsNotThereIsARunErrorNamingIt) {
  try {
    Library("libkinweft-absent.so.9");
    ADD_FAILURE() << "an absent library loaded";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kFileNotFound);
    EXPECT_NE(std::string(e.what()).find("libkinweft-absent.so.9"), std::string::npos) << e.what();
  }
  const Library library(kPresent);
  try {
    library.Function<void (*)()>("kinweft_absent_function");
    ADD_FAILURE() << "an absent function found";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), errcode::kFileNotFound);
    EXPECT_NE(std::string(e.what()).find("kinweft_absent_function"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kw::platform
