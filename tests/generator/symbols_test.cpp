#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/delay.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"

namespace trelvo {
namespace {

class Symbols : public ::testing::Test {
protected:
    void SetUp() override { ApplyResetValues(settings); }

    const SymbolMap& Build() {
        generator.BuildSymbols();
        return generator.symbols;
    }
    std::string Value(const std::string& name) {
        const auto it = generator.symbols.find(name);
        return it == generator.symbols.end() ? "<undefined>" : it->second;
    }

    WizardSettings settings;
    CProjectGenerator generator{settings};
};

TEST_F(Symbols, AtStartValuesHoldExactlyTheAlwaysDefinedSymbols) {
    const SymbolMap& map = Build();
    std::set<std::string> names;
    for (const auto& entry : map) names.insert(entry.first);
    const std::set<std::string> expected{
        "DATE", "DATE_YEAR", "PROJNAME", "MICRO", "CONFIG_FUSES", "OSC_FREQ",
        "GPIO", "TRIS", "PORTA", "PORTB", "PORTC", "PORTD", "PORTE", "TRISA", "TRISB", "TRISC", "TRISD", "TRISE",
        "ADCON0", "ADCON1", "ADRESH", "ADRESL", "ADRES", "CCP1CON", "CCP2CON", "CCPR1H", "CCPR1L", "CCPR2H",
        "CCPR2L", "EEADR", "EEADRH", "EECON1", "EECON2", "EEDATA", "EEDATH", "INTCON", "OPTION", "OPTION_REG",
        "PCON", "PIE1", "PIE2", "PIR1", "PIR2", "PR2", "RCREG", "RCSTA", "SPBRG", "SSPADD", "SSPCON", "SSPCON2",
        "SSPSTAT", "STATUS", "T1CON", "T2CON", "TMR0", "TMR1H", "TMR1L", "TMR2", "TXREG", "TXSTA", "CONFIG",
        "PWM1_DC", "PWM2_DC", "TMR0_CNT_LIMIT", "TMR0_OFFSET", "TMR1_CNT_LIMIT", "TMR1_OFFSET", "TMR2_CNT_LIMIT",
        "TMR2_OFFSET", "RS232_BAUDRATE", "RS232_BUFFER_SIZE", "RS232_TX_BUFFER_SIZE", "I2C_BUFFER_SIZE",
        "USE_HTML", "USE_HTML_HELP", "USE_LATEX", "USE_RTF", "INT_EXT_EDGE", "RS232_BUFFER_TXT", "RS232_NO_RX_INT",
        "USE_WATCHDOG"};
    EXPECT_EQ(names, expected);

    const std::vector<std::pair<std::string, std::string>> values{
        {"OPTION", "0xFF"}, {"OPTION_REG", "0xFF"}, {"TRISE", "0x07"}, {"TXSTA", "0x02"}, {"CONFIG", "3FFF"},
        {"STATUS", "0x18"}, {"OSC_FREQ", "4000000"}, {"EEADR", "0x00"}, {"TRIS", "0xFF"}, {"PR2", "0xFF"},
        {"USE_HTML", "YES"}, {"USE_HTML_HELP", "NO"}, {"USE_LATEX", "NO"}, {"USE_RTF", "NO"},
        {"INT_EXT_EDGE", "INT_EXT_EDGE_ON_RISING"}, {"RS232_BUFFER_TXT", "YES"}, {"PROJNAME", ""},
        {"MICRO", ""}, {"CONFIG_FUSES", ""}, {"PWM1_DC", "0"}, {"TMR0_OFFSET", "0"}, {"RS232_BAUDRATE", "0"}};
    for (const auto& [name, value] : values) EXPECT_EQ(Value(name), value) << name;
}

TEST_F(Symbols, DateIsEnglishWhateverTheLocale) {
    // Switch to any other locale the machine has; the date stays in C.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8", ""}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    Build();
    std::setlocale(LC_ALL, before.c_str());
    const std::regex date(
        "(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday), "
        "(January|February|March|April|May|June|July|August|September|October|November|December) "
        "[0-3][0-9], [0-9]{4}");
    EXPECT_TRUE(std::regex_match(Value("DATE"), date)) << Value("DATE");
    EXPECT_TRUE(std::regex_match(Value("DATE_YEAR"), std::regex("[0-9]{4}"))) << Value("DATE_YEAR");
    EXPECT_EQ(Value("DATE").substr(Value("DATE").size() - 4), Value("DATE_YEAR"));
}

struct FlagCase {
    const char* what;
    std::function<void(WizardSettings&)> change;
    std::set<std::string> flags;  // every USE_/HAS_/FLASH/RS232_BUFFER_ flag that must exist, no other
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.what; }

class RegisterFlags : public Symbols, public ::testing::WithParamInterface<FlagCase> {};

bool IsFlag(const std::string& name) {
    return (name.rfind("USE_", 0) == 0 && name.rfind("USE_HTML", 0) != 0 && name != "USE_LATEX" &&
            name != "USE_RTF") ||
           name.rfind("HAS_", 0) == 0 || name == "FLASH" || name == "WATCHDOG_OFF" ||
           (name.rfind("RS232_BUFFER_", 0) == 0 && name != "RS232_BUFFER_SIZE");
}

TEST_P(RegisterFlags, DefineTheirFeatureSymbols) {
    GetParam().change(settings);
    std::set<std::string> flags;
    for (const auto& [name, value] : Build())
        if (IsFlag(name)) {
            flags.insert(name);
            EXPECT_EQ(value, "YES") << name;
        }
    std::set<std::string> expected = GetParam().flags;
    if (!expected.count("RS232_BUFFER_ROUND")) expected.insert("RS232_BUFFER_TXT");
    if (!expected.count("WATCHDOG_OFF")) expected.insert("USE_WATCHDOG");
    EXPECT_EQ(flags, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterFlags,
    ::testing::Values(
        FlagCase{"start values", [](WizardSettings&) {}, {}},
        FlagCase{"PWM mode on CCP1", [](WizardSettings& s) { s.registers.CCP1CON = 0x3C; },
                 {"USE_CCP1", "USE_PWM", "USE_PWM1"}},
        FlagCase{"capture mode on CCP1", [](WizardSettings& s) { s.registers.CCP1CON = 0x04; }, {"USE_CCP1"}},
        FlagCase{"PWM mode on CCP2", [](WizardSettings& s) { s.registers.CCP2CON = 0x0C; },
                 {"USE_CCP2", "USE_PWM", "USE_PWM2"}},
        FlagCase{"transmit interrupt", [](WizardSettings& s) { s.registers.PIE1 = 0x10; },
                 {"USE_INT_TX", "USE_INTERRUPTS"}},
        FlagCase{"serial port without interrupts", [](WizardSettings& s) { s.registers.RCSTA = 0x90; }, {"USE_RS232"}},
        FlagCase{"receive interrupt", [](WizardSettings& s) { s.registers.PIE1 = 0x20; },
                 {"USE_RS232_INT", "USE_INTERRUPTS"}},
        FlagCase{"timer 0 interrupt", [](WizardSettings& s) { s.registers.INTCON = 0x20; },
                 {"USE_TMR0", "USE_INTERRUPTS"}},
        FlagCase{"external and port B interrupts", [](WizardSettings& s) { s.registers.INTCON = 0x18; },
                 {"USE_INT_EXT", "USE_INT_PORTB", "USE_INTERRUPTS"}},
        FlagCase{"timer 1 interrupt", [](WizardSettings& s) { s.registers.PIE1 = 0x01; },
                 {"USE_TMR1", "USE_INTERRUPTS"}},
        FlagCase{"timer 1 on without its interrupt", [](WizardSettings& s) { s.registers.T1CON = 0x31; },
                 {"USE_TMR1_WITHOUT_INT"}},
        FlagCase{"timer 1 on with its interrupt", [](WizardSettings& s) {
                     s.registers.T1CON = 0x01;
                     s.registers.PIE1 = 0x01;
                 },
                 {"USE_TMR1", "USE_INTERRUPTS"}},
        FlagCase{"capture/compare interrupts", [](WizardSettings& s) {
                     s.registers.PIE1 = 0x04;
                     s.registers.PIE2 = 0x01;
                 },
                 {"USE_INT_CCP1", "USE_INT_CCP2", "USE_INTERRUPTS"}},
        FlagCase{"converter interrupt", [](WizardSettings& s) { s.registers.PIE1 = 0x40; },
                 {"USE_ADC_INT", "USE_DELAY", "USE_INTERRUPTS"}},
        FlagCase{"timer 2 task", [](WizardSettings& s) { s.useTimer2 = 1; }, {"USE_TMR2", "USE_INTERRUPTS"}},
        FlagCase{"delay routines", [](WizardSettings& s) { s.useDelay = 1; }, {"USE_DELAY"}},
        FlagCase{"converter on, with the delay routines it waits with",
                 [](WizardSettings& s) { s.registers.ADCON0 = 0x01; }, {"USE_ADC", "USE_DELAY"}},
        FlagCase{"converter configured but off", [](WizardSettings& s) { s.registers.ADCON0 = 0x40; }, {}},
        FlagCase{"watchdog fuse off", [](WizardSettings& s) { s.registers.CONFIG = 0x3FFB; }, {"WATCHDOG_OFF"}},
        FlagCase{"circular receive buffer", [](WizardSettings& s) { s.rs232CircularBuffer = 1; },
                 {"RS232_BUFFER_ROUND"}},
        FlagCase{"options and ports", [](WizardSettings& s) {
                     s.hasGpio = s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
                     s.useComments = s.useSleepFunctions = s.useEepromFunctions = s.isFlash = 1;
                     s.useI2cHardware = s.useI2cFirmware = 1;
                 },
                 {"HAS_GPIO", "HAS_PORTA", "HAS_PORTB", "HAS_PORTC", "HAS_PORTD", "HAS_PORTE", "USE_COMMENTS",
                  "USE_SLEEP", "USE_EEPROMI", "FLASH", "USE_I2C_HARDWARE", "USE_I2C_FIRMWARE", "USE_I2C",
                  "USE_I2C_BUS_ROUTINES"}},
        FlagCase{"software I2C", [](WizardSettings& s) { s.useI2cSoftware = 1; },
                 {"USE_I2C_SOFTWARE", "USE_I2C", "USE_I2C_BUS_ROUTINES"}},
        FlagCase{"firmware I2C", [](WizardSettings& s) { s.useI2cFirmware = 1; },
                 {"USE_I2C_FIRMWARE", "USE_I2C", "USE_I2C_BUS_ROUTINES"}},
        FlagCase{"hardware I2C", [](WizardSettings& s) { s.useI2cHardware = 1; }, {"USE_I2C_HARDWARE", "USE_I2C"}}));

// SSPSTAT SMP of the hardware master: slew-rate control off (SMP set) at
// 100 kHz, on at 400 kHz.
TEST_F(Symbols, HardwareMasterSlewRateFollowsTheBusClock) {
    for (const auto& [kHz, sspstat] : std::vector<std::pair<std::uint32_t, std::string>>{
             {100, "0x80"}, {400, "0x00"}, {1000, "0x80"}}) {
        settings.useI2cHardware = 1;
        settings.pageValues.i2cBusClockKHz = kHz;
        Build();
        EXPECT_EQ(Value("I2C_SSPSTAT"), sspstat) << kHz;
    }
    settings.useI2cHardware = 0;
    Build();
    EXPECT_EQ(Value("I2C_SSPSTAT"), "<undefined>");
}

TEST_F(Symbols, PwmDutyCycleJoinsTheTenBits) {
    settings.registers.CCP1CON = 0x3C;
    settings.registers.CCPR1L = 0x7F;
    settings.registers.CCP2CON = 0x1C;
    settings.registers.CCPR2L = 0xFF;
    Build();
    EXPECT_EQ(Value("PWM1_DC"), "511");
    EXPECT_EQ(Value("PWM2_DC"), "1021");
}

TEST_F(Symbols, ChosenDelayRoutinesKeepTheCountOfTheGeneralPage) {
    settings.useDelay = 1;
    settings.delayMsCount = 0x12345;
    settings.oscFrequency = 20000000;
    Build();
    EXPECT_EQ(Value("DELAY_MS"), "9029");  // low 16 bits of 0x12345
    EXPECT_EQ(Value("DELAY_US"), "1");
    // the default routines' loops count from the oscillator: at 20 MHz a
    // pass of 10 cycles counts 2 us, the call's 15 cycles make 4 us
    EXPECT_EQ(Value("DELAY_US_FIRST"), "4");
    EXPECT_EQ(Value("DELAY_US_STEP"), "2");
    EXPECT_EQ(Value("DELAY_US_NOPS"), "2");
    EXPECT_EQ(Value("DELAY_US_PASS"), "10");
    const DelayMsLoop ms = DelayMsLoopFor(20000000, DelayUsLoopFor(20000000));
    EXPECT_EQ(Value("DELAY_MS_FIRST"), std::to_string(ms.firstUs));
    EXPECT_EQ(Value("DELAY_MS_FIRST_NOPS"), std::to_string(ms.firstNops));
    EXPECT_EQ(Value("DELAY_MS_US"), std::to_string(ms.passUs));
    EXPECT_EQ(Value("DELAY_MS_NOPS"), std::to_string(ms.passNops));
}

TEST_F(Symbols, DelayRoutinesTheConverterBringsCountForTheOscillator) {
    struct Case {
        const char* name;
        std::uint8_t pie1;
        std::uint8_t adcon0;
        std::uint32_t oscFrequency;
        const char* delayMs;
    };
    for (const Case& c : std::vector<Case>{
             {"the converter's interrupt", 0x40, 0x00, 20000000, "553"},
             {"the converter alone", 0x00, 0x41, 4000000, "108"},
             {"a clock too slow for a millisecond pass", 0x00, 0x01, 32768, "1"},
         }) {
        SCOPED_TRACE(c.name);
        settings.useDelay = 0;
        settings.delayMsCount = 0x12345;  // of some earlier clock
        settings.registers.PIE1 = c.pie1;
        settings.registers.ADCON0 = c.adcon0;
        settings.oscFrequency = c.oscFrequency;
        Build();
        EXPECT_EQ(Value("DELAY_MS"), c.delayMs);
        EXPECT_EQ(Value("DELAY_US"), "1");
        // the routines are the project's; the user's choice stays as it was
        EXPECT_EQ(settings.useDelay, 0);
    }
}

TEST(DelayUsCount, MakesOnePassLastAMicrosecondWithinItsRange) {
    EXPECT_EQ(DelayUsCount(0), 1u);
    EXPECT_EQ(DelayUsCount(4000000), 1u);
    EXPECT_EQ(DelayUsCount(20000000), 1u);
    EXPECT_EQ(DelayUsCount(168000000), 1u);   // (42 - 33) / 9 = 1
    EXPECT_EQ(DelayUsCount(172000000), 2u);   // (43 - 33) / 9 rounds up
    EXPECT_EQ(DelayUsCount(4000000000u), 108u);
}

TEST_F(Symbols, ConverterSignalsSkipIncompleteEntries) {
    settings.registers.ADCON0 = 0x41;
    settings.adcSignalNames[0] = "TEMP";
    settings.adcSignalChannels[0] = "CH0";
    settings.adcSignalChannels[1] = "CH1";
    settings.adcSignalNames[2] = "LIGHT";
    settings.adcSignalChannels[2] = "CH2";
    settings.adcSignalNames[3] = "NOCHANNEL";
    Build();
    EXPECT_EQ(Value("ADC_SIGNALS_DEF_0"), "ADC_CH0_TEMP");
    EXPECT_EQ(Value("ADC_CHANNELS_0"), "ADC_CH0");
    EXPECT_EQ(Value("ADC_I_0"), "0");
    EXPECT_EQ(Value("ADC_SIGNALS_DEF_1"), "ADC_CH2_LIGHT");
    EXPECT_EQ(Value("ADC_CHANNELS_1"), "ADC_CH2");
    EXPECT_EQ(Value("ADC_I_1"), "1");
    EXPECT_EQ(Value("ADC_SIGNALS_DEF_2"), "<undefined>");
    for (const char* count : {"ADC_SIGNALS", "ADC_CHANNELS", "ADC_SIGNALS_DEF", "ADC_I"}) EXPECT_EQ(Value(count), "2");
    EXPECT_EQ(Value("ADCON0"), "0x41");
}

TEST_F(Symbols, SoftwareI2cPinsNameTheDirectionBitAndThePin) {
    settings.useI2cSoftware = 1;
    Build();
    EXPECT_EQ(Value("I2C_SCL_IO"), "TRISB2");
    EXPECT_EQ(Value("I2C_SCL_PIN"), "RB2");
    EXPECT_EQ(Value("I2C_SDA_IO"), "TRISB1");
    EXPECT_EQ(Value("I2C_SDA_PIN"), "RB1");

    settings.i2cSclPort = "C";
    settings.i2cSclPin = "3";
    settings.i2cSdaPort = "C";
    settings.i2cSdaPin = "4";
    Build();
    EXPECT_EQ(Value("I2C_SCL_IO"), "TRISC3");
    EXPECT_EQ(Value("I2C_SCL_PIN"), "RC3");
    EXPECT_EQ(Value("I2C_SDA_IO"), "TRISC4");
    EXPECT_EQ(Value("I2C_SDA_PIN"), "RC4");
}

TEST_F(Symbols, ModulesInUseNameTheDevicesOwnPins) {
    struct Case {
        const char* micro;
        const char* tx;
        const char* rx;
        const char* ccp1;
        const char* ccp2;
    };
    const Case cases[] = {
        {"16F628", "TRISB2", "TRISB1", "TRISB3", "<undefined>"},
        {"16F877", "TRISC6", "TRISC7", "TRISC2", "TRISC1"},
        {"16F872", "<undefined>", "<undefined>", "TRISC2", "<undefined>"},
    };
    for (const Case& k : cases) {
        settings.micro = k.micro;
        settings.registers.RCSTA = 0x90;
        settings.registers.CCP1CON = 0x0C;
        settings.registers.CCP2CON = 0x04;
        Build();
        EXPECT_EQ(Value("RS232_TX_IO"), k.tx) << k.micro;
        EXPECT_EQ(Value("RS232_RX_IO"), k.rx) << k.micro;
        EXPECT_EQ(Value("CCP1_IO"), k.ccp1) << k.micro;
        EXPECT_EQ(Value("CCP2_IO"), k.ccp2) << k.micro;
        EXPECT_EQ(Value("CCP1_PIN"), std::string("R") + (k.ccp1 + 4)) << k.micro;
    }
    // Without their modules in use, no pin symbol.
    settings.registers.RCSTA = 0;
    settings.registers.CCP1CON = settings.registers.CCP2CON = 0;
    Build();
    for (const char* name : {"RS232_TX_PIN", "RS232_RX_IO", "CCP1_PIN", "CCP2_IO"}) EXPECT_EQ(Value(name), "<undefined>");
}

TEST_F(Symbols, DevicesStartingWithTheirComparatorsOnPortAHaveThemTurnedOff) {
    for (const auto& [micro, value] : {std::pair{"16F628", "YES"}, {"16F627", "YES"}, {"16F877A", "<undefined>"},
                                       {"16F84A", "<undefined>"}, {"", "<undefined>"}}) {
        settings.micro = micro;
        Build();
        EXPECT_EQ(Value("COMPARATORS_AT_RESET"), value) << micro;
    }
}

TEST_F(Symbols, TextsCountsAndSwitchesComeFromTheirFields) {
    settings.registers.TRIS = 0x3F;
    settings.registers.GPIO = 0x05;
    settings.registers.OPTION = 0xBF;
    settings.registers.CONFIG = 0x0012;
    settings.projectName = "demo";
    settings.micro = "16F877";
    settings.configFuses = "HS & WDTDIS";
    settings.useHtmlHelp = 1;
    settings.tmr0Offset = -6;
    settings.tmr1CountLimit = 25;
    settings.rs232BaudRate = 4294967295u;
    settings.oscFrequency = 20000000;
    Build();
    EXPECT_EQ(Value("TRIS"), "0x3F");
    EXPECT_EQ(Value("GPIO"), "0x05");
    EXPECT_EQ(Value("OPTION_REG"), "0xBF");
    EXPECT_EQ(Value("INT_EXT_EDGE"), "INT_EXT_EDGE_ON_FALLING");
    EXPECT_EQ(Value("CONFIG"), "12");
    EXPECT_EQ(Value("PROJNAME"), "demo");
    EXPECT_EQ(Value("MICRO"), "16F877");
    EXPECT_EQ(Value("CONFIG_FUSES"), "HS & WDTDIS");
    EXPECT_EQ(Value("USE_HTML_HELP"), "YES");
    EXPECT_EQ(Value("HHC_PATH"), "\"\"");
    EXPECT_EQ(Value("TMR0_OFFSET"), "-6");
    EXPECT_EQ(Value("TMR1_CNT_LIMIT"), "25");
    EXPECT_EQ(Value("RS232_BAUDRATE"), "4294967295");
    EXPECT_EQ(Value("OSC_FREQ"), "20000000");
}

// The oscillator field takes up to 4294.967295 MHz: every frequency it
// takes reaches the project as the positive number of hertz it is.
TEST_F(Symbols, OscillatorFrequencyAboveTwoGigahertzStaysPositive) {
    for (const std::uint32_t hz : {2147483648u, 4000000000u, 4294967295u}) {
        settings.oscFrequency = hz;
        Build();
        EXPECT_EQ(Value("OSC_FREQ"), std::to_string(hz));
    }
}

TEST_F(Symbols, SetSymbolFormatsLikeTheCConversion) {
    generator.SetSymbol("A", -7, "%d");
    generator.SetSymbol("B", 65535, "%u");
    generator.SetSymbol("C", 0x5, "0x%02X");
    generator.SetSymbol("D", 0x3FFF, "%02X");
    generator.SetSymbol("E", 0xAB, "%x");
    generator.SetSymbol("A", 3, "%d");  // a second store replaces the value
    EXPECT_EQ(Value("A"), "3");
    EXPECT_EQ(Value("B"), "65535");
    EXPECT_EQ(Value("C"), "0x05");
    EXPECT_EQ(Value("D"), "3FFF");
    EXPECT_EQ(Value("E"), "ab");
}

TEST_F(Symbols, DictionaryNamesHoldEveryNameSomeSettingsDefineAndNoOther) {
    const std::set<std::string>& names = CProjectGenerator::DictionaryNames();
    // Records that switch on different conditions; every name any of them
    // defines is a dictionary name.
    std::vector<std::function<void(WizardSettings&)>> changes{
        [](WizardSettings&) {},
        [](WizardSettings& s) { s.rs232CircularBuffer = 1; s.useI2cSoftware = 1; s.useHtmlHelp = 1; },
        [](WizardSettings& s) {
            s.registers.ADCON0 = 0x01;
            s.registers.PIE1 = 0x40;
            for (std::size_t i = 0; i < kAdcSignalCount; ++i) {
                s.adcSignalNames[i] = "S" + std::to_string(i);
                s.adcSignalChannels[i] = "CH" + std::to_string(i % 8);
            }
        },
        [](WizardSettings& s) { s.registers.CCP1CON = 0x0C; s.registers.CCP2CON = 0x0C; s.useTimer2 = 1; },
    };
    for (const auto& change : changes) {
        ApplyResetValues(settings);
        change(settings);
        for (const auto& [name, value] : Build()) EXPECT_EQ(names.count(name), 1u) << name;
    }
    for (const char* name : {"ADC_SIGNALS_DEF_15", "ADC_I_0", "RS232_BUFFER_TXT", "RS232_BUFFER_ROUND", "HHC_PATH",
                             "DELAY_MS", "I2C_SDA_PIN", "USE_INTERRUPTS", "OPTION_REG"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (const char* name : {"ADC_SIGNALS_DEF_16", "USE_HTML_HELPX", "IF", "ADCON9"}) EXPECT_EQ(names.count(name), 0u) << name;
}

TEST_F(Symbols, TheGeneratorBuildsFromTheRecordItWasMadeWithAsItIsNow) {
    EXPECT_EQ(&generator.Settings(), &settings);
    settings.projectName = "first";
    EXPECT_EQ(Build().at("PROJNAME"), "first");
    settings.projectName = "second";
    EXPECT_EQ(Build().at("PROJNAME"), "second");
    EXPECT_THROW(CProjectGenerator().BuildSymbols(), std::logic_error) << "a generator without a record";
}

}  // namespace
}  // namespace trelvo
