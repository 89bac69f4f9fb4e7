#include "core/modules/device_change.h"

#include "core/device/device_facts.h"
#include "core/device/adc_config.h"
#include "core/modules/timer2_run.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kSpen = 0x80;
constexpr std::uint8_t kPie1Tmr1 = 0x01, kPie1Tmr2 = 0x02, kPie1Ccp1 = 0x04, kPie1Ssp = 0x08, kPie1Tx = 0x10,
                       kPie1Rc = 0x20, kPie1Ad = 0x40;
constexpr std::uint8_t kPie2Ccp2 = 0x01;
constexpr std::uint8_t kAdon = 0x01;
constexpr std::uint8_t kAdfm = 0x80, kAdcs2 = 0x40, kPcfg = 0x0F;

void Clear(std::uint8_t& reg, std::uint8_t bits) { reg = static_cast<std::uint8_t>(reg & ~bits); }

}  // namespace

std::vector<std::string> ApplyDeviceChange(WizardSettings& s) {
    const DeviceFacts device = FactsFor(s);
    RegisterImage& r = s.registers;
    std::vector<std::string> notes;
    if (!device.known) notes.push_back(UnknownDeviceNote(device));
    const std::string the = "The " + device.name;

    if (!device.usart) {
        if ((r.RCSTA & kSpen) || (r.PIE1 & (kPie1Rc | kPie1Tx))) notes.push_back(the + " has no USART: RS232 is off.");
        r.RCSTA = 0;
        r.TXSTA = 0x02;
        r.SPBRG = 0;
        s.rs232BaudRate = 0;
        Clear(r.PIE1, kPie1Rc | kPie1Tx);
    }

    if (device.ssp == SspModule::None) {
        if (s.useI2cHardware || s.useI2cFirmware) notes.push_back(the + " has no I2C module: I2C is off.");
        s.useI2cHardware = s.useI2cFirmware = 0;
        r.SSPCON = 0;
        Clear(r.PIE1, kPie1Ssp);
    } else if (device.ssp == SspModule::Slave && s.useI2cHardware) {
        notes.push_back(the + " has no I2C master module: I2C [Hardware] is off.");
        s.useI2cHardware = 0;
        if (!s.useI2cFirmware) r.SSPCON = 0;
    }

    bool ccpChanged = false;
    if (device.ccpUnits < 2) {
        if ((r.CCP2CON & 0x0F) || (r.PIE2 & kPie2Ccp2))
            notes.push_back(the + (device.ccpUnits == 1 ? " has one CCP unit" : " has no CCP unit") + ": CCP2 is off.");
        ccpChanged = ccpChanged || r.CCP2CON != 0;
        r.CCP2CON = 0;
        r.CCPR2L = 0;
        Clear(r.PIE2, kPie2Ccp2);
    }
    if (device.ccpUnits < 1) {
        if ((r.CCP1CON & 0x0F) || (r.PIE1 & kPie1Ccp1)) notes.push_back(the + " has no CCP unit: CCP1 is off.");
        ccpChanged = ccpChanged || r.CCP1CON != 0;
        r.CCP1CON = 0;
        r.CCPR1L = 0;
        Clear(r.PIE1, kPie1Ccp1);
    }

    if (!device.timer1) {
        if ((r.T1CON & 0x01) || (r.PIE1 & kPie1Tmr1)) notes.push_back(the + " has no Timer 1: Timer 1 is off.");
        r.T1CON = 0;
        Clear(r.PIE1, kPie1Tmr1);
    }
    if (!device.timer2) {
        if ((r.T2CON & 0x04) || (r.PIE1 & kPie1Tmr2) || s.useTimer2)
            notes.push_back(the + " has no Timer 2: Timer 2 is off.");
        r.T2CON = 0;
        r.PR2 = 0xFF;
        s.useTimer2 = 0;
        Clear(r.PIE1, kPie1Tmr2);
    } else if (ccpChanged) {
        ApplyTimer2Run(s);
    }

    const bool adcOn = (r.ADCON0 & kAdon) || (r.PIE1 & kPie1Ad);
    if (device.adc == AdcKind::None) {
        if (adcOn) notes.push_back(the + " has no converter: ADC is off.");
        r.ADCON0 = 0;
        r.ADCON1 = 0;
        Clear(r.PIE1, kPie1Ad);
    } else {
        if (device.adc == AdcKind::EightBit) Clear(r.ADCON1, kAdfm);
        if (!AdcOffersConfiguration(device.adc, r.ADCON1)) {
            if (adcOn)
                notes.push_back(the + " has no converter configuration " + std::to_string(r.ADCON1 & kPcfg) +
                                ": ADC is off.");
            Clear(r.ADCON0, kAdon);
            Clear(r.PIE1, kPie1Ad);
            Clear(r.ADCON1, kPcfg);
        }
        if (!device.adcClockBit2) Clear(r.ADCON1, kAdcs2);
    }
    return notes;
}

}  // namespace trelvo
