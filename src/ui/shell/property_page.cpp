#include "ui/shell/property_page.h"

#include <QKeyEvent>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/base/prompt.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/tool_tip.h"

namespace trelvo {

void EnableFromWindow(QWidget* window, bool enable) {
    if (!window) return;
    QObject* parent = window->parent();
    if (!parent) {
        window->setEnabled(enable);
        return;
    }
    bool reached = false;
    // On a page the order is the dialog's, whatever the stacking of the
    // controls has become since they were built.
    if (auto* page = qobject_cast<CPropertyPage*>(parent)) {
        for (const BuiltControl& control : page->Controls()) {
            if (control.widget == window) reached = true;
            if (reached) control.widget->setEnabled(enable);
        }
        if (reached) return;
    }
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        if (widget == window) reached = true;
        if (reached) widget->setEnabled(enable);
    }
}

// --- Number texts ------------------------------------------------------------

namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

bool ParseUnsigned(const QString& text, unsigned& value) {
    std::string s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    unsigned long long parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc() || end != s.data() + s.size() || parsed > UINT_MAX) return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

bool ParseInteger(const QString& text, long long& value) {
    std::string s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// A number as C writes it, or with the decimal separator of the user's
// locale in place of the point ("2,5" under a German locale); nothing else.
bool ParseNumber(const QString& text, double& value) {
    QString written = text.trimmed();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".") && !written.contains(QLatin1Char('.'))) written.replace(point, QLatin1String("."));
    std::string s = written.toStdString();
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    if (s.empty()) return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

QString Format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return QString::fromLatin1(buffer);
}

QString RangeMessage(const char* what, const QString& min, const QString& max, const QString& field) {
    QString text = QStringLiteral("Please enter %1 from %2 to %3").arg(QLatin1String(what), min, max);
    if (!field.isEmpty()) text += QStringLiteral(" for \"%1\"").arg(field);
    return text + QLatin1Char('.');
}

}  // namespace

// --- DataExchange --------------------------------------------------------------

bool DataExchange::Accept(int id, bool valid, const QString& message) {
    QWidget* control = page.Control(id);
    if (valid) {
        page.ClearMark(control);
        return true;
    }
    failed = true;
    page.MarkInvalid(control, message);
    if (mode == Mode::Prompt && !reported) {
        reported = true;
        CurrentPrompt().Message(PromptIcon::Error, message.toStdString());
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    return false;
}

void DataExchange::Unsigned(int id, unsigned& value, unsigned min, unsigned max) {
    QWidget* control = page.Control(id);
    if (!Saving()) {
        const QSignalBlocker quiet(control);
        SetControlText(control, QString::number(value));
        page.ClearMark(control);
        return;
    }
    unsigned parsed = 0;
    const bool valid = ParseUnsigned(ControlText(control), parsed) && parsed >= min && parsed <= max;
    if (!Accept(id, valid, RangeMessage("a whole number", QString::number(min), QString::number(max), page.FieldName(id))))
        return;
    if (Storing()) value = parsed;
}

void DataExchange::Int(int id, int& value, int min, int max) {
    QWidget* control = page.Control(id);
    if (!Saving()) {
        const QSignalBlocker quiet(control);
        SetControlText(control, QString::number(value));
        page.ClearMark(control);
        return;
    }
    long long parsed = 0;
    const bool valid = ParseInteger(ControlText(control), parsed) && parsed >= min && parsed <= max;
    if (!Accept(id, valid, RangeMessage("a whole number", QString::number(min), QString::number(max), page.FieldName(id))))
        return;
    if (Storing()) value = static_cast<int>(parsed);
}

void DataExchange::Float(int id, float& value, double min, double max) {
    QWidget* control = page.Control(id);
    if (!Saving()) {
        const QSignalBlocker quiet(control);
        SetControlText(control, Format("%.6g", value));
        page.ClearMark(control);
        return;
    }
    double parsed = 0;
    const bool valid = ParseNumber(ControlText(control), parsed) && std::fabs(parsed) <= 3.4028234663852886e38 &&
                       static_cast<float>(parsed) >= min && static_cast<float>(parsed) <= max;
    if (!Accept(id, valid, RangeMessage("a number", Format("%.15g", min), Format("%.15g", max), page.FieldName(id))))
        return;
    if (Storing()) value = static_cast<float>(parsed);
}

void DataExchange::Double(int id, double& value, double min, double max) {
    QWidget* control = page.Control(id);
    if (!Saving()) {
        const QSignalBlocker quiet(control);
        SetControlText(control, Format("%.15g", value));
        page.ClearMark(control);
        return;
    }
    double parsed = 0;
    const bool valid = ParseNumber(ControlText(control), parsed) && parsed >= min && parsed <= max;
    if (!Accept(id, valid, RangeMessage("a number", Format("%.15g", min), Format("%.15g", max), page.FieldName(id))))
        return;
    if (Storing()) value = parsed;
}

void DataExchange::ComboIndex(int id, int& index) {
    QComboBox* combo = page.Combo(id);
    if (Checking()) return;
    if (Storing()) {
        index = combo->currentIndex();
        return;
    }
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DataExchange::ListIndex(int id, int& index) {
    QListWidget* list = page.List(id);
    if (Checking()) return;
    if (Storing()) {
        index = list->currentRow();
        return;
    }
    const QSignalBlocker quiet(list);
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

namespace {
unsigned FieldMask(int width) { return (1u << width) - 1u; }
}  // namespace

void DataExchange::ComboBits(int id, std::uint8_t& reg, int shift, int width) {
    int index = static_cast<int>((reg >> shift) & FieldMask(width));
    ComboIndex(id, index);
    if (Storing() && index >= 0) {
        const unsigned mask = FieldMask(width) << shift;
        reg = static_cast<std::uint8_t>((reg & ~mask) | ((static_cast<unsigned>(index) << shift) & mask));
    }
}

void DataExchange::Check(int id, int& state) {
    page.Typed<QAbstractButton>(id, "check box");
    if (Checking()) return;
    if (Storing()) state = page.IsChecked(id) ? 1 : 0;
    else page.SetCheck(id, state != 0);
}

void DataExchange::Check(int id, bool& state) {
    int value = state;
    Check(id, value);
    if (Storing()) state = value != 0;
}

void DataExchange::CheckFlag(int id, std::int32_t& flag) {
    int state = flag != 0;
    Check(id, state);
    if (Storing()) flag = state;
}

namespace {
template <typename Reg>
void BitFromState(Reg& reg, int bit, bool set) {
    const Reg mask = static_cast<Reg>(1u << bit);
    reg = static_cast<Reg>(set ? (reg | mask) : (reg & ~mask));
}
}  // namespace

void DataExchange::CheckBit(int id, std::uint8_t& reg, int bit, bool inverted) {
    int state = (((reg >> bit) & 1u) != 0) != inverted;
    Check(id, state);
    if (Storing()) BitFromState(reg, bit, (state != 0) != inverted);
}

void DataExchange::CheckBit(int id, std::uint16_t& reg, int bit, bool inverted) {
    int state = (((reg >> bit) & 1u) != 0) != inverted;
    Check(id, state);
    if (Storing()) BitFromState(reg, bit, (state != 0) != inverted);
}

void DataExchange::Radio(int firstId, int& index) {
    page.Radio(firstId);
    if (Checking()) return;
    const std::vector<QRadioButton*> group = page.RadioGroup(firstId);
    if (Storing()) {
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) index = static_cast<int>(i);
        return;
    }
    if (group.empty()) return;
    const int lastId = group.back()->property("controlId").toInt();
    const int checkId = index >= 0 && index < static_cast<int>(group.size())
                            ? group[index]->property("controlId").toInt()
                            : 0;
    page.CheckRadioButton(firstId, lastId, checkId);
}

void DataExchange::RadioBits(int firstId, std::uint8_t& reg, int shift, int width) {
    int index = static_cast<int>((reg >> shift) & FieldMask(width));
    Radio(firstId, index);
    if (Storing() && index >= 0) {
        const unsigned mask = FieldMask(width) << shift;
        reg = static_cast<std::uint8_t>((reg & ~mask) | ((static_cast<unsigned>(index) << shift) & mask));
    }
}

void DataExchange::Text(int id, QString& text) {
    QWidget* control = page.Control(id);
    if (Checking()) return;
    if (Storing()) {
        text = ControlText(control);
        return;
    }
    const QSignalBlocker quiet(control);
    SetControlText(control, text);
}

void DataExchange::Text(int id, std::string& text) {
    QString q = QString::fromStdString(text);
    Text(id, q);
    if (Storing()) text = q.toStdString();
}

void DataExchange::Atoi(int id, std::uint32_t& value, bool showSigned) {
    QWidget* control = page.Control(id);
    if (!Saving()) {
        const QSignalBlocker quiet(control);
        SetControlText(control, showSigned ? QString::number(static_cast<std::int32_t>(value)) : QString::number(value));
        page.ClearMark(control);
        return;
    }
    Accept(id, true, {});
    // atoi itself, without its undefined overflow: strtol's value, cut to int
    if (Storing())
        value = static_cast<std::uint32_t>(
            static_cast<int>(std::strtol(ControlText(control).toLatin1().constData(), nullptr, 10)));
}

void DataExchange::ComboEntry(int id, std::string& text) {
    QComboBox* combo = page.Combo(id);
    if (!Saving()) {
        const QSignalBlocker quiet(combo);
        SetControlText(combo, QString::fromStdString(text));
        page.ClearMark(combo);
        return;
    }
    const QString typed = combo->currentText();
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    QString message = QStringLiteral("Please enter one of %1").arg(entries.join(QStringLiteral(", ")));
    if (const QString field = page.FieldName(id); !field.isEmpty()) message += QStringLiteral(" for \"%1\"").arg(field);
    if (!Accept(id, entries.contains(typed), message + QLatin1Char('.'))) return;
    if (Storing()) text = typed.toStdString();
}

// --- CPropertyPage -------------------------------------------------------------

CPropertyPage::CPropertyPage(DialogSpec declared, QWidget* parent) : QWidget(parent), dialog(std::move(declared)) {
    setFont(DialogFont(dialog));
    setObjectName(QStringLiteral("page_%1").arg(dialog.id));
    tip = new CToolTip(this);
    const QSize size = DialogSize();
    setMinimumSize(size);
    resize(size);
}

CPropertyPage::~CPropertyPage() = default;

WizardRun& CPropertyPage::Run() const {
    if (!wizardRun)
        throw std::logic_error("page " + std::to_string(dialog.id) + " was given no wizard run");
    return *wizardRun;
}

void CPropertyPage::hideEvent(QHideEvent* event) {
    tip->hide();  // a tooltip never outlives its page on screen
    QWidget::hideEvent(event);
}

void CPropertyPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutForSize();
}

void CPropertyPage::LayOutForSize() {
    const BuiltControl* grower = nullptr;
    for (const BuiltControl& c : controls)
        if (c.declared.style & kGrowsWithPage) grower = &c;
    if (!grower) return;
    const QSize extra = (size() - DialogSize()).expandedTo(QSize(0, 0));
    const int below = grower->placed.bottom();
    for (const BuiltControl& c : controls) {
        if (&c == grower) c.widget->setGeometry(c.placed.adjusted(0, 0, extra.width(), extra.height()));
        else if (c.placed.top() > below) c.widget->setGeometry(c.placed.translated(0, extra.height()));
    }
}

QSize CPropertyPage::DialogSize() const { return DialogUnits(font()).Size(dialog.width, dialog.height); }

void CPropertyPage::Create() {
    if (created) return;
    created = true;
    controls = BuildDialog(this, dialog, tip);
    LayOutForSize();
    OnCreate();
}

void CPropertyPage::Activate() {
    Create();
    OnActivate(++activations);
    if (!deviceNote.isEmpty()) EnableFromWindow(FirstControl(), false);
}

bool CPropertyPage::Exchange(DataExchange::Mode mode) {
    DataExchange dx(*this, mode);
    if (mode != DataExchange::Mode::Load) {
        dx.checking = true;  // every field checked first; nothing stored
        DoDataExchange(dx);
        if (dx.Failed()) return false;
        dx.checking = false;
    }
    DoDataExchange(dx);
    return !dx.Failed();
}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
    return Exchange(saveAndValidate ? DataExchange::Mode::Prompt : DataExchange::Mode::Load);
}

bool CPropertyPage::ReadFieldsLive() {
    if (Exchange(DataExchange::Mode::Live)) return true;
    // nothing is worked out from a text that is not taken: the readouts
    // that follow the typing show nothing until it is
    for (const BuiltControl& c : controls)
        if (c.declared.style & kLiveResult) SetControlText(c.widget, QString());
    return false;
}

void CPropertyPage::MarkInvalid(QWidget* control, const QString& message) {
    if (!control->property("invalidMark").toBool()) {
        control->setProperty("normalToolTip", control->toolTip());
        control->setProperty("normalStyleSheet", control->styleSheet());
    }
    control->setProperty("invalidMark", true);
    control->setProperty("invalidText", message);
    control->setStyleSheet(QStringLiteral("border: 1px solid #c00000; background-color: #ffe8e8;"));
    control->setToolTip(message);
    control->setAccessibleDescription(message);
}

void CPropertyPage::ClearMark(QWidget* control) {
    if (!control->property("invalidMark").toBool()) return;
    control->setProperty("invalidMark", false);
    control->setProperty("invalidText", QString());
    control->setStyleSheet(control->property("normalStyleSheet").toString());
    const QString tip = control->property("normalToolTip").toString();
    control->setToolTip(tip);
    control->setAccessibleDescription(tip);
}

bool CPropertyPage::IsMarkedInvalid(int id) const { return Control(id)->property("invalidMark").toBool(); }

int CPropertyPage::IndexOf(int id) const {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].declared.id == id) return static_cast<int>(i);
    return -1;
}

QWidget* CPropertyPage::Control(int id) const {
    const int i = IndexOf(id);
    if (i < 0)
        throw std::logic_error("page " + std::to_string(dialog.id) + " has no control " + std::to_string(id) +
                               (created ? "" : " (the page is not created yet)"));
    return controls[i].widget;
}

template <typename T>
T* CPropertyPage::Typed(int id, const char* kind) const {
    QWidget* widget = Control(id);
    T* typed = qobject_cast<T*>(widget);
    if (!typed)
        throw std::logic_error("control " + std::to_string(id) + " of page " + std::to_string(dialog.id) +
                               " is not a " + kind + " (it is a " + widget->metaObject()->className() + ")");
    return typed;
}

QCheckBox* CPropertyPage::CheckBox(int id) const { return Typed<QCheckBox>(id, "check box"); }
QRadioButton* CPropertyPage::Radio(int id) const { return Typed<QRadioButton>(id, "radio button"); }
QLineEdit* CPropertyPage::Edit(int id) const { return Typed<QLineEdit>(id, "edit field"); }
QPlainTextEdit* CPropertyPage::MultiLineEdit(int id) const { return Typed<QPlainTextEdit>(id, "multi-line edit field"); }
QComboBox* CPropertyPage::Combo(int id) const { return Typed<QComboBox>(id, "drop-down list"); }
QListWidget* CPropertyPage::List(int id) const { return Typed<QListWidget>(id, "list box"); }
QPushButton* CPropertyPage::Button(int id) const { return Typed<QPushButton>(id, "push button"); }
QLabel* CPropertyPage::Label(int id) const { return Typed<QLabel>(id, "label"); }
QGroupBox* CPropertyPage::Group(int id) const { return Typed<QGroupBox>(id, "group box"); }
CGridCtrl* CPropertyPage::Grid(int id) const { return Typed<CGridCtrl>(id, "grid"); }

QWidget* CPropertyPage::FirstControl() const { return controls.empty() ? nullptr : controls.front().widget; }

QString CPropertyPage::FieldName(int id) const {
    const int i = IndexOf(id);
    return i < 0 ? QString() : FieldLabel(controls, static_cast<std::size_t>(i));
}

void CPropertyPage::SetCheck(int id, bool checked) {
    auto* button = Typed<QAbstractButton>(id, "check box or radio button");
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !checked) group->setExclusive(false);
    {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
    if (exclusive && !checked) group->setExclusive(true);
}

bool CPropertyPage::IsChecked(int id) const {
    return Typed<QAbstractButton>(id, "check box or radio button")->isChecked();
}

void CPropertyPage::CheckRadioButton(int firstId, int lastId, int checkId) {
    const int first = IndexOf(firstId), last = IndexOf(lastId);
    if (first < 0 || last < first) return;
    for (int i = first; i <= last; ++i) {
        if (controls[i].declared.kind != ControlKind::RadioButton) continue;
        if (controls[i].declared.id != checkId) SetCheck(controls[i].declared.id, false);
    }
    if (checkId) SetCheck(checkId, true);
}

int CPropertyPage::GetCheckedRadioButton(int firstId, int lastId) const {
    const int first = IndexOf(firstId), last = IndexOf(lastId);
    if (first < 0 || last < first) return 0;
    for (int i = first; i <= last; ++i)
        if (controls[i].declared.kind == ControlKind::RadioButton && IsChecked(controls[i].declared.id))
            return controls[i].declared.id;
    return 0;
}

std::vector<QRadioButton*> CPropertyPage::RadioGroup(int firstId) const {
    std::vector<QRadioButton*> group;
    QRadioButton* first = Radio(firstId);
    if (!first || !first->group()) return group;
    for (QAbstractButton* b : first->group()->buttons())
        if (auto* r = qobject_cast<QRadioButton*>(b)) group.push_back(r);
    return group;
}

namespace {

// Runs a field's own action on Enter and keeps the key from the dialog.
// Runs an action for either of two keys pressed in a control, which does
// not see them.
class KeyAction final : public QObject {
public:
    KeyAction(QObject* parent, int key, int otherKey, std::function<void()> action)
        : QObject(parent), key(key), otherKey(otherKey), action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int pressed = static_cast<QKeyEvent*>(event)->key();
            if (pressed == key || pressed == otherKey) {
                action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int key;
    int otherKey;
    std::function<void()> action;
};

}  // namespace

void CPropertyPage::SetEnterAction(int id, std::function<void()> action) {
    QWidget* field = Edit(id);
    field->installEventFilter(new KeyAction(field, Qt::Key_Return, Qt::Key_Enter, std::move(action)));
}

void CPropertyPage::SetDeleteAction(int id, std::function<void()> action) {
    QWidget* list = List(id);
    list->installEventFilter(new KeyAction(list, Qt::Key_Delete, Qt::Key_Backspace, std::move(action)));
}

void CPropertyPage::ShowDeviceNote(const QString& note) {
    if (note == deviceNote) return;
    if (note.isEmpty()) EnableFromWindow(FirstControl(), true);
    deviceNote = note;
    emit deviceNoteChanged();
}

}  // namespace trelvo
