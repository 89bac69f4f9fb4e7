// A dialog declared as data: its controls in dialog order, each with its
// number, kind, caption and rectangle in dialog units. The shell builds the
// Qt widgets from it (dialog_builder.h); the order is the tab order and the
// order EnableFromWindow walks.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace trelvo {

enum class ControlKind {
    Label,          // static text; alignment from the style flags
    Edit,           // edit field: one line, or multi-line with kMultiLine
    PushButton,
    CheckBox,
    RadioButton,    // consecutive radio buttons form a group; kGroupStart begins a new one
    GroupBox,       // a frame with a title; the controls inside are siblings
    DropDownList,   // drop-down list without an edit field
    DropDownCombo,  // drop-down list with an edit field
    ListBox,
    Grid,           // CGridCtrl
};

// Style flags of a control; combine with |.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kAlignRight = 1u << 0,     // labels and edit fields
    kAlignCentre = 1u << 1,    // labels and edit fields
    kReadOnly = 1u << 2,       // edit fields
    kAutoHScroll = 1u << 3,    // edit fields: text scrolls instead of being cut
    kMultiLine = 1u << 4,      // edit fields
    kHScrollBar = 1u << 5,     // multi-line edit fields and list boxes: no wrapping
    kVScrollBar = 1u << 6,     // multi-line edit fields
    kGroupStart = 1u << 7,     // radio buttons: first of a group
    kDefaultButton = 1u << 8,  // push buttons
    kDisabled = 1u << 9,       // starts disabled
    kHidden = 1u << 10,        // starts hidden
    kOwnText = 1u << 11,       // keeps its dialog text: a string of the same number (another page's) is not its caption
    kGrowsWithPage = 1u << 12, // takes what the page is larger than its dialog; the controls below it move down
    kLiveResult = 1u << 13,    // labels: a readout of the fields, emptied while a field's text is not taken
};

// One control row: everything the control shows is said here once. When the
// page is built, a numbered control's caption and tooltip are registered in
// the string table under its number ("caption\ntooltip", or the tooltip
// alone), and the caption rule then gives the control both.
struct ControlSpec {
    int id = 0;                // control number; 0 or -1 for an anonymous control
    ControlKind kind = ControlKind::Label;
    QString caption;           // text of the control
    QString tooltip;           // tooltip text; empty for none
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    unsigned style = kStyleNone;
    QStringList items = {};    // initial entries of lists and combos
};

struct DialogSpec {
    int id = 0;                // dialog number
    QString caption;           // page caption, "Group::Page" for a sheet page
    int width = 0, height = 0; // dialog units
    std::vector<ControlSpec> controls;  // dialog order
    int fontPointSize = 8;     // the dialog font: the application's family at this size
};

// The font a dialog is laid out with.
QFont DialogFont(const DialogSpec& dialog);

// Converts dialog units to pixels with a font's own metrics: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    // Both corners are converted, so adjacent rectangles stay adjacent.
    QRect Rect(int x, int y, int w, int h) const;
    QSize Size(int w, int h) const { return {X(w), Y(h)}; }
    double BaseX() const { return baseX; }
    double BaseY() const { return baseY; }

private:
    double baseX = 0;
    double baseY = 0;
};

}  // namespace trelvo
