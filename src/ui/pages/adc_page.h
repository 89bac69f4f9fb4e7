// The converter page: "Use ADC", its interrupt, the conversion clock with
// the period it gives, the port configuration and the named signals.
#pragma once

#include <optional>

#include "core/modules/adc.h"
#include "core/modules/settings_warnings.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CADC : public CPropertyPage {
    Q_OBJECT
public:
    explicit CADC(QWidget* parent = nullptr);

    // Control numbers of dialog 146.
    enum ControlId : int {
        kUseAdc = 216,
        kAdcInterrupt = 217,
        kClockLabel = 218,
        kClock = 220,
        kPeriod = 1056,
        kConfigurationLabel = 1058,
        kConfiguration = 219,
        kChannelsGroup = 3023,
        kSignalNameLabel = 3024,
        kSignalName = 1053,
        kChannelLabel = 3025,
        kChannels = 1066,
        kSignalsLabel = 3026,
        kSignals = 1068,
        kAdd = 1067,
        kRemove = 1069,
        kNotice = 3094,      // the page's warnings
        kSuggestion = 3095,  // the better conversion clock, chosen by a click
    };

    // Handlers, public so that tests can reach what a user reaches.
    void UseAdcClicked();
    void ClockChosen(int index);
    void ConfigurationChosen(int index);
    void AddClicked();
    void RemoveClicked();

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    bool OnOk() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ApplyUseAdcRule();
    void ShowClock(const AdcClockChoice& choice);
    void FillChannels();
    void FillSignals();
    bool RefuseWithoutSignals();
    void ShowNotices();
    void SuggestionClicked();

    std::optional<SettingsNotice> suggestion;
    int clockIndex = -1;
    int configurationIndex = 0;
};

}  // namespace trelvo
