// The general settings page: project file, device catalogue, oscillator,
// fuses and code options. The first page of the wizard; its OK handler
// generates the project.
#pragma once

#include <string>

#include "device/catalogue.h"
#include "device/fuses.h"
#include "shell/property_page.h"

namespace trelvo {

class CWizDlg1 : public CPropertyPage {
    Q_OBJECT
public:
    explicit CWizDlg1(QWidget* parent = nullptr);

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
    bool OnOk() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void SetUpGrid();
    void ShowSettings(bool writePageValues);
    DeviceRecord RowCells(int row) const;
    FuseControls ReadControls() const;
    void ShowControls(const FuseControls& controls);

    int selectedRow = 0;
    float oscMHz = 4.0f;
    int flashWriteIndex = -1;
    int codeProtectIndex = -1;
    bool firstLeaveDone = false;
};

}  // namespace trelvo
