// The symbol dictionary: the settings record turned into named texts for the
// templates. Register values are hexadecimal, counts decimal, and feature
// flags exist with the value "YES" or not at all.
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <type_traits>
#include <variant>

#include "core/device/device_facts.h"
#include "core/modules/rs232.h"
#include "core/base/delay.h"
#include "core/generate/symbol_clock.h"
#include "core/model/registers.h"
#include "core/generate/project_generator.h"
#include "core/generate/project_report.h"
#include "core/model/settings.h"
#include "core/model/settings_fields.h"
#include "core/modules/ccp_mode.h"

namespace trelvo {
namespace {

// strftime in the C locale, whatever locale the program runs in. Empty when
// the text would pass 127 bytes.
std::string FormatTime(const std::tm& time, const char* pattern) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char buffer[128];
    const std::size_t length = cLocale ? strftime_l(buffer, sizeof buffer, pattern, &time, cLocale)
                                       : std::strftime(buffer, sizeof buffer, pattern, &time);
    return std::string(buffer, length);
}

bool Bit(unsigned value, unsigned bit) { return (value >> bit) & 1u; }

}  // namespace

void CProjectGenerator::SetSymbol(const std::string& name, long long number, const char* pattern) {
    // The argument must match the conversion: signed for d and i, unsigned
    // for the others, long long when the pattern says so.
    const std::string p(pattern ? pattern : "");
    const std::size_t percent = p.find('%');
    const std::size_t conversion = p.find_first_of("diouxXc", percent == std::string::npos ? 0 : percent);
    const bool isLong = p.find("ll") != std::string::npos;
    const bool isSigned = conversion != std::string::npos && (p[conversion] == 'd' || p[conversion] == 'i');
    char buffer[64];
    int length = 0;
    if (conversion == std::string::npos) {
        length = std::snprintf(buffer, sizeof buffer, "%s", p.c_str());
    } else if (isLong) {
        length = isSigned ? std::snprintf(buffer, sizeof buffer, pattern, number)
                          : std::snprintf(buffer, sizeof buffer, pattern, static_cast<unsigned long long>(number));
    } else {
        length = isSigned ? std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(number))
                          : std::snprintf(buffer, sizeof buffer, pattern, static_cast<unsigned>(number));
    }
    if (length < 0) length = 0;
    if (static_cast<std::size_t>(length) >= sizeof buffer) length = sizeof buffer - 1;
    symbols[name] = std::string(buffer, static_cast<std::size_t>(length));
}

void CProjectGenerator::BuildSymbols(const WizardSettings& s) {
    const RegisterImage& r = s.registers;
    symbols.clear();

    // 1. Date, taken once.
    const std::time_t now = SymbolTimeNow();
    std::tm local{};
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local)) {
        symbols["DATE"] = FormatTime(local, "%A, %B %d, %Y");
        symbols["DATE_YEAR"] = FormatTime(local, "%Y");
    } else {
        symbols["DATE"] = "";
        symbols["DATE_YEAR"] = "";
    }

    // 2. Texts as they are.
    symbols["PROJNAME"] = s.projectName;
    symbols["MICRO"] = s.micro;
    symbols["CONFIG_FUSES"] = s.configFuses;

    // 3. Clock.
    SetSymbol("OSC_FREQ", s.oscFrequency, "%u");  // hertz up to 4294967295: no sign

    // 4. One symbol per register, named like it; OPTION also as OPTION_REG.
    for (const SettingsField& field : SettingsFields()) {
        const std::string_view name = field.RegisterName();
        if (field.type != FieldType::Byte || name.empty()) continue;
        SetSymbol(std::string(name), field.ValueIn<std::uint8_t>(s), "0x%02X");
    }
    SetSymbol("OPTION_REG", r.OPTION, "0x%02X");
    SetSymbol("CONFIG", r.CONFIG, "%02X");

    // 5. PWM duty cycles, 10 bits: CCPRxL holds the high 8, CCPxCON bits 5:4
    // the low 2.
    SetSymbol("PWM1_DC", (r.CCPR1L << 2) | ((r.CCP1CON & 0x30) >> 4), "%d");
    SetSymbol("PWM2_DC", (r.CCPR2L << 2) | ((r.CCP2CON & 0x30) >> 4), "%d");

    // 6. Counts.
    SetSymbol("TMR0_CNT_LIMIT", s.tmr0CountLimit, "%d");
    SetSymbol("TMR0_OFFSET", s.tmr0Offset, "%d");
    SetSymbol("TMR1_CNT_LIMIT", s.tmr1CountLimit, "%d");
    SetSymbol("TMR1_OFFSET", s.tmr1Offset, "%d");
    SetSymbol("TMR2_CNT_LIMIT", s.tmr2CountLimit, "%d");
    SetSymbol("TMR2_OFFSET", s.tmr2Offset, "%d");
    SetSymbol("RS232_BAUDRATE", s.rs232BaudRate, "%u");
    SetSymbol("RS232_BUFFER_SIZE", s.rs232BufferSize, "%u");
    SetSymbol("RS232_TX_BUFFER_SIZE", s.rs232TxBufferSize, "%u");
    SetSymbol("I2C_BUFFER_SIZE", s.i2cBufferSize, "%u");

    // 7. Documentation switches, always defined.
    symbols["USE_HTML"] = s.useHtml ? "YES" : "NO";
    symbols["USE_HTML_HELP"] = s.useHtmlHelp ? "YES" : "NO";
    symbols["USE_LATEX"] = s.useLatex ? "YES" : "NO";
    symbols["USE_RTF"] = s.useRtf ? "YES" : "NO";
    if (s.useHtmlHelp) symbols["HHC_PATH"] = "\"" + s.hhcPath + "\"";

    // 8. Converter signals, only while the converter is on (ADCON0 ADON).
    if (ConverterOn(s)) {
        symbols["USE_ADC"] = "YES";
        int used = 0;
        char name[64];
        for (std::size_t i = 0; i < kAdcSignalCount; ++i) {
            const std::string& signal = s.adcSignalNames[i];
            const std::string& channel = s.adcSignalChannels[i];
            if (signal.empty() || channel.empty()) continue;
            std::snprintf(name, sizeof name, "ADC_SIGNALS_DEF_%d", used);
            symbols[name] = "ADC_" + channel + "_" + signal;
            std::snprintf(name, sizeof name, "ADC_CHANNELS_%d", used);
            symbols[name] = "ADC_" + channel;
            std::snprintf(name, sizeof name, "ADC_I_%d", used);
            SetSymbol(name, used, "%d");
            ++used;
        }
        for (const char* count : {"ADC_SIGNALS", "ADC_CHANNELS", "ADC_SIGNALS_DEF", "ADC_I"})
            SetSymbol(count, used, "%d");
        // The pins the configuration gives the converter, which the set-up
        // makes inputs whatever the port pages last stored for them.
        const AdcPins pins = ConverterPins(s);
        SetSymbol("ADC_PORTA_INPUTS", pins.portA, "0x%02X");
        SetSymbol("ADC_PORTE_INPUTS", pins.portE, "0x%02X");
    }

    // 9. Feature flags.
    auto flag = [this](const char* name, bool condition) {
        if (condition) symbols[name] = "YES";
        return condition;
    };
    bool interrupts = false;
    symbols["INT_EXT_EDGE"] = Bit(r.OPTION, 6) ? "INT_EXT_EDGE_ON_RISING" : "INT_EXT_EDGE_ON_FALLING";
    flag("HAS_GPIO", s.hasGpio);
    flag("HAS_PORTA", s.hasPortA);
    flag("HAS_PORTB", s.hasPortB);
    flag("HAS_PORTC", s.hasPortC);
    flag("HAS_PORTD", s.hasPortD);
    flag("HAS_PORTE", s.hasPortE);
    if (flag("USE_I2C_SOFTWARE", s.useI2cSoftware)) {
        const std::string scl = s.i2cSclPort + s.i2cSclPin;
        const std::string sda = s.i2cSdaPort + s.i2cSdaPin;
        symbols["I2C_SCL_IO"] = "TRIS" + scl;
        symbols["I2C_SCL_PIN"] = "R" + scl;
        symbols["I2C_SDA_IO"] = "TRIS" + sda;
        symbols["I2C_SDA_PIN"] = "R" + sda;
    }
    flag("USE_I2C_FIRMWARE", s.useI2cFirmware);
    if (flag("USE_I2C_HARDWARE", s.useI2cHardware)) {
        // SSPSTAT SMP: slew-rate control off for the standard (100 kHz) and
        // 1 MHz buses, on for the 400 kHz one, as the data sheets ask
        const std::uint32_t kHz = s.pageValues.i2cBusClockKHz;
        SetSymbol("I2C_SSPSTAT", kHz > 100 && kHz < 1000 ? 0x00 : 0x80, "0x%02X");
    }
    // Any way of I2C has the data buffer; the software and firmware ways
    // drive the bus bit by bit with the same routines.
    flag("USE_I2C", s.useI2cSoftware || s.useI2cFirmware || s.useI2cHardware);
    flag("USE_I2C_BUS_ROUTINES", s.useI2cSoftware || s.useI2cFirmware);
    flag("USE_COMMENTS", s.useComments);
    flag("USE_SLEEP", s.useSleepFunctions);
    flag("USE_EEPROMI", s.useEepromFunctions);
    flag("FLASH", s.isFlash);
    interrupts |= flag("USE_INT_PORTB", Bit(r.INTCON, 3));
    interrupts |= flag("USE_INT_EXT", ExternalInterrupt(s));
    interrupts |= flag("USE_RS232_INT", Bit(r.PIE1, 5));
    flag("USE_CCP1", CcpMode(s, 1) != 0);
    flag("USE_CCP2", CcpMode(s, 2) != 0);
    interrupts |= flag("USE_INT_CCP1", CcpInterrupt(s, 1));
    interrupts |= flag("USE_INT_CCP2", CcpInterrupt(s, 2));
    flag("USE_RS232", SerialPortOn(s));
    // putch() queues for the transmit interrupt, or waits for TXREG itself
    if (!flag("USE_RS232_TX_BUFFER", Rs232TransmitBuffer(s)) && SerialPortOn(s)) symbols["RS232_PUTCH_WAITS"] = "YES";
    // without the receive interrupt there is no echo: putch() may fill the
    // whole transmit buffer
    if (!Bit(r.PIE1, 5)) symbols["RS232_NO_RX_INT"] = "YES";
    interrupts |= flag("USE_TMR0", Timer0Interrupt(s));
    // The general page computed the millisecond count for the oscillator
    // when the user asked for the delay routines; otherwise it may be of
    // another clock, or none.
    const bool delayChosen = s.useDelay != 0;
    if (flag("USE_ADC_INT", ConverterInterrupt(s))) interrupts = true;
    // The converter waits for its acquisition time with delay_us(), so the
    // delay routines come with it (with or without its interrupt).
    if (flag("USE_DELAY", ConverterInterrupt(s) || s.useDelay || ConverterOn(s))) {
        const std::uint32_t msCount = delayChosen ? s.delayMsCount : DelayMsCountWithin(s.oscFrequency);
        SetSymbol("DELAY_MS", msCount & 0xFFFFu, "%u");
        SetSymbol("DELAY_US", DelayUsCount(s.oscFrequency), "%u");
        // the default routines count from the oscillator itself
        const DelayUsLoop us = DelayUsLoopFor(s.oscFrequency);
        const DelayMsLoop ms = DelayMsLoopFor(s.oscFrequency, us);
        SetSymbol("DELAY_US_FIRST", us.first, "%u");
        SetSymbol("DELAY_US_STEP", us.step, "%u");
        SetSymbol("DELAY_US_NOPS", us.nops, "%u");
        SetSymbol("DELAY_US_PASS", us.pass(), "%u");
        SetSymbol("DELAY_MS_FIRST", ms.firstUs, "%u");
        SetSymbol("DELAY_MS_FIRST_NOPS", ms.firstNops, "%u");
        SetSymbol("DELAY_MS_US", ms.passUs, "%u");
        SetSymbol("DELAY_MS_NOPS", ms.passNops, "%u");
    }
    interrupts |= flag("USE_TMR1", Timer1Interrupt(s));
    // Timer 1 running without its interrupt (counted or polled by the
    // user, or the capture/compare time base): the set-up still starts it
    flag("USE_TMR1_WITHOUT_INT", Timer1On(s) && !Timer1Interrupt(s));
    interrupts |= flag("USE_TMR2", s.useTimer2);
    if (CcpModeIsPwm(CcpMode(s, 1))) {
        flag("USE_PWM", true);
        flag("USE_PWM1", true);
    }
    if (CcpModeIsPwm(CcpMode(s, 2))) {
        flag("USE_PWM", true);
        flag("USE_PWM2", true);
    }
    interrupts |= flag("USE_INT_TX", Bit(r.PIE1, 4));
    flag("USE_INTERRUPTS", interrupts);
    if (!flag("RS232_BUFFER_ROUND", s.rs232CircularBuffer)) symbols["RS232_BUFFER_TXT"] = "YES";

    // 10. The pins of the chosen device that the set-up code configures, for
    // the modules in use: the pin ("RB3") and its direction bit ("TRISB3").
    const DeviceFacts device = FactsFor(s);
    const auto pin = [this](const std::string& name, const PortPin& p) {
        if (!p.Exists()) return;
        symbols[name + "_PIN"] = p.Name();
        symbols[name + "_IO"] = "TRIS" + p.Name().substr(1);
    };
    if (SerialPortOn(s)) {
        pin("RS232_TX", device.serialTx);
        pin("RS232_RX", device.serialRx);
    }
    // A unit's pin is an output where the unit drives it and an input
    // otherwise, whatever the port pages last stored for it.
    const auto ccpPin = [&](const std::string& name, unsigned mode, const PortPin& p) {
        if (!mode || !p.Exists()) return;
        pin(name, p);
        symbols[name + "_PIN_DIRECTION"] = CcpModeDrivesPin(mode) ? "IO_OUTPUT" : "IO_INPUT";
    };
    ccpPin("CCP1", CcpMode(s, 1), device.ccp1);
    ccpPin("CCP2", CcpMode(s, 2), device.ccp2);
    // the 16F62x start with the comparators on port A's pins
    flag("COMPARATORS_AT_RESET", device.comparatorsAtReset);
    // the RS232 reboot command waits for the watchdog only where it is on
    if (!flag("USE_WATCHDOG", Bit(r.CONFIG, 2))) symbols["WATCHDOG_OFF"] = "YES";

    // 11. The pin drawing the project gets, when the program can draw it.
    if (HasPinDrawing()) symbols["PIN_DRAWING"] = PinDrawingName(s.projectName);
}

}  // namespace trelvo

namespace trelvo {

const std::set<std::string>& CProjectGenerator::DictionaryNames() {
    static const std::set<std::string> names = [] {
        // Every condition holds in the first record and none in the second,
        // so between them they define every name the dictionary has.
        WizardSettings everything;
        ApplyResetValues(everything);
        for (const SettingsField& field : SettingsFields()) {
            std::visit(
                [&](auto* member) {
                    using Member = std::remove_pointer_t<decltype(member)>;
                    if constexpr (std::is_same_v<Member, std::string>)
                        *member = std::string(std::min<std::size_t>(field.maxLength, 1), 'X');
                    else if constexpr (std::is_same_v<Member, std::uint8_t>)
                        *member = 0xFF;
                    else
                        *member = static_cast<Member>(1);
                },
                field.In(everything));
        }
        WizardSettings nothing;
        ApplyResetValues(nothing);
        std::set<std::string> all;
        const auto add = [&all](WizardSettings record) {
            CProjectGenerator generator;
            generator.BuildSymbols(record);
            for (const auto& entry : generator.symbols) all.insert(entry.first);
        };
        add(everything);
        add(nothing);
        // the serial port without its interrupts: putch() waits for TXREG
        WizardSettings serialOnly = nothing;
        serialOnly.registers.RCSTA = 0x90;
        add(serialOnly);
        // Timer 1 running without its interrupt
        WizardSettings timer1Only = nothing;
        timer1Only.registers.T1CON = 0x01;
        add(timer1Only);
        all.insert("PIN_DRAWING");  // with a drawing set (HasPinDrawing)
        // and the names that follow from what a device of the table has
        for (const std::string_view device : KnownDeviceNames()) {
            everything.micro = device;
            add(everything);
        }
        return all;
    }();
    return names;
}

}  // namespace trelvo
