#include "core/modules/module_list.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/device/adc_config.h"
#include "core/model/registers.h"
#include "core/modules/adc.h"
#include "core/modules/ccp_mode.h"
#include "core/modules/i2c.h"
#include "core/modules/port_table.h"
#include "core/modules/rs232.h"
#include "core/modules/settings_check.h"
#include "core/modules/timer2_run.h"
#include "core/modules/timer_period.h"

namespace trelvo {
namespace {

namespace cap = page_caption;

bool I2cModuleUsed(const WizardSettings& s) { return s.useI2cHardware || s.useI2cFirmware; }

// The lock of a pin forced to a direction (true: input); `output` locks the
// output box too.
PortPageLock Forced(bool input, std::string why, bool output = false) {
    PortPageLock lock;
    lock.direction = true;
    lock.output = output;
    lock.input = input;
    lock.why = std::move(why);
    return lock;
}

// Adds the claim of an existing pin.
void Claim(std::vector<PinClaim>& out, const char* module, const PortPin& pin, std::string holder,
           std::string function, const char* page, PortPageLock lock = {}, bool contested = true) {
    if (pin.Exists())
        out.push_back({pin, std::move(holder), std::move(function), page, module, contested, std::move(lock)});
}

// What a converter pin does, short: "ADC VREF+", the signal on its
// channel ("ADC TEMP"), else its channel ("ADC AN3").
std::string ConverterFunction(const WizardSettings& s, unsigned pcfg, const PortPin& pin) {
    if (pin.port == 'A' && pin.bit == 3 && AdcUsesVrefPlus(pcfg)) return "ADC VREF+";
    if (pin.port == 'A' && pin.bit == 2 && AdcUsesVrefMinus(pcfg)) return "ADC VREF-";
    // AN0..AN3 on RA0..RA3, AN4 on RA5, AN5..AN7 on RE0..RE2
    const int channel = pin.port == 'E' ? 5 + pin.bit : pin.bit == 5 ? 4 : pin.bit;
    const std::string ch = "CH" + std::to_string(channel);
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        if (s.adcSignalChannels[i] == ch && !s.adcSignalNames[i].empty()) return "ADC " + s.adcSignalNames[i];
    return "ADC AN" + std::to_string(channel);
}

// The pin of a capture/compare unit (`mode` = CCPxCON bits 3:0, not 0): an
// output where the unit drives it, else an input (capture reads it; the
// other compare modes leave it alone but still hold it).
PortPageLock CcpLock(int unit, unsigned mode) {
    const std::string name = "CCP" + std::to_string(unit);
    const bool output = CcpModeDrivesPin(mode);
    std::string why;
    if ((mode & 0x0C) == 0x0C) why = "is the " + name + " output (PWM)";
    else if (output) why = "is the " + name + " output (compare)";
    else if (mode >= 0x04 && mode <= 0x07) why = "is the " + name + " input (capture)";
    else if (mode >= 0x0A) why = "is held by " + name + " (compare)";
    else why = "is held by " + name;
    return Forced(!output, why, true);
}

void CcpClaim(const WizardSettings& s, const DeviceFacts& device, int unit, std::vector<PinClaim>& out) {
    const unsigned mode = CcpMode(s, unit);
    if (!mode) return;
    const char* id = unit == 1 ? "ccp1" : "ccp2";
    const char* name = unit == 1 ? "CCP1" : "CCP2";
    const char* what = CcpModeIsPwm(mode) ? " PWM" : mode >= 0x04 && mode <= 0x07 ? " capture" : " compare";
    Claim(out, id, unit == 1 ? device.ccp1 : device.ccp2, name, std::string(name) + what, unit == 1 ? cap::kCcp1 : cap::kCcp2,
          CcpLock(unit, mode), device.ccpUnits >= unit);
}


// No USART: RCSTA, SPBRG and the baud rate, TXSTA back to its reset value,
// PIE1 RCIE and TXIE.
void UsartOff(DeviceChange& c) {
    if (c.device.usart) return;
    WizardSettings& s = c.settings;
    RegisterImage& r = s.registers;
    if (SerialPortOn(s) || SerialInterrupts(s)) c.notes.push_back(c.The() + " has no USART: RS232 is off.");
    r.RCSTA = 0;
    r.TXSTA = 0x02;
    r.SPBRG = 0;
    s.rs232BaudRate = 0;
    SetSerialReceiveInterrupt(s, false);
    SetSerialTransmitInterrupt(s, false);
}

// No master SSP: I2C [Hardware]; no SSP at all: I2C [Firmware] too, and
// SSPCON and PIE1 SSPIE once no way through the module is left.
void I2cOff(DeviceChange& c) {
    WizardSettings& s = c.settings;
    RegisterImage& r = s.registers;
    if (c.device.ssp == SspModule::None) {
        if (s.useI2cHardware || s.useI2cFirmware) c.notes.push_back(c.The() + " has no I2C module: I2C is off.");
        s.useI2cHardware = s.useI2cFirmware = 0;
        r.SSPCON = 0;
        SetSspInterrupt(s, false);
    } else if (c.device.ssp == SspModule::Slave && s.useI2cHardware) {
        c.notes.push_back(c.The() + " has no I2C master module: I2C [Hardware] is off.");
        s.useI2cHardware = 0;
        if (!s.useI2cFirmware) r.SSPCON = 0;
    }
}

// Fewer CCP units: CCPxCON, CCPRxL and the unit's interrupt enable.
void CcpOff(DeviceChange& c, int unit) {
    if (c.device.ccpUnits >= unit) return;
    WizardSettings& s = c.settings;
    RegisterImage& r = s.registers;
    if (CcpMode(s, unit) || CcpInterrupt(s, unit)) {
        const char* units = unit == 2 && c.device.ccpUnits == 1 ? " has one CCP unit" : " has no CCP unit";
        c.notes.push_back(c.The() + units + ": CCP" + std::to_string(unit) + " is off.");
    }
    std::uint8_t& control = unit == 1 ? r.CCP1CON : r.CCP2CON;
    c.ccpChanged = c.ccpChanged || control != 0;
    control = 0;
    (unit == 1 ? r.CCPR1L : r.CCPR2L) = 0;
    SetCcpInterrupt(s, unit, false);
}

// No Timer 1: T1CON and PIE1 TMR1IE.
void Timer1Off(DeviceChange& c) {
    if (c.device.timer1) return;
    WizardSettings& s = c.settings;
    if (Timer1On(s) || Timer1Interrupt(s)) c.notes.push_back(c.The() + " has no Timer 1: Timer 1 is off.");
    s.registers.T1CON = 0;
    SetTimer1Interrupt(s, false);
}

// No Timer 2: T2CON, PR2, PIE1 TMR2IE and the Timer 2 task; else Timer 2
// runs only for what still needs it once a unit went.
void Timer2Off(DeviceChange& c) {
    WizardSettings& s = c.settings;
    if (c.device.timer2) {
        if (c.ccpChanged) ApplyTimer2Run(s);
        return;
    }
    if (Timer2On(s) || Timer2Interrupt(s) || s.useTimer2) c.notes.push_back(c.The() + " has no Timer 2: Timer 2 is off.");
    s.registers.T2CON = 0;
    s.registers.PR2 = 0xFF;
    s.useTimer2 = 0;
    SetTimer2Interrupt(s, false);
}

// No converter: ADCON0, ADCON1 and PIE1 ADIE. The 8-bit converter has no
// ADFM, so ADCON1 bit 7 goes, and a configuration it lacks (PCFG 8..15)
// turns the converter off and goes back to configuration 0; without ADCS2
// (not an A revision) ADCON1 bit 6 goes.
void ConverterOff(DeviceChange& c) {
    WizardSettings& s = c.settings;
    RegisterImage& r = s.registers;
    const bool adcOn = ConverterOn(s) || ConverterInterrupt(s);
    if (c.device.adc == AdcKind::None) {
        if (adcOn) c.notes.push_back(c.The() + " has no converter: ADC is off.");
        r.ADCON0 = 0;
        r.ADCON1 = 0;
        SetConverterInterrupt(s, false);
        return;
    }
    if (c.device.adc == AdcKind::EightBit) SetAdcRightJustified(s, false);
    if (!AdcOffersConfiguration(c.device.adc, r.ADCON1)) {
        if (adcOn)
            c.notes.push_back(c.The() + " has no converter configuration " + std::to_string(AdcPortConfiguration(s)) +
                              ": ADC is off.");
        SetConverterOn(s, false);
        SetConverterInterrupt(s, false);
        SetAdcPortConfiguration(s, 0);
    }
    if (!c.device.adcClockBit2) ClearAdcClockBit2(s);
}

const std::vector<ModuleEntry> kModules = {
    // MCLR where it shares a port pin (RA5 of the 16F62x).
    {"reset", "the MCLR pin", cap::kGeneral, {"reset", 0x8E5BA8, 2}, [](const DeviceFacts&) { return true; },
     [](const WizardSettings&) { return true; },
     [](const WizardSettings&, const DeviceFacts& device, std::vector<PinClaim>& out) {
         for (int bit = 0; bit < 8; ++bit)
             if (device.portAInputOnly & (1u << bit))
                 Claim(out, "reset", PortPin{'A', bit}, "the MCLR pin", "MCLR", cap::kGeneral,
                       Forced(true, "is the MCLR pin and only reads"), false);
     }},
    {"oscillator", "the oscillator", cap::kGeneral, {"oscillator", 0xC99A06, 3}, [](const DeviceFacts&) { return true; },
     [](const WizardSettings&) { return true; },
     [](const WizardSettings&, const DeviceFacts& device, std::vector<PinClaim>& out) {
         // Both oscillator pins, in every mode the general page offers (RC
         // mode has its clock output on OSC2).
         for (int bit = 0; bit < 8; ++bit)
             if (device.portAOscillator & (1u << bit)) {
                 PortPageLock lock;
                 lock.direction = lock.output = true;
                 lock.why = bit == 7 ? "is the oscillator input (OSC1)" : "is the oscillator output (OSC2/CLKOUT)";
                 Claim(out, "oscillator", PortPin{'A', bit}, "the oscillator", bit == 7 ? "OSC1" : "OSC2", cap::kGeneral, lock);
             }
     },
     nullptr, CheckGeneral},
    {"programming", "low-voltage programming", cap::kGeneral, {"programming", 0x7F8C8D, 4},
     [](const DeviceFacts& device) { return device.lowVoltageProgramming; },
     [](const WizardSettings& s) { return LowVoltageProgrammingBit(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!device.lowVoltageProgramming || !LowVoltageProgrammingBit(s)) return;
         PortPageLock lock;
         lock.direction = true;  // the direction box keeps its state
         lock.why = "is the low-voltage programming pin (PGM)";
         Claim(out, "programming", device.lvpPin, "low-voltage programming", "LVP", cap::kGeneral, lock);
     }},
    {"timer0", "Timer 0", cap::kTimer0, {"Timer 0", 0x348FD4, 6}, [](const DeviceFacts&) { return true; },
     [](const WizardSettings& s) { return Timer0Interrupt(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!Timer0CountsPin(s)) return;
         PortPageLock lock = Forced(true, "is the Timer 0 clock input (T0CKI)", true);
         lock.high = true;
         Claim(out, "timer0", device.timer0Clock, "the Timer 0 clock input", "T0CKI", cap::kTimer0, lock, Timer0Interrupt(s));
     },
     nullptr, CheckTimer0, Timer0Warnings, Timer0Symbols},
    {"timer1", "Timer 1", cap::kTimer1, {"Timer 1", 0x17A589, 7}, [](const DeviceFacts& device) { return device.timer1; },
     [](const WizardSettings& s) { return Timer1On(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!device.timer1) return;
         if (Timer1Oscillator(s)) {
             Claim(out, "timer1", device.timer1Clock, "the Timer 1 oscillator", "T1OSO", cap::kTimer1);
             Claim(out, "timer1", device.timer1OscIn, "the Timer 1 oscillator", "T1OSI", cap::kTimer1);
         } else if (Timer1On(s) && Timer1External(s)) {
             Claim(out, "timer1", device.timer1Clock, "the Timer 1 clock input", "T1CKI", cap::kTimer1);
         }
     },
     Timer1Off, CheckTimer1, Timer1Warnings, Timer1Symbols},
    {"timer2", "Timer 2", cap::kTimer2, {"Timer 2", 0x5B7DB1, 8}, [](const DeviceFacts& device) { return device.timer2; },
     [](const WizardSettings& s) { return s.useTimer2 != 0 || Timer2On(s); },
     [](const WizardSettings&, const DeviceFacts&, std::vector<PinClaim>&) {},
     Timer2Off, CheckTimer2, Timer2Warnings, Timer2Symbols},
    {"portBInterrupt", "the external interrupt", cap::kPortB, {"interrupt", 0xD97A1E, 9}, [](const DeviceFacts&) { return true; },
     [](const WizardSettings& s) { return ExternalInterrupt(s); },
     [](const WizardSettings& s, const DeviceFacts&, std::vector<PinClaim>& out) {
         if (ExternalInterrupt(s)) Claim(out, "portBInterrupt", PortPin{'B', 0}, "the external interrupt", "INT", cap::kPortB);
     },
     nullptr, nullptr, nullptr, PortBInterruptSymbols},
    {"usart", "the USART", cap::kRs232, {"RS232", 0xE06C9F, 10}, [](const DeviceFacts& device) { return device.usart; },
     [](const WizardSettings& s) { return Rs232Used(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!Rs232Used(s)) return;
         // Both inputs, as the USART needs them.
         Claim(out, "usart", device.serialTx, "the RS232 transmit line", "TX", cap::kRs232,
               Forced(true, "is the RS232 transmit pin"), device.usart);
         Claim(out, "usart", device.serialRx, "the RS232 receive line", "RX", cap::kRs232,
               Forced(true, "is the RS232 receive pin"), device.usart);
     },
     UsartOff, CheckRs232, Rs232Warnings, Rs232Symbols},
    {"ccp1", "CCP1", cap::kCcp1, {"CCP1", 0x2B4FB0, 11}, [](const DeviceFacts& device) { return device.ccpUnits >= 1; },
     [](const WizardSettings& s) { return CcpMode(s, 1) != 0; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) { CcpClaim(s, device, 1, out); },
     [](DeviceChange& c) { CcpOff(c, 1); }, CheckCcp1, nullptr, Ccp1Symbols},
    {"ccp2", "CCP2", cap::kCcp2, {"CCP2", 0x6A4FC8, 12}, [](const DeviceFacts& device) { return device.ccpUnits >= 2; },
     [](const WizardSettings& s) { return CcpMode(s, 2) != 0; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) { CcpClaim(s, device, 2, out); },
     [](DeviceChange& c) { CcpOff(c, 2); }, CheckCcp2, nullptr, Ccp2Symbols},
    {"adc", "the converter", cap::kAdc, {"converter", 0x2EA05A, 5}, [](const DeviceFacts& device) { return device.adc != AdcKind::None; },
     [](const WizardSettings& s) { return ConverterOn(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (device.adc == AdcKind::None || !ConverterOn(s)) return;
         // A configuration the converter lacks is the check's own problem.
         const bool offered = AdcOffersConfiguration(device.adc, s.registers.ADCON1);
         const unsigned pcfg = AdcPcfg(device.adc, s.registers.ADCON1);
         const AdcPins pins = AdcAnalogPins(pcfg, device.adcChannels > 5);
         for (int bit = 0; bit < 8; ++bit) {
             if (pins.portA & (1u << bit)) {
                 std::string why = "is an input of the converter";
                 if (bit == 3 && AdcUsesVrefPlus(pcfg)) why = "is the converter's Vref+ input";
                 if (bit == 2 && AdcUsesVrefMinus(pcfg)) why = "is the converter's Vref- input";
                 Claim(out, "adc", PortPin{'A', bit}, "the converter", ConverterFunction(s, pcfg, PortPin{'A', bit}),
                       cap::kAdc, Forced(true, why), offered);
             }
             if (pins.portE & (1u << bit))
                 Claim(out, "adc", PortPin{'E', bit}, "the converter", ConverterFunction(s, pcfg, PortPin{'E', bit}),
                       cap::kAdc,
                       Forced(true, "is an input of the converter"), offered);
         }
     },
     ConverterOff, CheckAdc, AdcWarnings, AdcSymbols},
    {"i2c", "I2C", cap::kI2c, {"I2C", 0x996B3D, 13}, [](const DeviceFacts&) { return true; },  // software I2C needs no module
     [](const WizardSettings& s) { return I2cModuleUsed(s) || s.useI2cSoftware; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (I2cModuleUsed(s)) {
             Claim(out, "i2c", device.i2cScl, "the I2C module's SCL", "SCL", cap::kI2c,
                   Forced(true, "is the I2C clock pin (SCL)", true), device.HasSsp());
             Claim(out, "i2c", device.i2cSda, "the I2C module's SDA", "SDA", cap::kI2c,
                   Forced(true, "is the I2C data pin (SDA)", true), device.HasSsp());
         }
         if (s.useI2cSoftware) {
             Claim(out, "i2c", SoftwareI2cPin(s.i2cSclPort, s.i2cSclPin), "I2C SCL", "SCL (software)", cap::kI2c);
             Claim(out, "i2c", SoftwareI2cPin(s.i2cSdaPort, s.i2cSdaPin), "I2C SDA", "SDA (software)", cap::kI2c);
         }
     },
     I2cOff, CheckI2c, nullptr, I2cSymbols},
};

}  // namespace

const std::vector<ModuleEntry>& ModuleList() { return kModules; }

std::size_t PageRank(const std::string& page) {
    static constexpr const char* kPageOrder[] = {
        cap::kGeneral, cap::kPinMap, cap::kAdc, cap::kCcp1, cap::kCcp2, cap::kI2c, cap::kRs232, cap::kGpio,
        cap::kPortA, cap::kPortB, cap::kPortC, cap::kPortD, cap::kPortE,
        cap::kTimer0, cap::kTimer1, cap::kTimer2,
    };
    const auto at = std::find_if(std::begin(kPageOrder), std::end(kPageOrder),
                                 [&](const char* caption) { return page == caption; });
    return static_cast<std::size_t>(at - std::begin(kPageOrder));
}

const std::vector<const char*>& DeviceChangeOrder() {
    static const std::vector<const char*> order = {"usart", "i2c", "ccp2", "ccp1", "timer1", "timer2", "adc"};
    return order;
}

const ModuleEntry* FindModule(const std::string& id) {
    const auto at = std::find_if(kModules.begin(), kModules.end(), [&](const ModuleEntry& m) { return id == m.id; });
    return at == kModules.end() ? nullptr : &*at;
}

void ModuleNotices::Add(const char* page, int control, NoticeKind kind, std::string text, SuggestedSetting setting,
                        int value) {
    notices.push_back({page, control, kind, std::move(text), setting, value});
}

void ModuleSymbols::Number(const std::string& name, long long number, const char* pattern) {
    symbols[name] = FormatSymbolNumber(number, pattern);
}

bool ModuleSymbols::Flag(const std::string& name, bool condition) {
    if (condition) symbols[name] = "YES";
    return condition;
}

bool ModuleSymbols::InterruptFlag(const std::string& name, bool condition) {
    interrupts = Flag(name, condition) || interrupts;
    return condition;
}

void ModuleSymbols::Pin(const std::string& name, const PortPin& pin) {
    if (!pin.Exists()) return;
    symbols[name + "_PIN"] = pin.Name();
    symbols[name + "_IO"] = "TRIS" + pin.Name().substr(1);
}

ModuleSymbolUse AddModuleSymbols(const WizardSettings& settings, const DeviceFacts& device, SymbolMap& symbols) {
    ModuleSymbolUse use;
    for (const ModuleEntry& module : kModules) {
        if (!module.symbols) continue;
        ModuleSymbols out{settings, device, symbols};
        module.symbols(out);
        use.interrupts = use.interrupts || out.interrupts;
        use.delays = use.delays || out.delays;
    }
    return use;
}

std::vector<PinClaim> AllPinClaims(const WizardSettings& settings) {
    const DeviceFacts device = FactsFor(settings);
    std::vector<PinClaim> claims;
    for (const ModuleEntry& module : kModules) module.claims(settings, device, claims);
    return claims;
}

std::vector<PinClaim> PinClaims(const WizardSettings& settings) {
    std::vector<PinClaim> claims = AllPinClaims(settings);
    std::erase_if(claims, [](const PinClaim& claim) { return !claim.contested; });
    return claims;
}

PortPin SoftwareI2cPin(const std::string& port, const std::string& pin) {
    if (port.size() != 1 || pin.size() != 1) return {};
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(port[0])));
    if (letter < 'A' || letter > 'E' || pin[0] < '0' || pin[0] > '7') return {};
    return PortPin{letter, pin[0] - '0'};
}

}  // namespace trelvo
