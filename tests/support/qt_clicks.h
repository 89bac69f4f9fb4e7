// Mouse clicks on the shell's own widgets, as a user makes them.
#pragma once

namespace trelvo {
class CGridCtrl;
}

namespace trelvo::test {

// Clicks the middle of the cell at `row` (fixed rows counted) and `column`,
// scrolled into view first.
void ClickGridCell(CGridCtrl* grid, int row, int column);

}  // namespace trelvo::test
