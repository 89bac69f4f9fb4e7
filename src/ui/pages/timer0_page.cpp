#include "ui/pages/timer0_page.h"

#include <QPushButton>

#include "ui/pages/page_notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QRadioButton>
#include <QSignalBlocker>

#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "ui/pages/timer_page_support.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kT0cs = 0x20;  // OPTION bit 5: external clock on T0CKI
constexpr std::uint8_t kT0se = 0x10;  // OPTION bit 4: count on the high-to-low edge
constexpr std::uint8_t kPsa = 0x08;   // OPTION bit 3: prescaler at the watchdog
constexpr std::uint8_t kPs = 0x07;    // OPTION bits 2:0
constexpr int kT0ieBit = 5;           // INTCON

// Any number a user can mean as milliseconds; the search says what is too long.
constexpr double kPeriodLimit = 1e15;

DialogSpec Dialog145() {
    using K = ControlKind;
    using enum CTimers::ControlId;
    return {145,
            "Timers::Timer 0 [8 bits]",
            310,
            218,
            {
                {kWdtGroup, K::GroupBox, "WDT", "", 7, 7, 79, 56},
                {kWatchdogTimeOut, K::DropDownList, "", "", 18, 28, 55, 49, 0,
                 {"18", "36", "72", "144", "288", "576", "1152", "2304"}},
                {kClockGroup, K::GroupBox, "Clock Source", "", 88, 7, 129, 56},
                {kInternal, K::RadioButton, "Internal", "", 92, 20, 53, 8, kGroupStart},
                {kExtHighToLow, K::RadioButton, "Ext: High to Low", "", 92, 34, 69, 8},
                {kExtLowToHigh, K::RadioButton, "Ext: Low to High", "", 92, 48, 69, 8},
                {kFrequencyGroup, K::GroupBox, "Frequency (Hz)", "", 88, 82, 79, 27},
                {kFrequency, K::Edit, "", "", 97, 92, 61, 12, kAlignCentre | kAutoHScroll},
                {kResult, K::Label, "", "", 13, 167, 281, 38, kLiveResult},
                {kResolution, K::DropDownList, "", "", 18, 93, 55, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)", "", 7, 82, 79, 27},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 112, 296, 99},
                {kEnable, K::CheckBox, "Enable", "", 13, 124, 40, 9},
                {kTimeOutGroup, K::GroupBox, "Time Out (ms)", "", 13, 18, 64, 27},
                {kUsePrescaler, K::CheckBox, "Use Prescaler (mutually exclusive shared with WDT)", "", 13, 67, 188, 10},
                {kPeriod, K::Edit, "", "", 13, 150, 60, 12, kAlignRight | kAutoHScroll},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 13, 139, 81, 9},
                {0, K::Label, "ms", "", 75, 151, 19, 10},
                {kNotice, K::Label, "", "", 100, 121, 196, 26},
                {kSuggestion, K::PushButton, "", "", 100, 149, 196, 14},
            }};
}

}  // namespace

CTimers::CTimers(QWidget* parent) : CPropertyPage(Dialog145(), parent) {}

bool CTimers::ExternalClock() const { return (Settings().registers.OPTION & kT0cs) != 0; }
bool CTimers::PrescalerAtTimer0() const { return (Settings().registers.OPTION & kPsa) == 0; }

void CTimers::DoDataExchange(DataExchange& dx) {
    // The field edits the external clock only: with the internal clock it
    // shows the instruction clock, which is not the crystal on T0CKI.
    if (ExternalClock()) dx.Unsigned(kFrequency, Settings().pageValues.tmr0ExtClockFrequency, 1, 1000000000);
    dx.Double(kPeriod, Settings().pageValues.tmr0PeriodMs, -kPeriodLimit, kPeriodLimit);
}

void CTimers::OnCreate() {
    UpdateData(false);
    connect(Radio(kInternal), &QRadioButton::clicked, this, [this] { ChooseClock(kInternal); });
    connect(Radio(kExtHighToLow), &QRadioButton::clicked, this, [this] { ChooseClock(kExtHighToLow); });
    connect(Radio(kExtLowToHigh), &QRadioButton::clicked, this, [this] { ChooseClock(kExtLowToHigh); });
    connect(Edit(kFrequency), &QLineEdit::textEdited, this, [this] { FrequencyChanged(); });
    connect(CheckBox(kUsePrescaler), &QCheckBox::clicked, this, [this](bool checked) { PrescalerClicked(checked); });
    connect(Combo(kResolution), &QComboBox::activated, this, [this](int index) { ResolutionChosen(index); });
    connect(Combo(kWatchdogTimeOut), &QComboBox::activated, this, [this](int index) { WatchdogChosen(index); });
    connect(Edit(kPeriod), &QLineEdit::textEdited, this, [this] { PeriodChanged(); });
    Label(kNotice)->setWordWrap(true);
    Label(kNotice)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StyleSuggestionButton(Button(kSuggestion));
    connect(Button(kSuggestion), &QPushButton::clicked, this, [this] { SuggestionClicked(); });
    connect(Edit(kPeriod), &QLineEdit::editingFinished, this, [this] { FinishPeriodEditing(Edit(kPeriod)); });
    // Enter in the period searches it and shows the result on the page.
    SetEnterAction(kPeriod, [this] {
        FinishPeriodEditing(Edit(kPeriod));
        RecalcTimerPeriod();
    });
}

void CTimers::OnActivate(int /*activation*/) {
    RegisterImage& r = Settings().registers;
    SetCheck(kEnable, (r.INTCON >> kT0ieBit) & 1);
    SetCheck(kUsePrescaler, PrescalerAtTimer0());
    int radio = kInternal;
    switch (r.OPTION & (kT0cs | kT0se)) {
        case kT0cs: radio = kExtLowToHigh; break;
        case kT0cs | kT0se: radio = kExtHighToLow; break;
        default: break;
    }
    CheckRadioButton(kInternal, kExtLowToHigh, radio);
    if (radio == kInternal) {
        r.OPTION &= static_cast<std::uint8_t>(~kT0cs);
        Settings().tmr0ClockFrequency = Settings().oscFrequency >> 2;
    } else {
        Settings().tmr0ClockFrequency = Settings().pageValues.tmr0ExtClockFrequency;
    }
    ShowClockFrequency(radio != kInternal);
    FillResolutionList();
}

void CTimers::ChooseClock(int radio) {
    RegisterImage& r = Settings().registers;
    if (radio == kInternal) {
        r.OPTION &= static_cast<std::uint8_t>(~kT0cs);
        Settings().tmr0ClockFrequency = Settings().oscFrequency >> 2;
    } else {
        r.OPTION |= kT0cs;
        if (radio == kExtHighToLow) r.OPTION |= kT0se;
        else r.OPTION &= static_cast<std::uint8_t>(~kT0se);
        Settings().tmr0ClockFrequency = Settings().pageValues.tmr0ExtClockFrequency;
    }
    ShowClockFrequency(radio != kInternal);
    FillResolutionList();
}

// The field shows the clock Timer 0 counts; only an external one is edited.
void CTimers::ShowClockFrequency(bool enabled) {
    QLineEdit* field = Edit(kFrequency);
    {
        const QSignalBlocker quiet(field);
        field->setText(QString::number(Settings().tmr0ClockFrequency));
    }
    // The instruction clock is shown, not read: what was typed for an
    // external clock no longer stands there.
    if (!enabled) ClearMark(field);
    field->setEnabled(enabled);
}

void CTimers::FrequencyChanged() {
    if (!ExternalClock() || !ReadFieldsLive()) return;
    Settings().tmr0ClockFrequency = Settings().pageValues.tmr0ExtClockFrequency;
    FillResolutionList();
}

void CTimers::PrescalerClicked(bool checked) {
    RegisterImage& r = Settings().registers;
    if (checked) r.OPTION &= static_cast<std::uint8_t>(~kPsa);
    else r.OPTION |= kPsa;
    FillResolutionList();
}

void CTimers::ResolutionChosen(int index) {
    RecalcTimerPeriod();
    if (index >= 0) Settings().registers.OPTION = static_cast<std::uint8_t>((Settings().registers.OPTION & ~kPs) | index);
}

void CTimers::WatchdogChosen(int index) {
    if (index >= 0) Settings().registers.OPTION = static_cast<std::uint8_t>((Settings().registers.OPTION & ~kPs) | index);
}

void CTimers::PeriodChanged() {
    const QScopedValueRollback typing(typingPeriod, true);
    if (!ReadFieldsLive()) return;
    // The fields read again: resolutions built without them get the clock
    // the frequency field shows (the list fill searches the period too).
    if (resolutionsWithoutClock) FillResolutionList();
    else RecalcTimerPeriod();
    SetCheck(kEnable, true);
}

void CTimers::FillResolutionList() {
    RegisterImage& r = Settings().registers;
    const bool external = ExternalClock();
    // An external clock is read from its field; one that is not valid gives 0.
    const bool clockValid = !external || ReadFieldsLive();
    resolutionsWithoutClock = !clockValid;
    const double clockMs = Timer0ClockPeriodMs(
        external, clockValid ? Settings().pageValues.tmr0ExtClockFrequency : 0, Settings().cycleTime);
    const int ps = r.OPTION & kPs;
    QComboBox* watchdog = Combo(kWatchdogTimeOut);
    if (PrescalerAtTimer0()) {
        {
            const QSignalBlocker quiet(watchdog);
            watchdog->setCurrentIndex(0);
        }
        watchdog->setEnabled(false);
        FillTimerList(Combo(kResolution), Timer0ResolutionEntries(clockMs, true), ps);
    } else {
        watchdog->setEnabled(true);
        FillTimerList(Combo(kResolution), Timer0ResolutionEntries(clockMs, false), 0);
        const QSignalBlocker quiet(watchdog);
        watchdog->setCurrentIndex(ps);
    }
    RecalcTimerPeriod();
    const int chosen = Combo(kResolution)->currentIndex();
    if (PrescalerAtTimer0() && chosen >= 0) r.OPTION = static_cast<std::uint8_t>((r.OPTION & ~kPs) | chosen);
}

void CTimers::RecalcTimerPeriod() {
    if (!ReadFieldsLive()) return;  // the marked field says what is wrong
    PageValues& values = Settings().pageValues;
    lastResult = trelvo::RecalcTimerPeriod(
        Timer0PeriodInput(values.tmr0PeriodMs, SelectedEntry(Combo(kResolution)), Settings().cycleTime,
                          PrescalerAtTimer0()));
    ShowSearchedPeriod(Edit(kPeriod), lastResult, typingPeriod);
    values.tmr0PeriodMs = lastResult.periodMs;
    Settings().tmr0Offset = static_cast<std::int32_t>(lastResult.offset);
    Settings().tmr0CountLimit = static_cast<std::int32_t>(lastResult.countLimit);
    Label(kResult)->setText(TimerResultLabel(lastResult, LoadString(texts::kTimerResultText).toUtf8().constData()));
    ShowNotices();
}

// The notices for the period as typed (the record keeps it snapped to whole
// counts) and the task as the Enable box stands.
void CTimers::ShowNotices() {
    WizardSettings shown = Settings();
    bool ok = false;
    const double typed = Edit(kPeriod)->text().toDouble(&ok);
    if (ok) shown.pageValues.tmr0PeriodMs = typed;
    // The resolution as the list shows it: it is stored after the search.
    if (const int index = Combo(kResolution)->currentIndex(); PrescalerAtTimer0() && index >= 0)
        shown.registers.OPTION = static_cast<std::uint8_t>((shown.registers.OPTION & ~kPs) | index);
    if (IsChecked(kEnable)) shown.registers.INTCON |= 1u << kT0ieBit;
    else shown.registers.INTCON &= static_cast<std::uint8_t>(~(1u << kT0ieBit));
    suggestion = ShowPageNotices(Label(kNotice), Button(kSuggestion), SettingsWarnings(shown), Caption().toStdString());
}

// The suggestion chosen: as if the user had picked that resolution.
void CTimers::SuggestionClicked() {
    if (!suggestion || suggestion->setting != SuggestedSetting::Timer0Prescaler) return;
    QComboBox* resolution = Combo(kResolution);
    if (suggestion->value < 0 || suggestion->value >= resolution->count()) return;
    resolution->setCurrentIndex(suggestion->value);
    ResolutionChosen(suggestion->value);
}

bool CTimers::OnLeave() {
    FinishPeriodEditing(Edit(kPeriod));
    if (!UpdateData(true)) return false;
    if (IsChecked(kEnable) && lastResult.status != TimerPeriodStatus::Ok) {
        ShowError(Label(kResult)->text().toStdString());
        return false;
    }
    RegisterImage& r = Settings().registers;
    const int index = PrescalerAtTimer0() ? Combo(kResolution)->currentIndex() : Combo(kWatchdogTimeOut)->currentIndex();
    if (index >= 0) r.OPTION = static_cast<std::uint8_t>((r.OPTION & ~kPs) | index);
    if (IsChecked(kEnable)) r.INTCON |= 1u << kT0ieBit;
    else r.INTCON &= static_cast<std::uint8_t>(~(1u << kT0ieBit));
    return true;
}

}  // namespace trelvo
