#include "core/modules/module_list.h"

#include <algorithm>
#include <cctype>

#include "core/device/adc_config.h"
#include "core/modules/rs232.h"

namespace trelvo {
namespace {

namespace cap = page_caption;

constexpr std::uint8_t kT0ie = 0x20, kInte = 0x10;
constexpr std::uint8_t kT0cs = 0x20;
constexpr std::uint8_t kTmr1on = 0x01, kTmr1cs = 0x02, kT1oscen = 0x08;
constexpr std::uint8_t kTmr2on = 0x04;
constexpr std::uint8_t kAdon = 0x01;
constexpr std::uint16_t kConfigLvp = 0x0080;

bool CcpInUse(std::uint8_t control) { return (control & 0x0F) != 0; }
bool I2cModuleUsed(const WizardSettings& s) { return s.useI2cHardware || s.useI2cFirmware; }

// Adds the claim of an existing pin.
void Claim(std::vector<PinClaim>& out, const PortPin& pin, std::string holder, const char* page) {
    if (pin.Exists()) out.push_back({pin, std::move(holder), page});
}

const std::vector<ModuleEntry> kModules = {
    {"oscillator", "the oscillator", cap::kGeneral, [](const DeviceFacts&) { return true; },
     [](const WizardSettings&) { return true; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         // Both oscillator pins, in every mode the general page offers (RC
         // mode has its clock output on OSC2).
         for (int bit = 0; bit < 8; ++bit)
             if (device.portAOscillator & (1u << bit)) Claim(out, PortPin{'A', bit}, "the oscillator", cap::kGeneral);
         if (device.lowVoltageProgramming && (s.registers.CONFIG & kConfigLvp))
             Claim(out, device.lvpPin, "low-voltage programming", cap::kGeneral);
     }},
    {"timer0", "Timer 0", cap::kTimer0, [](const DeviceFacts&) { return true; },
     [](const WizardSettings& s) { return (s.registers.INTCON & kT0ie) != 0; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if ((s.registers.OPTION & kT0cs) && (s.registers.INTCON & kT0ie))
             Claim(out, device.timer0Clock, "the Timer 0 clock input", cap::kTimer0);
     }},
    {"timer1", "Timer 1", cap::kTimer1, [](const DeviceFacts& device) { return device.timer1; },
     [](const WizardSettings& s) { return (s.registers.T1CON & kTmr1on) != 0; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!device.timer1) return;
         const std::uint8_t t1con = s.registers.T1CON;
         if (t1con & kT1oscen) {
             Claim(out, device.timer1Clock, "the Timer 1 oscillator", cap::kTimer1);
             Claim(out, device.timer1OscIn, "the Timer 1 oscillator", cap::kTimer1);
         } else if ((t1con & (kTmr1on | kTmr1cs)) == (kTmr1on | kTmr1cs)) {
             Claim(out, device.timer1Clock, "the Timer 1 clock input", cap::kTimer1);
         }
     }},
    {"timer2", "Timer 2", cap::kTimer2, [](const DeviceFacts& device) { return device.timer2; },
     [](const WizardSettings& s) { return s.useTimer2 != 0 || (s.registers.T2CON & kTmr2on) != 0; },
     [](const WizardSettings&, const DeviceFacts&, std::vector<PinClaim>&) {}},
    {"portBInterrupt", "the external interrupt", cap::kPortB, [](const DeviceFacts&) { return true; },
     [](const WizardSettings& s) { return (s.registers.INTCON & kInte) != 0; },
     [](const WizardSettings& s, const DeviceFacts&, std::vector<PinClaim>& out) {
         if (s.registers.INTCON & kInte) Claim(out, PortPin{'B', 0}, "the external interrupt", cap::kPortB);
     }},
    {"usart", "the USART", cap::kRs232, [](const DeviceFacts& device) { return device.usart; },
     [](const WizardSettings& s) { return Rs232Used(s); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (!device.usart || !Rs232Used(s)) return;
         Claim(out, device.serialTx, "the RS232 transmit line", cap::kRs232);
         Claim(out, device.serialRx, "the RS232 receive line", cap::kRs232);
     }},
    {"ccp1", "CCP1", cap::kCcp1, [](const DeviceFacts& device) { return device.ccpUnits >= 1; },
     [](const WizardSettings& s) { return CcpInUse(s.registers.CCP1CON); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (device.ccpUnits >= 1 && CcpInUse(s.registers.CCP1CON)) Claim(out, device.ccp1, "CCP1", cap::kCcp1);
     }},
    {"ccp2", "CCP2", cap::kCcp2, [](const DeviceFacts& device) { return device.ccpUnits >= 2; },
     [](const WizardSettings& s) { return CcpInUse(s.registers.CCP2CON); },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (device.ccpUnits >= 2 && CcpInUse(s.registers.CCP2CON)) Claim(out, device.ccp2, "CCP2", cap::kCcp2);
     }},
    {"adc", "the converter", cap::kAdc, [](const DeviceFacts& device) { return device.adc != AdcKind::None; },
     [](const WizardSettings& s) { return (s.registers.ADCON0 & kAdon) != 0; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         const RegisterImage& r = s.registers;
         if (device.adc == AdcKind::None || !(r.ADCON0 & kAdon) || !AdcOffersConfiguration(device.adc, r.ADCON1))
             return;
         const AdcPins pins = AdcAnalogPins(AdcPcfg(device.adc, r.ADCON1), device.adcChannels > 5);
         for (int bit = 0; bit < 8; ++bit) {
             if (pins.portA & (1u << bit)) Claim(out, PortPin{'A', bit}, "the converter", cap::kAdc);
             if (pins.portE & (1u << bit)) Claim(out, PortPin{'E', bit}, "the converter", cap::kAdc);
         }
     }},
    {"i2c", "I2C", cap::kI2c, [](const DeviceFacts&) { return true; },  // software I2C needs no module
     [](const WizardSettings& s) { return I2cModuleUsed(s) || s.useI2cSoftware; },
     [](const WizardSettings& s, const DeviceFacts& device, std::vector<PinClaim>& out) {
         if (device.HasSsp() && I2cModuleUsed(s)) {
             Claim(out, device.i2cScl, "the I2C module's SCL", cap::kI2c);
             Claim(out, device.i2cSda, "the I2C module's SDA", cap::kI2c);
         }
         if (s.useI2cSoftware) {
             Claim(out, SoftwareI2cPin(s.i2cSclPort, s.i2cSclPin), "I2C SCL", cap::kI2c);
             Claim(out, SoftwareI2cPin(s.i2cSdaPort, s.i2cSdaPin), "I2C SDA", cap::kI2c);
         }
     }},
};

}  // namespace

const std::vector<ModuleEntry>& ModuleList() { return kModules; }

const ModuleEntry* FindModule(const std::string& id) {
    const auto at = std::find_if(kModules.begin(), kModules.end(), [&](const ModuleEntry& m) { return id == m.id; });
    return at == kModules.end() ? nullptr : &*at;
}

std::vector<PinClaim> PinClaims(const WizardSettings& settings) {
    const DeviceFacts device = FactsFor(settings);
    std::vector<PinClaim> claims;
    for (const ModuleEntry& module : kModules) module.claims(settings, device, claims);
    return claims;
}

PortPin SoftwareI2cPin(const std::string& port, const std::string& pin) {
    if (port.size() != 1 || pin.size() != 1) return {};
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(port[0])));
    if (letter < 'A' || letter > 'E' || pin[0] < '0' || pin[0] > '7') return {};
    return PortPin{letter, pin[0] - '0'};
}

}  // namespace trelvo
