#include "ui/pages/adc_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/modules/module_list.h"
#include "core/device/device_facts.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/base/texts.h"
#include "ui/pages/page_notices.h"

namespace trelvo {

namespace {

DialogSpec Dialog146() {
    using K = ControlKind;
    using enum CADC::ControlId;
    return {146,
            page_caption::kAdc,
            310,
            218,
            {
                {kUseAdc, K::CheckBox, "Use ADC",
                 "Switches the analog-to-digital converter on and generates the code that reads the signals below.",
                 7, 7, 80, 10},
                {kAdcInterrupt, K::CheckBox, "Enable ADC Interrupt",
                 "A finished conversion raises an interrupt; the generated handler stores the reading and starts "
                 "the conversion of the next signal.",
                 7, 21, 100, 10},
                {kClockLabel, K::Label, "Conversion Clock:", "", 7, 38, 70, 8},
                {kClock, K::DropDownList, "",
                 "Clock of the conversion. A clock faster than 1.6 us a bit is too fast for the converter: the next "
                 "slower one is taken.",
                 7, 48, 70, 80},
                {-1, K::Label, "--->", "", 81, 50, 16, 8},
                {kPeriod, K::Edit, "", "Time the converter takes for one bit with this clock.", 99, 48, 50, 12,
                 kReadOnly | kAlignCentre},
                {kSuggestion, K::PushButton, "", "", 155, 47, 148, 14},
                {kNotice, K::Label, "", "", 112, 7, 191, 38},
                {kConfigurationLabel, K::Label, "Configuration:", "", 7, 66, 70, 8},
                {kConfiguration, K::DropDownList, "",
                 "Justification of the result, the reference voltages and the analog channels of port A (and E).",
                 7, 76, 296, 120},
                {kChannelsGroup, K::GroupBox, "Setup Channels", "", 7, 92, 296, 121},
                {kSignalNameLabel, K::Label, "Signal Name:", "", 14, 103, 60, 8},
                {kSignalName, K::Edit, "",
                 "Name of the signal: a C name of at most 29 characters, which becomes part of the generated "
                 "names (ADC_CH0_TEMP).",
                 14, 112, 120, 12, kAutoHScroll},
                {kChannelLabel, K::Label, "Channel:", "", 14, 128, 50, 8},
                {kChannels, K::ListBox, "", "Channels of the configuration.", 14, 137, 50, 70},
                {kSignalsLabel, K::Label, "Signals:", "", 144, 103, 60, 8},
                {kSignals, K::ListBox, "", "The signals the generated code reads, in this order.", 144, 112, 152,
                 95},
                {kAdd, K::PushButton, "Add", "Adds the signal named above on the chosen channel.", 74, 137, 60, 14},
                {kRemove, K::PushButton, "Remove", "Removes the chosen signal.", 74, 155, 60, 14},
            }};
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CADC::CADC(QWidget* parent) : CPropertyPage(Dialog146(), parent) {}

void CADC::OnCreate() {
    Edit(kSignalName)->setMaxLength(static_cast<int>(kAdcSignalNameMax));
    connect(CheckBox(kUseAdc), &QCheckBox::clicked, this, [this] { UseAdcClicked(); });
    connect(Combo(kClock), &QComboBox::activated, this, [this](int index) { ClockChosen(index); });
    connect(Combo(kConfiguration), &QComboBox::activated, this, [this](int index) { ConfigurationChosen(index); });
    connect(Button(kAdd), &QPushButton::clicked, this, [this] { AddClicked(); });
    // Enter in the signal name adds the signal, as Add does.
    SetEnterAction(kSignalName, [this] { AddClicked(); });
    connect(Button(kRemove), &QPushButton::clicked, this, [this] { RemoveClicked(); });
    SetDeleteAction(kSignals, [this] { RemoveClicked(); });
    StyleSuggestionButton(Button(kSuggestion));
    connect(Button(kSuggestion), &QPushButton::clicked, this, [this] { SuggestionClicked(); });
}

void CADC::DoDataExchange(DataExchange& dx) {
    RegisterImage& r = Settings().registers;
    dx.CheckBit(kUseAdc, r.ADCON0, 0);
    dx.CheckBit(kAdcInterrupt, r.PIE1, 6);
    dx.ComboIndex(kClock, clockIndex);
    dx.ComboIndex(kConfiguration, configurationIndex);
}

void CADC::OnActivate(int) {
    ShowDeviceNote(Text(MissingModuleNote(Settings(), DeviceModule::Converter)));
    QComboBox* clock = Combo(kClock);
    QComboBox* configuration = Combo(kConfiguration);
    {
        const QSignalBlocker quietClock(clock);
        const QSignalBlocker quietConfiguration(configuration);
        clock->clear();
        for (const std::string& item : AdcClockItems(Settings().isARevision != 0)) clock->addItem(Text(item));
        configuration->clear();
        // the configurations of the device's converter (the 10-bit one's
        // when it has none, for the disabled page to show)
        const AdcKind device = FactsFor(Settings()).adc;
        const AdcKind kind = device == AdcKind::None ? AdcKind::TenBit : device;
        for (const std::uint8_t value : AdcConfigurationValues(kind))
            configuration->addItem(Text(AdcConfigurationText(value, AdcLargeDevice(Settings()), kind)), value);
    }
    // an interrupt left on without the converter goes now
    SetUseAdc(Settings(), (Settings().registers.ADCON0 & 0x01) != 0);
    configurationIndex = configuration->findData(AdcConfiguration(Settings()));
    // the stored clock checked against the oscillator of now
    const AdcClockChoice choice = ApplyAdcClock(Settings(), AdcClockIndex(Settings()));
    clockIndex = choice.k;
    UpdateData(false);
    Edit(kPeriod)->setText(Text(choice.periodText));
    FillChannels();
    FillSignals();
    ApplyUseAdcRule();
    ShowNotices();
}

// The lists and the interrupt box are usable while the converter is used;
// the name, the signals and their buttons always.
void CADC::ApplyUseAdcRule() {
    const bool on = IsChecked(kUseAdc);
    for (const int id : {kClock, kConfiguration, kChannels, kAdcInterrupt}) Control(id)->setEnabled(on);
}

void CADC::UseAdcClicked() {
    const bool on = IsChecked(kUseAdc);
    SetUseAdc(Settings(), on);
    if (!on) SetCheck(kAdcInterrupt, false);
    ApplyUseAdcRule();
    ShowNotices();
}

void CADC::ShowClock(const AdcClockChoice& choice) {
    clockIndex = choice.k;
    {
        const QSignalBlocker quiet(Combo(kClock));
        Combo(kClock)->setCurrentIndex(choice.k);
    }
    Edit(kPeriod)->setText(Text(choice.periodText));
    ShowNotices();
}

// The converter's warnings as the settings stand: the clock is stored as it
// is chosen, the converter as it is switched.
void CADC::ShowNotices() {
    suggestion = ShowPageNotices(Label(kNotice), Button(kSuggestion), SettingsWarnings(Settings()),
                                 Caption().toStdString());
}

// The suggestion chosen: as if the user had picked that clock.
void CADC::SuggestionClicked() {
    if (!suggestion || suggestion->setting != SuggestedSetting::AdcClock) return;
    if (suggestion->value < 0 || suggestion->value >= Combo(kClock)->count()) return;
    // the line hides once chosen; the keys go on with the list it set
    Combo(kClock)->setFocus(Qt::OtherFocusReason);
    ClockChosen(suggestion->value);
}

void CADC::ClockChosen(int index) { ShowClock(ApplyAdcClock(Settings(), index)); }

void CADC::ConfigurationChosen(int index) {
    configurationIndex = index;
    SetAdcConfiguration(Settings(), Combo(kConfiguration)->itemData(index).toUInt());
    FillChannels();
}

void CADC::FillChannels() {
    QListWidget* channels = List(kChannels);
    const QSignalBlocker quiet(channels);
    channels->clear();
    const std::uint8_t set = AdcChannelSet(AdcConfiguration(Settings()), AdcLargeDevice(Settings()));
    for (const std::string& channel : AdcChannelNames(set)) channels->addItem(Text(channel));
    channels->setCurrentRow(-1);
}

void CADC::FillSignals() {
    QListWidget* signalList = List(kSignals);
    const QSignalBlocker quiet(signalList);
    signalList->clear();
    for (int i = 0; i < AdcSignalCount(Settings()); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        signalList->addItem(Text(AdcSignalLine(Settings().adcSignalNames[slot], Settings().adcSignalChannels[slot])));
    }
}

void CADC::AddClicked() {
    const QList<QListWidgetItem*> chosen = List(kChannels)->selectedItems();
    if (chosen.isEmpty()) return;
    const QString name = Edit(kSignalName)->text();
    const std::string channel = chosen.front()->text().toStdString();
    switch (AddAdcSignal(Settings(), name.toStdString(), channel)) {
    case AdcAddResult::kAdded:
        List(kSignals)->addItem(Text(AdcSignalLine(name.toStdString(), channel)));
        return;
    case AdcAddResult::kIgnored: return;
    case AdcAddResult::kNoName: ShowError(texts::kAdcSignalNameMissing); break;
    case AdcAddResult::kNotIdentifier:
        ShowError(QString::fromLatin1(texts::kAdcSignalNameNotIdentifier).arg(name, Text(channel)).toStdString());
        break;
    case AdcAddResult::kTooLong:
        ShowError(QString::fromLatin1(texts::kAdcSignalNameTooLong).arg(name).toStdString());
        break;
    case AdcAddResult::kDuplicate:
        ShowError(QString::fromLatin1(texts::kAdcSignalNameTaken).arg(name).toStdString());
        break;
    }
    Edit(kSignalName)->setFocus(Qt::OtherFocusReason);
    Edit(kSignalName)->selectAll();
}

void CADC::RemoveClicked() {
    QListWidget* signalList = List(kSignals);
    const QList<QListWidgetItem*> chosen = signalList->selectedItems();
    if (chosen.isEmpty()) return;
    const int line = signalList->row(chosen.front());
    if (RemoveAdcSignal(Settings(), line)) delete signalList->takeItem(line);
}

// The generated code has one enumeration member and one table slot per
// signal: the converter without a signal gives neither.
bool CADC::RefuseWithoutSignals() {
    if (!AdcOnWithoutSignals(Settings())) return false;
    ShowError(texts::kAdcNoSignals);
    return true;
}

bool CADC::OnLeave() {
    if (!UpdateData(true)) return false;
    return !RefuseWithoutSignals();
}

bool CADC::OnOk() {
    // the oscillator may have changed since the page was left
    ShowClock(ApplyAdcClock(Settings(), AdcClockIndex(Settings())));
    return !RefuseWithoutSignals();
}

}  // namespace trelvo
