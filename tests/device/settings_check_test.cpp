// Each problem the check before generation reports, with the page it names.
#include "core/modules/settings_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "default_devices.h"
#include "core/modules/device_change.h"
#include "core/device/device_choice.h"
#include "core/base/delay.h"
#include "core/modules/pwm_timer2.h"
#include "core/modules/rs232.h"
#include "core/modules/timer_period.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

using ::testing::ElementsAreArray;
namespace cap = page_caption;

// A device chosen, a project named, 4 MHz, nothing else in use.
WizardSettings Chosen(const char* device) {
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice(device));
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    s.projectName = "demo";
    return s;
}

void UseRs232(WizardSettings& s, std::uint32_t rate = 9600, bool high = true) {
    s.registers.RCSTA = 0x90;
    s.registers.TXSTA = high ? 0x24 : 0x20;
    s.rs232BaudRate = rate;
    s.registers.SPBRG = static_cast<std::uint8_t>(ComputeBaudRate(s.oscFrequency, rate, high).generator);
    s.rs232BufferSize = 16;
}

void UseAdc(WizardSettings& s, std::uint8_t adcon1 = 0x80) {
    s.registers.ADCON0 = 0x41;  // Fosc/8, on
    s.registers.ADCON1 = adcon1;
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
}

void UseSoftwareI2c(WizardSettings& s, const char* scl, const char* sda) {
    s.useI2cSoftware = 1;
    s.i2cBufferSize = 8;
    s.i2cSclPort = std::string(1, scl[0]);
    s.i2cSclPin = scl + 1;
    s.i2cSdaPort = std::string(1, sda[0]);
    s.i2cSdaPin = sda + 1;
}

// The three timers as their pages leave them at the oscillator of `s`:
// Timer 0 every 10 ms (1:4), Timer 1 every 100 ms (1:8), Timer 2 every
// 50 ms (1:16, postscaler 1:10).
void UseTimers(WizardSettings& s) {
    s.cycleTime = 4.0f / static_cast<float>(s.oscFrequency);
    RegisterImage& r = s.registers;
    r.OPTION = 0xD1;  // internal clock, prescaler 1:4 at Timer 0
    r.INTCON |= 0x20;
    s.pageValues.tmr0PeriodMs = 10;
    TimerPeriodResult t = RecalcTimerPeriod(Timer0PeriodInput(
        10, Timer0Resolutions(Timer0ClockPeriodMs(false, 0, s.cycleTime), true)[1], s.cycleTime));
    s.tmr0Offset = static_cast<std::int32_t>(t.offset);
    s.tmr0CountLimit = static_cast<std::int32_t>(t.countLimit);
    r.T1CON = 0x31;
    r.PIE1 |= 0x01;
    s.pageValues.tmr1PeriodMs = 100;
    t = RecalcTimerPeriod(Timer1PeriodInput(100, Timer1Resolutions(s.cycleTime)[3], s.cycleTime));
    s.tmr1Offset = static_cast<std::int32_t>(t.offset);
    s.tmr1CountLimit = static_cast<std::int32_t>(t.countLimit);
    s.useTimer2 = 1;
    r.PIE1 |= 0x02;
    r.T2CON = 0x4E;
    s.pageValues.tmr2PeriodMs = 50;
    t = RecalcTimerPeriod(Timer2PeriodInput(50, Timer2Resolutions(s.cycleTime)[2], 10, s.cycleTime, std::nullopt));
    s.tmr2CountLimit = static_cast<std::int32_t>(t.countLimit);
    r.PR2 = static_cast<std::uint8_t>(t.pr2);
}

// A Timer 0 or Timer 1 task saved with these registers and offset, one
// interrupt a run, with no period asked (nothing to search again).
void SavedTimer0(WizardSettings& s, std::uint8_t option, std::int32_t offset) {
    s.registers.OPTION = option;
    s.registers.INTCON |= 0x20;
    s.tmr0Offset = offset;
    s.tmr0CountLimit = 1;
}

void SavedTimer1(WizardSettings& s, std::uint8_t t1con, std::int32_t offset) {
    s.registers.T1CON = t1con;
    s.registers.PIE1 |= 0x01;
    s.tmr1Offset = offset;
    s.tmr1CountLimit = 1;
}

struct Case {
    const char* what;
    const char* device;
    std::function<void(WizardSettings&)> set;
    std::vector<SettingsProblem> problems;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class SettingsCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SettingsCheck, ReportsTheProblemOnItsPage) {
    WizardSettings s = Chosen(GetParam().device);
    GetParam().set(s);
    EXPECT_THAT(CheckSettings(s), ElementsAreArray(GetParam().problems));
}

const Case kCases[] = {
    // Settings that fit their device.
    {"EveryPeripheralOfThe16F877AtOnce", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         UseAdc(s);
         s.useI2cHardware = 1;
         s.i2cBufferSize = 16;
         s.registers.SSPCON = 0x38;
         s.registers.CCP1CON = 0x0C;
         s.registers.CCP2CON = 0x04;
         s.registers.T1CON = 0x01;
         s.registers.PIE1 = 0x77;
         s.registers.INTCON = 0x38;
         s.registers.OPTION = 0xC7;
     },
     {}},
    {"Rs232AndCcp1OnThe16F628", "16F628",
     [](WizardSettings& s) {
         UseRs232(s);
         s.registers.CCP1CON = 0x0C;
     },
     {}},
    {"FirmwareI2cAnd8BitConverterOnThe16C77", "16C77",
     [](WizardSettings& s) {
         UseAdc(s, 0x04);
         s.useI2cFirmware = 1;
         s.i2cBufferSize = 4;
     },
     {}},

    // General.
    {"NoDevice", "16F877", [](WizardSettings& s) { s.deviceSelected = 0; }, {{cap::kGeneral, "No device is chosen."}}},
    {"NoProjectName", "16F877", [](WizardSettings& s) { s.projectName.clear(); },
     {{cap::kGeneral, "No project name is chosen."}}},
    {"EepromFunctionsWithoutDataEeprom", "16C77", [](WizardSettings& s) { s.useEepromFunctions = 1; },
     {{cap::kGeneral, "The 16C77 has no data EEPROM: the EEPROM functions cannot be included."}}},
    // a file of a 16F877A whose device was changed by hand: the port flags
    // stay those of the 40-pin part
    {"PortsOfAnotherDevice", "16F876",
     [](WizardSettings& s) { s.hasPortD = s.hasPortE = 1; },
     {{cap::kGeneral, "The settings give the 16F876 port D, port E, which it does not have (they were made for "
                      "another device): choose the device again on the general page."}}},
    {"GpioOnAPortedDevice", "16F84A", [](WizardSettings& s) { s.hasGpio = 1; },
     {{cap::kGeneral, "The settings give the 16F84A GPIO, which it does not have (they were made for another "
                      "device): choose the device again on the general page."}}},
    // the 16F877A's fuse words on a 16C74B, whose header has none of the
    // last four
    {"FuseWordsOfAnotherDevice", "16C74B",
     [](WizardSettings& s) { s.configFuses = "UNPROTECT&HS&WDTDIS&PWRTEN&BOREN&LVPDIS&DUNPROT&WRTEN&DEBUGDIS"; },
     {{cap::kGeneral, "The configuration word names fuses the 16C74B does not have (LVPDIS, DUNPROT, WRTEN, "
                      "DEBUGDIS; made for another device): choose the device again on the general page."}}},
    // fewer ports than the device has leave ports out of the set-up, which
    // builds: not reported
    {"FewerPortsThanTheDeviceHas", "16F877", [](WizardSettings& s) { s.hasPortD = s.hasPortE = 0; }, {}},

    // RS232.
    // The 16F873's bank 1 has 96 bytes, of which its linker script leaves
    // 80 in one bank: a buffer of 79 and its index link, 80 do not.
    {"Rs232BufferFillsTheLargestBank", "16F873",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BufferSize = 79;
     },
     {}},
    {"Rs232BufferBeyondTheLargestBank", "16F873",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BufferSize = 80;
     },
     {{cap::kRs232, "The RS232 buffer of 80 bytes and its index do not fit in one RAM bank of the 16F873, which "
                    "has 80 bytes at most: make it smaller."}}},
    {"Rs232BufferZeroedByADeviceChoice", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BufferSize = 0;
     },
     {{cap::kRs232, "The RS232 buffer size must be from 1 to 255 bytes (it is 0)."}}},
    {"Rs232BufferBeyondAByteIndex", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BufferSize = 256;
     },
     {{cap::kRs232, "The RS232 buffer size must be from 1 to 255 bytes (it is 256)."},
      {cap::kRs232, "The RS232 buffer and the converter's signals need 257 bytes of RAM bank 1; the 16F877 has 80."}}},
    {"Rs232BufferTooBigForBank1", "16F870",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BufferSize = 30;
         UseAdc(s);
     },
     {{cap::kRs232, "The RS232 buffer and the converter's signals need 35 bytes of RAM bank 1; the 16F870 has 32."}}},
    {"NoBaudRate", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232BaudRate = 0;
     },
     {{cap::kRs232, "No baud rate is chosen."}}},
    // SPBRG 255 gives 1220.7 bit/s at 20 MHz, +1.73 %: the slowest rate
    // serves where the exact value is beyond the register.
    {"RateJustBeyondTheRegisterServedBy255", "16F877",
     [](WizardSettings& s) {
         s.oscFrequency = 20000000;
         UseRs232(s, 1200, false);
     },
     {}},
    // the transmit buffer of the receive interrupt's echo lives in bank 0
    {"TransmitBufferBeyondItsBank", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.registers.PIE1 |= 0x20;
         s.rs232TxBufferSize = 65;
     },
     {{cap::kRs232, "The RS232 transmit buffer size must be from 1 to 64 bytes (it is 65)."}}},
    {"TransmitBufferUnusedWithoutInterrupts", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.rs232TxBufferSize = 0;
     },
     {}},
    {"RateBeyondTheBaudRateRegister", "16F877",
     [](WizardSettings& s) {
         s.oscFrequency = 20000000;
         UseRs232(s, 1200, true);
     },
     {{cap::kRs232, "1200 bit/s cannot be reached at 20 MHz: the baud rate register would be 1041."}}},
    {"RateTooFarOff", "16F877", [](WizardSettings& s) { UseRs232(s, 9600, false); },
     {{cap::kRs232, "9600 bit/s cannot be reached at 4 MHz: the nearest rate is 8929 bit/s (-7.0 %)."}}},
    {"BaudRateRegisterOfAnotherOscillator", "16F877",
     [](WizardSettings& s) {
         UseRs232(s);
         s.oscFrequency = 20000000;
     },
     {{cap::kRs232, "The baud rate register holds 25, worked out for another oscillator frequency or speed: "
                    "9600 bit/s at 20 MHz needs 129. Choose the baud rate again."}}},
    {"Rs232InterruptsWithoutRs232", "16F877", [](WizardSettings& s) { s.registers.PIE1 = 0x20; },
     {{cap::kRs232, "RS232 interrupts are on while RS232 is not used."}}},
    {"Rs232OnADeviceWithoutUsart", "16F872", [](WizardSettings& s) { UseRs232(s); },
     {{cap::kRs232, "The 16F872 has no USART."}}},

    // I2C.
    {"I2cHardwareWithoutSsp", "16F870",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.i2cBufferSize = 8;
     },
     {{cap::kI2c, "The 16F870 has no I2C module."}}},
    {"I2cHardwareOnASlaveSsp", "16C77",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.i2cBufferSize = 8;
     },
     {{cap::kI2c, "The 16C77 has no I2C master module: use I2C [Firmware]."}}},
    {"TwoI2cWays", "16F877",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         UseSoftwareI2c(s, "B2", "B1");
     },
     {{cap::kI2c, "Only one way of I2C can be used: hardware, firmware or software."}}},
    {"I2cBufferZero", "16F877",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.i2cBufferSize = 0;
     },
     {{cap::kI2c, "The I2C buffer size must be from 1 to 255 bytes (it is 0)."}}},
    // One array within one bank: 96 bytes fit the 16F877's banks 2 and 3,
    // 80 the 16F628's banks 0 and 1.
    {"I2cBufferFillsTheLargestBank", "16F877",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.i2cBufferSize = 96;
     },
     {}},
    {"I2cBufferBeyondTheLargestBank", "16F877",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.i2cBufferSize = 97;
     },
     {{cap::kI2c, "The I2C buffer of 97 bytes does not fit in one RAM bank of the 16F877, which has 96 bytes at "
                  "most: make it smaller."}}},
    {"SoftwareI2cBufferBeyondTheLargestBank", "16F628",
     [](WizardSettings& s) {
         UseSoftwareI2c(s, "B6", "B7");
         s.i2cBufferSize = 81;
     },
     {{cap::kI2c, "The I2C buffer of 81 bytes does not fit in one RAM bank of the 16F628, which has 80 bytes at "
                  "most: make it smaller."}}},
    {"SoftwareI2cPinThatIsNoPin", "16F877", [](WizardSettings& s) { UseSoftwareI2c(s, "B9", "B1"); },
     {{cap::kI2c, "The I2C SCL pin \"B9\" is not a port pin."}}},
    {"SoftwareI2cPinTheDeviceLacks", "16F628", [](WizardSettings& s) { UseSoftwareI2c(s, "C3", "B5"); },
     {{cap::kI2c, "The 16F628 has no pin RC3 for I2C SCL."}}},
    {"SoftwareI2cOnAnInputOnlyPin", "16F628", [](WizardSettings& s) { UseSoftwareI2c(s, "B5", "A5"); },
     {{cap::kI2c, "RA5 of the 16F628 only reads: it cannot be I2C SDA."}}},
    {"SoftwareI2cLinesOnOnePin", "16F877", [](WizardSettings& s) { UseSoftwareI2c(s, "B1", "B1"); },
     {{cap::kI2c, "RB1 is taken by both I2C SCL and I2C SDA."}}},

    // Converter.
    {"ConverterOnADeviceWithoutOne", "16F628", [](WizardSettings& s) { UseAdc(s); },
     {{cap::kAdc, "The 16F628 has no converter."}}},
    {"ConfigurationThe8BitConverterLacks", "16C77", [](WizardSettings& s) { UseAdc(s, 0x09); },
     {{cap::kAdc, "The 16C77 has no converter configuration 9."}}},
    {"RightJustificationOnThe8BitConverter", "16C77", [](WizardSettings& s) { UseAdc(s, 0x82); },
     {{cap::kAdc, "The 16C77 has no right-justified converter result: its result is the 8 bits of ADRES."}}},
    {"ConverterWithoutSignals", "16F877",
     [](WizardSettings& s) {
         UseAdc(s);
         s.adcSignalChannels[0].clear();
     },
     {{cap::kAdc, "No converter signal is set up."}}},
    {"SignalOnAChannelTheConfigurationLeavesDigital", "16F876",
     [](WizardSettings& s) {
         UseAdc(s, 0x84);  // AN0, AN1, AN3
         s.adcSignalNames[1] = "LIGHT";
         s.adcSignalChannels[1] = "CH2";
         s.adcSignalNames[2] = "BATT";
         s.adcSignalChannels[2] = "CH5";
     },
     {{cap::kAdc, "Signal LIGHT is on CH2, which the chosen configuration does not make analog."},
      {cap::kAdc, "Signal BATT is on CH5, which the chosen configuration does not make analog."}}},
    {"SignalNamesThatDoNotMakeCNames", "16F877",
     [](WizardSettings& s) {
         UseAdc(s);
         s.adcSignalNames[1] = "room temp";
         s.adcSignalChannels[1] = "CH1";
         s.adcSignalNames[2] = "TEMP";
         s.adcSignalChannels[2] = "CH0";
     },
     {{cap::kAdc, "Signal name \"room temp\" may hold only letters, digits and _."},
      {cap::kAdc, "Signal TEMP on CH0 is set up twice."}}},
    {"ConversionClockTooFastForTheOscillator", "16F877",
     [](WizardSettings& s) {
         UseAdc(s);
         s.oscFrequency = 20000000;
     },
     {{cap::kAdc, "The conversion clock Fosc/8 is too fast for 20 MHz: choose the clock again."}}},
    {"ConverterInterruptWithoutTheConverter", "16F877", [](WizardSettings& s) { s.registers.PIE1 = 0x40; },
     {{cap::kAdc, "The converter interrupt is on while the converter is not used."}}},

    // CCP and timers the device lacks (a settings file can still hold them).
    {"CcpUnitsTheDeviceLacks", "16F84A",
     [](WizardSettings& s) {
         s.registers.CCP1CON = 0x0C;
         s.registers.PIE2 = 0x01;
     },
     {{cap::kCcp1, "The 16F84A has no CCP1."}, {cap::kCcp2, "The 16F84A has no CCP2."}}},
    {"TimersTheDeviceLacks", "16F84A",
     [](WizardSettings& s) {
         s.registers.T1CON = 0x01;
         s.useTimer2 = 1;
     },
     {{cap::kTimer1, "The 16F84A has no Timer 1."}, {cap::kTimer2, "The 16F84A has no Timer 2."}}},

    // Pins two peripherals take.
    {"SoftwareI2cOnTheSerialPinsOfThe16F628", "16F628",
     [](WizardSettings& s) {
         UseRs232(s);
         UseSoftwareI2c(s, "B2", "B1");
     },
     {{cap::kI2c, "RB2 is taken by both the RS232 transmit line and I2C SCL."},
      {cap::kI2c, "RB1 is taken by both the RS232 receive line and I2C SDA."}}},
    {"Ccp2OnTheTimer1OscillatorPin", "16F877",
     [](WizardSettings& s) {
         s.registers.T1CON = 0x0B;
         s.registers.CCP2CON = 0x0C;
     },
     {{cap::kCcp2, "RC1 is taken by both the Timer 1 oscillator and CCP2."}}},
    {"SoftwareI2cOnTheProgrammingPin", "16F877", [](WizardSettings& s) { UseSoftwareI2c(s, "B3", "B1"); },
     {{cap::kI2c, "RB3 is taken by both low-voltage programming and I2C SCL."}}},
    {"ProgrammingPinFreeWithoutLowVoltageProgramming", "16F877",
     [](WizardSettings& s) {
         s.registers.CONFIG &= 0xFF7F;
         UseSoftwareI2c(s, "B3", "B1");
     },
     {}},
    {"SoftwareI2cOnAConverterInput", "16F877",
     [](WizardSettings& s) {
         UseAdc(s);
         UseSoftwareI2c(s, "A1", "B1");
     },
     {{cap::kI2c, "RA1 is taken by both the converter and I2C SCL."}}},
    {"SoftwareI2cOnTheCountedTimer0Clock", "16F877",
     [](WizardSettings& s) {
         s.registers.INTCON = 0x20;  // Timer 0 task, OPTION T0CS still 1
         UseSoftwareI2c(s, "A4", "B1");
     },
     {{cap::kI2c, "RA4 is taken by both the Timer 0 clock input and I2C SCL."}}},
    {"SoftwareI2cOnTheCrystalPinsOfThe16F628", "16F628",
     [](WizardSettings& s) {
         s.registers.CONFIG = 0x3FF1;  // XT
         UseSoftwareI2c(s, "A6", "A7");
     },
     {{cap::kI2c, "RA6 is taken by both the oscillator and I2C SCL."},
      {cap::kI2c, "RA7 is taken by both the oscillator and I2C SDA."}}},
    {"RcOscillatorOfThe16F628TakesBothPinsToo", "16F628", [](WizardSettings& s) { UseSoftwareI2c(s, "A7", "A6"); },
     {{cap::kI2c, "RA7 is taken by both the oscillator and I2C SCL."},
      {cap::kI2c, "RA6 is taken by both the oscillator and I2C SDA."}}},

    // Timer values of another oscillator.
    {"TimersWorkedOutForTheOscillatorOfNow", "16F877", UseTimers, {}},
    {"TimersWorkedOutForAnotherOscillator", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.oscFrequency = 20000000;
         s.cycleTime = 2e-7f;
     },
     {{cap::kTimer0, "The Timer 0 values do not give the 10 ms asked at 20 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."},
      {cap::kTimer1, "The Timer 1 values do not give the 100 ms asked at 20 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."},
      {cap::kTimer2, "The Timer 2 values do not give the 50 ms asked at 20 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."}}},
    // Saved counts per interrupt against the least the interrupt code keeps
    // at the prescaler chosen (4 MHz): below it refused, at it accepted.
    {"Timer0OneCountAtOneTo256IsNotKept", "16F877", [](WizardSettings& s) { SavedTimer0(s, 0xD7, 255); },
     {{cap::kTimer0, "The Timer 0 interrupt every 1 count comes sooner than its interrupt code keeps at 1:256 "
                     "(2 counts at least): open the page again to choose its period."}}},
    {"Timer0TwoCountsAtOneTo256AreKept", "16F877", [](WizardSettings& s) { SavedTimer0(s, 0xD7, 254); }, {}},
    {"Timer0ThreeCountsAtOneTo64AreNotKept", "16F877", [](WizardSettings& s) { SavedTimer0(s, 0xD5, 253); },
     {{cap::kTimer0, "The Timer 0 interrupt every 3 counts comes sooner than its interrupt code keeps at 1:64 "
                     "(4 counts at least): open the page again to choose its period."}}},
    {"Timer0FourCountsAtOneTo64AreKept", "16F877", [](WizardSettings& s) { SavedTimer0(s, 0xD5, 252); }, {}},
    // The 16F84A's handler comes to the write three cycles sooner.
    {"Timer0WithoutPrescalerOnThe16F84A", "16F84A", [](WizardSettings& s) { SavedTimer0(s, 0xD8, 100); },
     {{cap::kTimer0, "The Timer 0 interrupt every 156 counts comes sooner than its interrupt code keeps at 1:1 "
                     "(157 counts at least): open the page again to choose its period."}}},
    {"Timer0WithoutPrescalerOnThe16F84AKept", "16F84A", [](WizardSettings& s) { SavedTimer0(s, 0xD8, 99); }, {}},
    {"Timer1At72CountsWraps", "16F877", [](WizardSettings& s) { SavedTimer1(s, 0x01, 65536 - 72); },
     {{cap::kTimer1, "The Timer 1 interrupt every 72 counts comes sooner than its interrupt code keeps at 1:1 "
                     "(212 counts at least): open the page again to choose its period."}}},
    {"Timer1At211CountsIsNotServed", "16F877", [](WizardSettings& s) { SavedTimer1(s, 0x01, 65536 - 211); },
     {{cap::kTimer1, "The Timer 1 interrupt every 211 counts comes sooner than its interrupt code keeps at 1:1 "
                     "(212 counts at least): open the page again to choose its period."}}},
    {"Timer1At212CountsIsKept", "16F877", [](WizardSettings& s) { SavedTimer1(s, 0x01, 65536 - 212); }, {}},
    {"Timer1At27CountsOfOneTo8IsKept", "16F877", [](WizardSettings& s) { SavedTimer1(s, 0x31, 65536 - 27); }, {}},
    // The 16C74B's reload is shorter: 33 + 25 cycles.
    {"Timer1On16C74BKeptSooner", "16C74B", [](WizardSettings& s) { SavedTimer1(s, 0x01, 65536 - 198); }, {}},
    {"Timer1On16C74BOneCountLess", "16C74B", [](WizardSettings& s) { SavedTimer1(s, 0x01, 65536 - 197); },
     {{cap::kTimer1, "The Timer 1 interrupt every 197 counts comes sooner than its interrupt code keeps at 1:1 "
                     "(198 counts at least): open the page again to choose its period."}}},
    // A settings file edited by hand: the oscillator changed, the cycle time
    // and the counts left as they were.
    // A unit left PWM mode: PR2 stays the PWM's period, and the Timer 2 task
    // keeps the count limit searched on it, which still gives its period.
    {"Timer2TaskKeptOnAFormerPwmPeriod", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.registers.CCP1CON = 0x0C;
         s.registers.PR2 = 99;
         KeepTimer2TaskOnPwmPeriod(s);
         s.registers.CCP1CON = 0x00;
     },
     {}},
    {"Timer2TaskOnAPeriodRegisterThatNoLongerFits", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.registers.PR2 = 99;  // the count limit was searched for another
     },
     {{cap::kTimer2, "The Timer 2 values do not give the 50 ms asked at 4 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."}}},
    // The period asked edited in the file, the oscillator as it was.
    {"TimerPeriodEditedByHand", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.pageValues.tmr0PeriodMs = 50;
     },
     {{cap::kTimer0, "The Timer 0 values do not give the 50 ms asked at 4 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."}}},
    {"TimersOfAnOscillatorEditedByHand", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.oscFrequency = 8000000;
     },
     {{cap::kTimer0, "The Timer 0 values do not give the 10 ms asked at 8 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."},
      {cap::kTimer1, "The Timer 1 values do not give the 100 ms asked at 8 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."},
      {cap::kTimer2, "The Timer 2 values do not give the 50 ms asked at 8 MHz (worked out for another oscillator "
                     "frequency or period): open the page again to work them out."}}},
    {"DelayRoutinesCountedForAnotherOscillator", "16F877",
     [](WizardSettings& s) {
         s.useDelay = 1;
         s.delayMsCount = DelayMsCount(4000000);
         s.oscFrequency = 20000000;
     },
     {{cap::kGeneral, "The delay routines were counted for another oscillator frequency: open the page again to "
                      "count them for 20 MHz."}}},
    {"DelayRoutinesCountedForTheirOscillator", "16F877",
     [](WizardSettings& s) {
         s.useDelay = 1;
         s.oscFrequency = 20000000;
         s.delayMsCount = DelayMsCount(s.oscFrequency);
     },
     {}},
    {"ACountedTimer0ClockDoesNotFollowTheOscillator", "16F877",
     [](WizardSettings& s) {
         UseTimers(s);
         s.registers.OPTION |= 0x20;  // T0CKI
         s.registers.T1CON = s.registers.PIE1 = 0;
         s.useTimer2 = 0;
         s.oscFrequency = 20000000;
         s.cycleTime = 2e-7f;
     },
     {}},

    // Problems come in the order of the pages.
    {"ProblemsInPageOrder", "16F84A",
     [](WizardSettings& s) {
         s.useTimer2 = 1;
         UseRs232(s);
         s.projectName.clear();
     },
     {{cap::kGeneral, "No project name is chosen."},
      {cap::kRs232, "The 16F84A has no USART."},
      {cap::kTimer2, "The 16F84A has no Timer 2."}}},
};

INSTANTIATE_TEST_SUITE_P(Problems, SettingsCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SettingsCheckLines, NameThePageBeforeEachProblem) {
    EXPECT_EQ(ProblemLines({{cap::kRs232, "No baud rate is chosen."}, {cap::kI2c, "The 16F870 has no I2C module."}}),
              "Communications::RS232 (Asynchronous): No baud rate is chosen.\n"
              "Communications::I2C: The 16F870 has no I2C module.\n");
}

}  // namespace
}  // namespace trelvo
