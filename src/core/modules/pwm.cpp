#include "core/modules/pwm.h"

#include <cmath>
#include <cstdio>

namespace trelvo {

namespace {

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string PwmFrequencyText(double hz) {
    return hz > 1000.0 ? Formatted("%G KHz", hz * 0.001) : Formatted("%G Hz", hz);
}

std::vector<std::string> PwmFrequencyEntries(float cycleTime, double prescaler) {
    std::vector<std::string> entries;
    entries.reserve(256);
    for (int i = 1; i <= 256; ++i)
        entries.push_back(PwmFrequencyText(1.0 / ((i * static_cast<double>(cycleTime)) * prescaler)));
    return entries;
}

double PwmFrequencyHz(std::uint32_t oscFrequency, unsigned pr2, double prescaler) {
    return oscFrequency / (PwmPeriodSteps(pr2) * prescaler);
}

unsigned PwmPeriodSteps(unsigned pr2) { return 4 * (pr2 + 1); }

double PwmResolutionBits(unsigned pr2) {
    const double bits = std::log2(static_cast<double>(PwmPeriodSteps(pr2)));
    return bits > 10.0 ? 10.0 : bits;
}

unsigned PwmDutyCount(unsigned pr2) {
    const unsigned steps = PwmPeriodSteps(pr2);
    return steps < kPwmDutyValues ? steps : kPwmDutyValues;
}

std::vector<std::string> PwmDutyEntries(unsigned pr2, float cycleTime, double prescaler) {
    const unsigned count = PwmDutyCount(pr2);
    const double cycle = cycleTime;
    const double period = 1.0 / (1.0 / (((pr2 + 1) * cycle) * prescaler));
    std::vector<std::string> entries;
    entries.reserve(count + 1);
    for (unsigned i = 0; i < count; ++i) {
        // The duty i / (4 x (PR2 + 1)) as the clock gives it; without a
        // usable clock, the ratio itself.
        double percent = 100 * (prescaler * ((cycle * 0.25) * i)) / period;
        if (!std::isfinite(percent)) percent = PwmDutyPercent(i, pr2);
        entries.push_back(Formatted("%G%%", percent));
    }
    if (count < kPwmDutyValues) entries.emplace_back(kPwmFullDutyEntry);
    return entries;
}

unsigned PwmLastDutyIndex(unsigned pr2) {
    const unsigned count = PwmDutyCount(pr2);
    return count < kPwmDutyValues ? count : count - 1;
}

unsigned PwmDutyIndexFor(unsigned stored, unsigned storedPr2, unsigned pr2) {
    const unsigned last = PwmLastDutyIndex(pr2);
    if (stored <= last) return stored;
    // Nearest j to stored x steps / storedSteps, the half rounded down.
    const unsigned long long scaled = static_cast<unsigned long long>(stored) * PwmPeriodSteps(pr2);
    const unsigned long long storedSteps = PwmPeriodSteps(storedPr2);
    unsigned long long nearest = scaled / storedSteps;
    if (2 * (scaled % storedSteps) > storedSteps) ++nearest;
    return nearest < last ? static_cast<unsigned>(nearest) : last;
}

double PwmDutyPercent(unsigned duty, unsigned pr2) { return 100.0 * duty / PwmPeriodSteps(pr2); }

unsigned PwmDutyValue(std::uint8_t ccprl, std::uint8_t ccpcon) {
    return (static_cast<unsigned>(ccprl) << 2) | ((ccpcon >> 4) & 0x03u);
}

void StorePwmDuty(unsigned duty, std::uint8_t& ccprl, std::uint8_t& ccpcon) {
    ccprl = static_cast<std::uint8_t>((duty >> 2) & 0xFF);
    ccpcon = static_cast<std::uint8_t>((ccpcon & 0xCF) | ((duty & 0x03) << 4));
}

std::string PwmNoteText(const std::string& noteFormat, const std::string& resultFormat, const PwmNote& note) {
    char text[512];
    std::snprintf(text, sizeof text, noteFormat.c_str(), note.prescaler, PwmResolutionBits(note.pr2));
    std::string out = text;
    const std::string frequency = PwmFrequencyText(PwmFrequencyHz(note.oscFrequency, note.pr2, note.prescaler));
    std::snprintf(text, sizeof text, resultFormat.c_str(), frequency.c_str(), PwmDutyPercent(note.duty, note.pr2),
                  note.duty, PwmPeriodSteps(note.pr2));
    out += '\n';
    out += text;
    return out;
}

}  // namespace trelvo
