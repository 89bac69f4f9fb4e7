// The PWM of the capture/compare units, which runs on Timer 2: the frequency
// each PR2 gives, the duty steps of one period and the entry texts of the
// frequency and duty lists.
//
// One duty step is Tosc x prescaler and one period is 4 x (PR2 + 1) x Tosc x
// prescaler, so a period has 4 x (PR2 + 1) steps whatever the prescaler. The
// duty value is 10 bits wide (0..1023); a value of 4 x (PR2 + 1) or more
// keeps the output high for the whole period.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/registers.h"  // Timer2Prescaler

namespace trelvo {

// Largest 10-bit duty value plus one: the duty list never has more computed
// entries than this.
inline constexpr unsigned kPwmDutyValues = 1024;

// The text of the duty entry that holds the output high for the whole period.
inline constexpr const char* kPwmFullDutyEntry = "100%";

// A frequency in Hz as the lists show it: "%G KHz" of the kHz above 1000 Hz,
// otherwise "%G Hz" (1000 Hz exactly still reads in Hz).
std::string PwmFrequencyText(double hz);

// The 256 entries of the frequency list, index = PR2: the frequency
// 1 / ((PR2 + 1) x cycleTime x prescaler) of each period.
std::vector<std::string> PwmFrequencyEntries(float cycleTime, double prescaler);

// The frequency the PWM actually runs at: Fosc / (4 x (PR2 + 1) x prescaler).
double PwmFrequencyHz(std::uint32_t oscFrequency, unsigned pr2, double prescaler);

// Duty steps in one period: 4 x (PR2 + 1).
unsigned PwmPeriodSteps(unsigned pr2);

// Duty resolution in bits: log2 of the steps of a period, at most 10.
double PwmResolutionBits(unsigned pr2);

// Number of computed duty entries: the steps of a period, at most 1024.
unsigned PwmDutyCount(unsigned pr2);

// The duty list, index = 10-bit duty value: one "%G%%" entry per value from
// 0 to PwmDutyCount - 1, then "100%" (index = the steps of a period) when
// the period has fewer than 1024 steps.
std::vector<std::string> PwmDutyEntries(unsigned pr2, float cycleTime, double prescaler);

// Index of the last entry of the duty list.
unsigned PwmLastDutyIndex(unsigned pr2);

// The entry to select for duty value `stored`, set under period register
// `storedPr2`, in the duty list of `pr2`: the value itself while the list has
// it; beyond the list, the entry whose duty is nearest to the one `stored`
// gave under `storedPr2` (a tie takes the lower entry).
unsigned PwmDutyIndexFor(unsigned stored, unsigned storedPr2, unsigned pr2);

// Percentage of the period for which duty value `duty` holds the output high.
double PwmDutyPercent(unsigned duty, unsigned pr2);

// The 10-bit duty value of a unit: CCPRxL x 4 + CCPxCON bits 5:4.
unsigned PwmDutyValue(std::uint8_t ccprl, std::uint8_t ccpcon);

// Splits a 10-bit duty value over CCPRxL (high eight bits) and CCPxCON bits
// 5:4 (low two bits); the other bits of CCPxCON stay.
void StorePwmDuty(unsigned duty, std::uint8_t& ccprl, std::uint8_t& ccpcon);

// What the note beside the PWM lists reports.
struct PwmNote {
    double prescaler = 1;
    unsigned pr2 = 0xFF;
    unsigned duty = 0;  // selected duty value
    std::uint32_t oscFrequency = 0;
};

// The note: `noteFormat` with the prescaler and the resolution ("%G" each),
// then a line break and `resultFormat` with the frequency text actually
// produced ("%s"), the duty percentage ("%G"), the duty value and the steps
// of a period ("%u" each).
std::string PwmNoteText(const std::string& noteFormat, const std::string& resultFormat, const PwmNote& note);

}  // namespace trelvo
