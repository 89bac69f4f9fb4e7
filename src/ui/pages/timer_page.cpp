#include "ui/pages/timer_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "core/base/prompt.h"
#include "core/base/texts.h"
#include "core/model/registers.h"
#include "core/modules/timer2_run.h"
#include "ui/pages/page_notices.h"
#include "ui/pages/timer_page_support.h"
#include "ui/shell/string_table.h"

namespace trelvo {

namespace {

// Any number a user can mean as milliseconds; the search says what is too long.
constexpr double kPeriodLimit = 1e15;

}  // namespace

QString TimerResultFormat() { return LoadString(texts::kTimerResultText); }

CTimerPage::CTimerPage(const TimerPageTable& table, QWidget* parent)
    : CPropertyPage(table.dialog(), parent), table(table) {}

void CTimerPage::DoDataExchange(DataExchange& dx) {
    // The field edits the external clock only: with the internal clock it
    // shows the instruction clock, which is not the crystal on T0CKI.
    if (table.clockFrequency && ExternalClock())
        dx.Unsigned(table.clockFrequency, Settings().pageValues.tmr0ExtClockFrequency, 1, 1000000000);
    dx.Double(table.period, Settings().pageValues.*table.periodMs, -kPeriodLimit, kPeriodLimit);
}

void CTimerPage::OnCreate() {
    UpdateData(false);
    for (const int radio : table.clockSources)
        if (radio) connect(Radio(radio), &QRadioButton::clicked, this, [this, radio] { ChooseClock(radio); });
    for (const int radio : table.runModes)
        if (radio) connect(Radio(radio), &QRadioButton::clicked, this, [this, radio] { ChooseRunMode(radio); });
    if (table.clockFrequency)
        connect(Edit(table.clockFrequency), &QLineEdit::textEdited, this, [this] { FrequencyChanged(); });
    if (table.sharedPrescaler)
        connect(CheckBox(table.sharedPrescaler), &QCheckBox::clicked, this,
                [this](bool checked) { SharedPrescalerClicked(checked); });
    connect(Combo(table.resolution), &QComboBox::activated, this, [this](int index) { ResolutionChosen(index); });
    if (table.watchdogTimeOut)
        connect(Combo(table.watchdogTimeOut), &QComboBox::activated, this, [this](int index) { WatchdogChosen(index); });
    if (table.postscaler)
        connect(Combo(table.postscaler), &QComboBox::activated, this, [this](int index) { PostscalerChosen(index); });
    connect(Edit(table.period), &QLineEdit::textEdited, this, [this] { PeriodChanged(); });
    if (table.notice) {
        Label(table.notice)->setWordWrap(true);
        Label(table.notice)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (table.suggestion) {
        StyleSuggestionButton(Button(table.suggestion));
        connect(Button(table.suggestion), &QPushButton::clicked, this, [this] { SuggestionClicked(); });
    }
    connect(Edit(table.period), &QLineEdit::editingFinished, this, [this] { FinishPeriodEditing(Edit(table.period)); });
    // Enter in the period searches it and shows the result on the page.
    SetEnterAction(table.period, [this] {
        FinishPeriodEditing(Edit(table.period));
        RecalcTimerPeriod();
    });
    if (table.pwmNote) connect(CheckBox(table.enable), &QCheckBox::toggled, this, [this] { ShowPwmNote(); });
    // A task switched off has no period to warn of.
    connect(CheckBox(table.enable), &QCheckBox::toggled, this, [this] { ShowNotices(); });
}

void CTimerPage::OnActivate(int /*activation*/) {
    if (table.module) ShowDeviceNote(QString::fromStdString(MissingModuleNote(Settings(), *table.module)));
    SetCheck(table.enable, table.interruptOn(Settings()));
    if (table.clockSources[0]) {
        SetCheck(table.sharedPrescaler, PrescalerAtTimer0());
        const int radio = !ExternalClock()                         ? table.clockSources[0]
                          : Timer0CountsFallingEdge(Settings()) ? table.clockSources[1]
                                                                 : table.clockSources[2];
        CheckRadioButton(table.clockSources[0], table.clockSources[2], radio);
        Settings().tmr0ClockFrequency =
            ExternalClock() ? Settings().pageValues.tmr0ExtClockFrequency : Settings().oscFrequency >> 2;
        ShowClockFrequency(ExternalClock());
        FillClockResolutions();
    } else if (table.runModes[0]) {
        const int radio = !Timer1On(Settings())      ? table.runModes[0]
                          : Timer1External(Settings()) ? table.runModes[2]
                                                       : table.runModes[1];
        CheckRadioButton(table.runModes[0], table.runModes[2], radio);
        ChooseRunMode(radio);
    } else {
        FillTimerList(Combo(table.resolution), table.resolutions(Settings().cycleTime),
                      static_cast<int>(table.prescaler(Settings())));
        if (table.postscaler) {
            QComboBox* postscaler = Combo(table.postscaler);
            const QSignalBlocker quiet(postscaler);
            postscaler->setCurrentIndex(static_cast<int>(Timer2Postscaler(Settings())) - 1);
        }
        if (table.pwmNote) ShowPwmNote();
        RecalcTimerPeriod();
    }
}

void CTimerPage::ResolutionChosen(int index) {
    if (index >= 0 && table.prescalerStoredLive) table.setPrescaler(Settings(), static_cast<unsigned>(index));
    RecalcTimerPeriod();
}

void CTimerPage::PeriodChanged() {
    const QScopedValueRollback typing(typingPeriod, true);
    if (!ReadFieldsLive()) return;
    // The fields read again: resolutions built without them get the clock
    // the frequency field shows (the list fill searches the period too).
    if (resolutionsWithoutClock) FillClockResolutions();
    else RecalcTimerPeriod();
    SetCheck(table.enable, true);
    if (table.pwmNote) ShowPwmNote();
}

void CTimerPage::RecalcTimerPeriod() {
    if (table.searchReadsFields && !ReadFieldsLive()) return;  // the marked field says what is wrong
    double& periodMs = Settings().pageValues.*table.periodMs;
    lastResult = trelvo::RecalcTimerPeriod(table.search(Settings(), periodMs, ParseResolution(SelectedEntry(Combo(table.resolution)))));
    searchedFromMs = lastResult.raisedPeriodMs;
    ShowSearchedPeriod(Edit(table.period), lastResult, typingPeriod);
    periodMs = lastResult.periodMs;
    table.storeResult(Settings(), lastResult);
    Label(table.result)->setText(TimerResultLabel(lastResult, table.resultFormat().toUtf8().constData()));
    ShowNotices();
}

int CTimerPage::PrescalerEntry() const {
    const int index = Combo(table.resolution)->currentIndex();
    return index >= 0 ? index : static_cast<int>(table.prescaler(Settings()));
}

bool CTimerPage::Searched() const {
    return !table.runModes[0] || Timer1CountsCycles(Settings());
}

// The period the user asked for, as far as the values shown stand for it:
// the number in the field; but Timer 1 searches again from the period its
// last search snapped, and where that gave other counts than the field's
// number would, the values stand for the period that search started from.
std::optional<double> CTimerPage::AskedPeriod() const {
    bool ok = false;
    const double typed = Edit(table.period)->text().toDouble(&ok);
    if (!ok) return std::nullopt;
    if (table.searchReadsFields || !searchedFromMs || !Searched() || *searchedFromMs == typed) return typed;
    const TimerPeriodResult fromTyped = trelvo::RecalcTimerPeriod(
        table.search(Settings(), typed, ParseResolution(SelectedEntry(Combo(table.resolution)))));
    const bool same = fromTyped.status == lastResult.status && fromTyped.offset == lastResult.offset &&
                      fromTyped.countLimit == lastResult.countLimit;
    return same ? typed : *searchedFromMs;
}

// The notices for the period asked (the page holds it snapped to whole
// counts between searches); the prescaler as the list shows it (it may be stored
// when the page is left) and the task as the Enable box stands. The record
// keeps the same period when the page is left, so `check` says the same.
void CTimerPage::ShowNotices() {
    if (!table.notice) return;
    WizardSettings shown = Settings();
    if (const std::optional<double> asked = AskedPeriod()) shown.pageValues.*table.periodMs = *asked;
    if (const int index = Combo(table.resolution)->currentIndex();
        index >= 0 && (!table.sharedPrescaler || PrescalerAtTimer0()))
        table.setPrescaler(shown, static_cast<unsigned>(index));
    table.setInterrupt(shown, IsChecked(table.enable));
    suggestion = ShowPageNotices(Label(table.notice), Button(table.suggestion), SettingsWarnings(shown),
                                 Caption().toStdString());
}

// The suggestion chosen: as if the user had picked that resolution for the
// period as typed, which the suggestion was worked out for (Timer 1 searches
// the period it holds, snapped by the last search, unless the field is read).
void CTimerPage::SuggestionClicked() {
    if (!suggestion || suggestion->setting != table.suggestedPrescaler || !ReadFieldsLive()) return;
    QComboBox* resolution = Combo(table.resolution);
    if (suggestion->value < 0 || suggestion->value >= resolution->count()) return;
    // the line hides once chosen; the keys go on with the list it set
    resolution->setFocus(Qt::OtherFocusReason);
    resolution->setCurrentIndex(suggestion->value);
    ResolutionChosen(suggestion->value);
}

bool CTimerPage::OnLeave() {
    FinishPeriodEditing(Edit(table.period));
    if (!UpdateData(true)) return false;
    // The record keeps the period asked, which the values stand for, so
    // that `check` works out the same values and warnings again.
    if (const std::optional<double> asked = AskedPeriod()) Settings().pageValues.*table.periodMs = *asked;
    if (Searched() && IsChecked(table.enable) && lastResult.status != TimerPeriodStatus::Ok) {
        ShowError(Label(table.result)->text().toStdString());
        return false;
    }
    if (table.sharedPrescaler) {
        const int index = PrescalerAtTimer0() ? Combo(table.resolution)->currentIndex()
                                              : Combo(table.watchdogTimeOut)->currentIndex();
        if (index >= 0) SetOptionPrescaler(Settings(), static_cast<unsigned>(index));
    } else if (!table.prescalerStoredLive) {
        table.setPrescaler(Settings(), static_cast<unsigned>(PrescalerEntry()));
    }
    table.setInterrupt(Settings(), IsChecked(table.enable));
    return true;
}

// --- Timer 0: the clock source and the prescaler shared with the watchdog ---

bool CTimerPage::ExternalClock() const { return Timer0CountsPin(Settings()); }
bool CTimerPage::PrescalerAtTimer0() const { return trelvo::PrescalerAtTimer0(Settings()); }

void CTimerPage::ChooseClock(int radio) {
    const bool internal = radio == table.clockSources[0];
    SetTimer0CountsPin(Settings(), !internal);
    if (internal) {
        Settings().tmr0ClockFrequency = Settings().oscFrequency >> 2;
    } else {
        SetTimer0CountsFallingEdge(Settings(), radio == table.clockSources[1]);
        Settings().tmr0ClockFrequency = Settings().pageValues.tmr0ExtClockFrequency;
    }
    ShowClockFrequency(!internal);
    FillClockResolutions();
}

// The field shows the clock Timer 0 counts; only an external one is edited.
void CTimerPage::ShowClockFrequency(bool enabled) {
    QLineEdit* field = Edit(table.clockFrequency);
    {
        const QSignalBlocker quiet(field);
        field->setText(QString::number(Settings().tmr0ClockFrequency));
    }
    // The instruction clock is shown, not read: what was typed for an
    // external clock no longer stands there.
    if (!enabled) ClearMark(field);
    field->setEnabled(enabled);
}

void CTimerPage::FrequencyChanged() {
    if (!ExternalClock() || !ReadFieldsLive()) return;
    Settings().tmr0ClockFrequency = Settings().pageValues.tmr0ExtClockFrequency;
    FillClockResolutions();
}

void CTimerPage::SharedPrescalerClicked(bool checked) {
    SetPrescalerAtTimer0(Settings(), checked);
    FillClockResolutions();
}

void CTimerPage::WatchdogChosen(int index) {
    if (index >= 0) SetOptionPrescaler(Settings(), static_cast<unsigned>(index));
}

void CTimerPage::FillClockResolutions() {
    const bool external = ExternalClock();
    // An external clock is read from its field; one that is not valid gives 0.
    const bool clockValid = !external || ReadFieldsLive();
    resolutionsWithoutClock = !clockValid;
    const double clockMs = Timer0ClockPeriodMs(
        external, clockValid ? Settings().pageValues.tmr0ExtClockFrequency : 0, Settings().cycleTime);
    const int ps = static_cast<int>(OptionPrescaler(Settings()));
    QComboBox* watchdog = Combo(table.watchdogTimeOut);
    if (PrescalerAtTimer0()) {
        {
            const QSignalBlocker quiet(watchdog);
            watchdog->setCurrentIndex(0);
        }
        watchdog->setEnabled(false);
        FillTimerList(Combo(table.resolution), Timer0ResolutionEntries(clockMs, true), ps);
    } else {
        watchdog->setEnabled(true);
        FillTimerList(Combo(table.resolution), Timer0ResolutionEntries(clockMs, false), 0);
        const QSignalBlocker quiet(watchdog);
        watchdog->setCurrentIndex(ps);
    }
    RecalcTimerPeriod();
    const int chosen = Combo(table.resolution)->currentIndex();
    if (PrescalerAtTimer0() && chosen >= 0) SetOptionPrescaler(Settings(), static_cast<unsigned>(chosen));
}

// --- Timer 1: off, the instruction clock or external pulses -----------------

void CTimerPage::ChooseRunMode(int radio) {
    // Stopped, the timer keeps its clock source.
    const bool internal = radio == table.runModes[1];
    SetTimer1On(Settings(), radio != table.runModes[0]);
    if (radio != table.runModes[0]) SetTimer1External(Settings(), !internal);
    Combo(table.resolution)->setEnabled(internal);
    Edit(table.period)->setEnabled(internal);
    // a stopped timer interrupts nothing; the box keeps its state
    CheckBox(table.enable)->setEnabled(radio != table.runModes[0]);
    if (internal) {
        FillTimerList(Combo(table.resolution), table.resolutions(Settings().cycleTime),
                      static_cast<int>(table.prescaler(Settings())));
        RecalcTimerPeriod();
    } else if (radio == table.runModes[2]) {
        ShowExternalPulses();
    }
    ShowNotices();  // stopped or counting pulses, the task's period is not searched
}

// Counting external pulses the period in milliseconds means nothing: the
// label gives the pulses between two interrupts instead.
void CTimerPage::ShowExternalPulses() {
    const std::uint64_t pulses = Timer1ExternalPulses(static_cast<std::uint32_t>(Settings().tmr1Offset),
                                                      static_cast<unsigned>(PrescalerEntry()));
    Label(table.result)->setText(QString::fromLatin1(texts::kTimer1ExternalText)
                                     .arg(pulses)
                                     .arg(Settings().tmr1Offset)
                                     .arg(Settings().tmr1CountLimit));
}

// --- Timer 2: the postscaler and the PWM that keeps it running --------------

void CTimerPage::PostscalerChosen(int index) {
    if (index < 0) return;
    SetTimer2Postscaler(Settings(), static_cast<unsigned>(index) + 1);
    RecalcTimerPeriod();
}

// Which unit's PWM keeps Timer 2 running while its own interrupt is off.
void CTimerPage::ShowPwmNote() {
    const bool unit1 = CcpUnitInPwm(Settings(), 1);
    const bool unit2 = CcpUnitInPwm(Settings(), 2);
    QString note;
    if ((unit1 || unit2) && !IsChecked(table.enable)) {
        const QString units = unit1 && unit2 ? QString::fromLatin1(texts::kTimer2PwmUnitsBoth)
                                             : QStringLiteral("CCP%1").arg(unit1 ? 1 : 2);
        note = QString::fromLatin1(texts::kTimer2RunsForPwm).arg(units);
    }
    Label(table.pwmNote)->setText(note);
}

}  // namespace trelvo
