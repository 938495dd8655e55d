/*
 * Keeps an existing selection, otherwise picks the shown message's row, otherwise fails.
 */
#include "ui/command_state.h"

namespace fhr {

SelectionPlan EnsureSelection(int selected, int currentRow) {
  if (selected > 0) return {.selectRow = -1, .ok = true};
  if (currentRow >= 0) return {.selectRow = currentRow, .ok = true};
  return {};
}

}  // namespace fhr
