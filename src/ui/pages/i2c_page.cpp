#include "ui/pages/i2c_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/modules/module_list.h"
#include "core/base/prompt.h"
#include "core/device/device_facts.h"
#include "core/model/settings.h"
#include "core/base/texts.h"

namespace trelvo {

namespace {

DialogSpec Dialog160() {
    using K = ControlKind;
    using enum CCommI2C::ControlId;
    QStringList clocks;
    for (const std::string& item : I2cBusClockItems()) clocks << QString::fromStdString(item);
    const QStringList ports = {"A", "B", "C", "D", "E"};
    const QStringList pins = {"0", "1", "2", "3", "4", "5", "6", "7"};
    return {160,
            page_caption::kI2c,
            310,
            218,
            {
                {kHardware, K::CheckBox, "Use I2C [Hardware]",
                 "I2C master through the device's master synchronous serial port (SCL on RC3, SDA on RC4).", 7, 7,
                 100, 10},
                {kBusClockLabel, K::Label, "Bus Clock:", "", 120, 8, 40, 8},
                {kBusClock, K::DropDownList, "", "Clock of the I2C bus the hardware master drives.", 162, 6, 50, 40,
                 kStyleNone, clocks},
                {kBusClockResult, K::Label, "", "", 120, 21, 186, 8},
                {kFirmware, K::CheckBox, "Use I2C [Firmware]",
                 "I2C master driven by firmware on the pins of the device's slave-only serial port (SCL on RC3, "
                 "SDA on RC4).",
                 7, 35, 100, 10},
                {kSoftware, K::CheckBox, "Use I2C [Software]",
                 "I2C master driven by software on the two port pins chosen below.", 7, 49, 100, 10},
                {kBufferSizeLabel, K::Label, "Enter Size of I2C Data Buffer:", "", 7, 68, 110, 8},
                {kBufferSize, K::Edit, "", "Bytes of the I2C data buffer of the generated program: 1 to 255.", 120,
                 66, 40, 12, kAlignRight | kAutoHScroll},
                {kSclGroup, K::GroupBox, "SCL Port and Pin", "", 7, 86, 100, 36},
                {kSclPort, K::DropDownCombo, "", "Port of the clock line.", 14, 100, 40, 80, kStyleNone, ports},
                {kSclPin, K::DropDownCombo, "", "Pin of the clock line.", 60, 100, 40, 80, kStyleNone, pins},
                {kSdaGroup, K::GroupBox, "SDA Port and Pin", "", 120, 86, 100, 36},
                {kSdaPort, K::DropDownCombo, "", "Port of the data line.", 127, 100, 40, 80, kStyleNone, ports},
                {kSdaPin, K::DropDownCombo, "", "Pin of the data line.", 173, 100, 40, 80, kStyleNone, pins},
            }};
}

}  // namespace

CCommI2C::CCommI2C(QWidget* parent) : CPropertyPage(Dialog160(), parent) {}

void CCommI2C::OnCreate() {
    for (const int id : {kSclPort, kSclPin, kSdaPort, kSdaPin}) Combo(id)->setInsertPolicy(QComboBox::NoInsert);
    // two lists under one group caption each: said apart
    Combo(kSclPort)->setAccessibleName(QStringLiteral("SCL Port"));
    Combo(kSclPin)->setAccessibleName(QStringLiteral("SCL Pin"));
    Combo(kSdaPort)->setAccessibleName(QStringLiteral("SDA Port"));
    Combo(kSdaPin)->setAccessibleName(QStringLiteral("SDA Pin"));
    connect(Combo(kBusClock), &QComboBox::activated, this, [this] { ShowBusClock(); });
    connect(Edit(kBufferSize), &QLineEdit::textEdited, this, [this] { ReadFieldsLive(); });
    // the buffer size is checked only while a way of I2C is checked
    for (const int id : {kHardware, kFirmware, kSoftware})
        connect(CheckBox(id), &QCheckBox::clicked, this, [this] { ReadFieldsLive(); });
}

void CCommI2C::DoDataExchange(DataExchange& dx) {
    WizardSettings& s = Settings();
    dx.CheckFlag(kHardware, s.useI2cHardware);
    dx.ComboIndex(kBusClock, busClockIndex);
    dx.CheckFlag(kFirmware, s.useI2cFirmware);
    dx.CheckFlag(kSoftware, s.useI2cSoftware);
    if (IsChecked(kHardware) || IsChecked(kFirmware) || IsChecked(kSoftware))
        dx.Unsigned(kBufferSize, s.i2cBufferSize, 1, 255);
    else
        dx.Atoi(kBufferSize, s.i2cBufferSize, true);
    // the pin boxes are the device's only while it has no serial port module
    if (OfferedI2cWay(s) == I2cWay::kSoftware) {
        dx.ComboEntry(kSclPort, s.i2cSclPort);
        dx.ComboEntry(kSclPin, s.i2cSclPin);
        dx.ComboEntry(kSdaPort, s.i2cSdaPort);
        dx.ComboEntry(kSdaPin, s.i2cSdaPin);
    }
}

void CCommI2C::LoadControls() {
    busClockIndex = 0;
    for (std::size_t i = 0; i < kI2cBusClocksKHz.size(); ++i)
        if (kI2cBusClocksKHz[i] == Settings().pageValues.i2cBusClockKHz) busClockIndex = static_cast<int>(i);
    UpdateData(false);
}

void CCommI2C::OnActivate(int) {
    LoadControls();
    const I2cWay way = OfferedI2cWay(Settings());
    Edit(kBufferSize)->setEnabled(true);
    CheckBox(kHardware)->setEnabled(way == I2cWay::kHardware);
    for (const int id : {kBusClockLabel, kBusClock, kBusClockResult})
        Control(id)->setEnabled(way == I2cWay::kHardware);
    CheckBox(kFirmware)->setEnabled(way == I2cWay::kFirmware);
    CheckBox(kSoftware)->setEnabled(way == I2cWay::kSoftware);
    for (const int id : {kSclPort, kSclPin, kSdaPort, kSdaPin}) Combo(id)->setEnabled(way == I2cWay::kSoftware);
    if (way != I2cWay::kSoftware) {
        // The module's own pins, shown (disabled) for what they are; the
        // pins of a software bus stay as they were stored.
        const DeviceFacts device = FactsFor(Settings());
        ShowPin(kSclPort, kSclPin, device.i2cScl);
        ShowPin(kSdaPort, kSdaPin, device.i2cSda);
    }
    ShowBusClock();
}

void CCommI2C::ShowPin(int portBox, int pinBox, const PortPin& pin) {
    Combo(portBox)->setCurrentText(pin.Exists() ? QString(QLatin1Char(pin.port)) : QString());
    Combo(pinBox)->setCurrentText(pin.Exists() ? QString::number(pin.bit) : QString());
}

// The clock the chosen bus clock really gives at the oscillator of now.
void CCommI2C::ShowBusClock() {
    const int index = Combo(kBusClock)->currentIndex();
    const std::uint32_t kHz = kI2cBusClocksKHz[index >= 0 ? static_cast<std::size_t>(index) : 0];
    Label(kBusClockResult)->setText(QString::fromStdString(I2cBusClockSummary(Settings().oscFrequency, kHz)));
}

bool CCommI2C::Store() {
    if (!UpdateData(true)) return false;
    if (busClockIndex >= 0) Settings().pageValues.i2cBusClockKHz = kI2cBusClocksKHz[static_cast<std::size_t>(busClockIndex)];
    ApplyI2cRegisters(Settings());
    return true;
}

bool CCommI2C::RefusePins() {
    const WizardSettings& s = Settings();
    if (!s.useI2cSoftware || OfferedI2cWay(s) != I2cWay::kSoftware) return false;
    const I2cPinProblem problem = FindI2cPinProblem(s, s.i2cSclPort, s.i2cSclPin, s.i2cSdaPort, s.i2cSdaPin);
    const QString line = QString::fromStdString(problem.line);
    const QString pin = QString::fromStdString(problem.pin);
    switch (problem.kind) {
    case I2cPinProblem::kNone: return false;
    case I2cPinProblem::kNoSuchPin:
        ShowError(QString::fromLatin1(texts::kI2cNoSuchPin).arg(line, pin).toStdString());
        break;
    case I2cPinProblem::kSamePin: ShowError(QString::fromLatin1(texts::kI2cSamePin).arg(pin).toStdString()); break;
    case I2cPinProblem::kHeld:
        ShowError(QString::fromLatin1(texts::kI2cPinHeld)
                      .arg(line, pin, QString::fromStdString(problem.holder))
                      .toStdString());
        break;
    case I2cPinProblem::kLocked:
        ShowError(QString::fromLatin1(texts::kI2cPinLocked)
                      .arg(line, pin, QString::fromStdString(problem.holder))
                      .toStdString());
        break;
    }
    return true;
}

bool CCommI2C::OnLeave() { return Store() && !RefusePins(); }

bool CCommI2C::OnOk() {
    // the device or the oscillator may have changed since the page was left
    LoadControls();
    ShowBusClock();
    return Store() && !RefusePins();
}

}  // namespace trelvo
