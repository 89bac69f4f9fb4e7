#include "ui/shell/grid_ctrl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace trelvo {

// The cells of a grid. The fixed row is the horizontal header; every other
// row is one record in a byte arena: for each column a length (7 bits a
// byte, low bits first) and the cell's UTF-8 bytes. A record rewritten
// moves to the end of the arena unless it is the last one already (the
// usual case while a file is read row after row); the arena is packed again
// when more than half of it is left over.
class GridCells final : public QAbstractTableModel {
public:
    explicit GridCells(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : announced; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : columns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        return Role(index.row(), index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columns) return {};
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return Role(-1, section, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const QByteArray bytes = value.toString().toUtf8();
        SetCell(index.row(), index.column(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return true;
    }

    int Columns() const { return columns; }
    int Rows() const { return static_cast<int>(starts.size()); }

    // Row -1 is the header.
    QString Text(int row, int column) const {
        if (row < 0) return header[static_cast<std::size_t>(column)];
        const std::string_view cell = Cell(row, column);
        return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    }
    void SetCell(int row, int column, std::string_view utf8) {
        if (row < 0) {
            header[static_cast<std::size_t>(column)] =
                QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            emit headerDataChanged(Qt::Horizontal, column, column);
            return;
        }
        if (!SetInLastRecord(row, column, utf8)) {
            std::vector<std::string_view>& cells = Decode(row);
            cells[static_cast<std::size_t>(column)] = utf8;
            Store(row, cells);
        }
        if (row < announced) {
            const QModelIndex at = index(row, column);
            emit dataChanged(at, at);
        }
    }

    struct Colours {
        QColor background;
        QColor foreground;
    };
    QColor Colour(int row, int column, bool background) const {
        const auto found = colours.find(Key(row, column));
        if (found == colours.end()) return {};
        return background ? found->second.background : found->second.foreground;
    }
    void SetColour(int row, int column, bool background, const QColor& colour) {
        const std::uint64_t key = Key(row, column);
        auto found = colours.find(key);
        if (found == colours.end()) {
            if (!colour.isValid()) return;
            found = colours.emplace(key, Colours{}).first;
        }
        (background ? found->second.background : found->second.foreground) = colour;
        if (!found->second.background.isValid() && !found->second.foreground.isValid()) colours.erase(found);
        if (row < 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
        } else if (row < announced) {
            const QModelIndex at = index(row, column);
            emit dataChanged(at, at, {background ? Qt::BackgroundRole : Qt::ForegroundRole});
        }
    }

    void AppendRow() {
        starts.push_back(kNoRecord);
        if (!announceQueued) {
            // The view hears of a whole run of appended rows at once.
            announceQueued = true;
            QTimer::singleShot(0, this, [this] { Announce(); });
        }
    }
    void Announce() {
        announceQueued = false;
        if (Rows() <= announced) return;
        beginInsertRows(QModelIndex(), announced, Rows() - 1);
        announced = Rows();
        endInsertRows();
    }
    void Resize(int rows) {
        Announce();
        if (rows < announced) {
            beginRemoveRows(QModelIndex(), rows, announced - 1);
            starts.resize(static_cast<std::size_t>(rows));
            announced = rows;
            for (auto it = colours.begin(); it != colours.end();) {
                if (static_cast<std::int64_t>(it->first >> 32) - 1 >= rows) it = colours.erase(it);
                else ++it;
            }
            if (rows == 0) {
                arena.clear();
                arena.shrink_to_fit();
                waste = 0;
            }
            endRemoveRows();
        } else {
            while (Rows() < rows) starts.push_back(kNoRecord);
            Announce();
        }
    }
    void SetColumns(int count) {
        beginResetModel();
        std::vector<std::string> texts;
        std::string packed;
        for (int row = 0; row < Rows(); ++row) {
            std::vector<std::string_view>& cells = Decode(row);
            cells.resize(static_cast<std::size_t>(count));
            Encode(cells, scratch);
            starts[static_cast<std::size_t>(row)] = packed.size();
            packed += scratch;
        }
        arena.swap(packed);
        waste = 0;
        columns = count;
        header.resize(static_cast<std::size_t>(count));
        for (auto it = colours.begin(); it != colours.end();) {
            if (static_cast<int>(it->first & 0xFFFFFFFFu) >= count) it = colours.erase(it);
            else ++it;
        }
        endResetModel();
    }

private:
    static constexpr std::uint64_t kNoRecord = ~std::uint64_t{0};

    static std::uint64_t Key(int row, int column) {
        return (static_cast<std::uint64_t>(row + 1) << 32) | static_cast<std::uint32_t>(column);
    }

    QVariant Role(int row, int column, int role) const {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Text(row, column);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const QColor colour = Colour(row, column, role == Qt::BackgroundRole);
            return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
        }
        default: return {};
        }
    }

    std::string_view Cell(int row, int column) const {
        const std::uint64_t start = starts[static_cast<std::size_t>(row)];
        if (start == kNoRecord) return {};
        std::size_t at = start;
        for (int c = 0;; ++c) {
            const std::size_t length = ReadLength(at);
            if (c == column) return std::string_view(arena).substr(at, length);
            at += length;
        }
    }

    std::size_t ReadLength(std::size_t& at) const {
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(arena[at++]);
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return length;
        }
    }

    // The cells of a row, viewing the arena (or empty for a row without a
    // record); valid until the arena changes.
    std::vector<std::string_view>& Decode(int row) {
        decoded.assign(static_cast<std::size_t>(columns), std::string_view());
        const std::uint64_t start = starts[static_cast<std::size_t>(row)];
        if (start == kNoRecord) return decoded;
        std::size_t at = start;
        for (int c = 0; c < columns; ++c) {
            const std::size_t length = ReadLength(at);
            decoded[static_cast<std::size_t>(c)] = std::string_view(arena).substr(at, length);
            at += length;
        }
        return decoded;
    }

    static void Encode(const std::vector<std::string_view>& cells, std::string& out) {
        out.clear();
        for (const std::string_view cell : cells) {
            std::size_t length = cell.size();
            do {
                const auto low = static_cast<char>(length & 0x7F);
                length >>= 7;
                out += static_cast<char>(low | (length ? 0x80 : 0));
            } while (length);
            out.append(cell);
        }
    }

    std::size_t RecordSize(std::uint64_t start) const {
        std::size_t at = start;
        for (int c = 0; c < columns; ++c) at += ReadLength(at);
        return at - start;
    }

    // A row filled from left to right, as a file is read: when the row's
    // record is the last of the arena (a row without one gets an empty one
    // there) and the cells after `column` are empty, the cell is written
    // over the record's tail in place. False, with nothing changed, when it
    // is not so.
    bool SetInLastRecord(int row, int column, std::string_view utf8) {
        if (utf8.data() >= arena.data() && utf8.data() < arena.data() + arena.size()) return false;
        std::uint64_t& start = starts[static_cast<std::size_t>(row)];
        if (start != kNoRecord && start + RecordSize(start) != arena.size()) return false;
        if (start == kNoRecord) {
            start = arena.size();
            arena.append(static_cast<std::size_t>(columns), '\0');
        }
        std::size_t at = start;
        for (int c = 0; c < column; ++c) at += ReadLength(at);
        const std::size_t cellStart = at;
        at += ReadLength(at);
        // every later cell empty: one length byte of 0 each
        if (arena.size() - at != static_cast<std::size_t>(columns - column - 1)) return false;
        arena.resize(cellStart);
        std::size_t length = utf8.size();
        do {
            const auto low = static_cast<char>(length & 0x7F);
            length >>= 7;
            arena += static_cast<char>(low | (length ? 0x80 : 0));
        } while (length);
        arena.append(utf8);
        arena.append(static_cast<std::size_t>(columns - column - 1), '\0');
        return true;
    }

    void Store(int row, const std::vector<std::string_view>& cells) {
        Encode(cells, scratch);  // before the arena changes: the cells view it
        std::uint64_t& start = starts[static_cast<std::size_t>(row)];
        if (start != kNoRecord) {
            const std::size_t size = RecordSize(start);
            if (start + size == arena.size()) {
                arena.resize(start);
            } else {
                waste += size;
            }
        }
        start = arena.size();
        arena += scratch;
        if (waste > (std::size_t{1} << 20) && waste > arena.size() / 2) Pack();
    }

    void Pack() {
        std::string packed;
        packed.reserve(arena.size() - waste);
        for (std::uint64_t& start : starts) {
            if (start == kNoRecord) continue;
            const std::size_t size = RecordSize(start);
            const std::uint64_t moved = packed.size();
            packed.append(arena, start, size);
            start = moved;
        }
        arena.swap(packed);
        waste = 0;
    }

    int columns = 0;
    int announced = 0;
    bool announceQueued = false;
    std::vector<QString> header;
    std::string arena;
    std::vector<std::uint64_t> starts;
    std::size_t waste = 0;
    std::unordered_map<std::uint64_t, Colours> colours;
    std::vector<std::string_view> decoded;
    std::string scratch;
};

// Draws and measures the grid's cells as one line of plain text each, in
// one text layout per cell drawn (the item view's own delegate lays each
// cell's text out twice to draw it, and once more to measure it). The looks
// are the style's: its text margin, the cell's colours, the elision at the
// right edge and the focus frame.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>())
            painter->fillRect(option.rect, background.value<QBrush>());
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : !(option.state & QStyle::State_Active)  ? QPalette::Inactive
                                                                                     : QPalette::Normal;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        const QColor colour = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                              : option.palette.color(group, QPalette::Text);
        const int margin = TextMargin(style, option, widget);
        const QRect text = option.rect.adjusted(margin, 0, -margin, 0);
        const QString shown = index.data(Qt::DisplayRole).toString();
        if (!shown.isEmpty() && text.width() > 0) {
            const QFontMetrics& metrics = option.fontMetrics;
            const QString line =
                Width(shown, option.font) <= text.width() ? shown : metrics.elidedText(shown, Qt::ElideRight, text.width());
            painter->save();
            painter->setFont(option.font);
            painter->setPen(colour);
            painter->setClipRect(option.rect, Qt::IntersectClip);
            const int baseline = text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent();
            painter->drawText(QPoint(text.left(), baseline), line);
            painter->restore();
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = option.palette.color(
                option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled, QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        if (rowHeightFont != option.font.key()) {
            // The style's height of a line of text, measured once per font.
            rowHeightFont = option.font.key();
            rowHeight = QStyledItemDelegate::sizeHint(option, index).height();
        }
        const QString shown = index.data(Qt::DisplayRole).toString();
        return QSize(Width(shown, option.font) + 2 * TextMargin(style, option, widget), rowHeight);
    }

private:
    static int TextMargin(const QStyle* style, const QStyleOptionViewItem& option, const QWidget* widget) {
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    }

    // The width of a cell's text; measured once per text and font (a
    // catalogue repeats most of its texts, and sizing a column measures what
    // drawing it needs again).
    int Width(const QString& text, const QFont& font) const {
        if (widthsFont != font.key()) {
            widths.clear();
            widthsFont = font.key();
        }
        if (const auto found = widths.constFind(text); found != widths.constEnd()) return *found;
        if (widths.size() > 65536) widths.clear();
        const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
        widths.insert(text, width);
        return width;
    }

    mutable QHash<QString, int> widths;
    mutable QString widthsFont;
    mutable QString rowHeightFont;
    mutable int rowHeight = 0;
};

// The header row, measured in its own font: QHeaderView measures every
// section in bold (for sections that highlight), which loads a font the
// grid never draws with; this header never highlights.
class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        if (!model()) return {};
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        option.fontMetrics = fontMetrics();
        QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
        if (isSortIndicatorShown()) {
            const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
            size.rwidth() += size.height() + margin;
        }
        return size;
    }
};

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), cells(new GridCells(this)) {
    setHorizontalHeader(new GridHeader(this));
    setModel(cells);
    setItemDelegate(new GridCellDelegate(this));
    verticalHeader()->hide();
    // Every row as high as the first: no row is measured on its own.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::Announce() const { cells->Announce(); }

int CGridCtrl::GetColumnCount() const { return cells->Columns(); }
int CGridCtrl::GetRowCount() const { return fixedRows + cells->Rows(); }

void CGridCtrl::SetColumnCount(int columns) { cells->SetColumns(columns < 0 ? 0 : columns); }

void CGridCtrl::SetRowCount(int rows) {
    const int scrolled = rows - fixedRows;
    cells->Resize(scrolled < 0 ? 0 : scrolled);
}

void CGridCtrl::SetFixedRowCount(int rows) {
    const int total = GetRowCount();
    fixedRows = rows > 0 ? 1 : 0;
    horizontalHeader()->setVisible(fixedRows == 1);
    SetRowCount(total < fixedRows ? fixedRows : total);
}

void CGridCtrl::SetEditable(bool editable) {
    setEditTriggers(editable ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed)
                             : QAbstractItemView::NoEditTriggers);
}

bool CGridCtrl::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return false;
    const QByteArray bytes = text.toUtf8();
    cells->SetCell(row - fixedRows, column,
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return true;
}

bool CGridCtrl::SetItemLatin1(int row, int column, std::string_view text) {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return false;
    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        cells->SetCell(row - fixedRows, column, text);
        return true;
    }
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    cells->SetCell(row - fixedRows, column, utf8);
    return true;
}

QString CGridCtrl::GetItemText(int row, int column) const {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return {};
    return cells->Text(row - fixedRows, column);
}

int CGridCtrl::InsertRow() {
    cells->AppendRow();
    return GetRowCount() - 1;
}

bool CGridCtrl::SetItemBkColour(int row, int column, const QColor& colour) {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return false;
    cells->SetColour(row - fixedRows, column, true, colour);
    return true;
}

bool CGridCtrl::SetItemFgColour(int row, int column, const QColor& colour) {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return false;
    cells->SetColour(row - fixedRows, column, false, colour);
    return true;
}

QColor CGridCtrl::GetItemBkColour(int row, int column) const {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return {};
    return cells->Colour(row - fixedRows, column, true);
}

QColor CGridCtrl::GetItemFgColour(int row, int column) const {
    if (row < 0 || column < 0 || column >= GetColumnCount() || row >= GetRowCount()) return {};
    return cells->Colour(row - fixedRows, column, false);
}

void CGridCtrl::AutoSize() {
    Announce();
    // Columns measure the rows in sight and a thousand more
    // (QHeaderView::resizeContentsPrecision), not every row.
    resizeColumnsToContents();
    const int height = cells->Rows() > 0 ? sizeHintForRow(0) : -1;
    if (height > 0) verticalHeader()->setDefaultSectionSize(height);
}

void CGridCtrl::Refresh() {
    Announce();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

bool CGridCtrl::SetFocusCell(int row, int column) {
    if (row < fixedRows) row = fixedRows;
    if (column < 0) column = 0;
    if (row >= GetRowCount() || column >= GetColumnCount()) return false;
    Announce();
    const QSignalBlocker quiet(this);
    const QModelIndex at = cells->index(row - fixedRows, column);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    scrollTo(at);
    viewport()->update();
    return true;
}

int CGridCtrl::FocusRow() const { return currentIndex().isValid() ? currentIndex().row() + fixedRows : -1; }
int CGridCtrl::FocusColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid()) {
        if (currentIndex() != at) setCurrentIndex(at);
        emit focusCellChanged(at.row() + fixedRows, at.column());
    }
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before) emit focusCellChanged(after.row() + fixedRows, after.column());
}

void CGridCtrl::showEvent(QShowEvent* event) {
    Announce();
    QTableView::showEvent(event);
}

}  // namespace trelvo
