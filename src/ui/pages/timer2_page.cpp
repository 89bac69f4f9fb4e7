#include "ui/pages/timer2_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <optional>

#include "core/device/device_facts.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/modules/timer2_run.h"
#include "ui/pages/timer_page_support.h"
#include "core/base/texts.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kT2ckps = 0x03;  // T2CON bits 1:0
constexpr std::uint8_t kToutps = 0x78;  // T2CON bits 6:3
constexpr int kToutpsShift = 3;
constexpr std::uint8_t kTmr2Ie = 0x02;  // PIE1 bit 1

constexpr double kPeriodLimit = 1e15;

DialogSpec Dialog159() {
    using K = ControlKind;
    using enum CTimer2::ControlId;
    return {159,
            "Timers::Timer 2 [8 bits]",
            322,
            199,
            {
                {kResult, K::Label, "", "", 13, 99, 292, 62, kLiveResult},
                {kResolution, K::DropDownList, "", "", 29, 20, 58, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)/Prescaler", "", 7, 7, 102, 30},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 41, 308, 151},
                {kEnable, K::CheckBox, "Enable", "", 12, 54, 40, 9},
                {kPostscaler, K::DropDownList, "", "", 122, 20, 58, 68, 0,
                 {"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9", "1:10", "1:11", "1:12", "1:13",
                  "1:14", "1:15", "1:16"}},
                {kPostscalerGroup, K::GroupBox, "Postscaler", "", 112, 7, 78, 30},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 12, 70, 81, 9},
                {kPeriod, K::Edit, "", "", 12, 81, 60, 12, kAlignRight | kAutoHScroll},
                {0, K::Label, "ms", "", 75, 82, 12, 10},
                {kPwmNote, K::Label, "", "", 100, 53, 155, 36},
            }};
}

// The prescaler entry of T2CKPS: 1x is 1:16.
int PrescalerIndex(std::uint8_t t2con) { return (t2con & kT2ckps) >= 2 ? 2 : t2con & kT2ckps; }

}  // namespace

CTimer2::CTimer2(QWidget* parent) : CPropertyPage(Dialog159(), parent) {}

void CTimer2::DoDataExchange(DataExchange& dx) {
    dx.Double(kPeriod, Settings().pageValues.tmr2PeriodMs, -kPeriodLimit, kPeriodLimit);
}

void CTimer2::OnCreate() {
    UpdateData(false);
    connect(Combo(kResolution), &QComboBox::activated, this, [this](int index) { PrescalerChosen(index); });
    connect(Combo(kPostscaler), &QComboBox::activated, this, [this](int index) { PostscalerChosen(index); });
    connect(Edit(kPeriod), &QLineEdit::textEdited, this, [this] { PeriodChanged(); });
    connect(Edit(kPeriod), &QLineEdit::editingFinished, this, [this] { FinishPeriodEditing(Edit(kPeriod)); });
    // Enter in the period searches it and shows the result on the page.
    SetEnterAction(kPeriod, [this] {
        FinishPeriodEditing(Edit(kPeriod));
        RecalcTimerPeriod();
    });
    connect(CheckBox(kEnable), &QCheckBox::toggled, this, [this] { ShowPwmNote(); });
}

void CTimer2::OnActivate(int /*activation*/) {
    ShowDeviceNote(QString::fromStdString(MissingModuleNote(Settings(), DeviceModule::Timer2)));
    const std::uint8_t t2con = Settings().registers.T2CON;
    SetCheck(kEnable, Settings().useTimer2 != 0);
    FillTimerList(Combo(kResolution), Timer2ResolutionEntries(Settings().cycleTime), PrescalerIndex(t2con));
    {
        QComboBox* postscaler = Combo(kPostscaler);
        const QSignalBlocker quiet(postscaler);
        postscaler->setCurrentIndex((t2con & kToutps) >> kToutpsShift);
    }
    ShowPwmNote();
    RecalcTimerPeriod();
}

void CTimer2::PrescalerChosen(int index) {
    if (index < 0) return;
    std::uint8_t& t2con = Settings().registers.T2CON;
    t2con = static_cast<std::uint8_t>((t2con & ~kT2ckps) | index);
    RecalcTimerPeriod();
}

void CTimer2::PostscalerChosen(int index) {
    if (index < 0) return;
    std::uint8_t& t2con = Settings().registers.T2CON;
    t2con = static_cast<std::uint8_t>((t2con & 0x07) | (index << kToutpsShift));
    RecalcTimerPeriod();
}

void CTimer2::PeriodChanged() {
    const QScopedValueRollback typing(typingPeriod, true);
    if (!ReadFieldsLive()) return;
    RecalcTimerPeriod();
    SetCheck(kEnable, true);
    ShowPwmNote();
}

// Which unit's PWM keeps Timer 2 running while its own interrupt is off.
void CTimer2::ShowPwmNote() {
    const bool unit1 = CcpUnitInPwm(Settings(), 1);
    const bool unit2 = CcpUnitInPwm(Settings(), 2);
    QString note;
    if ((unit1 || unit2) && !IsChecked(kEnable)) {
        const QString units = unit1 && unit2 ? QString::fromLatin1(texts::kTimer2PwmUnitsBoth)
                                             : QStringLiteral("CCP%1").arg(unit1 ? 1 : 2);
        note = QString::fromLatin1(texts::kTimer2RunsForPwm).arg(units);
    }
    Label(kPwmNote)->setText(note);
}

void CTimer2::RecalcTimerPeriod() {
    if (!ReadFieldsLive()) return;  // the marked field says what is wrong
    RegisterImage& r = Settings().registers;
    PageValues& values = Settings().pageValues;
    // A unit in PWM mode owns PR2: its PWM period.
    const bool pwm = CcpUnitInPwm(Settings(), 1) || CcpUnitInPwm(Settings(), 2);
    const unsigned postscaler = ((r.T2CON & kToutps) >> kToutpsShift) + 1u;
    lastResult = trelvo::RecalcTimerPeriod(
        Timer2PeriodInput(values.tmr2PeriodMs, SelectedEntry(Combo(kResolution)), postscaler, Settings().cycleTime,
                          pwm ? std::optional<std::uint32_t>(r.PR2) : std::nullopt));
    ShowSearchedPeriod(Edit(kPeriod), lastResult, typingPeriod);
    values.tmr2PeriodMs = lastResult.periodMs;
    Settings().tmr2Offset = 0;
    Settings().tmr2CountLimit = static_cast<std::int32_t>(lastResult.countLimit);
    if (lastResult.status == TimerPeriodStatus::Ok && !pwm) r.PR2 = static_cast<std::uint8_t>(lastResult.pr2);
    Label(kResult)->setText(TimerResultLabel(lastResult, texts::kTimer2ResultText));
}

bool CTimer2::OnLeave() {
    FinishPeriodEditing(Edit(kPeriod));
    if (!UpdateData(true)) return false;
    if (IsChecked(kEnable) && lastResult.status != TimerPeriodStatus::Ok) {
        ShowError(Label(kResult)->text().toStdString());
        return false;
    }
    Settings().useTimer2 = IsChecked(kEnable) ? 1 : 0;
    RegisterImage& r = Settings().registers;
    if (Settings().useTimer2) r.PIE1 |= kTmr2Ie;
    else r.PIE1 &= static_cast<std::uint8_t>(~kTmr2Ie);
    ApplyTimer2Run(Settings());
    return true;
}

}  // namespace trelvo
