#include "ui/pages/ccp_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringList>

#include <string>
#include <vector>

#include "core/device/device_facts.h"
#include "core/modules/module_list.h"
#include "core/modules/ccp_mode.h"
#include "core/modules/pwm.h"
#include "core/modules/pwm_timer2.h"
#include "core/modules/timer2_run.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"

namespace trelvo {

const CcpUnitTable CCcpPage::kCcp1 = {
    1, 162, page_caption::kCcp1, 286, 142,
    kCcp1Mode, kCcp1Frequency, kCcp1Duty, kCcp1Note,
    &RegisterImage::CCP1CON, &RegisterImage::CCPR1L, &RegisterImage::PIE1, 2,
    1,
};

const CcpUnitTable CCcpPage::kCcp2 = {
    2, 165, page_caption::kCcp2, 272, 145,
    kCcp2Mode, kCcp2Frequency, kCcp2Duty, kCcp2Note,
    &RegisterImage::CCP2CON, &RegisterImage::CCPR2L, &RegisterImage::PIE2, 0,
    2,
};

namespace {

QStringList Entries(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return list;
}

DialogSpec CcpDialog(const CcpUnitTable& t) {
    using K = ControlKind;
    QStringList modes;
    for (const char* entry : kCcpModeEntries) modes.append(QString::fromLatin1(entry));
    return {t.dialogId,
            t.caption,
            t.width,
            t.height,
            {
                {CCcpPage::kModeLabel, K::Label, "Select CCP Mode:", "", 7, 7, 66, 8},
                {t.modeList, K::DropDownList, "", "", 7, 17, 190, 122, 0, modes},
                {CCcpPage::kHandleInterrupts, K::CheckBox, "Handle Interrupts", "", 7, 35, 115, 10},
                {t.frequencyList, K::DropDownList, "", "", 7, 62, 85, 122},
                {CCcpPage::kFrequencyLabel, K::Label, "PWM Frequency", "", 7, 52, 66, 8},
                {t.dutyList, K::DropDownList, "", "", 7, 90, 85, 122},
                {CCcpPage::kDutyLabel, K::Label, "PWM Duty Cycle", "", 7, 80, 66, 8},
                {t.noteLabel, K::Label, "", "", 98, 51, 168, 64},
            }};
}

}  // namespace

CCcpPage::CCcpPage(const CcpUnitTable& table, QWidget* parent)
    : CPropertyPage(CcpDialog(table), parent), table(table) {}

std::uint8_t& CCcpPage::Control() const { return Settings().registers.*table.control; }
std::uint8_t& CCcpPage::DutyHigh() const { return Settings().registers.*table.dutyHigh; }

bool CCcpPage::PageEnabled() const { return Settings().ccpCount >= table.unitsNeeded; }

void CCcpPage::OnCreate() {
    // Each list follows the label above it, so name the duty list itself.
    Combo(table.dutyList)->setAccessibleName(QStringLiteral("PWM Duty Cycle"));
    // The long lists drop down to the height of their dialog rows (a style
    // that opens a list over its selected entry would fill the screen with
    // 256 or 1024 entries).
    for (int id : {table.frequencyList, table.dutyList})
        Combo(id)->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(Combo(table.modeList), &QComboBox::activated, this, [this] { ApplyCcpMode(); });
    connect(Combo(table.frequencyList), &QComboBox::activated, this, [this] { FrequencyChanged(); });
    connect(Combo(table.dutyList), &QComboBox::currentIndexChanged, this, [this] { UpdateNote(); });
}

void CCcpPage::DoDataExchange(DataExchange& dx) {
    dx.ComboIndex(table.modeList, modeIndex);
    dx.CheckBit(kHandleInterrupts, Settings().registers.*table.interrupt, table.interruptBit);
    dx.ComboIndex(table.frequencyList, frequencyIndex);
    dx.ComboIndex(table.dutyList, dutyIndex);
}

void CCcpPage::OnActivate(int) {
    const RegisterImage& r = Settings().registers;
    modeIndex = CcpModeIndex(Control());
    FillPwmFrequencyList();
    frequencyIndex = r.PR2;
    // The duty registers as stored; the PR2 they were chosen under is known
    // while they hold what this page stored last.
    const unsigned stored = PwmDutyValue(DutyHigh(), Control());
    const unsigned storedPr2 = lastStored && lastStored->value == stored ? lastStored->pr2 : r.PR2;
    FillDutyCycleList(r.PR2, stored, storedPr2);
    UpdateData(false);  // mode, the interrupt bit, frequency and duty entries
    EnablePwmLists(modeIndex == kCcpPwmMode);
    ApplyTimer2Run(Settings());

    const bool enabled = PageEnabled();
    EnableFromWindow(FirstControl(), enabled);
    // the PWM lists serve the PWM mode alone, on either unit
    if (enabled) EnablePwmLists(modeIndex == kCcpPwmMode);
    ShowDeviceNote(QString::fromStdString(
        MissingModuleNote(Settings(), table.unit == 1 ? DeviceModule::Ccp1 : DeviceModule::Ccp2)));
    UpdateNote();
}

void CCcpPage::EnablePwmLists(bool enable) {
    Combo(table.frequencyList)->setEnabled(enable);
    Combo(table.dutyList)->setEnabled(enable);
}

void CCcpPage::ApplyCcpMode() {
    modeIndex = Combo(table.modeList)->currentIndex();
    const bool pwm = modeIndex == kCcpPwmMode;
    EnablePwmLists(pwm);
    SetCheck(kHandleInterrupts, CcpModeProposesInterrupt(modeIndex));
    Control() = WithCcpMode(Control(), modeIndex);
    Timer2Follows();
}

void CCcpPage::Timer2Follows() {
    ApplyTimer2Run(Settings());
    KeepTimer2TaskOnPwmPeriod(Settings());
}

void CCcpPage::FillPwmFrequencyList() {
    QComboBox* list = Combo(table.frequencyList);
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(Entries(PwmFrequencyEntries(Settings().cycleTime, Timer2Prescaler(Settings()))));
}

void CCcpPage::FillDutyCycleList(unsigned pr2, unsigned stored, unsigned storedPr2) {
    QComboBox* list = Combo(table.dutyList);
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(Entries(
            PwmDutyEntries(pr2, Settings().cycleTime, Timer2Prescaler(Settings()))));
        listPr2 = pr2;
        dutyIndex = static_cast<int>(PwmDutyIndexFor(stored, storedPr2, pr2));
        list->setCurrentIndex(dutyIndex);
    }
    UpdateNote();
}

void CCcpPage::FrequencyChanged() {
    const int chosen = Combo(table.frequencyList)->currentIndex();
    if (chosen < 0) return;
    // The duty chosen so far becomes the stored one; the list is rebuilt
    // for the new period.
    const unsigned previousPr2 = listPr2;
    StoreDuty();
    frequencyIndex = chosen;
    Settings().registers.PR2 = static_cast<std::uint8_t>(chosen);
    FillDutyCycleList(static_cast<unsigned>(chosen), PwmDutyValue(DutyHigh(), Control()), previousPr2);
    Timer2Follows();
}

void CCcpPage::StoreDuty() {
    const int selected = Combo(table.dutyList)->currentIndex();
    if (selected < 0) return;
    StorePwmDuty(static_cast<unsigned>(selected), DutyHigh(), Control());
    lastStored = StoredDuty{static_cast<unsigned>(selected), listPr2};
}

void CCcpPage::UpdateNote() {
    const int selected = Combo(table.dutyList)->currentIndex();
    PwmNote note;
    note.prescaler = Timer2Prescaler(Settings());
    note.pr2 = listPr2;
    note.duty = selected < 0 ? 0 : static_cast<unsigned>(selected);
    note.oscFrequency = Settings().oscFrequency;
    const std::string text = PwmNoteText(LoadString(texts::kPwmNote).toStdString(), texts::kPwmResult, note);
    Label(table.noteLabel)->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

bool CCcpPage::OnLeave() {
    if (!UpdateData(true)) return false;
    Control() = WithCcpMode(Control(), modeIndex);
    StoreDuty();
    Timer2Follows();
    return true;
}

}  // namespace trelvo
