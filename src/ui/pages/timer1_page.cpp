#include "ui/pages/timer1_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QRadioButton>

#include "core/device/device_facts.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "ui/pages/timer_page_support.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kTmr1On = 0x01;  // T1CON bit 0
constexpr std::uint8_t kTmr1Cs = 0x02;  // T1CON bit 1: external clock
constexpr int kT1ckpsShift = 4;         // T1CON bits 5:4
constexpr std::uint8_t kT1ckps = 0x30;
constexpr std::uint8_t kTmr1Ie = 0x01;  // PIE1 bit 0

constexpr double kPeriodLimit = 1e15;

DialogSpec Dialog158() {
    using K = ControlKind;
    using enum CTimer1::ControlId;
    return {158,
            "Timers::Timer 1 [16 bits]",
            316,
            207,
            {
                {kDisabled, K::RadioButton, "Disabled", "", 12, 11, 53, 8, kGroupStart},
                {kInternal, K::RadioButton, "Internal/Timer", "", 12, 25, 66, 8},
                {kExternal, K::RadioButton, "External/Counter", "", 12, 39, 68, 8},
                {kResult, K::Label, "", "", 12, 117, 289, 53, kLiveResult},
                {kResolution, K::DropDownList, "", "", 121, 25, 58, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)", "", 113, 12, 74, 33},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 57, 302, 143},
                {kEnable, K::CheckBox, "Enable", "", 12, 70, 40, 9},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 12, 86, 81, 9},
                {kPeriod, K::Edit, "", "", 12, 98, 60, 12, kAlignRight | kAutoHScroll},
                {0, K::Label, "ms", "", 74, 99, 12, 10},
                {kNote, K::Label, "", "", 97, 67, 102, 34, kOwnText},
            }};
}

}  // namespace

CTimer1::CTimer1(QWidget* parent) : CPropertyPage(Dialog158(), parent) {}

void CTimer1::DoDataExchange(DataExchange& dx) {
    dx.Double(kPeriod, Settings().pageValues.tmr1PeriodMs, -kPeriodLimit, kPeriodLimit);
}

void CTimer1::OnCreate() {
    UpdateData(false);
    connect(Radio(kDisabled), &QRadioButton::clicked, this, [this] { ChooseSource(kDisabled); });
    connect(Radio(kInternal), &QRadioButton::clicked, this, [this] { ChooseSource(kInternal); });
    connect(Radio(kExternal), &QRadioButton::clicked, this, [this] { ChooseSource(kExternal); });
    connect(Combo(kResolution), &QComboBox::activated, this, [this] { RecalcTimerPeriod(); });
    connect(Edit(kPeriod), &QLineEdit::textEdited, this, [this] { PeriodChanged(); });
    connect(Edit(kPeriod), &QLineEdit::editingFinished, this, [this] { FinishPeriodEditing(Edit(kPeriod)); });
    // Enter in the period searches it and shows the result on the page.
    SetEnterAction(kPeriod, [this] {
        FinishPeriodEditing(Edit(kPeriod));
        RecalcTimerPeriod();
    });
}

void CTimer1::OnActivate(int /*activation*/) {
    ShowDeviceNote(QString::fromStdString(MissingModuleNote(Settings(), DeviceModule::Timer1)));
    const std::uint8_t t1con = Settings().registers.T1CON;
    const int radio = !(t1con & kTmr1On) ? kDisabled : (t1con & kTmr1Cs) ? kExternal : kInternal;
    CheckRadioButton(kDisabled, kExternal, radio);
    ChooseSource(radio);
    SetCheck(kEnable, Settings().registers.PIE1 & kTmr1Ie);
}

void CTimer1::ChooseSource(int radio) {
    std::uint8_t& t1con = Settings().registers.T1CON;
    if (radio == kDisabled) {
        t1con &= static_cast<std::uint8_t>(~kTmr1On);
    } else if (radio == kExternal) {
        t1con |= kTmr1On | kTmr1Cs;
    } else {
        t1con = static_cast<std::uint8_t>((t1con & ~kTmr1Cs) | kTmr1On);
    }
    const bool internal = radio == kInternal;
    Combo(kResolution)->setEnabled(internal);
    Edit(kPeriod)->setEnabled(internal);
    // a stopped timer interrupts nothing; the box keeps its state
    CheckBox(kEnable)->setEnabled(radio != kDisabled);
    if (internal) {
        FillTimerList(Combo(kResolution), Timer1ResolutionEntries(Settings().cycleTime), (t1con & kT1ckps) >> kT1ckpsShift);
        RecalcTimerPeriod();
    } else if (radio == kExternal) {
        ShowExternalPulses();
    }
}

// Counting external pulses the period in milliseconds means nothing: the
// label gives the pulses between two interrupts instead.
void CTimer1::ShowExternalPulses() {
    const std::uint64_t pulses =
        Timer1ExternalPulses(static_cast<std::uint32_t>(Settings().tmr1Offset), static_cast<unsigned>(PrescalerIndex()));
    Label(kResult)->setText(QString::fromLatin1(texts::kTimer1ExternalText)
                                .arg(pulses)
                                .arg(Settings().tmr1Offset)
                                .arg(Settings().tmr1CountLimit));
}

void CTimer1::PeriodChanged() {
    const QScopedValueRollback typing(typingPeriod, true);
    if (!ReadFieldsLive()) return;
    RecalcTimerPeriod();
    SetCheck(kEnable, true);
}

// Works on the period the page holds: the field is read only when its text
// changes, and each search keeps its snapped value.
void CTimer1::RecalcTimerPeriod() {
    PageValues& values = Settings().pageValues;
    lastResult = trelvo::RecalcTimerPeriod(
        Timer1PeriodInput(values.tmr1PeriodMs, SelectedEntry(Combo(kResolution)), Settings().cycleTime));
    ShowSearchedPeriod(Edit(kPeriod), lastResult, typingPeriod);
    values.tmr1PeriodMs = lastResult.periodMs;
    Settings().tmr1Offset = static_cast<std::int32_t>(lastResult.offset);
    Settings().tmr1CountLimit = static_cast<std::int32_t>(lastResult.countLimit);
    Label(kResult)->setText(TimerResultLabel(lastResult, LoadString(texts::kTimerResultText).toUtf8().constData()));
}

bool CTimer1::OnLeave() {
    FinishPeriodEditing(Edit(kPeriod));
    if (!UpdateData(true)) return false;
    RegisterImage& r = Settings().registers;
    const bool internal = (r.T1CON & (kTmr1On | kTmr1Cs)) == kTmr1On;
    if (internal && IsChecked(kEnable) && lastResult.status != TimerPeriodStatus::Ok) {
        ShowError(Label(kResult)->text().toStdString());
        return false;
    }
    if (IsChecked(kEnable)) r.PIE1 |= kTmr1Ie;
    else r.PIE1 &= static_cast<std::uint8_t>(~kTmr1Ie);
    r.T1CON = static_cast<std::uint8_t>((r.T1CON & ~kT1ckps) | (PrescalerIndex() << kT1ckpsShift));
    return true;
}

// The prescaler chosen in the list; before the list was first filled, the
// one the settings hold (opened from a file, say).
int CTimer1::PrescalerIndex() const {
    const int index = Combo(kResolution)->currentIndex();
    return index >= 0 ? index : (Settings().registers.T1CON & kT1ckps) >> kT1ckpsShift;
}

}  // namespace trelvo
