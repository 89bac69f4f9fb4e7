/*
 * Moves values between the controls of a dialog page and program variables, and builds those
 * controls and finds them by numeric id. A page starts without controls; Create, also reached
 * through Activate, builds them once, and until then lookups by id find nothing. UpdateData makes
 * a DataExchange and hands it to the page's DoDataExchange, whose calls move one field each, in
 * the direction the exchange was made with. The first field that fails its check shows a message,
 * gets the focus and sets a flag that turns the remaining calls into no-ops.
 */
#include "shell/property_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "generator/prompt.h"
#include "shell/grid_ctrl.h"
#include "shell/tool_tip.h"

namespace trelvo {

// Sets the enabled state of the given widget and of the siblings after it; those before it are
// left alone. With controls A, B and C, passing B changes B and C. A widget without a parent has
// no siblings, so only it changes.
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
    // Reached for parents that are not pages, and for a child of a page that is not among its
    // built controls. Children that are windows of their own keep their state.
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

// Accepts surrounding white space and one leading plus sign, which from_chars itself would reject.
// The whole text must be used up, so "12x" fails. Parsing in 64 bits lets 4294967296 be read and
// then refused as too large for a 32-bit unsigned. On failure value is untouched.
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

// from_chars ignores the locale, so the decimal separator is a point: "1,5" stops at the comma and
// fails. It also accepts "inf" and "nan", which is why the result must be finite.
bool ParseNumber(const QString& text, double& value) {
    std::string s = Trimmed(text);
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
    // The three arguments go in with one arg call, so a percent sign inside one of them is not
    // taken for another placeholder.
    QString text = QStringLiteral("Please enter %1 from %2 to %3").arg(QLatin1String(what), min, max);
    if (!field.isEmpty()) text += QStringLiteral(" for \"%1\"").arg(field);
    return text + QLatin1Char('.');
}

}  // namespace

// --- DataExchange --------------------------------------------------------------

bool DataExchange::Fail(int id, const QString& message) {
    // Set first, so that the remaining fields of this exchange return at once and the user gets
    // one message, not one for each bad field.
    failed = true;
    CurrentPrompt().Message(PromptIcon::Error, message.toStdString());
    if (QWidget* control = page.Control(id)) {
        // The focus moves after the message call, and selecting the text lets the next keystroke
        // replace the bad entry.
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    return false;
}

void DataExchange::Unsigned(int id, unsigned& value, unsigned min, unsigned max) {
    if (failed) return;
    QWidget* control = page.Control(id);
    if (!control) return;
    if (!saving) {
        // Filling a control must not look like an edit by the user, so its signals are blocked
        // until this scope ends.
        const QSignalBlocker quiet(control);
        SetControlText(control, QString::number(value));
        return;
    }
    unsigned parsed = 0;
    // The variable is written only after both the parse and the range check pass; a rejected entry
    // leaves the old value in place.
    if (!ParseUnsigned(ControlText(control), parsed) || parsed < min || parsed > max) {
        Fail(id, RangeMessage("a whole number", QString::number(min), QString::number(max), page.FieldName(id)));
        return;
    }
    value = parsed;
}

void DataExchange::Float(int id, float& value, double min, double max) {
    if (failed) return;
    QWidget* control = page.Control(id);
    if (!control) return;
    if (!saving) {
        const QSignalBlocker quiet(control);
        // Six significant digits hide the rounding of a float: 0.1f shows as 0.1, not as
        // 0.100000001490116.
        SetControlText(control, Format("%.6g", value));
        return;
    }
    double parsed = 0;
    // The size check must come before the casts, because converting a double beyond the float
    // range is undefined. The limits are then tested on the rounded float, which is the value that
    // gets stored.
    if (!ParseNumber(ControlText(control), parsed) || std::fabs(parsed) > 3.4028234663852886e38 ||
        static_cast<float>(parsed) < min || static_cast<float>(parsed) > max) {
        Fail(id, RangeMessage("a number", Format("%.15g", min), Format("%.15g", max), page.FieldName(id)));
        return;
    }
    value = static_cast<float>(parsed);
}

void DataExchange::Double(int id, double& value, double min, double max) {
    if (failed) return;
    QWidget* control = page.Control(id);
    if (!control) return;
    if (!saving) {
        const QSignalBlocker quiet(control);
        // Fifteen digits are as many as a double reliably holds, so 0.1 shows as 0.1, where
        // seventeen would give 0.10000000000000001.
        SetControlText(control, Format("%.15g", value));
        return;
    }
    double parsed = 0;
    if (!ParseNumber(ControlText(control), parsed) || parsed < min || parsed > max) {
        Fail(id, RangeMessage("a number", Format("%.15g", min), Format("%.15g", max), page.FieldName(id)));
        return;
    }
    value = parsed;
}

void DataExchange::ComboIndex(int id, int& index) {
    if (failed) return;
    QComboBox* combo = page.Combo(id);
    if (!combo) return;
    if (saving) {
        index = combo->currentIndex();
        return;
    }
    const QSignalBlocker quiet(combo);
    // An index outside the list clears the selection instead of picking a wrong entry. Saving with
    // nothing selected gives -1, so that state survives a round trip.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DataExchange::ListIndex(int id, int& index) {
    if (failed) return;
    QListWidget* list = page.List(id);
    if (!list) return;
    if (saving) {
        index = list->currentRow();
        return;
    }
    const QSignalBlocker quiet(list);
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

void DataExchange::Check(int id, int& state) {
    if (failed) return;
    // Unlike the text fields, a missing control does not leave the variable alone when saving:
    // IsChecked returns false for it and the state becomes 0.
    if (saving) state = page.IsChecked(id) ? 1 : 0;
    else page.SetCheck(id, state != 0);
}

// The variable holds the button's position in its group, not its id. With ids 1001, 1002 and 1003,
// index 1 checks 1002. An index out of range gives checkId 0, which clears them all; saving gives
// -1 when no button is checked.
void DataExchange::Radio(int firstId, int& index) {
    if (failed) return;
    const std::vector<QRadioButton*> group = page.RadioGroup(firstId);
    if (saving) {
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

void DataExchange::Text(int id, QString& text) {
    if (failed) return;
    QWidget* control = page.Control(id);
    if (!control) return;
    if (saving) {
        text = ControlText(control);
        return;
    }
    const QSignalBlocker quiet(control);
    SetControlText(control, text);
}

void DataExchange::Text(int id, std::string& text) {
    QString q = QString::fromStdString(text);
    // The other overload does the transfer. The result is copied back only when saving without an
    // earlier failure, so text otherwise keeps its exact bytes.
    Text(id, q);
    if (saving && !failed) text = q.toStdString();
}

// --- CPropertyPage -------------------------------------------------------------

CPropertyPage::CPropertyPage(DialogSpec declared, QWidget* parent) : QWidget(parent), dialog(std::move(declared)) {
    // The font must be set before DialogSize is called, since the dialog's units are converted to
    // pixels with the page's font.
    setFont(DialogFont(dialog));
    setObjectName(QStringLiteral("page_%1").arg(dialog.id));
    tip = new CToolTip(this);
    const QSize size = DialogSize();
    setMinimumSize(size);
    resize(size);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::hideEvent(QHideEvent* event) {
    tip->hide();  // a tooltip never outlives its page on screen
    QWidget::hideEvent(event);
}

QSize CPropertyPage::DialogSize() const { return DialogUnits(font()).Size(dialog.width, dialog.height); }

// The flag is set before building, so a nested call returns at once and cannot build the controls
// twice. The control list is filled before OnCreate, which can therefore look controls up by id.
void CPropertyPage::Create() {
    if (created) return;
    created = true;
    controls = BuildDialog(this, dialog, tip);
    OnCreate();
}

void CPropertyPage::Activate() {
    Create();
    OnActivate(++activations);
}

// True reads the controls into the variables, false fills the controls from them. A false result
// does not undo anything: fields saved before the failing one keep their new values.
bool CPropertyPage::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

// Returns the position in the control list, or -1. If an id occurs twice, the first one is found,
// so a later duplicate cannot be reached by id.
int CPropertyPage::IndexOf(int id) const {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].declared.id == id) return static_cast<int>(i);
    return -1;
}

QWidget* CPropertyPage::Control(int id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : controls[i].widget;
}

// These typed lookups return null both for an unknown id and for a control of another kind, so
// callers must check the result.
QCheckBox* CPropertyPage::CheckBox(int id) const { return qobject_cast<QCheckBox*>(Control(id)); }
QRadioButton* CPropertyPage::Radio(int id) const { return qobject_cast<QRadioButton*>(Control(id)); }
QLineEdit* CPropertyPage::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QPlainTextEdit* CPropertyPage::MultiLineEdit(int id) const { return qobject_cast<QPlainTextEdit*>(Control(id)); }
QComboBox* CPropertyPage::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QListWidget* CPropertyPage::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }
QPushButton* CPropertyPage::Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }
QLabel* CPropertyPage::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }
QGroupBox* CPropertyPage::Group(int id) const { return qobject_cast<QGroupBox*>(Control(id)); }
CGridCtrl* CPropertyPage::Grid(int id) const { return qobject_cast<CGridCtrl*>(Control(id)); }

QWidget* CPropertyPage::FirstControl() const { return controls.empty() ? nullptr : controls.front().widget; }

// An unknown id gives an empty name, and RangeMessage then leaves out the part that names the
// field.
QString CPropertyPage::FieldName(int id) const {
    const int i = IndexOf(id);
    return i < 0 ? QString() : FieldLabel(controls, static_cast<std::size_t>(i));
}

void CPropertyPage::SetCheck(int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button) return;
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // Qt refuses to uncheck the checked button of an exclusive group, so the rule is lifted for
    // the change and restored below. Checking needs no such step.
    if (exclusive && !checked) group->setExclusive(false);
    {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
    if (exclusive && !checked) group->setExclusive(true);
}

bool CPropertyPage::IsChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

// The range runs by position in the control list, not by id value, and includes both ends. An
// unknown end or a reversed range does nothing. Controls of other kinds in between are skipped.
void CPropertyPage::CheckRadioButton(int firstId, int lastId, int checkId) {
    const int first = IndexOf(firstId), last = IndexOf(lastId);
    if (first < 0 || last < first) return;
    for (int i = first; i <= last; ++i) {
        if (controls[i].declared.kind != ControlKind::RadioButton) continue;
        // The button to be checked is passed over, so one that is already on is not switched off
        // and on again.
        if (controls[i].declared.id != checkId) SetCheck(controls[i].declared.id, false);
    }
    if (checkId) SetCheck(checkId, true);
}

// Gives the id of the first checked radio button in the range, by list position, or 0 when none is
// checked or the range is not valid.
int CPropertyPage::GetCheckedRadioButton(int firstId, int lastId) const {
    const int first = IndexOf(firstId), last = IndexOf(lastId);
    if (first < 0 || last < first) return 0;
    for (int i = first; i <= last; ++i)
        if (controls[i].declared.kind == ControlKind::RadioButton && IsChecked(controls[i].declared.id))
            return controls[i].declared.id;
    return 0;
}

// Returns the radio buttons of the whole group the given button belongs to, even if that button is
// not its first. The order of this list defines the index that DataExchange::Radio loads and
// saves. Without such a button or group the list is empty.
std::vector<QRadioButton*> CPropertyPage::RadioGroup(int firstId) const {
    std::vector<QRadioButton*> group;
    QRadioButton* first = Radio(firstId);
    if (!first || !first->group()) return group;
    for (QAbstractButton* b : first->group()->buttons())
        if (auto* r = qobject_cast<QRadioButton*>(b)) group.push_back(r);
    return group;
}

}  // namespace trelvo
