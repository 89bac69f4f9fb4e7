#include "ui/shell/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "ui/shell/grid_ctrl.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tool_tip.h"

namespace trelvo {

QFont DialogFont(const DialogSpec& dialog) {
    QFont font = QFont();
    if (dialog.fontPointSize > 0) font.setPointSize(dialog.fontPointSize);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX = std::round(metrics.horizontalAdvance(alphabet) / 52.0);
    baseY = std::ceil(metrics.height());
    if (baseX < 1) baseX = 1;
    if (baseY < 1) baseY = 1;
}

int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * baseX / 4.0)); }
int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * baseY / 8.0)); }

QRect DialogUnits::Rect(int x, int y, int w, int h) const {
    const int left = X(x), top = Y(y);
    return QRect(left, top, X(x + w) - left, Y(y + h) - top);
}

namespace {

Qt::Alignment HorizontalAlignment(unsigned style) {
    if (style & kAlignRight) return Qt::AlignRight;
    if (style & kAlignCentre) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void MakeReadOnlyLook(QWidget* edit) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    edit->setPalette(pal);
}

QWidget* CreateControl(QWidget* parent, const ControlSpec& declared, QButtonGroup*& radioGroup) {
    switch (declared.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(declared.caption, parent);
        label->setAlignment(HorizontalAlignment(declared.style) | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::Edit:
        if (declared.style & kMultiLine) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setPlainText(declared.caption);
            edit->setReadOnly(declared.style & kReadOnly);
            edit->setLineWrapMode((declared.style & (kHScrollBar | kAutoHScroll)) ? QPlainTextEdit::NoWrap
                                                                               : QPlainTextEdit::WidgetWidth);
            edit->setHorizontalScrollBarPolicy((declared.style & kHScrollBar) ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
            edit->setVerticalScrollBarPolicy((declared.style & kVScrollBar) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAsNeeded);
            if (declared.style & kReadOnly) MakeReadOnlyLook(edit);
            return edit;
        } else {
            // A line edit always scrolls its text horizontally.
            auto* edit = new QLineEdit(declared.caption, parent);
            edit->setAlignment(HorizontalAlignment(declared.style) | Qt::AlignVCenter);
            edit->setReadOnly(declared.style & kReadOnly);
            if (declared.style & kReadOnly) MakeReadOnlyLook(edit);
            return edit;
        }
    case ControlKind::PushButton: {
        // Inside a dialog a button takes the default while it has the focus,
        // so Enter presses the focused button, as on any native dialog.
        auto* button = new QPushButton(declared.caption, parent);
        if (declared.style & kDefaultButton) button->setDefault(true);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(declared.caption, parent);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(declared.caption, parent);
        radio->setAutoExclusive(false);
        if ((declared.style & kGroupStart) || !radioGroup) {
            radioGroup = new QButtonGroup(parent);
            radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio, declared.id);
        return radio;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(declared.caption, parent);
        group->setFocusPolicy(Qt::NoFocus);
        // Dialog layouts expect the frame line to run through the middle of
        // the title, with the controls inside placed just below it; a style
        // that puts the title above the frame pushes the line onto them.
        group->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 0.5em;"
            " padding: 0 2px; background-color: palette(window); }"));
        // A frame only draws: controls that come before it in dialog order
        // lie below it and must still get their clicks.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(declared.kind == ControlKind::DropDownCombo);
        combo->addItems(declared.items);
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->addItems(declared.items);
        if (!(declared.style & kHScrollBar)) list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return list;
    }
    case ControlKind::Grid:
        return new CGridCtrl(parent);
    }
    return new QWidget(parent);
}

bool IsLabel(const BuiltControl& c) { return c.declared.kind == ControlKind::Label; }

QString CleanLabel(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

QString AccessibleCaption(const QWidget* widget) {
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) return CleanLabel(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(widget)) return CleanLabel(g->title());
    if (auto* l = qobject_cast<const QLabel*>(widget)) return CleanLabel(l->text());
    return {};
}

bool TakesFocus(const BuiltControl& c) {
    switch (c.declared.kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
        return false;
    default:
        return true;
    }
}

}  // namespace

QString ControlText(const QWidget* widget) {
    if (auto* e = qobject_cast<const QLineEdit*>(widget)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(widget)) return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(widget)) return c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(widget)) return g->title();
    if (auto* l = qobject_cast<const QLabel*>(widget)) return l->text();
    if (auto* l = qobject_cast<const QListWidget*>(widget))
        return l->currentItem() ? l->currentItem()->text() : QString();
    return {};
}

void SetControlText(QWidget* widget, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) {
        e->setPlainText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        if (c->isEditable()) {
            // the list follows the text, so that the arrow keys and the open
            // list start from the entry shown
            c->setCurrentIndex(c->findText(text));
            c->setEditText(text);
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(widget)) {
        g->setTitle(text);
    } else if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(text);
    }
}

void RegisterControlTexts(const ControlSpec& declared) {
    if (declared.id <= 0 || declared.tooltip.isEmpty()) return;
    RegisterString(declared.id, declared.caption.isEmpty() ? declared.tooltip
                                                           : declared.caption + QLatin1Char('\n') + declared.tooltip);
}

void ApplyCaptionRule(const ControlSpec& declared, QWidget* widget) {
    if (declared.id <= 0 || (declared.style & kOwnText) || !HasString(declared.id)) return;
    const CaptionAndTip parts = SplitCaption(LoadString(declared.id));
    if (!parts.caption.isEmpty()) SetControlText(widget, parts.caption);
    if (!parts.tooltip.isEmpty()) widget->setToolTip(parts.tooltip);
}

QString FieldLabel(const std::vector<BuiltControl>& controls, std::size_t index) {
    if (index >= controls.size()) return {};
    if (index > 0 && IsLabel(controls[index - 1])) {
        const QString text = CleanLabel(ControlText(controls[index - 1].widget));
        if (!text.isEmpty()) return text;
    }
    const ControlSpec& me = controls[index].declared;
    const BuiltControl* best = nullptr;
    int bestDistance = 0;
    for (const BuiltControl& c : controls) {
        if (!IsLabel(c) || CleanLabel(ControlText(c.widget)).isEmpty()) continue;
        const ControlSpec& l = c.declared;
        const bool sameRow = l.y < me.y + me.h && me.y < l.y + l.h;
        const bool onLeft = sameRow && l.x + l.w <= me.x + 2;
        const bool sameColumn = l.x < me.x + me.w && me.x < l.x + l.w;
        const bool above = sameColumn && l.y + l.h <= me.y + 2 && me.y - (l.y + l.h) <= 12;
        int distance = 0;
        if (onLeft) distance = me.x - (l.x + l.w);
        else if (above) distance = 1000 + me.y - (l.y + l.h);
        else continue;
        if (!best || distance < bestDistance) {
            best = &c;
            bestDistance = distance;
        }
    }
    if (best) return CleanLabel(ControlText(best->widget));
    // a field without a label of its own: the title of the smallest group
    // box around it
    const ControlSpec* group = nullptr;
    for (const BuiltControl& c : controls) {
        const ControlSpec& g = c.declared;
        if (g.kind != ControlKind::GroupBox || CleanLabel(ControlText(c.widget)).isEmpty()) continue;
        const bool inside = g.x <= me.x && g.y <= me.y && me.x + me.w <= g.x + g.w && me.y <= g.y + g.h;
        if (inside && (!group || g.w * g.h < group->w * group->h)) group = &g;
    }
    for (const BuiltControl& c : controls)
        if (&c.declared == group) return CleanLabel(ControlText(c.widget));
    return {};
}

std::vector<BuiltControl> BuildDialog(QWidget* parent, const DialogSpec& dialog, CToolTip* tip) {
    const DialogUnits units(parent->font());
    std::vector<BuiltControl> built;
    built.reserve(dialog.controls.size());
    QButtonGroup* radioGroup = nullptr;
    for (const ControlSpec& declared : dialog.controls) RegisterControlTexts(declared);
    for (const ControlSpec& declared : dialog.controls) {
        QWidget* widget = CreateControl(parent, declared, radioGroup);
        // Radio buttons that follow one another form a group; any other
        // control ends it.
        if (declared.kind != ControlKind::RadioButton) radioGroup = nullptr;
        widget->setProperty("controlId", declared.id);
        if (declared.id > 0) widget->setObjectName(QStringLiteral("control_%1").arg(declared.id));
        QRect rect = units.Rect(declared.x, declared.y, declared.w, declared.h);
        if (declared.kind == ControlKind::DropDownList || declared.kind == ControlKind::DropDownCombo) {
            // The height of a drop-down in a dialog is that of its open list;
            // the closed box takes the height its font needs.
            const int closed = widget->sizeHint().height();
            if (rect.height() > closed) rect.setHeight(closed);
            auto* combo = static_cast<QComboBox*>(widget);
            const int rowHeight = QFontMetrics(parent->font()).height() + 2;
            combo->setMaxVisibleItems(qMax(3, (units.Y(declared.h) - closed) / qMax(1, rowHeight)));
        }
        widget->setGeometry(rect);
        ApplyCaptionRule(declared, widget);
        if (declared.style & kDisabled) widget->setEnabled(false);
        if (!(declared.style & kHidden)) widget->show();
        else widget->hide();
        if (tip) tip->Attach(widget);
        built.push_back({declared, widget});
    }
    // Accessible names once every caption is final.
    for (std::size_t i = 0; i < built.size(); ++i) {
        QWidget* widget = built[i].widget;
        QString name = AccessibleCaption(widget);
        if (name.isEmpty()) name = FieldLabel(built, i);
        if (name.isEmpty()) name = widget->toolTip();
        if (name.isEmpty() && built[i].declared.id > 0) name = QStringLiteral("Control %1").arg(built[i].declared.id);
        widget->setAccessibleName(name);
        if (!widget->toolTip().isEmpty()) widget->setAccessibleDescription(widget->toolTip());
    }
    QWidget* previous = nullptr;
    for (const BuiltControl& c : built) {
        if (!TakesFocus(c)) continue;
        if (previous) QWidget::setTabOrder(previous, c.widget);
        previous = c.widget;
    }
    return built;
}

}  // namespace trelvo
