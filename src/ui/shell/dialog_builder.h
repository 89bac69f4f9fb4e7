// Builds the Qt widgets of a dialog declared as data (dialog_template.h).
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "ui/shell/dialog_template.h"

namespace trelvo {

class CToolTip;

struct BuiltControl {
    ControlSpec declared;
    QWidget* widget = nullptr;
    QRect placed;  // where the dialog puts it, at the dialog's size
};

// Creates the controls of `dialog` as children of `parent`, in dialog order,
// placed by dialog units of `parent`'s font; sets the tab order to the
// visual order (VisualTabOrder); applies the caption rule (string_table.h) and attaches every control
// to `tip` (may be null). Every control but a label gets an accessible
// name: its caption, or for a field the label beside it (made its buddy) or
// its group box's title; a label is read by the text it shows.
std::vector<BuiltControl> BuildDialog(QWidget* parent, const DialogSpec& dialog, CToolTip* tip);

// Registers a control row's caption and tooltip in the string table under
// its number (nothing for a row without a tooltip).
void RegisterControlTexts(const ControlSpec& declared);

// The caption rule for one control: the string of its number, when there is
// one, gives its caption (the part before the first line break, when not
// empty) and its tooltip (the rest, when not empty).
void ApplyCaptionRule(const ControlSpec& declared, QWidget* widget);

// The label that names the control at `index`: the label just before it in
// dialog order, else a label on its left or just above it, else the title of
// the smallest group box around it. Trailing colons and mnemonic marks
// removed; empty when there is none.
QString FieldLabel(const std::vector<BuiltControl>& controls, std::size_t index);

// The controls that take the focus in the order the eye reads them: rows
// top to bottom, left to right within a row, the controls of a group box
// together right after it. The radio buttons of a group are all listed; Tab
// stops only on the checked one.
std::vector<QWidget*> VisualTabOrder(const std::vector<BuiltControl>& controls);

// The visible text of any control kind (an edit field's contents, a
// combo's edit or current text, a button's or label's caption).
QString ControlText(const QWidget* widget);
void SetControlText(QWidget* widget, const QString& text);

}  // namespace trelvo
