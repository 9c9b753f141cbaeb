#pragma once
// The program's entry: runs KINWEFT on the given platform services with the
// DOS command tail (the program's arguments joined by single spaces). Returns
// the process exit status.
#include <string_view>

#include "platform/services.h"

namespace kw::shell {

int RunProgram(platform::Services& services, std::string_view commandTail);

}  // namespace kw::shell
