#include "core/model/settings_fields.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <type_traits>

namespace trelvo {

// Every member of the record has a row below. A member added to one of these
// structures changes its size and stops the build here until its row is
// added (and this size updated).
static_assert(sizeof(RegisterImage) == 56, "a register was added to RegisterImage: add its row to SettingsFields");
static_assert(sizeof(PageValues) == 64, "a page value was added to PageValues: add its row to SettingsFields");
static_assert(sizeof(WizardSettings) == 1568, "a field was added to WizardSettings: add its row to SettingsFields");

namespace {

template <auto Member>
FieldRef Top(WizardSettings& s, std::size_t) {
    return &(s.*Member);
}
template <auto Member>
FieldRef Register(WizardSettings& s, std::size_t) {
    return &(s.registers.*Member);
}
template <auto Member>
FieldRef Page(WizardSettings& s, std::size_t) {
    return &(s.pageValues.*Member);
}
FieldRef AdcName(WizardSettings& s, std::size_t i) { return &s.adcSignalNames[i]; }
FieldRef AdcChannel(WizardSettings& s, std::size_t i) { return &s.adcSignalChannels[i]; }

std::vector<SettingsField> BuildFields() {
    using T = FieldType;
    std::vector<SettingsField> f;
#define TEXT(m, max, reset) f.push_back({#m, T::Text, max, reset, &Top<&WizardSettings::m>, 0})
#define FIELD(m, type, reset) f.push_back({#m, T::type, 0, reset, &Top<&WizardSettings::m>, 0})
#define REG(m, reset) f.push_back({"registers." #m, T::Byte, 0, reset, &Register<&RegisterImage::m>, 0})
#define PAGE(m, type, reset) f.push_back({"pageValues." #m, T::type, 0, reset, &Page<&PageValues::m>, 0})
    TEXT(i2cSclPort, 1, "\"B\"");
    TEXT(i2cSclPin, 1, "\"2\"");
    TEXT(i2cSdaPort, 1, "\"B\"");
    TEXT(i2cSdaPin, 1, "\"1\"");
    TEXT(projectName, kProjectNameMax, nullptr);
    TEXT(configFuses, kConfigFusesMax, nullptr);
    TEXT(micro, kMicroMax, nullptr);
    TEXT(hhcPath, kHhcPathMax, nullptr);
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        f.push_back({"adcSignalNames[" + std::to_string(i) + "]", T::Text, kAdcSignalNameMax, nullptr, &AdcName, i});
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        f.push_back({"adcSignalChannels[" + std::to_string(i) + "]", T::Text, kAdcSignalChannelMax, nullptr,
                     &AdcChannel, i});
    FIELD(deviceSelected, Flag, nullptr);
    FIELD(delayMsCount, UInt32, nullptr);
    FIELD(i2cBufferSize, UInt32, nullptr);
    FIELD(progMemTop, UInt32, nullptr);
    FIELD(ioPinCount, UInt32, nullptr);
    FIELD(ccpCount, UInt32, nullptr);
    FIELD(oscFrequency, UInt32, "4000000");
    FIELD(tmr0ClockFrequency, UInt32, nullptr);
    FIELD(tmr0CountLimit, Int32, nullptr);
    FIELD(tmr0Offset, Int32, nullptr);
    FIELD(tmr1CountLimit, Int32, nullptr);
    FIELD(tmr1Offset, Int32, nullptr);
    FIELD(tmr2CountLimit, Int32, nullptr);
    FIELD(tmr2Offset, Int32, nullptr);
    FIELD(rs232BaudRate, UInt32, nullptr);
    FIELD(rs232BufferSize, UInt32, nullptr);
    FIELD(rs232TxBufferSize, UInt32, "16");
    FIELD(cycleTime, Float, nullptr);
    FIELD(useDelay, Flag, "0");
    FIELD(rs232CircularBuffer, Flag, "0");
    FIELD(hasGpio, Flag, "0");
    FIELD(hasPortA, Flag, "0");
    FIELD(hasPortB, Flag, "0");
    FIELD(hasPortC, Flag, "0");
    FIELD(hasPortD, Flag, "0");
    FIELD(hasPortE, Flag, "0");
    FIELD(useTimer2, Flag, nullptr);
    FIELD(isFlash, Flag, nullptr);
    FIELD(isARevision, Flag, nullptr);
    FIELD(hasMi2c, Flag, nullptr);
    FIELD(hasI2c, Flag, nullptr);
    FIELD(useI2cHardware, Flag, nullptr);
    FIELD(useI2cSoftware, Flag, nullptr);
    FIELD(useI2cFirmware, Flag, nullptr);
    FIELD(useEepromFunctions, Flag, nullptr);
    FIELD(useSleepFunctions, Flag, nullptr);
    FIELD(useComments, Flag, nullptr);
    // The register image at its power-on values; registers the reset does
    // not name keep what they hold.
    REG(TMR0, nullptr);
    REG(STATUS, "0x18");
    REG(PORTA, "0x00");
    REG(PORTB, nullptr);
    REG(PORTC, nullptr);
    REG(PORTD, nullptr);
    REG(PORTE, nullptr);
    REG(INTCON, "0x00");
    REG(PIR1, "0x00");
    REG(PIR2, "0x00");
    REG(TMR1L, nullptr);
    REG(TMR1H, nullptr);
    REG(T1CON, "0x00");
    REG(TMR2, "0x00");
    REG(T2CON, "0x00");
    REG(SSPCON, "0x00");
    REG(CCPR1L, nullptr);
    REG(CCPR1H, nullptr);
    REG(CCP1CON, "0x00");
    REG(RCSTA, "0x00");
    REG(TXREG, "0x00");
    REG(RCREG, "0x00");
    REG(CCPR2L, nullptr);
    REG(CCPR2H, nullptr);
    REG(CCP2CON, "0x00");
    REG(ADRESH, nullptr);
    REG(ADCON0, "0x00");
    REG(OPTION, "0xFF");
    REG(TRISA, "0xFF");
    REG(TRISB, "0xFF");
    REG(TRISC, "0xFF");
    REG(TRISD, "0xFF");
    REG(TRISE, "0x07");
    REG(PIE1, "0x00");
    REG(PIE2, "0x00");
    REG(PCON, nullptr);
    REG(SSPCON2, "0x00");
    REG(PR2, "0xFF");
    REG(SSPADD, "0x00");
    REG(SSPSTAT, "0x00");
    REG(TXSTA, "0x02");
    REG(SPBRG, "0x00");
    REG(ADRESL, nullptr);
    REG(ADRES, nullptr);
    REG(ADCON1, "0x00");
    REG(EEDATA, nullptr);
    REG(EEADR, nullptr);
    REG(EEDATH, nullptr);
    REG(EEADRH, nullptr);
    REG(EECON1, "0x00");
    REG(EECON2, nullptr);
    f.push_back({"registers.CONFIG", T::Word, 0, "0x3FFF", &Register<&RegisterImage::CONFIG>, 0});
    REG(GPIO, nullptr);
    REG(TRIS, "0xFF");
    FIELD(useHtml, Flag, "1");
    FIELD(useHtmlHelp, Flag, "0");
    FIELD(useLatex, Flag, "0");
    FIELD(useRtf, Flag, "0");
    PAGE(tmr0PeriodMs, Double, "0");
    PAGE(tmr1PeriodMs, Double, "0");
    PAGE(tmr2PeriodMs, Double, "0");
    PAGE(tmr0ExtClockFrequency, UInt32, "32768");
    PAGE(i2cBusClockKHz, UInt32, "100");
    f.push_back({"pageValues.pinMapPackage", T::Text, kPackageCodeMax, "\"\"", &Page<&PageValues::pinMapPackage>, 0});
#undef TEXT
#undef FIELD
#undef REG
#undef PAGE
    return f;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text between double quotes with its escapes undone; the reason when it
// is not one.
std::string Unquoted(std::string_view value, std::string& text) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return "\"" + std::string(value) + "\" is not a text in double quotes";
    text.clear();
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') return "a double quote inside the text must be written \\\"";
        if (c != '\\') {
            text += c;
            continue;
        }
        if (i + 2 >= value.size()) return "the text ends in a lone backslash";
        const char e = value[++i];
        switch (e) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x': {
            const int high = i + 2 < value.size() - 1 ? HexDigit(value[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
            if (low < 0) return "\\x in the text must be followed by two hexadecimal digits";
            text += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: return "unknown escape \\" + std::string(1, e) + " in the text";
        }
    }
    return {};
}

// A decimal integer, optionally signed, within [low, high].
std::string ParseInteger(std::string_view value, long long low, long long high, long long& number) {
    const std::string range = " (" + std::to_string(low) + " to " + std::to_string(high) + ")";
    const char* last = value.data() + value.size();
    const auto [end, error] = std::from_chars(value.data(), last, number, 10);
    if (value.empty() || end != last || error == std::errc::invalid_argument)
        return "\"" + std::string(value) + "\" is not a whole number" + range;
    if (error == std::errc::result_out_of_range || number < low || number > high)
        return std::string(value) + " is out of range" + range;
    return {};
}

std::string ParseHex(std::string_view value, unsigned max, int width, unsigned& number) {
    char range[48];
    std::snprintf(range, sizeof range, " (0x%0*X to 0x%0*X)", width, 0u, width, max);
    const bool prefixed = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    unsigned long long parsed = 0;
    std::errc error = std::errc::invalid_argument;
    const char* end = nullptr;
    if (prefixed) {
        const auto result = std::from_chars(value.data() + 2, value.data() + value.size(), parsed, 16);
        error = result.ec;
        end = result.ptr;
    }
    if (!prefixed || end != value.data() + value.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        return "\"" + std::string(value) + "\" is not a hexadecimal number" + range;
    if (error == std::errc::result_out_of_range || parsed > max) return std::string(value) + " is out of range" + range;
    number = static_cast<unsigned>(parsed);
    return {};
}

// A number, or "inf": the endless cycle time (and periods) of an oscillator
// stopped at 0 Hz are stored as such and come back.
template <typename Real>
std::string ParseReal(std::string_view value, Real& number) {
    if (value == "inf") {
        number = std::numeric_limits<Real>::infinity();
        return {};
    }
    const char* last = value.data() + value.size();
    const auto [end, error] = std::from_chars(value.data(), last, number, std::chars_format::general);
    if (value.empty() || end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        return "\"" + std::string(value) + "\" is not a number";
    if (error == std::errc::result_out_of_range || !std::isfinite(number))
        return std::string(value) + " is out of range (a finite number, or inf)";
    return {};
}

template <typename Real>
std::string RealText(Real value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::string_view SettingsField::RegisterName() const {
    constexpr std::string_view prefix = "registers.";
    const std::string_view all = name;
    return all.substr(0, prefix.size()) == prefix ? all.substr(prefix.size()) : std::string_view();
}

const std::vector<SettingsField>& SettingsFields() {
    static const std::vector<SettingsField> fields = BuildFields();
    return fields;
}

const SettingsField* FindSettingsField(std::string_view name) {
    static const std::map<std::string, const SettingsField*, std::less<>> byName = [] {
        std::map<std::string, const SettingsField*, std::less<>> m;
        for (const SettingsField& field : SettingsFields()) m[field.name] = &field;
        return m;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

std::string FieldValueText(const SettingsField& field, const WizardSettings& settings) {
    char buffer[32];
    switch (field.type) {
    case FieldType::Text: return Quoted(field.ValueIn<std::string>(settings));
    case FieldType::Flag: return field.ValueIn<std::int32_t>(settings) ? "1" : "0";
    case FieldType::Int32: return std::to_string(field.ValueIn<std::int32_t>(settings));
    case FieldType::UInt32: return std::to_string(field.ValueIn<std::uint32_t>(settings));
    case FieldType::Float: return RealText(field.ValueIn<float>(settings));
    case FieldType::Double: return RealText(field.ValueIn<double>(settings));
    case FieldType::Byte: std::snprintf(buffer, sizeof buffer, "0x%02X", field.ValueIn<std::uint8_t>(settings)); break;
    case FieldType::Word: std::snprintf(buffer, sizeof buffer, "0x%04X", field.ValueIn<std::uint16_t>(settings)); break;
    }
    return buffer;
}

std::string SetFieldFromText(const SettingsField& field, WizardSettings& settings, std::string_view text) {
    const FieldRef ref = field.In(settings);
    std::string problem;
    switch (field.type) {
    case FieldType::Text: {
        std::string value;
        problem = Unquoted(text, value);
        if (problem.empty() && value.size() > field.maxLength)
            problem = "the text is longer than " + std::to_string(field.maxLength) + " characters";
        // A control byte would reach file names, C sources and batch files.
        if (const auto control = std::find_if(value.begin(), value.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte < 0x20 || byte == 0x7F;
            });
            problem.empty() && control != value.end()) {
            char shown[8];
            std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned char>(*control));
            problem = std::string("the text holds the control byte ") + (*control == 0 ? "\\0" : shown) +
                      ", which no text of the settings may hold";
        }
        if (problem.empty()) *std::get<std::string*>(ref) = std::move(value);
        break;
    }
    case FieldType::Flag:
        if (text == "0" || text == "1")
            *std::get<std::int32_t*>(ref) = text == "1";
        else
            problem = "\"" + std::string(text) + "\" is not a flag (0 or 1)";
        break;
    case FieldType::Int32: {
        long long n = 0;
        problem = ParseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n);
        if (problem.empty()) *std::get<std::int32_t*>(ref) = static_cast<std::int32_t>(n);
        break;
    }
    case FieldType::UInt32: {
        long long n = 0;
        problem = ParseInteger(text, 0, std::numeric_limits<std::uint32_t>::max(), n);
        if (problem.empty()) *std::get<std::uint32_t*>(ref) = static_cast<std::uint32_t>(n);
        break;
    }
    case FieldType::Float: {
        float n = 0;
        problem = ParseReal(text, n);
        if (problem.empty()) *std::get<float*>(ref) = n;
        break;
    }
    case FieldType::Double: {
        double n = 0;
        problem = ParseReal(text, n);
        if (problem.empty()) *std::get<double*>(ref) = n;
        break;
    }
    case FieldType::Byte: {
        unsigned n = 0;
        problem = ParseHex(text, 0xFF, 2, n);
        if (problem.empty()) *std::get<std::uint8_t*>(ref) = static_cast<std::uint8_t>(n);
        break;
    }
    case FieldType::Word: {
        unsigned n = 0;
        problem = ParseHex(text, 0xFFFF, 4, n);
        if (problem.empty()) *std::get<std::uint16_t*>(ref) = static_cast<std::uint16_t>(n);
        break;
    }
    }
    return problem;
}

}  // namespace trelvo
