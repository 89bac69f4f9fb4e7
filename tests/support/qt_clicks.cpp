#include "support/qt_clicks.h"

#include <QTest>

#include "ui/shell/grid_ctrl.h"

namespace trelvo::test {

void ClickGridCell(CGridCtrl* grid, int row, int column) {
    const QModelIndex index = grid->model()->index(row - grid->GetFixedRowCount(), column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

}  // namespace trelvo::test
