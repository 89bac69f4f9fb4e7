#include "ui/shell/dialog_builder.h"

#include <QAccessibleWidget>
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

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/shell/grid_ctrl.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tool_tip.h"

namespace trelvo {

namespace {

// Qt names a drop-down list on Linux by the entry it shows and leaves the
// label to a relation that not every screen reader follows, so a list is
// heard as "Off, combo box". This interface names it by its own accessible
// name (its label) and gives the entry shown as its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        auto* combo = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Name && !combo->accessibleName().isEmpty()) return combo->accessibleName();
        if (t == QAccessible::Value) return combo->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) static_cast<QComboBox*>(widget())->showPopup();
        else QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* NamedComboBoxFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QComboBox") && object && object->isWidgetType())
        if (auto* combo = qobject_cast<QComboBox*>(object)) return new NamedComboBox(combo);
    return nullptr;
}

// The factory installed last is asked first: after the application's own,
// which it installs when it starts.
void InstallNamedComboBox() {
    static const bool installed = (QAccessible::installFactory(NamedComboBoxFactory), true);
    (void)installed;
}

}  // namespace

QFont DialogFont(const DialogSpec& dialog) {
    QFont font = QFont();
    if (dialog.fontPointSize > 0) font.setPointSize(dialog.fontPointSize);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    // Measured once per font: every page and the sheet ask for the same one.
    static QString measuredKey;
    static double measuredX = 0, measuredY = 0;
    if (const QString key = font.key(); key != measuredKey) {
        const QFontMetricsF metrics(font);
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        measuredX = std::round(metrics.horizontalAdvance(alphabet) / 52.0);
        measuredY = std::ceil(metrics.height());
        measuredKey = key;
    }
    baseX = measuredX;
    baseY = measuredY;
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

namespace {

bool HasLetterOrDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

// The rectangle a control covers on screen, in dialog units: a drop-down's
// declared height is that of its open list.
struct Box {
    int left, top, right, bottom;
    int Area() const { return (right - left) * (bottom - top); }
};
Box ShownBox(const ControlSpec& c) {
    const bool dropDown = c.kind == ControlKind::DropDownList || c.kind == ControlKind::DropDownCombo;
    return {c.x, c.y, c.x + c.w, c.y + (dropDown ? std::min(c.h, 12) : c.h)};
}

// The label that names the control at `index` (see FieldLabel), as an
// index into `controls`; -1 when none does. Only a label on its left in the
// same row or just above it names it; of those, the one just before it in
// dialog order, else the nearest.
int NamingLabel(const std::vector<BuiltControl>& controls, std::size_t index) {
    if (index >= controls.size()) return -1;
    const Box me = ShownBox(controls[index].declared);
    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const BuiltControl& c = controls[i];
        if (!IsLabel(c) || !HasLetterOrDigit(ControlText(c.widget))) continue;  // not "--->"
        const Box l = ShownBox(c.declared);
        const bool sameRow = l.top < me.bottom && me.top < l.bottom;
        const bool onLeft = sameRow && l.right <= me.left + 2;
        const bool sameColumn = l.left < me.right && me.left < l.right;
        const bool above = sameColumn && l.bottom <= me.top + 2 && me.top - l.bottom <= 12;
        int distance = 0;
        if (onLeft) distance = me.left - l.right;
        else if (above) distance = 1000 + me.top - l.bottom;
        else continue;
        if (i + 1 == index) distance = -1;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// The smallest group box whose frame holds the control at `index`; -1 when
// it stands in no group.
int EnclosingGroup(const std::vector<BuiltControl>& controls, std::size_t index) {
    const Box me = ShownBox(controls[index].declared);
    int group = -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (i == index || controls[i].declared.kind != ControlKind::GroupBox) continue;
        const Box g = ShownBox(controls[i].declared);
        const bool inside = g.left <= me.left && g.top <= me.top && me.right <= g.right && me.top <= g.bottom;
        if (inside && g.Area() > me.Area() &&
            (group < 0 || g.Area() < ShownBox(controls[group].declared).Area()))
            group = static_cast<int>(i);
    }
    return group;
}


// Reading order of boxes by recursive cuts: bands that no box spans, top
// to bottom; within a band, columns that no box spans, left to right.
void ReadingOrder(std::vector<std::pair<Box, int>>& items) {
    if (items.size() <= 1) return;
    auto split = [&](auto start, auto end) {
        std::vector<std::vector<std::pair<Box, int>>> parts;
        std::stable_sort(items.begin(), items.end(),
                         [&](const auto& a, const auto& b) { return start(a.first) < start(b.first); });
        int reach = 0;
        for (const auto& item : items) {
            if (parts.empty() || start(item.first) >= reach - 1) {
                parts.emplace_back();
                reach = end(item.first);
            }
            parts.back().push_back(item);
            reach = std::max(reach, end(item.first));
        }
        return parts;
    };
    for (int pass = 0; pass < 2; ++pass) {
        auto parts = pass == 0 ? split([](const Box& b) { return b.top; }, [](const Box& b) { return b.bottom; })
                               : split([](const Box& b) { return b.left; }, [](const Box& b) { return b.right; });
        if (parts.size() > 1) {
            items.clear();
            for (auto& part : parts) {
                ReadingOrder(part);
                items.insert(items.end(), part.begin(), part.end());
            }
            return;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.top, a.first.left) < std::pair(b.first.top, b.first.left);
    });
}

// The controls inside `container` (-1: the page itself) in reading order,
// each group box followed at once by its own controls.
void AppendInReadingOrder(const std::vector<BuiltControl>& controls, const std::vector<int>& groupOf,
                          int container, std::vector<int>& order) {
    std::vector<std::pair<Box, int>> items;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (groupOf[i] == container && !IsLabel(controls[i]))
            items.emplace_back(ShownBox(controls[i].declared), static_cast<int>(i));
    ReadingOrder(items);
    for (const auto& [box, i] : items) {
        order.push_back(i);
        if (controls[i].declared.kind == ControlKind::GroupBox) AppendInReadingOrder(controls, groupOf, i, order);
    }
}

// The radio buttons of a group are one stop for Tab: the checked one (the
// first while none is), as on any desktop; the arrow keys move within.
void KeepTabOnCheckedRadio(QButtonGroup* group) {
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    if (!stop && !buttons.isEmpty()) stop = buttons.front();
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace

QString FieldLabel(const std::vector<BuiltControl>& controls, std::size_t index) {
    if (index >= controls.size()) return {};
    const int label = NamingLabel(controls, index);
    if (label >= 0) return CleanLabel(ControlText(controls[label].widget));
    // a field without a label of its own: the title of the smallest group
    // box around it
    const int group = EnclosingGroup(controls, index);
    return group < 0 ? QString() : CleanLabel(ControlText(controls[group].widget));
}

std::vector<QWidget*> VisualTabOrder(const std::vector<BuiltControl>& controls) {
    std::vector<int> groupOf(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) groupOf[i] = EnclosingGroup(controls, i);
    std::vector<int> order;
    AppendInReadingOrder(controls, groupOf, -1, order);
    std::vector<QWidget*> widgets;
    for (const int i : order)
        if (TakesFocus(controls[i])) widgets.push_back(controls[i].widget);
    return widgets;
}

std::vector<BuiltControl> BuildDialog(QWidget* parent, const DialogSpec& dialog, CToolTip* tip) {
    InstallNamedComboBox();
    const DialogUnits units(parent->font());
    std::vector<BuiltControl> built;
    built.reserve(dialog.controls.size());
    QButtonGroup* radioGroup = nullptr;
    std::vector<QButtonGroup*> radioGroups;
    for (const ControlSpec& declared : dialog.controls) RegisterControlTexts(declared);
    for (const ControlSpec& declared : dialog.controls) {
        QWidget* widget = CreateControl(parent, declared, radioGroup);
        // Radio buttons that follow one another form a group; any other
        // control ends it.
        if (declared.kind != ControlKind::RadioButton) radioGroup = nullptr;
        if (radioGroup && (radioGroups.empty() || radioGroups.back() != radioGroup)) radioGroups.push_back(radioGroup);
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
        built.push_back({declared, widget, rect});
    }
    // Accessible names once every caption is final: a label has none of its
    // own, so that what it shows is what is read, whenever its text changes;
    // a button or group box is named by its caption; a field, list or grid
    // by the label beside it (its buddy, so the relation is known too) or
    // the group box around it.
    for (std::size_t i = 0; i < built.size(); ++i) {
        QWidget* widget = built[i].widget;
        const ControlKind kind = built[i].declared.kind;
        if (kind == ControlKind::Label) {
            widget->setAccessibleName(QString());
            continue;
        }
        QString name = AccessibleCaption(widget);
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        if (button && !HasLetterOrDigit(name)) {
            // a button captioned "..." beside a field: what it is for
            name = widget->toolTip();
            if (name.isEmpty() && !FieldLabel(built, i).isEmpty()) name = FieldLabel(built, i) + QStringLiteral("\u2026");
        } else if (name.isEmpty()) {
            const int label = NamingLabel(built, i);
            if (label >= 0) {
                static_cast<QLabel*>(built[label].widget)->setBuddy(widget);
                name = CleanLabel(ControlText(built[label].widget));
            } else {
                name = FieldLabel(built, i);
            }
        }
        if (name.isEmpty()) name = widget->toolTip();
        if (name.isEmpty() && built[i].declared.id > 0) name = QStringLiteral("Control %1").arg(built[i].declared.id);
        widget->setAccessibleName(name);
        if (!widget->toolTip().isEmpty()) widget->setAccessibleDescription(widget->toolTip());
    }
    QWidget* previous = nullptr;
    for (QWidget* widget : VisualTabOrder(built)) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    for (QButtonGroup* group : radioGroups) {
        KeepTabOnCheckedRadio(group);
        QObject::connect(group, &QButtonGroup::buttonToggled, group, [group] { KeepTabOnCheckedRadio(group); });
    }
    return built;
}

}  // namespace trelvo
