// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "shell/error_trap.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "screen/primitives.h"
#include "screen/prompts.h"
#include "screen/window.h"
#include "shell/state.h"
#include "text/run_error.h"
#include "text/template.h"

namespace kw::shell {

namespace {

// Codes for failures that are not the program's own RunError: a table
// subscript out of range, memory exhausted, any other bad argument.
constexpr int kSubscriptOutOfRange = 9;
constexpr int kOutOfMemory = 7;

}  // namespace

std::string ErrorText(int code) {
  if (code == errcode::kFileReadError) return "File Read Error";
  if (code == errcode::kDiskFull) return "Disk full";
  return text::FormatTemplate("Error Code = ###", {code});
}

void ReportFailure(AppState& state, int code) {
  screen::Ui& ui = state.ui;
  screen::OpenErrorBox(ui);
  ui.screen.ShowCursor(false);
  const std::uint8_t colour = screen::Attribute(screen::ColourRole::kValue);
  screen::PutText(ui, "Program Problem", 15, 25, colour);
  screen::PutText(ui, ErrorText(code), 16, 25, colour);
  screen::WaitForKey(ui);
  screen::CloseErrorBox(ui);
  // The message window of a conversion, or whatever dialog the failure
  // interrupted, is put back from its own save slot; with none open nothing
  // is restored, so no stale save data reaches the screen.
  screen::CloseOpenDialog(ui);
}

bool RunTrapped(AppState& state, const std::function<void()>& body) {
  int code = 0;
  try {
    body();
    return true;
  } catch (const RunError& e) {
    code = e.code();
  } catch (const std::bad_alloc&) {
    code = kOutOfMemory;
  } catch (const std::out_of_range&) {
    code = kSubscriptOutOfRange;
  } catch (const std::exception&) {
    code = errcode::kIllegalFunctionCall;
  }
  ReportFailure(state, code);
  return false;
}

}  // namespace kw::shell
