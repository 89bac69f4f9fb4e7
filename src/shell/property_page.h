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
//           {3014, ControlKind::Label, "", 103, 9, 54, 9, kAlignRight},
//           {1003, ControlKind::Edit, "", 159, 7, 146, 12, kReadOnly | kAutoHScroll},
//           {1018, ControlKind::Grid, "", 7, 25, 318, 65},
//           {3018, ControlKind::GroupBox, "Oscillator", 223, 109, 98, 73},
//           {1008, ControlKind::RadioButton, "LP", 229, 122, 86, 10, kGroupStart},
//           {1014, ControlKind::DropDownList, "", 124, 198, 91, 73},
//           {213, ControlKind::DropDownList, "", 18, 28, 55, 49, 0, {"18", "36"}},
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
// returns null. Control texts come from the string table by the caption rule
// when the page is created; every control shows its tooltip through the
// page's own CToolTip. EnableFromWindow(FirstControl(), on) switches all the
// controls of a page at once.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "shell/dialog_builder.h"
#include "shell/dialog_template.h"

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

// Moves values between a page's members and its controls. Saving reads and
// validates; the first failure shows the standard message naming the field
// and its range, puts the focus on that field, and stops the exchange (the
// member keeps its last valid value). Loading writes the controls without
// raising their change signals.
class DataExchange {
public:
    DataExchange(CPropertyPage& page, bool saveAndValidate) : page(page), saving(saveAndValidate) {}
    bool Saving() const { return saving; }
    bool Failed() const { return failed; }

    void Unsigned(int id, unsigned& value, unsigned min, unsigned max);
    void Float(int id, float& value, double min, double max);
    void Double(int id, double& value, double min, double max);
    // Selection index of a list or combo, -1 for none; an index outside the
    // list leaves it without a selection.
    void ComboIndex(int id, int& index);
    void ListIndex(int id, int& index);
    // Check box state: 1 checked, 0 not.
    void Check(int id, int& state);
    // Index in the radio group starting at `firstId`, -1 when none is checked.
    void Radio(int firstId, int& index);
    void Text(int id, std::string& text);
    void Text(int id, QString& text);

private:
    bool Fail(int id, const QString& message);
    CPropertyPage& page;
    bool saving;
    bool failed = false;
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

    // --- Protocol, driven by the sheet ------------------------------------
    bool IsCreated() const { return created; }
    int ActivationCount() const { return activations; }
    // Builds the controls and calls OnCreate, the first time only.
    void Create();
    // Create() if needed, then OnActivate with the new activation count.
    void Activate();
    bool RequestLeave() { return OnLeave(); }
    bool RequestOk() { return OnOk(); }

    // saveAndValidate: controls to members with validation; else members to
    // controls. False when validation failed.
    bool UpdateData(bool saveAndValidate = true);

    // --- Controls by number -----------------------------------------------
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

protected:
    virtual void OnCreate() {}
    virtual void OnActivate(int activation) { (void)activation; }
    virtual bool OnLeave() { return true; }
    virtual bool OnOk() { return true; }
    virtual void DoDataExchange(DataExchange& dx) { (void)dx; }
    // Ends the sheet's dialog (Cancel unless told otherwise).
    void EndDialog(int result = kCancel) { emit endDialogRequested(result); }
    void hideEvent(QHideEvent* event) override;

private:
    int IndexOf(int id) const;
    DialogSpec dialog;
    std::vector<BuiltControl> controls;
    CToolTip* tip = nullptr;
    bool created = false;
    int activations = 0;
};

}  // namespace trelvo
