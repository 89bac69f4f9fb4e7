#include "support/settings_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "support/temp_folder.h"

namespace trelvo::test {
namespace {

using Setter = std::function<bool(WizardSettings&, const std::string&)>;

bool ParseNumber(const std::string& text, long long& number) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    number = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

template <typename T>
Setter Number(T WizardSettings::*field) {
    return [field](WizardSettings& s, const std::string& v) {
        long long n;
        if (!ParseNumber(v, n)) return false;
        s.*field = static_cast<T>(n);
        return true;
    };
}

template <typename T>
Setter Register(T RegisterImage::*field) {
    return [field](WizardSettings& s, const std::string& v) {
        long long n;
        if (!ParseNumber(v, n)) return false;
        s.registers.*field = static_cast<T>(n);
        return true;
    };
}

Setter Text(std::string WizardSettings::*field) {
    return [field](WizardSettings& s, const std::string& v) {
        s.*field = v;
        return true;
    };
}

const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters = [] {
        std::map<std::string, Setter> m;
#define TEXT(f) m[#f] = Text(&WizardSettings::f)
#define NUMBER(f) m[#f] = Number(&WizardSettings::f)
#define REG(f) m["registers." #f] = Register(&RegisterImage::f)
        TEXT(i2cSclPort); TEXT(i2cSclPin); TEXT(i2cSdaPort); TEXT(i2cSdaPin);
        TEXT(projectName); TEXT(configFuses); TEXT(micro); TEXT(hhcPath);
        NUMBER(deviceSelected); NUMBER(delayMsCount); NUMBER(i2cBufferSize); NUMBER(progMemTop);
        NUMBER(ioPinCount); NUMBER(ccpCount); NUMBER(oscFrequency); NUMBER(tmr0ClockFrequency);
        NUMBER(tmr0CountLimit); NUMBER(tmr0Offset); NUMBER(tmr1CountLimit); NUMBER(tmr1Offset);
        NUMBER(tmr2CountLimit); NUMBER(tmr2Offset); NUMBER(rs232BaudRate); NUMBER(rs232BufferSize);
        NUMBER(useDelay); NUMBER(rs232CircularBuffer); NUMBER(hasGpio); NUMBER(hasPortA);
        NUMBER(hasPortB); NUMBER(hasPortC); NUMBER(hasPortD); NUMBER(hasPortE); NUMBER(useTimer2);
        NUMBER(isFlash); NUMBER(isARevision); NUMBER(hasMi2c); NUMBER(hasI2c); NUMBER(useI2cHardware);
        NUMBER(useI2cSoftware); NUMBER(useI2cFirmware); NUMBER(useEepromFunctions);
        NUMBER(useSleepFunctions); NUMBER(useComments); NUMBER(useHtml); NUMBER(useHtmlHelp);
        NUMBER(useLatex); NUMBER(useRtf);
        m["cycleTime"] = [](WizardSettings& s, const std::string& v) {
            char* end = nullptr;
            s.cycleTime = std::strtof(v.c_str(), &end);
            return !v.empty() && end && *end == '\0';
        };
        REG(TMR0); REG(STATUS); REG(PORTA); REG(PORTB); REG(PORTC); REG(PORTD); REG(PORTE);
        REG(INTCON); REG(PIR1); REG(PIR2); REG(TMR1L); REG(TMR1H); REG(T1CON); REG(TMR2);
        REG(T2CON); REG(SSPCON); REG(CCPR1L); REG(CCPR1H); REG(CCP1CON); REG(RCSTA); REG(TXREG);
        REG(RCREG); REG(CCPR2L); REG(CCPR2H); REG(CCP2CON); REG(ADRESH); REG(ADCON0); REG(OPTION);
        REG(TRISA); REG(TRISB); REG(TRISC); REG(TRISD); REG(TRISE); REG(PIE1); REG(PIE2); REG(PCON);
        REG(SSPCON2); REG(PR2); REG(SSPADD); REG(SSPSTAT); REG(TXSTA); REG(SPBRG); REG(ADRESL);
        REG(ADRES); REG(ADCON1); REG(EEDATA); REG(EEADR); REG(EEDATH); REG(EEADRH); REG(EECON1);
        REG(EECON2); REG(CONFIG); REG(GPIO); REG(TRIS);
#undef TEXT
#undef NUMBER
#undef REG
        for (std::size_t i = 0; i < kAdcSignalCount; ++i) {
            const std::string index = "[" + std::to_string(i) + "]";
            m["adcSignalNames" + index] = [i](WizardSettings& s, const std::string& v) {
                s.adcSignalNames[i] = v;
                return true;
            };
            m["adcSignalChannels" + index] = [i](WizardSettings& s, const std::string& v) {
                s.adcSignalChannels[i] = v;
                return true;
            };
        }
        return m;
    }();
    return setters;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string ApplySettingsText(const std::string& text, WizardSettings& settings) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::size_t equals = trimmed.find('=');
        const std::string where = "line " + std::to_string(number) + " \"" + trimmed + "\": ";
        if (equals == std::string::npos) return where + "no \"=\"";
        const std::string field = Trimmed(trimmed.substr(0, equals));
        const std::string value = Trimmed(trimmed.substr(equals + 1));
        const auto setter = Setters().find(field);
        if (setter == Setters().end()) return where + "unknown field";
        if (!setter->second(settings, value)) return where + "not a number";
    }
    return {};
}

std::string ApplySettingsFile(const std::string& path, WizardSettings& settings) {
    const std::string text = ReadFileBytes(path);
    if (text.empty()) return "cannot read " + path;
    return ApplySettingsText(text, settings);
}

}  // namespace trelvo::test
