#include "core/modules/rs232.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/model/registers.h"
#include "core/modules/module_list.h"
#include "core/modules/settings_warnings.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kRxTxPins = 0xC0;  // TRISC bits 7 and 6

bool GoodEnough(const BaudRate& b) { return b.possible && std::fabs(b.errorPercent) <= kBaudRateWarningLimit; }

std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "9615 bit/s, +0.16 %"
std::string RateAndError(const BaudRate& b) {
    return Format("%.0f bit/s, ", b.actualRate) + Format("%+.2f %%", b.errorPercent);
}

std::string WayOutText(const BaudWayOut& way, std::uint32_t rate, bool highSpeed) {
    if (!way.found) return "No rate of the list works at this oscillator frequency.";
    if (way.rate == rate) return way.highSpeed ? "Check High Speed." : "Uncheck High Speed.";
    std::string text = "Choose " + std::to_string(way.rate) + " bit/s";
    if (way.highSpeed != highSpeed) text += way.highSpeed ? " and check High Speed" : " and uncheck High Speed";
    return text + ".";
}

}  // namespace

BaudRate ComputeBaudRate(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed) {
    BaudRate b;
    b.rate = rate;
    b.highSpeed = highSpeed;
    if (rate == 0) return b;
    const double clocks = highSpeed ? 16.0 : 64.0;
    const double x = oscFrequency / (rate * clocks) - 0.5;
    b.exactGenerator = x > 0 ? static_cast<std::uint32_t>(std::min(x, 4294967295.0)) : 0;
    b.fits = b.exactGenerator <= 255;
    // A rate slower than SPBRG 255 makes may still be near enough to it.
    b.generator = std::min<std::uint32_t>(b.exactGenerator, 255);
    b.actualRate = oscFrequency / (clocks * (static_cast<double>(b.generator) + 1.0));
    b.errorPercent = (b.actualRate - rate) / rate * 100.0;
    b.possible = std::fabs(b.errorPercent) <= kBaudRateErrorLimit;
    b.warning = b.possible && std::fabs(b.errorPercent) > kBaudRateWarningLimit;
    return b;
}

BaudWayOut FindBaudWayOut(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed) {
    if (GoodEnough(ComputeBaudRate(oscFrequency, rate, !highSpeed))) return {true, rate, !highSpeed};
    BaudWayOut best;
    double bestDistance = 0;
    for (const std::uint32_t candidate : kBaudRates) {
        if (candidate == rate || rate == 0) continue;
        const double distance = std::fabs(std::log(static_cast<double>(candidate) / rate));
        for (const bool hs : {highSpeed, !highSpeed}) {
            if (!GoodEnough(ComputeBaudRate(oscFrequency, candidate, hs))) continue;
            if (!best.found || distance < bestDistance) {
                best = {true, candidate, hs};
                bestDistance = distance;
            }
            break;  // the present setting wins when both reach the rate
        }
    }
    return best;
}

std::string BaudRateSummary(std::uint32_t oscFrequency, std::uint32_t rate, bool highSpeed) {
    if (rate == 0) return {};
    const BaudRate b = ComputeBaudRate(oscFrequency, rate, highSpeed);
    if (b.possible) return RateAndError(b);
    std::string why = "Not possible: ";
    if (!b.fits)
        why += "the generator would need " + std::to_string(b.exactGenerator) + " (SPBRG holds up to 255). ";
    else
        why += RateAndError(b) + ". ";
    return why + WayOutText(FindBaudWayOut(oscFrequency, rate, highSpeed), rate, highSpeed);
}

bool Rs232Used(const WizardSettings& s) { return SerialPortOn(s); }
bool Rs232HighSpeed(const WizardSettings& s) { return HighBaudRate(s); }

void ApplyUseRs232(WizardSettings& s, bool checked) {
    SetSerialTransmitterOn(s, true);
    SetSerialPortOn(s, checked);
    if (checked) {
        SetSerialReceiverOn(s, true);
        s.registers.TRISC |= kRxTxPins;
    } else {
        SetSerialReceiveInterrupt(s, false);
        SetSerialTransmitInterrupt(s, false);
    }
}

void SetRs232HighSpeed(WizardSettings& s, bool on) {
    SetHighBaudRate(s, on);
    RecomputeSpbrg(s);
}

void ChooseBaudRate(WizardSettings& s, std::uint32_t rate) {
    s.rs232BaudRate = rate;
    RecomputeSpbrg(s);
}

void RecomputeSpbrg(WizardSettings& s) {
    if (s.rs232BaudRate == 0) return;
    const BaudRate b = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, Rs232HighSpeed(s));
    s.registers.SPBRG = static_cast<std::uint8_t>(b.generator);
}

bool Rs232TransmitBuffer(const WizardSettings& s) {
    return Rs232Used(s) && SerialInterrupts(s);
}

Rs232Problem FindRs232Problem(const WizardSettings& s) {
    if (!Rs232Used(s)) return Rs232Problem::kNone;
    if (s.rs232BaudRate == 0) return Rs232Problem::kNoRate;
    if (!ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, Rs232HighSpeed(s)).possible)
        return Rs232Problem::kNotPossible;
    return Rs232Problem::kNone;
}

void Rs232Symbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.Number("RS232_BAUDRATE", s.rs232BaudRate, "%u");
    m.Number("RS232_BUFFER_SIZE", s.rs232BufferSize, "%u");
    m.Number("RS232_TX_BUFFER_SIZE", s.rs232TxBufferSize, "%u");
    m.InterruptFlag("USE_RS232_INT", SerialReceiveInterrupt(s));
    m.InterruptFlag("USE_INT_TX", SerialTransmitInterrupt(s));
    const bool on = m.Flag("USE_RS232", SerialPortOn(s));
    // putch() queues for the transmit interrupt, or waits for TXREG itself
    if (!m.Flag("USE_RS232_TX_BUFFER", Rs232TransmitBuffer(s)) && on) m.symbols["RS232_PUTCH_WAITS"] = "YES";
    // without the receive interrupt there is no echo: putch() may fill the
    // whole transmit buffer
    if (!SerialReceiveInterrupt(s)) m.symbols["RS232_NO_RX_INT"] = "YES";
    if (!m.Flag("RS232_BUFFER_ROUND", s.rs232CircularBuffer != 0)) m.symbols["RS232_BUFFER_TXT"] = "YES";
    if (on) {
        m.Pin("RS232_TX", m.device.serialTx);
        m.Pin("RS232_RX", m.device.serialRx);
    }
}

void Rs232Warnings(ModuleNotices& m) {
    const WizardSettings& s = m.settings;
    if (!Rs232Used(s) || !m.device.usart || s.rs232BaudRate == 0) return;
    const bool high = Rs232HighSpeed(s);
    const BaudRate now = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, high);
    const BaudRate other = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, !high);
    // A rate the check before generation refuses gets no warning of its
    // own, but the other speed is offered when it can make the rate.
    const double error = now.possible ? std::fabs(now.errorPercent) : HUGE_VAL;
    if (now.possible && error > kBaudWarningPercent)
        m.Add(page_caption::kRs232, notice_control::kBaudRate, NoticeKind::Warning,
              NoticeFormat("%u bit/s comes out at %.0f bit/s (%+.2f %%): beyond 1 %% the link loses bytes when the "
                           "other end is off as well.",
                           static_cast<unsigned>(s.rs232BaudRate), now.actualRate, now.errorPercent));
    if (error > 0.5 && other.possible && std::fabs(other.errorPercent) < error)
        m.Add(page_caption::kRs232, notice_control::kHighSpeed, NoticeKind::Suggestion,
              NoticeFormat(high ? "Without High Speed: %.0f bit/s (%+.2f %%)" : "High Speed gives %.0f bit/s (%+.2f %%)",
                           other.actualRate, other.errorPercent),
              SuggestedSetting::Rs232HighSpeed, high ? 0 : 1);
}

}  // namespace trelvo
