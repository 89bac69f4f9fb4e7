#include "ui/shell/grid_ctrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace trelvo {
namespace {

class GridTest : public testing::Test {
protected:
    void SetUp() override {
        grid.resize(500, 300);
        grid.SetColumnCount(3);
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
        grid.SetEditable(false);
        for (int c = 0; c < 3; ++c) grid.SetItemText(0, c, QStringLiteral("Head %1").arg(c));
        for (int r = 0; r < 4; ++r) {
            const int row = grid.InsertRow();
            for (int c = 0; c < 3; ++c) grid.SetItemText(row, c, QStringLiteral("r%1c%2").arg(row).arg(c));
        }
        grid.AutoSize();
    }
    QPoint CellCentre(int row, int column) {
        return grid.visualRect(grid.model()->index(row - grid.GetFixedRowCount(), column)).center();
    }
    CGridCtrl grid;
};

TEST_F(GridTest, CountsIncludeTheFixedRowAndAppendedRowsGetTheNextIndex) {
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.InsertRow(), 5);
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_TRUE(grid.GetItemText(5, 0).isEmpty());
    grid.SetRowCount(2);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("r1c2"));
}

TEST_F(GridTest, CellTextsAreEmptyOutsideTheGrid) {
    EXPECT_EQ(grid.GetItemText(0, 1), QStringLiteral("Head 1"));
    EXPECT_EQ(grid.GetItemText(3, 2), QStringLiteral("r3c2"));
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {1, 3}, {100, 100}})
        EXPECT_TRUE(grid.GetItemText(r, c).isEmpty()) << r << "," << c;
    EXPECT_FALSE(grid.SetItemText(5, 0, QStringLiteral("outside")));
    EXPECT_EQ(grid.GetRowCount(), 5);
}

TEST_F(GridTest, TheFixedRowIsTheHeaderAndStaysVisible) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(grid.horizontalHeader()->isVisible());
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), QStringLiteral("Head 2"));
    grid.hide();
}

TEST_F(GridTest, ColoursSetAndTheDefaultRestoresTheGridsOwn) {
    const QColor highlight(102, 102, 255), white(255, 255, 255);
    EXPECT_TRUE(grid.SetItemBkColour(2, 1, highlight));
    EXPECT_TRUE(grid.SetItemFgColour(2, 1, white));
    EXPECT_EQ(grid.GetItemBkColour(2, 1), highlight);
    EXPECT_EQ(grid.GetItemFgColour(2, 1), white);
    EXPECT_EQ(grid.item(1, 1)->background().color(), highlight);
    grid.SetItemBkColour(2, 1);
    grid.SetItemFgColour(2, 1);
    EXPECT_FALSE(grid.GetItemBkColour(2, 1).isValid());
    EXPECT_EQ(grid.item(1, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(grid.item(1, 1)->foreground().style(), Qt::NoBrush);
    EXPECT_FALSE(grid.SetItemBkColour(9, 9, highlight));
}

TEST_F(GridTest, FocusCellLeavesTheFixedPartWithoutANotification) {
    QSignalSpy changed(&grid, &CGridCtrl::focusCellChanged);
    EXPECT_TRUE(grid.SetFocusCell(0, 0));
    EXPECT_EQ(grid.FocusRow(), 1);
    EXPECT_EQ(grid.FocusColumn(), 0);
    EXPECT_TRUE(grid.SetFocusCell(3, 2));
    EXPECT_EQ(grid.FocusRow(), 3);
    EXPECT_EQ(grid.FocusColumn(), 2);
    EXPECT_FALSE(grid.SetFocusCell(7, 0));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(GridTest, MouseAndKeyboardReportTheNewFocusCell) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy changed(&grid, &CGridCtrl::focusCellChanged);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    EXPECT_EQ(changed.count(), 2) << "a click on the focus cell chooses it again";
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 3);
    EXPECT_EQ(changed.at(2).at(1).toInt(), 1);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed.at(3).at(1).toInt(), 0);
    grid.hide();
}

TEST_F(GridTest, EditingOffOpensNoEditor) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(1, 0));
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    const QLineEdit* editor = grid.viewport()->findChild<QLineEdit*>();
    EXPECT_TRUE(!editor || !editor->isVisible());
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("r1c0"));
    grid.hide();
}

}  // namespace
}  // namespace trelvo
