// The page base of the wizard: a page declares its dialog as data, the shell
// builds the controls, and the page overrides the protocol handlers.
//
//   // general_page.h
//   class CWizDlg1 : public CPropertyPage {
//       Q_OBJECT
//   public:
//       CWizDlg1();
//   protected:
//       void OnCreate() override;                 // once, before first shown
//       void OnActivate(int activation) override; // each time shown: 1, 2, ...
//       bool OnLeave() override;                  // false keeps the page
//       bool OnOk() override;                     // false keeps the sheet open
//       void DoDataExchange(DataExchange& dx) override;
//   private:
//       float oscMHz = 4.0f;
//       int flashWriteIndex = -1;
//   };
//
//   // general_page.cpp
//   static const StringTableEntries texts{
//       {3014, "Project Name:"},
//       {1003, "\nGive a name to your project. ..."},  // no caption, tooltip only
//   };
//   static DialogSpec Dialog129() {
//       return {129, "Micro::General Settings", 332, 225, {
//           {3014, ControlKind::Label, "", "", 103, 9, 54, 9, kAlignRight},
//           {1003, ControlKind::Edit, "", "", 159, 7, 146, 12, kReadOnly | kAutoHScroll},
//           {1018, ControlKind::Grid, "", "", 7, 25, 318, 65},
//           {3018, ControlKind::GroupBox, "Oscillator", "", 223, 109, 98, 73},
//           {1008, ControlKind::RadioButton, "LP", "", 229, 122, 86, 10, kGroupStart},
//           {1014, ControlKind::DropDownList, "", "", 124, 198, 91, 73},
//           {213, ControlKind::DropDownList, "", "", 18, 28, 55, 49, 0, {"18", "36"}},
//           ...                                     // dialog order = tab order
//       }};
//   }
//   CWizDlg1::CWizDlg1() : CPropertyPage(Dialog129()) {}
//   void CWizDlg1::OnCreate() {
//       connect(Button(3000), &QPushButton::clicked, this, [this] { ChooseProjectFile(); });
//       connect(Edit(1005), &QLineEdit::textEdited, this, [this] { FrequencyChanged(); });
//       connect(Grid(1018), &CGridCtrl::focusCellChanged, this, &CWizDlg1::DeviceChosen);
//   }
//   void CWizDlg1::DoDataExchange(DataExchange& dx) {
//       dx.Float(1005, oscMHz, 0, 100000000);      // validated when saving
//       dx.ComboIndex(1014, flashWriteIndex);
//   }
//   void CWizDlg1::OnActivate(int activation) {
//       if (activation >= 2) UpdateData(false);    // members -> controls, no change events
//   }
//   bool CWizDlg1::OnLeave() { return UpdateData(true); }  // controls -> members
//
// Controls are reached by number with typed accessors (CheckBox(1155),
// Combo(1014), ...); a wrong number or kind is a programming error and
// throws std::logic_error. Control texts come from the string table by the caption rule
// when the page is created; every control shows its tooltip through the
// page's own CToolTip. EnableFromWindow(FirstControl(), on) switches all the
// controls of a page at once.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/shell/dialog_builder.h"
#include "ui/shell/dialog_template.h"
#include "ui/shell/wizard_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace trelvo {

class CGridCtrl;
class CToolTip;
class CPropertyPage;

// Enables or disables `window` and every later sibling, in the parent's
// child order (for a page, the dialog order).
void EnableFromWindow(QWidget* window, bool enable);

// Moves values between a page's data and its controls; a page's
// DoDataExchange is the one list of its bindings, for both directions.
//
// Loading (members to controls) writes the controls without raising their
// change signals. Saving reads every bound control in two passes: the first
// only checks, the second stores, so a save either stores every value or
// none. How a failed check is shown depends on the mode:
//   - Prompt (leaving a page, OK): the standard message naming the field and
//     its range for the first failing field, which gets the focus;
//   - Live (a change handler while the user types): no message; each failing
//     field is marked (red frame, the standard wording as its tooltip) until
//     its text is valid again.
class DataExchange {
public:
    enum class Mode { Load, Prompt, Live };
    DataExchange(CPropertyPage& page, Mode mode) : page(page), mode(mode) {}
    DataExchange(CPropertyPage& page, bool saveAndValidate)
        : DataExchange(page, saveAndValidate ? Mode::Prompt : Mode::Load) {}
    bool Saving() const { return mode != Mode::Load; }
    bool Failed() const { return failed; }

    // Numbers typed into fields, checked against their range.
    void Unsigned(int id, unsigned& value, unsigned min, unsigned max);
    void Int(int id, int& value, int min, int max);
    void Float(int id, float& value, double min, double max);
    void Double(int id, double& value, double min, double max);
    // Selection index of a list or combo, -1 for none; an index outside the
    // list leaves it without a selection.
    void ComboIndex(int id, int& index);
    void ListIndex(int id, int& index);
    // A combo's selection as a bit field of a register: index = the field's
    // value. Saving with no selection keeps the register.
    void ComboBits(int id, std::uint8_t& reg, int shift, int width);
    // Check box state: 1 checked, 0 not.
    void Check(int id, int& state);
    void Check(int id, bool& state);
    // A flag of the settings record: checked = non-zero; saving stores 1 or 0.
    void CheckFlag(int id, std::int32_t& flag);
    // One bit of a register: checked = the bit is 1 (0 when inverted).
    void CheckBit(int id, std::uint8_t& reg, int bit, bool inverted = false);
    void CheckBit(int id, std::uint16_t& reg, int bit, bool inverted = false);
    // Index in the radio group starting at `firstId`, -1 when none is checked.
    void Radio(int firstId, int& index);
    // A radio group as a bit field of a register: the checked button's index
    // is the field's value. Saving with none checked keeps the register.
    void RadioBits(int firstId, std::uint8_t& reg, int shift, int width);
    void Text(int id, std::string& text);
    void Text(int id, QString& text);
    // The text of a combo with an edit field, which must be one of the
    // combo's entries exactly.
    void ComboEntry(int id, std::string& text);
    // A number read from a field the way C's atoi reads it (blanks, an
    // optional sign, the digits up to the first other character; 0 without
    // any): every text is accepted. Loading writes "%u", or "%d" with
    // `showSigned`.
    void Atoi(int id, std::uint32_t& value, bool showSigned = false);

private:
    friend class CPropertyPage;
    // The pass that checks without storing, and the pass that stores.
    bool Checking() const { return Saving() && checking; }
    bool Storing() const { return Saving() && !checking; }
    // Parses a field's number; false (and the field marked or reported) when
    // it fails its check.
    bool Accept(int id, bool valid, const QString& message);
    CPropertyPage& page;
    Mode mode;
    bool checking = false;
    bool failed = false;
    bool reported = false;
};

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(DialogSpec dialog, QWidget* parent = nullptr);
    ~CPropertyPage() override;

    int DialogId() const { return dialog.id; }
    // "Group::Page"
    QString Caption() const { return dialog.caption; }
    const DialogSpec& Dialog() const { return dialog; }
    // The page's size in pixels, from its dialog units.
    QSize DialogSize() const;

    // --- The run ------------------------------------------------------------
    // The sheet (or a test) hands the page its run before the page is
    // created; the page keeps a reference. A page without one is a
    // programming error: Run() throws std::logic_error.
    void SetRun(WizardRun& run) { wizardRun = &run; }
    WizardRun& Run() const;
    // The run's settings record.
    WizardSettings& Settings() const { return Run().settings; }

    // --- Protocol, driven by the sheet ------------------------------------
    bool IsCreated() const { return created; }
    int ActivationCount() const { return activations; }
    // Builds the controls and calls OnCreate, the first time only.
    void Create();
    // Create() if needed, then OnActivate with the new activation count.
    void Activate();
    bool RequestLeave() { return OnLeave(); }
    // Before the settings are saved to a file: the page stores what it
    // keeps until it is left, and stays shown.
    bool RequestStore() { return OnStore(); }
    bool RequestOk() { return OnOk(); }

    // saveAndValidate: controls to members with validation and the standard
    // message; else members to controls. False when validation failed (and
    // then nothing was stored).
    bool UpdateData(bool saveAndValidate = true);
    // Controls to members for a change handler while the user types: no
    // message box; fields that are not accepted are marked instead. False
    // (and nothing stored, and every kLiveResult readout emptied) while any
    // field is not accepted.
    bool ReadFieldsLive();
    // Whether a field carries the not-accepted mark, and its text.
    bool IsMarkedInvalid(int id) const;

    // --- Controls by number -----------------------------------------------
    // A number the page does not have, or a control of another kind than
    // asked, is a programming error: the accessors throw std::logic_error
    // naming the page, the number and the kind.
    bool HasControl(int id) const { return IndexOf(id) >= 0; }
    QWidget* Control(int id) const;
    QCheckBox* CheckBox(int id) const;
    QRadioButton* Radio(int id) const;
    QLineEdit* Edit(int id) const;
    QPlainTextEdit* MultiLineEdit(int id) const;
    QComboBox* Combo(int id) const;
    QListWidget* List(int id) const;
    QPushButton* Button(int id) const;
    QLabel* Label(int id) const;
    QGroupBox* Group(int id) const;
    CGridCtrl* Grid(int id) const;
    // The first control in dialog order; null before creation.
    QWidget* FirstControl() const;
    const std::vector<BuiltControl>& Controls() const { return controls; }
    // The label naming a field (dialog_builder.h, FieldLabel).
    QString FieldName(int id) const;
    CToolTip* ToolTip() const { return tip; }

    // A page whose module the chosen device lacks says so at the start of
    // its activation: the note stands beside the page's caption in the
    // sheet, and every control is disabled once the activation is done. An
    // empty note takes it away and enables the controls again, before the
    // page's own rules run.
    void ShowDeviceNote(const QString& note);
    QString DeviceNote() const { return deviceNote; }

    // Check box and radio helpers that raise no change signals.
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    // Checks `checkId` and clears the other radio buttons from firstId to
    // lastId (dialog order); checkId 0 clears them all.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The checked radio button from firstId to lastId, 0 when none.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // The radio buttons of the group that starts at firstId, in order.
    std::vector<QRadioButton*> RadioGroup(int firstId) const;

    // Sheet results a page may end the dialog with.
    enum Result { kCancel = 0, kOk = 1 };

signals:
    // The page asks its sheet to end the dialog with `result`.
    void endDialogRequested(int result);
    // The page asks its sheet to show the page captioned `caption`.
    void pageRequested(const QString& caption);
    // The note of ShowDeviceNote changed.
    void deviceNoteChanged();

protected:
    virtual void OnCreate() {}
    virtual void OnActivate(int activation) { (void)activation; }
    virtual bool OnLeave() { return true; }
    virtual bool OnStore() { return OnLeave(); }
    virtual bool OnOk() { return true; }
    virtual void DoDataExchange(DataExchange& dx) { (void)dx; }
    // Ends the sheet's dialog (Cancel unless told otherwise).
    void EndDialog(int result = kCancel) { emit endDialogRequested(result); }
    // Shows the page of the sheet captioned "Group::Page", by the normal
    // page change; nothing when the sheet has no such page.
    void OpenPage(const QString& caption) { emit pageRequested(caption); }
    // When this page's OK handler refuses, the sheet stays on the page it
    // shows (the user backed out of a question OK asked) instead of
    // showing this one.
    void StayOnShownPage() { emit pageRequested(QString()); }
    void hideEvent(QHideEvent* event) override;
    // A page larger than its dialog gives the extra room to its growing
    // control (kGrowsWithPage) and moves the controls below it down; the
    // others keep their place from the top left.
    void resizeEvent(QResizeEvent* event) override;
    // Takes the not-accepted mark off a field whose text the page has put
    // there itself and does not read back.
    void ClearMark(QWidget* control);
    // Enter in the field `id` runs `action` and the page stays: the key does
    // not reach the sheet's default button (OK). Elsewhere Enter presses OK.
    void SetEnterAction(int id, std::function<void()> action);
    // Delete (or Backspace) in the list `id` runs `action`, as the list's
    // Remove button does.
    void SetDeleteAction(int id, std::function<void()> action);

private:
    friend class DataExchange;
    bool Exchange(DataExchange::Mode mode);
    int IndexOf(int id) const;
    template <typename T>
    T* Typed(int id, const char* kind) const;
    void MarkInvalid(QWidget* control, const QString& message);
    void LayOutForSize();
    DialogSpec dialog;
    WizardRun* wizardRun = nullptr;
    std::vector<BuiltControl> controls;
    CToolTip* tip = nullptr;
    bool created = false;
    int activations = 0;
    QString deviceNote;
};

}  // namespace trelvo
