#include "ui/shell/grid_ctrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace trelvo {

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
}

void CGridCtrl::SetColumnCount(int columns) {
    setColumnCount(columns < 0 ? 0 : columns);
    EnsureHeaderItems();
}

// A header without its own item would show the column's number.
void CGridCtrl::EnsureHeaderItems() {
    if (fixedRows == 0) return;
    for (int c = 0; c < columnCount(); ++c) MakeItem(0, c);
}

void CGridCtrl::SetRowCount(int rows) {
    const int scrolled = rows - fixedRows;
    setRowCount(scrolled < 0 ? 0 : scrolled);
}

void CGridCtrl::SetFixedRowCount(int rows) {
    const int total = GetRowCount();
    fixedRows = rows > 0 ? 1 : 0;
    horizontalHeader()->setVisible(fixedRows == 1);
    SetRowCount(total < fixedRows ? fixedRows : total);
    EnsureHeaderItems();
}

void CGridCtrl::SetEditable(bool editable) {
    setEditTriggers(editable ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed)
                             : QAbstractItemView::NoEditTriggers);
}

QTableWidgetItem* CGridCtrl::Item(int row, int column) const {
    if (row < 0 || column < 0 || column >= columnCount() || row >= GetRowCount()) return nullptr;
    if (row < fixedRows) return horizontalHeaderItem(column);
    return item(row - fixedRows, column);
}

QTableWidgetItem* CGridCtrl::MakeItem(int row, int column) {
    if (row < 0 || column < 0 || column >= columnCount() || row >= GetRowCount()) return nullptr;
    if (QTableWidgetItem* existing = Item(row, column)) return existing;
    auto* created = new QTableWidgetItem;
    created->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    if (row < fixedRows) {
        created->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setHorizontalHeaderItem(column, created);
    } else {
        setItem(row - fixedRows, column, created);
    }
    return created;
}

bool CGridCtrl::SetItemText(int row, int column, const QString& text) {
    QTableWidgetItem* cell = MakeItem(row, column);
    if (!cell) return false;
    cell->setText(text);
    return true;
}

QString CGridCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = Item(row, column);
    return cell ? cell->text() : QString();
}

int CGridCtrl::InsertRow() {
    insertRow(rowCount());
    return GetRowCount() - 1;
}

bool CGridCtrl::SetItemBkColour(int row, int column, const QColor& colour) {
    QTableWidgetItem* cell = MakeItem(row, column);
    if (!cell) return false;
    cell->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    return true;
}

bool CGridCtrl::SetItemFgColour(int row, int column, const QColor& colour) {
    QTableWidgetItem* cell = MakeItem(row, column);
    if (!cell) return false;
    cell->setForeground(colour.isValid() ? QBrush(colour) : QBrush());
    return true;
}

QColor CGridCtrl::GetItemBkColour(int row, int column) const {
    const QTableWidgetItem* cell = Item(row, column);
    return cell && cell->background().style() != Qt::NoBrush ? cell->background().color() : QColor();
}

QColor CGridCtrl::GetItemFgColour(int row, int column) const {
    const QTableWidgetItem* cell = Item(row, column);
    return cell && cell->foreground().style() != Qt::NoBrush ? cell->foreground().color() : QColor();
}

void CGridCtrl::AutoSize() {
    resizeColumnsToContents();
    resizeRowsToContents();
}

void CGridCtrl::Refresh() {
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

bool CGridCtrl::SetFocusCell(int row, int column) {
    if (row < fixedRows) row = fixedRows;
    if (column < 0) column = 0;
    if (row >= GetRowCount() || column >= columnCount()) return false;
    const QSignalBlocker quiet(this);
    setCurrentCell(row - fixedRows, column);
    scrollTo(model()->index(row - fixedRows, column));
    viewport()->update();
    return true;
}

int CGridCtrl::FocusRow() const { return currentRow() < 0 ? -1 : currentRow() + fixedRows; }
int CGridCtrl::FocusColumn() const { return currentColumn(); }

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    QTableWidget::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid()) {
        if (currentIndex() != at) setCurrentIndex(at);
        emit focusCellChanged(at.row() + fixedRows, at.column());
    }
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QTableWidget::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before) emit focusCellChanged(after.row() + fixedRows, after.column());
}

}  // namespace trelvo
