#include "core/generate/project_report.h"

#include <cmath>
#include <cstdio>

#include "core/device/device_facts.h"
#include "core/device/device_pins.h"
#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/modules/adc.h"
#include "core/modules/i2c.h"
#include "core/modules/pin_map.h"
#include "core/modules/pwm.h"
#include "core/modules/rs232.h"
#include "core/modules/settings_check.h"

namespace trelvo {

namespace {

bool Bit(unsigned value, unsigned bit) { return (value >> bit) & 1u; }

std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A time in the unit that keeps it readable: "200 ns", "1.6 us", "10 ms".
std::string Time(double seconds) {
    if (!std::isfinite(seconds)) return "endless";
    if (seconds == 0) return "0 s";
    // a hair below the unit still counts as one (1 ms, not 1000 us)
    constexpr double kNear = 1 - 1e-9;
    if (seconds < 1e-6 * kNear) return Format("%.4G ns", seconds * 1e9);
    if (seconds < 1e-3 * kNear) return Format("%.4G us", seconds * 1e6);
    if (seconds < kNear) return Format("%.4G ms", seconds * 1e3);
    return Format("%.4G s", seconds);
}

std::string Frequency(double hz) {
    if (hz >= 1e6) return Format("%.6G MHz", hz / 1e6);
    if (hz >= 1e3) return Format("%.6G kHz", hz / 1e3);
    return Format("%.6G Hz", hz);
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Binary(unsigned value, int bits) {
    std::string text;
    for (int bit = bits - 1; bit >= 0; --bit) {
        text += Bit(value, static_cast<unsigned>(bit)) ? '1' : '0';
        if (bit % 4 == 0 && bit) text += '_';
    }
    return text;
}

// A word of the fuse text in plain words.
std::string FuseInWords(const std::string& word) {
    struct Entry {
        const char* word;
        const char* words;
    };
    static const Entry kWords[] = {
        {"LP", "oscillator: LP (low-power crystal)"},
        {"XT", "oscillator: XT (crystal or resonator)"},
        {"HS", "oscillator: HS (high-speed crystal or resonator)"},
        {"RC", "oscillator: RC (resistor and capacitor)"},
        {"WDTEN", "watchdog timer on"},
        {"WDTDIS", "watchdog timer off"},
        {"PWRTEN", "power-up timer on"},
        {"PWRTDIS", "power-up timer off"},
        {"BOREN", "brown-out reset on"},
        {"BORDIS", "brown-out reset off"},
        {"LVPEN", "low-voltage programming on (the PGM pin is taken)"},
        {"LVPDIS", "low-voltage programming off"},
        {"DUNPROT", "data EEPROM not protected"},
        {"DPROT", "data EEPROM protected"},
        {"WRTEN", "program memory writable by the program"},
        {"WRTDIS", "program memory not writable by the program"},
        {"DEBUGEN", "in-circuit debugger on (RB6/RB7 taken)"},
        {"DEBUGDIS", "in-circuit debugger off"},
        {"UNPROTECT", "code protection off"},
        {"PROTECT", "all program memory code-protected"},
    };
    for (const Entry& entry : kWords)
        if (word == entry.word) return entry.words;
    return "as the compiler's header defines it";
}

struct Register {
    const char* name;
    std::uint8_t RegisterImage::*field;
};

void Section(std::string& out, const char* title) { (out += "\n## ") += title, out += "\n\n"; }

}  // namespace

std::string ProjectReportName(const std::string& projectName) { return projectName + "_report.md"; }
std::string PinDrawingName(const std::string& projectName) { return projectName + "_pins.svg"; }

std::string ProjectReport(const WizardSettings& s, std::string_view packageCode,
                          const std::vector<std::string>& warnings) {
    const RegisterImage& r = s.registers;
    const DeviceFacts device = FactsFor(s);
    const PinMap map = BuildPinMap(s, packageCode);
    const double cycle = static_cast<double>(s.cycleTime);
    std::string out = "# " + (s.projectName.empty() ? std::string("Project") : s.projectName) + ": project report\n";

    Section(out, "Device");
    out += "- Device: PIC" + device.name + "\n";
    if (!map.package.pins.empty()) {
        out += "- Package: " + map.package.title + " (" + map.package.code + ")";
        if (map.packageCodes.size() > 1) {
            out += "; also offered:";
            for (const std::string& code : map.packageCodes)
                if (code != map.package.code) out += " " + code;
        }
        out += "\n";
    } else {
        out += "- Package: the device table holds no pin numbers of the " + device.name + "\n";
    }
    if (!device.known) out += "- " + UnknownDeviceNote(device) + "\n";

    Section(out, "Clock");
    out += "- Oscillator: " + Frequency(s.oscFrequency) + "\n";
    out += "- Instruction cycle: " + Time(cycle) + " (four oscillator periods)\n";

    Section(out, "Configuration word");
    const unsigned config = ConfigurationWord(s);
    out += "CONFIG = " + Hex(config, 4) + " (" + Binary(config, 14) + ")\n\n";
    for (const std::string& word : FuseWords(s.configFuses)) out += "- " + word + ": " + FuseInWords(word) + "\n";

    Section(out, "Registers the set-up writes");
    out += "| Register | Hex | Binary |\n|---|---|---|\n";
    std::vector<Register> written = {{"OPTION_REG", &RegisterImage::OPTION}};
    const Register ports[] = {{"TRISA", &RegisterImage::TRISA}, {"PORTA", &RegisterImage::PORTA},
                              {"TRISB", &RegisterImage::TRISB}, {"PORTB", &RegisterImage::PORTB},
                              {"TRISC", &RegisterImage::TRISC}, {"PORTC", &RegisterImage::PORTC},
                              {"TRISD", &RegisterImage::TRISD}, {"PORTD", &RegisterImage::PORTD},
                              {"TRISE", &RegisterImage::TRISE}, {"PORTE", &RegisterImage::PORTE}};
    const std::int32_t WizardSettings::*present[] = {&WizardSettings::hasPortA, &WizardSettings::hasPortB,
                                                     &WizardSettings::hasPortC, &WizardSettings::hasPortD,
                                                     &WizardSettings::hasPortE};
    for (int port = 0; port < 5; ++port)
        if (s.*present[port]) {
            written.push_back(ports[2 * port]);
            written.push_back(ports[2 * port + 1]);
        }
    if (s.hasGpio) {
        written.push_back({"TRIS", &RegisterImage::TRIS});
        written.push_back({"GPIO", &RegisterImage::GPIO});
    }
    const bool pwm1 = CcpModeIsPwm(CcpMode(s, 1)), pwm2 = CcpModeIsPwm(CcpMode(s, 2));
    if (ConverterOn(s)) {
        written.push_back({"ADCON0", &RegisterImage::ADCON0});
        written.push_back({"ADCON1", &RegisterImage::ADCON1});
    }
    if (Timer1Interrupt(s)) written.push_back({"T1CON", &RegisterImage::T1CON});
    if (s.useTimer2 || pwm1 || pwm2) {
        written.push_back({"T2CON", &RegisterImage::T2CON});
        written.push_back({"PR2", &RegisterImage::PR2});
    }
    if (CcpMode(s, 1)) written.push_back({"CCP1CON", &RegisterImage::CCP1CON});
    if (pwm1) written.push_back({"CCPR1L", &RegisterImage::CCPR1L});
    if (CcpMode(s, 2)) written.push_back({"CCP2CON", &RegisterImage::CCP2CON});
    if (pwm2) written.push_back({"CCPR2L", &RegisterImage::CCPR2L});
    if (SerialPortOn(s)) {
        written.push_back({"TXSTA", &RegisterImage::TXSTA});
        written.push_back({"RCSTA", &RegisterImage::RCSTA});
        written.push_back({"SPBRG", &RegisterImage::SPBRG});
    }
    if (s.useI2cHardware) {
        written.push_back({"SSPCON", &RegisterImage::SSPCON});
        written.push_back({"SSPADD", &RegisterImage::SSPADD});
    }
    for (const Register& reg : written) {
        const unsigned value = r.*reg.field;
        out += std::string("| ") + reg.name + " | " + Hex(value, 2) + " | " + Binary(value, 8) + " |\n";
    }

    Section(out, "Pins");
    if (map.pins.empty()) {
        out += "No pin numbers are known for this device.\n";
    } else {
        out += "| Pin | Port | Direction | Start value | Holder | Function |\n|---|---|---|---|---|---|\n";
        for (const PinMapPin& pin : map.pins) {
            out += "| " + std::to_string(pin.number) + " | " + pin.name + " | ";
            out += pin.isPort ? (pin.input ? "input" : "output") : "-";
            out += " | ";
            out += pin.isPort && !pin.input ? (pin.startHigh ? "1" : "0") : "-";
            // a pin of no port that nothing holds is one the package leaves
            // unconnected
            const bool unconnected = !pin.isPort && pin.owner == pin_owner::kNone;
            out += std::string(" | ") + (unconnected ? "-" : OwnerName(pin.owner)) + " | " +
                   (unconnected && pin.function.empty() ? std::string("not connected") : pin.function) + " |\n";
        }
        for (const std::string& conflict : map.conflicts) out += "\nConflict: " + conflict + "\n";
    }

    Section(out, "Timing: asked and given");
    bool anyTiming = false;
    const auto line = [&](const std::string& text) {
        out += "- " + text + "\n";
        anyTiming = true;
    };
    if (Timer0Interrupt(s)) {
        const bool external = Timer0CountsPin(s);
        const double tick = external ? (s.tmr0ClockFrequency ? 1.0 / s.tmr0ClockFrequency : 0) : cycle;
        const double prescale = PrescalerAtTimer0(s) ? std::ldexp(1.0, static_cast<int>(OptionPrescaler(s)) + 1) : 1;
        const double every = (256 - s.tmr0Offset) * tick * prescale;
        line("Timer 0 task: asked " + Time(s.pageValues.tmr0PeriodMs / 1e3) + ", given " +
             Time(every * std::max(1, s.tmr0CountLimit)) + " (" + std::to_string(s.tmr0CountLimit) +
             " interrupts of " + Time(every) + ")");
    }
    if (Timer1Interrupt(s)) {
        const double prescale = std::ldexp(1.0, static_cast<int>(Timer1PrescalerEntry(s)));
        const bool external = Timer1External(s);
        const double tick = external ? 1.0 / 32768 : cycle;
        const double every = (65536 - s.tmr1Offset) * tick * prescale;
        line("Timer 1 task: asked " + Time(s.pageValues.tmr1PeriodMs / 1e3) + ", given " +
             Time(every * std::max(1, s.tmr1CountLimit)) + " (" + std::to_string(s.tmr1CountLimit) +
             " interrupts of " + Time(every) + (external ? ", counting a 32768 Hz crystal" : "") + ")");
    }
    if (s.useTimer2) {
        const double every = (Pr2(s) + 1.0) * cycle * Timer2Prescaler(s) * Timer2Postscaler(s);
        line("Timer 2 task: asked " + Time(s.pageValues.tmr2PeriodMs / 1e3) + ", given " +
             Time(every * std::max(1, s.tmr2CountLimit)) + " (" + std::to_string(s.tmr2CountLimit) +
             " interrupts of " + Time(every) + ")");
    }
    const auto pwm = [&](const char* unit, std::uint8_t ccprl, std::uint8_t control) {
        const double hz = PwmFrequencyHz(s.oscFrequency, Pr2(s), Timer2Prescaler(s));
        const unsigned duty = PwmDutyValue(ccprl, control);
        line(std::string(unit) + " PWM: " + Frequency(hz) + ", duty " + Format("%.4G", PwmDutyPercent(duty, Pr2(s))) +
             " % (value " + std::to_string(duty) + "), resolution " + Format("%.3G", PwmResolutionBits(Pr2(s))) +
             " bits");
    };
    if (pwm1) pwm("CCP1", r.CCPR1L, r.CCP1CON);
    if (pwm2) pwm("CCP2", r.CCPR2L, r.CCP2CON);
    if (SerialPortOn(s)) {
        const double k = HighBaudRate(s) ? 16 : 64;
        const double actual = s.oscFrequency / (k * (r.SPBRG + 1.0));
        const double error = s.rs232BaudRate ? (actual - s.rs232BaudRate) / s.rs232BaudRate * 100 : 0;
        line("RS232: asked " + std::to_string(s.rs232BaudRate) + " bit/s, given " + Format("%.6G", actual) +
             " bit/s (SPBRG " + std::to_string(r.SPBRG) + ", BRGH " + (HighBaudRate(s) ? "1" : "0") + "), error " +
             Format("%+.2f", error) + " %");
    }
    if (s.useI2cHardware) {
        line("I2C clock: asked " + std::to_string(s.pageValues.i2cBusClockKHz) + " kHz, given " +
             Frequency(I2cBusClockHz(s.oscFrequency, r.SSPADD)) + " (SSPADD " + std::to_string(r.SSPADD) + ")");
    }
    if (ConverterOn(s) && device.adc != AdcKind::None) {
        const AdcClockCheck clock = CheckAdcClock(AdcClockIndex(s), s.oscFrequency);
        line("Converter: TAD " + clock.periodText + (clock.acceptable ? "" : " (below the 1.6 us minimum)") +
             "; one conversion takes " + (device.adc == AdcKind::TenBit ? "12" : "9.5") + " TAD");
    }
    if (!anyTiming) out += "No timer task, PWM, serial port or converter is used.\n";

    Section(out, "Interrupts enabled");
    struct Source {
        bool on;
        const char* what;
    };
    const Source sources[] = {
        {Timer0Interrupt(s), "Timer 0 overflow (T0IE)"},
        {ExternalInterrupt(s), "external interrupt on RB0 (INTE)"},
        {PortBChangeInterrupt(s), "port B change on RB7:RB4 (RBIE)"},
        {Timer1Interrupt(s), "Timer 1 overflow (TMR1IE)"},
        {s.useTimer2 != 0, "Timer 2 match (TMR2IE)"},
        {CcpInterrupt(s, 1), "CCP1 (CCP1IE)"},
        {CcpInterrupt(s, 2), "CCP2 (CCP2IE)"},
        {SerialReceiveInterrupt(s), "RS232 receive (RCIE)"},
        {SerialTransmitInterrupt(s), "RS232 transmit (TXIE)"},
        {ConverterInterrupt(s), "converter done (ADIE)"},
    };
    bool anyInterrupt = false;
    for (const Source& source : sources)
        if (source.on) {
            out += std::string("- ") + source.what + "\n";
            anyInterrupt = true;
        }
    if (!anyInterrupt) out += "None.\n";

    Section(out, "RAM");
    const int buffers = BufferRamBytes(s);
    out += "- Buffers (RS232 receive buffer with its index, converter signal table): " + std::to_string(buffers) +
           " bytes of RAM bank 1\n";
    if (device.bank1Bytes)
        out += "- The " + device.name + " has " + std::to_string(device.bank1Bytes) + " bytes of bank 1 RAM" +
               (device.commonRamBytes
                    ? " besides " + std::to_string(device.commonRamBytes) + " bytes every bank reaches"
                    : std::string()) +
               "; " + std::to_string(std::max(0, device.bank1Bytes - buffers)) + " stay free\n";
    if (Rs232TransmitBuffer(s))
        out += "- RS232 transmit buffer: " + std::to_string(s.rs232TxBufferSize) + " bytes of RAM bank 0\n";
    if (I2cUsed(s))
        out += "- I2C data buffer: " + std::to_string(s.i2cBufferSize) + " bytes, one array within one bank" +
               (device.largestRamBankBytes ? " (the " + device.name + " has " +
                                                 std::to_string(device.largestRamBankBytes) + " bytes at most in one)"
                                           : std::string()) +
               "\n";

    Section(out, "Check before generation");
    const std::vector<SettingsProblem> problems = CheckSettings(s);
    if (problems.empty() && warnings.empty()) out += "Nothing to report.\n";
    for (const SettingsProblem& problem : problems) out += "- " + problem.page + ": " + problem.text + "\n";
    for (const std::string& warning : warnings) out += "- warning: " + warning + "\n";
    return out;
}

}  // namespace trelvo
