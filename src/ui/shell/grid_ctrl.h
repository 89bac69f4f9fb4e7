// The grid of the general page: a table of text cells with fixed header
// rows. Rows and columns are numbered from 0 and include the fixed rows, so
// with one fixed row the first data row is row 1.
//
// The cells live in a model of their own, packed as bytes (a catalogue of
// millions of devices takes little more memory than its text), and the view
// draws only the rows in sight; all rows have the height of the first.
#pragma once

#include <QColor>
#include <QTableView>

#include <string_view>

namespace trelvo {

class GridCells;

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    void SetColumnCount(int columns);
    // Total rows, fixed rows included.
    void SetRowCount(int rows);
    // 0 or 1: the fixed row is the header above the scrolled cells.
    void SetFixedRowCount(int fixedRows);
    void SetEditable(bool editable);

    int GetColumnCount() const;
    int GetRowCount() const;
    int GetFixedRowCount() const { return fixedRows; }

    // False outside the grid.
    bool SetItemText(int row, int column, const QString& text);
    // The same from single-byte (Latin-1) text, without a QString on the way.
    bool SetItemLatin1(int row, int column, std::string_view text);
    // Empty outside the grid.
    QString GetItemText(int row, int column) const;
    // Appends an empty row at the end; returns its index.
    int InsertRow();

    // An invalid colour (the default) restores the grid's own colours.
    bool SetItemBkColour(int row, int column, const QColor& colour = QColor());
    bool SetItemFgColour(int row, int column, const QColor& colour = QColor());
    QColor GetItemBkColour(int row, int column) const;
    QColor GetItemFgColour(int row, int column) const;

    void AutoSize();
    void Refresh();

    // A row inside the fixed part becomes the first non-fixed row; false when
    // the grid has no such cell. Raises no notification.
    bool SetFocusCell(int row, int column);
    int FocusRow() const;
    int FocusColumn() const;

signals:
    // The focus cell changed by mouse or keyboard (a click on the focus cell
    // counts as a change to it).
    void focusCellChanged(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Rows appended since the view last heard of them are announced at once.
    void Announce() const;
    GridCells* cells;
    int fixedRows = 0;
};

}  // namespace trelvo
