// The general settings page: project file, device catalogue, oscillator,
// fuses and code options. The first page of the wizard; its OK handler
// generates the project.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/device/fuses.h"
#include "core/model/settings.h"
#include "ui/shell/property_page.h"

namespace trelvo {


class CWizDlg1 : public CPropertyPage {
    Q_OBJECT
public:
    explicit CWizDlg1(QWidget* parent = nullptr);

    // Control numbers of dialog 129.
    enum ControlId : int {
        kProjectLabel = 3014,
        kProjectPath = 1003,
        kChooseProject = 3000,
        kSelectionLabel = 1001,
        kDeviceGrid = 1018,
        kFrequencyLabel = 3015,
        kFrequency = 1005,
        kMhzLabel = 3016,
        kEepromFunctions = 1155,
        kSleepFunctions = 1156,
        kComments = 1158,
        kDelayFunctions = 1157,
        kFusesGroup = 3017,
        kPowerUpTimer = 1002,
        kBrownOut = 1006,
        kWatchdog = 1007,
        kLowVoltageProgramming = 1012,
        kDataCodeProtect = 1013,
        kDebugger = 1015,
        kFlashWriteLabel = 3019,
        kFlashWrite = 1014,
        kOscillatorGroup = 3018,
        kOscLp = 1008,
        kOscXt = 1009,
        kOscHs = 1010,
        kOscRc = 1011,
        kCodeProtectLabel = 3020,
        kCodeProtect = 1016,
        kDeviceNote = 3080,  // what a device choice turned off
    };

    // Colours of the chosen device's row.
    static QColor SelectedRowBackground() { return {102, 102, 255}; }
    static QColor SelectedRowText() { return {255, 255, 255}; }

    int SelectedRow() const { return selectedRow; }
    float OscMHz() const { return oscMHz; }

    // Handlers, public so that tests can reach what a user reaches.
    void ChooseProjectFile();
    void DeviceChosen(int row, int column);
    void FrequencyChanged();

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    // Saving the settings needs a device, not yet a project file.
    bool OnStore() override;
    bool OnOk() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void SetUpGrid();
    void ShowSettings(bool writePageValues);
    DeviceRecord RowCells(int row) const;
    void ShowDeviceNotes(const std::vector<std::string>& notes);
    // The note line: "Choose a device first." until a device is chosen, then
    // what the device choice turned off and the warnings of the fuses and
    // the clock as the controls stand.
    void ShowNoteLine();
    void ShowChosenRow(int row);
    // The device of opened settings, found in the grid's row `row`.
    void ShowOpenedDevice(int row);

    int selectedRow = 0;
    std::vector<std::string> deviceNotes;
    float oscMHz = 4.0f;
    // The fuse and option controls' values; flashWriteIndex and
    // codeProtectIndex are the page values of the two lists.
    FuseControls fuses;
    bool firstLeaveDone = false;
    // The last device choice of this visit: the record it started from, and
    // the record it left (as settings-file text). A next choice made while
    // the record is still the one left starts from where the last one
    // started, so devices passed on the way through the grid do not turn off
    // what the device finally chosen has.
    struct DeviceChoice {
        WizardSettings before;
        std::string after;
    };
    std::optional<DeviceChoice> lastChoice;
};

}  // namespace trelvo
