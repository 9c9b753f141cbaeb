#pragma once
// The small window titled "Error" (rows 14-17, columns 20-60 inside, save
// slot 3001) in which the error trap and several screens show messages.
namespace kw::screen { struct Ui; }

namespace kw::shell {

// Mode 1 opens the box; any other mode (callers pass 2) closes it and puts
// back what it covered.
void ErrorBox(screen::Ui& ui, int mode);

}  // namespace kw::shell
