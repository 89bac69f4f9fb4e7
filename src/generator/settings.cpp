/*
 * Holds the shared settings object and generator pointer, fills a settings object with its
 * starting values, and provides two string helpers that check a project name and cap a text's
 * length. ApplyResetValues works on the object it is given, and a field it does not name keeps the
 * value it had.
 */
#include "generator/settings.h"

namespace trelvo {

WizardSettings theSettings;
CProjectGenerator* theGenerator = nullptr;

void ApplyResetValues(WizardSettings& s) {
    s.i2cSclPort = "B";
    s.i2cSdaPort = "B";
    s.i2cSclPin = "2";
    s.i2cSdaPin = "1";

    s.oscFrequency = 4000000;
    s.useDelay = 0;
    s.rs232CircularBuffer = 0;
    s.useHtml = 1;
    s.useHtmlHelp = 0;
    s.useLatex = 0;
    s.useRtf = 0;
    s.hasGpio = s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 0;

    RegisterImage& r = s.registers;
    r.STATUS = 0x18;
    // A 1 in a TRIS bit makes the pin an input, so the ports start with no pin driven.
    r.OPTION = r.TRISA = r.TRISB = r.TRISC = r.TRISD = r.PR2 = r.TRIS = 0xFF;
    r.TRISE = 0x07;
    r.TXSTA = 0x02;
    r.CONFIG = 0x3FFF;
    r.PORTA = r.INTCON = r.PIR1 = r.PIR2 = r.T1CON = r.TMR2 = r.T2CON = 0x00;
    r.SSPCON = r.CCP1CON = r.RCSTA = r.TXREG = r.RCREG = r.CCP2CON = 0x00;
    r.ADCON0 = r.PIE1 = r.PIE2 = r.SSPCON2 = r.SSPADD = r.SSPSTAT = 0x00;
    r.SPBRG = r.ADCON1 = r.EECON1 = 0x00;

    s.pageValues = PageValues{};
}

bool IsUsableProjectName(const std::string& name) {
    if (name.empty() || name.size() > kProjectNameMax) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// The limit counts bytes, and a text of exactly max bytes comes back whole.
std::string Truncated(const std::string& text, std::size_t max) {
    return text.size() <= max ? text : text.substr(0, max);
}

}  // namespace trelvo
