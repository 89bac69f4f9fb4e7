// The I2C page: the way of I2C the device offers (hardware master port,
// firmware on the slave-only port, or two pins driven by software), the
// hardware master's bus clock, the software bus pins and the data buffer.
#pragma once

#include <cstdint>

#include "core/modules/i2c.h"
#include "core/device/device_facts.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CCommI2C : public CPropertyPage {
    Q_OBJECT
public:
    explicit CCommI2C(QWidget* parent = nullptr);

    // Control numbers of dialog 160.
    enum ControlId : int {
        kHardware = 1026,
        kBusClockLabel = 1180,
        kBusClock = 1181,
        kBusClockResult = 1182,
        kFirmware = 1059,
        kSoftware = 1028,
        kBufferSizeLabel = 3060,
        kBufferSize = 3058,
        kSclGroup = 3071,
        kSclPort = 3067,
        kSclPin = 3068,
        kSdaGroup = 3072,
        kSdaPort = 3069,
        kSdaPin = 3070,
    };

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    bool OnOk() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void LoadControls();
    void ShowBusClock();
    void ShowPin(int portBox, int pinBox, const PortPin& pin);
    bool Store();
    bool RefusePins();

    int busClockIndex = 0;
};

}  // namespace trelvo
