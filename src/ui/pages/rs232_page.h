// The RS232 page: the serial port with its interrupts, the baud rate with
// the generator value it needs, and the receive buffer of the generated
// program.
#pragma once

#include <optional>

#include "core/modules/settings_warnings.h"

#include <cstdint>

#include "core/modules/rs232.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CCommRS232 : public CPropertyPage {
    Q_OBJECT
public:
    explicit CCommRS232(QWidget* parent = nullptr);

    // Control numbers of dialog 144.
    enum ControlId : int {
        kUseRs232 = 1027,
        kRxInterrupt = 1024,
        kHighSpeed = 1025,
        kTxInterrupt = 1054,
        kBaudRateLabel = 3036,
        kBaudRate = 1051,
        kBaudRateResult = 1170,
        kBufferSizeLabel = 3064,
        kBufferSize = 3063,
        kCircularBuffer = 3065,
        kTextBuffer = 3066,
        kNotice = 3092,      // the page's warnings
        kSuggestion = 3093,  // the better setting, chosen by a click
        kTxBufferSizeLabel = 3081,
        kTxBufferSize = 3082,
    };

    // Handlers, public so that tests can reach what a user reaches.
    void UseRs232Clicked();
    void HighSpeedClicked();
    void BaudRateChosen(int index);
    void SuggestionClicked();

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    bool OnOk() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void LoadControls();
    void ApplyUseRs232Rule();
    void ShowBaudRate();
    std::optional<SettingsNotice> suggestion;
    bool RefuseRate();

    int rateIndex = -1;
    int bufferKind = 1;  // radio index: 0 circular buffer, 1 text lines
};

}  // namespace trelvo
