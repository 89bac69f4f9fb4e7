#include "ui/pages/general_page.h"

#include <QAbstractButton>

#include "core/modules/module_list.h"
#include "core/modules/settings_warnings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <utility>

#include "core/modules/device_change.h"
#include "core/device/device_choice.h"
#include "core/device/device_facts.h"
#include "core/modules/settings_check.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "ui/shell/finish_flow.h"
#include "ui/shell/fitted_text.h"
#include "ui/shell/grid_ctrl.h"
#include "core/base/texts.h"

namespace trelvo {

namespace {



// The oscillator frequency is kept in Hz in 32 bits: a larger value would
// be stored wrapped around, so the field does not take it.
constexpr double kMaxOscMHz = 4294.967295;


DialogSpec Dialog129() {
    using K = ControlKind;
    using enum CWizDlg1::ControlId;
    return {129,
            page_caption::kGeneral,
            332,
            225,
            {
                {kProjectLabel, K::Label, "Project Name:", "", 103, 9, 54, 9, kAlignRight},
                {kProjectPath, K::Edit, "",
                 "Give a name to your project. Please avoid spaces and no more than 8 characters as this will be the name of the main C file.", 159, 7, 146, 12, kReadOnly | kAutoHScroll},
                {kDeviceGrid, K::Grid, "", "", 7, 25, 318, 65, kGrowsWithPage},
                {kSelectionLabel, K::Label, "Selection:",
                 "Select the PIC from the list below that best fit your application's requirements.", 7, 12, 89, 9},
                {kPowerUpTimer, K::CheckBox, "Power Up Timer:",
                 "Provides a fix delay of 72 ms on power-up. It keeps the PIC in reset while the power supply stabilizes.", 124, 109, 91, 10},
                {kFrequencyLabel, K::Label, "Oscillator Frequency:", "", 7, 95, 68, 8},
                {kFrequency, K::Edit, "",
                 "Time sensitive peripherals settings are based from this value.", 7, 105, 47, 12, kAlignRight | kAutoHScroll},
                {kMhzLabel, K::Label, "MHz", "", 58, 107, 15, 8},
                {kFusesGroup, K::GroupBox, "Fuses", "", 118, 98, 207, 120},
                {kBrownOut, K::CheckBox, "Brown Out Reset:",
                 "PIC gets into a reset state if Vdd drops below ~4V (Vbor).", 124, 122, 91, 10},
                {kWatchdog, K::CheckBox, "Watchdog Timer:",
                 "Enables the free running on-chip RC oscillator. A WDT time-out will generate a device reset. If enabled, don't forget to use the CLRWDT instruction in your code.", 124, 135, 91, 10},
                {kOscillatorGroup, K::GroupBox, "Oscillator", "", 223, 109, 98, 73},
                {kOscLp, K::RadioButton, "LP : Low Power",
                 "Select for Low Power crystals for frequencies between 32 KHz and 200 KHz.", 229, 122, 86, 10, kGroupStart},
                {kOscXt, K::RadioButton, "XT: 4MHz or less",
                 "Select for regular crystals between frequency range of 200 KHz to 4 MHz.", 229, 136, 86, 10},
                {kOscHs, K::RadioButton, "HS : > 4MHz",
                 "Select for High Speed crystals for frequencies greater than 4 MHz.", 229, 150, 86, 10},
                {kOscRc, K::RadioButton, "RC : Resistor/Capacitor",
                 "Select to enable the Resistor/Capacitor oscillator for timing insensitive applications. A external resistor and capacitor are required. Recommended values are: 3KOhms < R < 100KOhms, C > 20pF.", 229, 164, 89, 10},
                {kLowVoltageProgramming, K::CheckBox, "Low Voltage Programming:",
                 "Enables low voltage in-circuit programming. It will disable RB3 as a general I/O pin.", 124, 148, 96, 10},
                {kDataCodeProtect, K::CheckBox, "Data Code Protect:",
                 "Enable to protect the data EEPROM memory.", 124, 161, 91, 10},
                {kFlashWriteLabel, K::Label, "Flash Memory Write:", "", 124, 188, 91, 10},
                {kFlashWrite, K::DropDownList, "", "", 124, 198, 91, 73},
                {kDebugger, K::CheckBox, "Debug (ICD):",
                 "Enable to allow simple debugging functions when used with MPLAB. Some PIC resources will not be available for general use.", 124, 174, 91, 10},
                {kCodeProtectLabel, K::Label, "Code Protection:", "", 225, 188, 67, 8},
                {kCodeProtect, K::DropDownList, "", "", 225, 198, 91, 73},
                {kEepromFunctions, K::CheckBox, "Include EEPROM Functions",
                 "Includes support functions to write/read from internal EEPROM.", 7, 135, 104, 10},
                {kSleepFunctions, K::CheckBox, "Include Sleep Functions",
                 "Includes support functions to handle power savings (sleep mode).", 7, 150, 93, 10},
                {kComments, K::CheckBox, "Include Comments in Source",
                 "Includes comments for functions and variables.", 7, 165, 104, 10},
                {kChooseProject, K::PushButton, "...", "", 307, 7, 18, 12},
                {kDelayFunctions, K::CheckBox, "Use Delays Functions",
                 "Includes the C Sleep function", 7, 179, 104, 10},
                {kDeviceNote, K::Label, "", "", 7, 192, 108, 26},
            }};
}

// The catalogue reader writes straight into the page's grid. Cell texts are
// single-byte text, kept byte for byte. The first row named `wanted` (the
// device of opened settings) is noted on the way.
class GridCatalogue : public CatalogueGrid {
public:
    GridCatalogue(CGridCtrl& grid, const std::string& wanted) : grid(grid), wanted(wanted) {}
    int AppendRow() override { return grid.InsertRow(); }
    void SetCellText(int row, int column, const std::string& text) override {
        grid.SetItemLatin1(row, column, text);
        if (column == kColProduct && wantedRow == 0 && text == wanted) wantedRow = row;
    }
    void SizeToContents() override { grid.AutoSize(); }
    int wantedRow = 0;  // 0: none

private:
    CGridCtrl& grid;
    const std::string& wanted;
};

}  // namespace

CWizDlg1::CWizDlg1(QWidget* parent) : CPropertyPage(Dialog129(), parent) {}

void CWizDlg1::OnCreate() {
    // OK's dialog, built while the user is choosing
    QTimer::singleShot(kPrepareFinishFlowAfterMs, this, [this] { PrepareFinishFlow(this); });
    selectedRow = 0;
    SetUpGrid();
    // Settings opened from a file come with their device chosen.
    const bool opened = Settings().deviceSelected != 0;
    Settings().deviceSelected = 0;
    GridCatalogue catalogue(*Grid(kDeviceGrid), Settings().micro);
    std::vector<CatalogueProblem> problems;
    const bool read = LoadDeviceCatalogue(catalogue, Run().templateFolder, &problems) != 0;
    if (!read) {
        ShowError(texts::kCatalogueFailed, "Error");
        EndDialog(kCancel);
    }
    if (opened && catalogue.wantedRow > 0) ShowOpenedDevice(catalogue.wantedRow);
    if (read && Run().catalogueRead && !Run().catalogueRead(problems, !opened || catalogue.wantedRow > 0))
        EndDialog(kCancel);
    firstLeaveDone = false;
    UpdateData(false);
    // A project reopened from its own folder comes with that folder chosen:
    // OK updates it.
    if (!Run().projectPath.empty())
        Edit(kProjectPath)->setText(QString::fromLocal8Bit(Run().projectPath.data(),
                                                           static_cast<qsizetype>(Run().projectPath.size())));

    Label(kDeviceNote)->setWordWrap(true);
    for (const int id : {kEepromFunctions, kSleepFunctions, kComments, kDelayFunctions, kPowerUpTimer, kBrownOut,
                         kWatchdog, kLowVoltageProgramming, kDataCodeProtect, kDebugger, kOscLp, kOscXt, kOscHs,
                         kOscRc})
        connect(qobject_cast<QAbstractButton*>(Control(id)), &QAbstractButton::toggled, this, [this] { ShowNoteLine(); });
    connect(Combo(kCodeProtect), &QComboBox::currentIndexChanged, this, [this] { ShowNoteLine(); });
    ShowNoteLine();
    connect(Button(kChooseProject), &QPushButton::clicked, this, [this] { ChooseProjectFile(); });
    connect(Edit(kFrequency), &QLineEdit::textEdited, this, [this] { FrequencyChanged(); });
    connect(Grid(kDeviceGrid), &CGridCtrl::focusCellChanged, this, &CWizDlg1::DeviceChosen);
}

void CWizDlg1::SetUpGrid() {
    CGridCtrl* grid = Grid(kDeviceGrid);
    grid->SetColumnCount(kCatalogueColumns);
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetEditable(false);
    for (int column = 0; column < kCatalogueColumns; ++column)
        grid->SetItemText(0, column, QString::fromLatin1(kCatalogueHeaders[column]));
    // The columns are sized once, when the catalogue is in.
}

void CWizDlg1::DoDataExchange(DataExchange& dx) {
    dx.Float(kFrequency, oscMHz, 0, kMaxOscMHz);
    dx.Check(kEepromFunctions, fuses.eepromFunctions);
    dx.Check(kSleepFunctions, fuses.sleepFunctions);
    dx.Check(kComments, fuses.comments);
    dx.Check(kDelayFunctions, fuses.delayFunctions);
    dx.Radio(kOscLp, fuses.oscillator);
    dx.Check(kWatchdog, fuses.watchdog);
    dx.Check(kPowerUpTimer, fuses.powerUpTimer);
    dx.Check(kBrownOut, fuses.brownOut);
    dx.Check(kLowVoltageProgramming, fuses.lowVoltageProgramming);
    dx.Check(kDataCodeProtect, fuses.dataCodeProtect);
    dx.Check(kDebugger, fuses.debugger);
    dx.ComboIndex(kFlashWrite, fuses.flashWriteIndex);
    dx.ComboIndex(kCodeProtect, fuses.codeProtectIndex);
}

void CWizDlg1::OnActivate(int activation) {
    lastChoice.reset();  // other pages may have changed the record since
    ShowSettings(activation >= 2);
    ShowNoteLine();
}

// What the page shows each time it becomes active (page values from the
// second time on), and after every device choice: the options and fuses of
// the record. The delay box is not in it: it keeps what the user set.
void CWizDlg1::ShowSettings(bool writePageValues) {
    if (!Settings().deviceSelected) {
        if (writePageValues) UpdateData(false);
        return;
    }
    const bool delayFunctions = IsChecked(kDelayFunctions);
    ShowFuseControls(Settings(), fuses);
    fuses.eepromFunctions = Settings().useEepromFunctions != 0;
    fuses.sleepFunctions = Settings().useSleepFunctions != 0;
    fuses.comments = Settings().useComments != 0;
    fuses.delayFunctions = delayFunctions;
    UpdateData(false);
}

void CWizDlg1::ChooseProjectFile() {
    FileOpenRequest request;
    request.defaultExtension = "dsp";
    request.filter = "Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|";
    // The project chosen before, where it was chosen; or the name opened
    // settings hold, in the folder of their file; the start folder otherwise.
    request.initialFolder = !Run().projectPath.empty()
                                ? std::filesystem::path(Run().projectPath).parent_path().parent_path().string()
                            : Run().offeredFolder.empty() ? Run().startFolder
                                                          : Run().offeredFolder;
    const std::string& shownName = Settings().projectName.empty() ? Run().offeredName : Settings().projectName;
    request.initialName = shownName.empty() ? std::string() : shownName + ".dsp";
    request.allowNewFile = true;
    request.newFile = true;
    std::string path;
    std::string name;
    for (;;) {
        const std::optional<std::string> chosen = CurrentPrompt().OpenFile(request);
        if (!chosen) return;  // the name chosen before stays
        path = *chosen;
        name = std::filesystem::path(path).stem().string();
        if (IsUsableProjectName(name)) break;
        // The name becomes C file names, an include guard and symbols.
        ShowError(ProjectNameRefusal(name));
        request.initialFolder = std::filesystem::path(path).parent_path().string();
    }

    Settings().projectName = Truncated(name, kProjectNameMax);
    // The project goes into a folder of its own beside the chosen file, in
    // the root folder as anywhere else.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    path.insert(slash + 1, Settings().projectName + "/");
    Edit(kProjectPath)->setText(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    Run().projectPath = path;
}

DeviceRecord CWizDlg1::RowCells(int row) const {
    DeviceRecord cells;
    const CGridCtrl* grid = Grid(kDeviceGrid);
    for (int column = 0; column < kCatalogueColumns; ++column)
        cells[column] = grid->GetItemText(row, column).toLatin1().toStdString();
    return cells;
}

void CWizDlg1::DeviceChosen(int row, int column) {
    CGridCtrl* grid = Grid(kDeviceGrid);
    if (column != kColProduct || row < grid->GetFixedRowCount() || row >= grid->GetRowCount()) return;
    if (lastChoice && SettingsFileText(Settings()) == lastChoice->after) Settings() = lastChoice->before;
    WizardSettings before = Settings();
    SelectDevice(Settings(), RowCells(row));
    const std::vector<std::string> notes = ApplyDeviceChange(Settings());
    ShowChosenRow(row);
    Settings().deviceSelected = 1;
    ShowSettings(true);
    ShowDeviceNotes(notes);
    lastChoice = DeviceChoice{std::move(before), SettingsFileText(Settings())};
}

// The row in the colours of the chosen device, and the protection lists of
// the device in Settings().
void CWizDlg1::ShowChosenRow(int row) {
    CGridCtrl* grid = Grid(kDeviceGrid);
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
        grid->SetItemBkColour(selectedRow, c);
        grid->SetItemFgColour(selectedRow, c);
        grid->SetItemBkColour(row, c, SelectedRowBackground());
        grid->SetItemFgColour(row, c, SelectedRowText());
    }
    selectedRow = row;

    QComboBox* flashWrite = Combo(kFlashWrite);
    QComboBox* codeProtect = Combo(kCodeProtect);
    const ProtectionLists lists = FillProtectionLists(Settings());
    {
        const QSignalBlocker quietFlash(flashWrite);
        const QSignalBlocker quietProtect(codeProtect);
        flashWrite->clear();
        codeProtect->clear();
        for (const std::string& entry : lists.flashWrite) flashWrite->addItem(QString::fromStdString(entry));
        for (const std::string& entry : lists.codeProtect) codeProtect->addItem(QString::fromStdString(entry));
    }
    // A fuse the device does not have offers no choice, nor do the EEPROM
    // functions on a device without a data EEPROM (the check before
    // generation refuses them there).
    Control(kEepromFunctions)->setEnabled(FactsFor(Settings()).dataEeprom);
    const DeviceFuses has = FusesOf(Settings().micro);
    Control(kBrownOut)->setEnabled(has.brownOut);
    Control(kLowVoltageProgramming)->setEnabled(has.lowVoltageProgramming);
    Control(kDataCodeProtect)->setEnabled(has.dataProtection);
    Control(kDebugger)->setEnabled(has.debugger);
    Control(kFlashWriteLabel)->setEnabled(!lists.flashWrite.empty());
    flashWrite->setEnabled(!lists.flashWrite.empty());
    grid->Refresh();
}

// The device of settings opened from a file: the row of that product shows
// as chosen, without choosing it again (which would put the device's
// defaults over the opened values); the frequency field and the delay box
// show the record. A device the catalogue does not list stays to be chosen.
void CWizDlg1::ShowOpenedDevice(int row) {
    ShowChosenRow(row);
    Grid(kDeviceGrid)->SetFocusCell(row, kColProduct);  // in view, as if the user had clicked it
    Settings().deviceSelected = 1;
    oscMHz = OscMHzForFrequency(Settings().oscFrequency);
    fuses.delayFunctions = Settings().useDelay != 0;
}

// One line under the options: what the device choice turned off, or that
// the device is not in the device table. The whole text is also the tooltip,
// for when it does not fit.
void CWizDlg1::ShowDeviceNotes(const std::vector<std::string>& notes) {
    deviceNotes = notes;
    ShowNoteLine();
}

void CWizDlg1::ShowNoteLine() {
    QLabel* label = Label(kDeviceNote);
    std::string text;
    if (!Settings().deviceSelected) {
        text = "Choose a device first.";
    } else {
        for (const std::string& note : deviceNotes) text += (text.empty() ? "" : " ") + note;
        // The settings as the controls stand, before the page stores them.
        WizardSettings shown = Settings();
        FuseControls controls = fuses;
        controls.oscillator = GetCheckedRadioButton(kOscLp, kOscRc) ? GetCheckedRadioButton(kOscLp, kOscRc) - kOscLp : -1;
        controls.watchdog = IsChecked(kWatchdog);
        controls.powerUpTimer = IsChecked(kPowerUpTimer);
        controls.brownOut = IsChecked(kBrownOut);
        controls.lowVoltageProgramming = IsChecked(kLowVoltageProgramming);
        controls.dataCodeProtect = IsChecked(kDataCodeProtect);
        controls.debugger = IsChecked(kDebugger);
        controls.sleepFunctions = IsChecked(kSleepFunctions);
        controls.delayFunctions = false;  // no box about the delay count here
        controls.flashWriteIndex = Combo(kFlashWrite)->currentIndex();
        controls.codeProtectIndex = Combo(kCodeProtect)->currentIndex();
        bool ok = false;
        const float mhz = Edit(kFrequency)->text().toFloat(&ok);
        ApplyFusesAndClock(shown, controls, ok ? mhz : oscMHz);
        for (const SettingsNotice& notice : PageWarnings(SettingsWarnings(shown), page_caption::kGeneral))
            text += (text.empty() ? "" : " ") + notice.text;
    }
    // whole lines only, "…" where it goes on; the tooltip has all of it
    ShowFittedText(*label, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void CWizDlg1::FrequencyChanged() {
    if (!ReadFieldsLive()) return;  // the field shows that its text is not taken yet
    const int oscillator = OscillatorForFrequency(oscMHz);
    CheckRadioButton(kOscLp, kOscRc, kOscLp + oscillator);
    const int checked = GetCheckedRadioButton(kOscLp, kOscRc);
    SetOscillatorBits(Settings(), checked ? checked - kOscLp : oscillator);
    ShowNoteLine();
}

bool CWizDlg1::OnLeave() {
    if (Settings().projectName.empty() && firstLeaveDone) {
        ShowError(texts::kMissingProject);
        ChooseProjectFile();
        return false;
    }
    firstLeaveDone = true;
    if (!Settings().deviceSelected) {
        Grid(kDeviceGrid)->SetFocusCell(0, 0);
        return false;
    }
    if (!UpdateData(true)) return false;
    ApplyFusesAndClock(Settings(), fuses, oscMHz);
    return true;
}

bool CWizDlg1::OnStore() {
    if (!Settings().deviceSelected) {
        Grid(kDeviceGrid)->SetFocusCell(0, 0);
        return false;
    }
    if (!UpdateData(true)) return false;
    ApplyFusesAndClock(Settings(), fuses, oscMHz);
    return true;
}

// Finishing the wizard generates the project, once the settings fit their
// device: otherwise one message lists every problem and the page of the
// first opens. A failure keeps the sheet open with every choice in place,
// on this page (the project file); backing out of the Project Information
// or Update Project dialog leaves the sheet on the page OK was pressed on.
bool CWizDlg1::OnOk() {
    const std::vector<SettingsProblem> problems = CheckSettings(Settings());
    if (!problems.empty()) {
        std::string lines = ProblemLines(problems);
        lines.pop_back();  // the last line end
        ShowError(texts::kSettingsProblems + lines);
        OpenPage(QString::fromStdString(problems.front().page));
        return false;
    }
    switch (FinishWizard(Run(), this)) {
    case FinishOutcome::kWritten: return true;
    case FinishOutcome::kDeclined: StayOnShownPage(); return false;
    case FinishOutcome::kFailed: break;
    }
    return false;
}

}  // namespace trelvo
