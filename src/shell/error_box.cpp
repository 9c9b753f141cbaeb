/*
 * Opens or closes the error box, giving both calls the same rectangle and save slot.
 */
#include "shell/error_box.h"

#include "screen/ui.h"
#include "screen/window.h"

namespace kw::shell {

void ErrorBox(screen::Ui& ui, int mode) {
  if (mode == 1)
    screen::OpenWindow(ui, 13, 17, 20, 60, "Error", screen::kErrorSlot);
  else
    screen::CloseWindow(ui, 13, 17, 20, 60, screen::kErrorSlot);
}

}  // namespace kw::shell
