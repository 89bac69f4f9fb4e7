// The one settings record of a wizard run: every choice the pages collect,
// with the register image of the target device at its power-on values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trelvo {

// Byte image of the PIC16 special function registers, in register-file order
// (ADRES of the older converters after ADRESL; GPIO and TRIS of the 8-pin
// devices last). CONFIG holds the 14-bit configuration word.
struct RegisterImage {
    std::uint8_t TMR0 = 0;
    std::uint8_t STATUS = 0;
    std::uint8_t PORTA = 0;
    std::uint8_t PORTB = 0;
    std::uint8_t PORTC = 0;
    std::uint8_t PORTD = 0;
    std::uint8_t PORTE = 0;
    std::uint8_t INTCON = 0;
    std::uint8_t PIR1 = 0;
    std::uint8_t PIR2 = 0;
    std::uint8_t TMR1L = 0;
    std::uint8_t TMR1H = 0;
    std::uint8_t T1CON = 0;
    std::uint8_t TMR2 = 0;
    std::uint8_t T2CON = 0;
    std::uint8_t SSPCON = 0;
    std::uint8_t CCPR1L = 0;
    std::uint8_t CCPR1H = 0;
    std::uint8_t CCP1CON = 0;
    std::uint8_t RCSTA = 0;
    std::uint8_t TXREG = 0;
    std::uint8_t RCREG = 0;
    std::uint8_t CCPR2L = 0;
    std::uint8_t CCPR2H = 0;
    std::uint8_t CCP2CON = 0;
    std::uint8_t ADRESH = 0;
    std::uint8_t ADCON0 = 0;
    std::uint8_t OPTION = 0;
    std::uint8_t TRISA = 0;
    std::uint8_t TRISB = 0;
    std::uint8_t TRISC = 0;
    std::uint8_t TRISD = 0;
    std::uint8_t TRISE = 0;
    std::uint8_t PIE1 = 0;
    std::uint8_t PIE2 = 0;
    std::uint8_t PCON = 0;
    std::uint8_t SSPCON2 = 0;
    std::uint8_t PR2 = 0;
    std::uint8_t SSPADD = 0;
    std::uint8_t SSPSTAT = 0;
    std::uint8_t TXSTA = 0;
    std::uint8_t SPBRG = 0;
    std::uint8_t ADRESL = 0;
    std::uint8_t ADRES = 0;
    std::uint8_t ADCON1 = 0;
    std::uint8_t EEDATA = 0;
    std::uint8_t EEADR = 0;
    std::uint8_t EEDATH = 0;
    std::uint8_t EEADRH = 0;
    std::uint8_t EECON1 = 0;
    std::uint8_t EECON2 = 0;
    std::uint16_t CONFIG = 0;
    std::uint8_t GPIO = 0;
    std::uint8_t TRIS = 0;
};

// Longest texts the record keeps (buffer widths less the terminator). Pages
// cut what they store to these lengths.
inline constexpr std::size_t kProjectNameMax = 259;
inline constexpr std::size_t kConfigFusesMax = 79;
// The longest name a file may have (NAME_MAX), and the longest project name
// that leaves room in it for what the project's file names add to it: the
// default template set's longest is "<name>_doc_header.htm", 15 more.
inline constexpr std::size_t kFileNameMax = 255;
inline constexpr std::size_t kProjectNameLongestSuffix = 15;
inline constexpr std::size_t kProjectNameUsableMax = kFileNameMax - kProjectNameLongestSuffix;
inline constexpr std::size_t kMicroMax = 275;
inline constexpr std::size_t kHhcPathMax = 259;
inline constexpr std::size_t kAdcSignalNameMax = 29;
inline constexpr std::size_t kAdcSignalChannelMax = 4;
inline constexpr std::size_t kAdcSignalCount = 16;
inline constexpr std::size_t kPackageCodeMax = 15;

// Values the pages keep beside the register image: what the user typed or
// chose that no register holds. They feed no symbol; the saved settings of a
// project carry them, so that reopening the settings shows the same pages.
struct PageValues {
    double tmr0PeriodMs = 0;                      // Timer 0 wanted period
    double tmr1PeriodMs = 0;                      // Timer 1 wanted period
    double tmr2PeriodMs = 0;                      // Timer 2 wanted period
    std::uint32_t tmr0ExtClockFrequency = 32768;  // last external Timer 0 clock typed, Hz
    std::uint32_t i2cBusClockKHz = 100;           // hardware I2C master bus clock
    // The package the pin map page shows, and so the project's pin drawing
    // and report: its code ("44PT"); the device's first when empty or not
    // one of the device's.
    std::string pinMapPackage;
};

// Flags are 32-bit integers: 0 is false, anything else true; pages store 1.
struct WizardSettings {
    std::string i2cSclPort;
    std::string i2cSclPin;
    std::string i2cSdaPort;
    std::string i2cSdaPin;
    std::string projectName;
    std::string configFuses;
    std::string micro;
    std::string hhcPath;
    std::array<std::string, kAdcSignalCount> adcSignalNames;
    std::array<std::string, kAdcSignalCount> adcSignalChannels;
    std::int32_t deviceSelected = 0;
    std::uint32_t delayMsCount = 0;
    std::uint32_t i2cBufferSize = 0;
    std::uint32_t progMemTop = 0;
    std::uint32_t ioPinCount = 0;
    std::uint32_t ccpCount = 0;
    std::uint32_t oscFrequency = 0;
    std::uint32_t tmr0ClockFrequency = 0;
    std::int32_t tmr0CountLimit = 0;
    std::int32_t tmr0Offset = 0;
    std::int32_t tmr1CountLimit = 0;
    std::int32_t tmr1Offset = 0;
    std::int32_t tmr2CountLimit = 0;
    std::int32_t tmr2Offset = 0;
    std::uint32_t rs232BaudRate = 0;
    std::uint32_t rs232BufferSize = 0;
    std::uint32_t rs232TxBufferSize = 16;  // transmit buffer of the interrupt-driven transmission
    float cycleTime = 0.0f;
    std::int32_t useDelay = 0;
    std::int32_t rs232CircularBuffer = 0;
    std::int32_t hasGpio = 0;
    std::int32_t hasPortA = 0;
    std::int32_t hasPortB = 0;
    std::int32_t hasPortC = 0;
    std::int32_t hasPortD = 0;
    std::int32_t hasPortE = 0;
    std::int32_t useTimer2 = 0;
    std::int32_t isFlash = 0;
    std::int32_t isARevision = 0;
    std::int32_t hasMi2c = 0;
    std::int32_t hasI2c = 0;
    std::int32_t useI2cHardware = 0;
    std::int32_t useI2cSoftware = 0;
    std::int32_t useI2cFirmware = 0;
    std::int32_t useEepromFunctions = 0;
    std::int32_t useSleepFunctions = 0;
    std::int32_t useComments = 0;
    RegisterImage registers;
    std::int32_t useHtml = 0;
    std::int32_t useHtmlHelp = 0;
    std::int32_t useLatex = 0;
    std::int32_t useRtf = 0;
    PageValues pageValues;
};

// Puts a record into the state the pages see first: the I2C pins B2/B1,
// 4 MHz, HTML documentation only, no ports, and the register reset values.
// Fields the reset does not name keep what they hold (zero in a new record).
void ApplyResetValues(WizardSettings& settings);

// Whether a project name gives a project that builds: the name becomes C
// file names, the include guard and symbols of the generated sources, so it
// must be a C identifier of ASCII letters, digits and underscores, beginning
// with a letter or an underscore, and fit the record.
bool IsUsableProjectName(const std::string& name);
// Why `name` cannot name a project, as the message a user reads (its length,
// or the letters it may hold); empty when it can.
std::string ProjectNameRefusal(const std::string& name);

// Cuts text to at most max bytes.
std::string Truncated(const std::string& text, std::size_t max);

}  // namespace trelvo
