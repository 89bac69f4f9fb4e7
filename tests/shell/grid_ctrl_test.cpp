#include "ui/shell/grid_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Head 2"));
    grid.hide();
}

TEST_F(GridTest, ColoursSetAndTheDefaultRestoresTheGridsOwn) {
    const QColor highlight(102, 102, 255), white(255, 255, 255);
    EXPECT_TRUE(grid.SetItemBkColour(2, 1, highlight));
    EXPECT_TRUE(grid.SetItemFgColour(2, 1, white));
    EXPECT_EQ(grid.GetItemBkColour(2, 1), highlight);
    EXPECT_EQ(grid.GetItemFgColour(2, 1), white);
    const QModelIndex cell = grid.model()->index(1, 1);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), highlight);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), white);
    grid.SetItemBkColour(2, 1);
    grid.SetItemFgColour(2, 1);
    EXPECT_FALSE(grid.GetItemBkColour(2, 1).isValid());
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(cell.data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(grid.SetItemBkColour(9, 9, highlight));
}

TEST_F(GridTest, CellsAreSizedAndDrawnAsTheStylesOwnDelegateWouldWithTheirColours) {
    // The same cells under Qt's own delegate: the same column widths (to a
    // pixel, fractions of a text width round apart) and row height.
    CGridCtrl plain;
    plain.setItemDelegate(new QStyledItemDelegate(&plain));
    plain.resize(500, 300);
    plain.SetColumnCount(3);
    plain.SetRowCount(1);
    plain.SetFixedRowCount(1);
    for (int c = 0; c < 3; ++c) plain.SetItemText(0, c, grid.GetItemText(0, c));
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        const int row = plain.InsertRow();
        for (int c = 0; c < 3; ++c) plain.SetItemText(row, c, grid.GetItemText(r, c));
    }
    const QString texts[] = {QStringLiteral("16F877A"), QStringLiteral("28SP,28SO,28SS,28ML"), QStringLiteral("W")};
    for (CGridCtrl* g : {&grid, &plain}) {
        const int row = g->InsertRow();
        for (int c = 0; c < 3; ++c) g->SetItemText(row, c, texts[c]);
        g->AutoSize();
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(grid.columnWidth(c), plain.columnWidth(c), 1) << c;
    EXPECT_EQ(grid.rowHeight(0), plain.rowHeight(0));

    const QColor background(102, 102, 255), foreground(255, 255, 0);
    grid.SetItemBkColour(5, 1, background);
    grid.SetItemFgColour(5, 1, foreground);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(4, 1)).adjusted(1, 1, -2, -2);
    int backgroundPixels = 0, textPixels = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel == background) ++backgroundPixels;
            // text antialiased over the background: more red, less blue
            if (pixel.red() > 200 && pixel.blue() < 160) ++textPixels;
        }
    EXPECT_GT(backgroundPixels, cell.width() * cell.height() / 2);
    EXPECT_GT(textPixels, 20) << "the text in its own colour";
    // A column narrower than its text shows the text cut short with an ellipsis,
    // its first letters still in place.
    grid.setColumnWidth(1, grid.columnWidth(1) / 3);
    QApplication::processEvents();
    const QImage narrow = grid.viewport()->grab().toImage();
    const QRect cut = grid.visualRect(grid.model()->index(4, 1)).adjusted(1, 1, -2, -2);
    int inked = 0;
    for (int x = cut.left(); x <= cut.right(); ++x)
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            if (narrow.pixelColor(x, y).red() > 200 && narrow.pixelColor(x, y).blue() < 160) ++inked;
    EXPECT_GT(inked, 10);
    grid.hide();
}

TEST_F(GridTest, HeaderSectionsAreSizedToTheirTextInTheHeadersOwnFont) {
    // Qt's header measures in bold; this one never draws bold.
    const QString text = QStringLiteral("A header far longer than its cells");
    grid.SetItemText(0, 0, text);
    grid.AutoSize();
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true);
    EXPECT_GE(grid.columnWidth(0), QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(text));
    EXPECT_LT(grid.columnWidth(0), QFontMetrics(bold).horizontalAdvance(text));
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

TEST_F(GridTest, CellsKeepTheirBytesWhateverOrderTheyAreWrittenIn) {
    // Earlier rows rewritten after later ones, long texts, Latin-1 bytes.
    const QString longText(300, QLatin1Char('L'));
    EXPECT_TRUE(grid.SetItemText(1, 1, longText));
    EXPECT_TRUE(grid.SetItemLatin1(2, 0, "18P, 18SO \xB5"));
    EXPECT_TRUE(grid.SetItemText(4, 2, QString()));
    EXPECT_EQ(grid.GetItemText(1, 1), longText);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("r1c0"));
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("r1c2"));
    EXPECT_EQ(grid.GetItemText(2, 0).toLatin1(), QByteArray("18P, 18SO \xB5"));
    EXPECT_EQ(grid.GetItemText(4, 2), QString());
    EXPECT_EQ(grid.GetItemText(4, 1), QStringLiteral("r4c1"));
    for (int round = 0; round < 3000; ++round) grid.SetItemText(1 + round % 4, round % 3, QString::number(round));
    EXPECT_EQ(grid.GetItemText(1 + 2999 % 4, 2999 % 3), QStringLiteral("2999"));
    EXPECT_EQ(grid.GetItemText(1 + 2998 % 4, 2998 % 3), QStringLiteral("2998"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), grid.GetItemText(1, 1));
}

TEST_F(GridTest, TheNewestRowKeepsEveryCellWhateverOrderItsCellsComeIn) {
    // A row filled left to right as a file is read, then out of order, with
    // texts whose lengths take one and two length bytes, and empty ones.
    const std::string wide(200, 'W');
    struct Step {
        int column;
        std::string text;
    };
    const std::vector<std::vector<Step>> orders = {
        {{0, "a"}, {1, wide}, {2, "c"}},
        {{0, "a"}, {1, wide}, {2, "c"}, {1, "b"}, {2, ""}, {2, "z"}},
        {{2, "c"}, {0, "a"}, {1, wide}},
        {{1, wide}, {1, ""}, {0, wide}, {2, "c"}, {0, "a"}},
    };
    for (std::size_t order = 0; order < orders.size(); ++order) {
        const int row = grid.InsertRow();
        std::vector<std::string> expected(3);
        for (const Step& step : orders[order]) {
            ASSERT_TRUE(grid.SetItemLatin1(row, step.column, step.text));
            expected[static_cast<std::size_t>(step.column)] = step.text;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(grid.GetItemText(row, c).toStdString(), expected[static_cast<std::size_t>(c)])
                    << "order " << order << ", column " << c;
        }
    }
    // the rows before the newest one are untouched
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.GetItemText(4, c), QStringLiteral("r4c%1").arg(c));
}

TEST_F(GridTest, AppendedRowsReachTheViewBeforeTheyAreShownOrFocused) {
    for (int i = 0; i < 1000; ++i) grid.SetItemText(grid.InsertRow(), 0, QString::number(i));
    EXPECT_EQ(grid.GetRowCount(), 1005);
    EXPECT_TRUE(grid.SetFocusCell(1004, 0));
    EXPECT_EQ(grid.model()->rowCount(), 1004);
    EXPECT_EQ(grid.model()->index(1003, 0).data().toString(), QStringLiteral("999"));
    EXPECT_EQ(grid.FocusRow(), 1004);
}

}  // namespace
}  // namespace trelvo
