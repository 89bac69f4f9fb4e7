// The RS232 page's computations: the baud-rate generator value (SPBRG) for a
// rate, the rate it really gives and its error, a way out when the rate
// cannot be reached, and the register bits of "Use RS232" and "High Speed".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/model/settings.h"

namespace trelvo {

// Items of the rate list, in list order.
inline constexpr std::array<std::uint32_t, 9> kBaudRates = {1200,  2400,  9600,  19200, 28800,
                                                            33600, 38400, 57600, 115200};

// A link stays reliable while the rate is within this many percent.
inline constexpr double kBaudRateErrorLimit = 5.0;
// The page warns beyond this, and a way out must do at least this well.
inline constexpr double kBaudRateWarningLimit = 2.0;

struct BaudRate {
    std::uint32_t rate = 0;        // wanted, bit/s
    bool highSpeed = false;        // TXSTA bit 2 (BRGH): 16 clocks a bit, else 64
    std::uint32_t exactGenerator = 0;  // trunc(Fosc / (rate x k) - 0.5)
    std::uint32_t generator = 0;   // what SPBRG gets: exactGenerator, at most 255
    double actualRate = 0;         // Fosc / (k x (generator + 1))
    double errorPercent = 0;       // (actualRate - rate) / rate x 100
    bool fits = false;             // exactGenerator <= 255
    bool possible = false;         // the error of generator is within kBaudRateErrorLimit
    bool warning = false;          // possible, but beyond kBaudRateWarningLimit
};

BaudRate ComputeBaudRate(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed);

// What to change when a rate is not possible: the other "High Speed" setting
// when it reaches the rate within kBaudRateWarningLimit, else the nearest
// rate of the list that one of the two settings reaches that well (the
// present setting first when both do).
struct BaudWayOut {
    bool found = false;
    std::uint32_t rate = 0;
    bool highSpeed = false;
};
BaudWayOut FindBaudWayOut(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed);

// What the page shows below the rate list: "9615 bit/s, +0.16 %", or why the
// rate is not possible and what to do instead. Empty before a rate is chosen.
std::string BaudRateSummary(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed);

// --- The register image ----------------------------------------------------

bool Rs232Used(const WizardSettings& settings);     // RCSTA bit 7 (SPEN)
bool Rs232HighSpeed(const WizardSettings& settings);  // TXSTA bit 2 (BRGH)

// "Use RS232": TXEN is set whatever the state; checked sets SPEN and CREN and
// makes RC7/RC6 inputs; unchecked clears SPEN and the receive and transmit
// interrupts (the interrupt code needs the buffer of the serial port).
void ApplyUseRs232(WizardSettings& settings, bool checked);

// "High Speed" (TXSTA bit 2), then SPBRG again for the chosen rate.
void SetRs232HighSpeed(WizardSettings& settings, bool on);

// The rate chosen in the list, then SPBRG for it.
void ChooseBaudRate(WizardSettings& settings, std::uint32_t rate);

// SPBRG from the chosen rate, "High Speed" and the oscillator; nothing
// before a rate has been chosen. A value beyond 255 is stored as 255, the
// slowest rate the generator makes (possible when that is near enough).
void RecomputeSpbrg(WizardSettings& settings);

// Whether the generated program sends through a transmit buffer: with the
// transmit interrupt, and with the receive interrupt, whose echo must not
// wait inside the interrupt handler.
bool Rs232TransmitBuffer(const WizardSettings& settings);
// The transmit buffer lives in RAM bank 0 beside the program's other
// variables: at most this many bytes.
inline constexpr std::uint32_t kRs232TxBufferMax = 64;

enum class Rs232Problem {
    kNone,
    kNoRate,       // "Use RS232" checked and no rate chosen
    kNotPossible,  // the generator cannot reach the rate (see BaudRate::possible)
};
// Why the page cannot be left as it stands; only while "Use RS232" is checked.
Rs232Problem FindRs232Problem(const WizardSettings& settings);

struct ModuleSymbols;

// The serial port's symbols: its rate and buffers, whether it is on, its
// interrupts, how putch() sends, and its two pins.
void Rs232Symbols(ModuleSymbols& symbols);

struct ModuleNotices;

// A baud rate more than 1 % off, and the other speed (BRGH) where it comes
// nearer.
void Rs232Warnings(ModuleNotices& notices);

}  // namespace trelvo
