// The device table against gputils' device files (register, bit and fuse
// names, and the RAM map) and against the default catalogue's rows.
#include "core/device/device_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "default_devices.h"
#include "core/device/device_choice.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

// What a gputils device include file (p16f877.inc) defines: the names given
// with EQU, and the RAM addresses __MAXRAM and __BADRAM leave valid.
struct GputilsDevice {
    std::set<std::string> names;
    std::vector<bool> validRam;

    bool Has(const std::string& name) const { return names.count(name) != 0; }
    bool HasPrefix(const std::string& prefix) const {
        const auto at = names.lower_bound(prefix);
        return at != names.end() && at->rfind(prefix, 0) == 0;
    }
    int ValidRam(unsigned from, unsigned to) const {
        int count = 0;
        for (unsigned a = from; a < to && a < validRam.size(); ++a) count += validRam[a] ? 1 : 0;
        return count;
    }
};

unsigned HexValue(const std::string& token) {  // H'01FF'
    const std::size_t open = token.find('\'');
    return static_cast<unsigned>(std::stoul(token.substr(open + 1), nullptr, 16));
}

bool ReadGputils(const std::string& device, GputilsDevice& out) {
    std::string lower = device;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::ifstream in("/usr/share/gputils/header/p" + lower + ".inc");
    if (!in) return false;
    std::string line;
    std::vector<std::pair<unsigned, unsigned>> bad;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (second == "EQU") out.names.insert(first);
        if (first == "__MAXRAM") out.validRam.assign(HexValue(second) + 1, true);
        if (first == "__BADRAM") {
            const std::size_t dash = second.find('-');
            const unsigned from = HexValue(second.substr(0, dash));
            bad.emplace_back(from, dash == std::string::npos ? from : HexValue(second.substr(dash + 1)));
        }
    }
    for (const auto& [from, to] : bad)
        for (unsigned a = from; a <= to && a < out.validRam.size(); ++a) out.validRam[a] = false;
    return true;
}

int TrisBits(const GputilsDevice& g, char port) {
    int bits = 0;
    while (bits < 8 && g.Has(std::string("TRIS") + port + static_cast<char>('0' + bits))) ++bits;
    return bits;
}

TEST(DeviceFacts, KnowEveryDeviceOfTheDefaultCatalogueInItsOrder) {
    const auto names = KnownDeviceNames();
    ASSERT_EQ(test::DefaultDevices().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(test::DefaultDevices()[i][kColProduct], names[i]);
        const DeviceFacts* facts = KnownDeviceFacts(names[i]);
        ASSERT_NE(facts, nullptr) << names[i];
        EXPECT_TRUE(facts->known);
    }
}

TEST(DeviceFacts, MatchTheGputilsDeviceFiles) {
    for (const std::string_view name : KnownDeviceNames()) {
        SCOPED_TRACE(std::string(name));
        GputilsDevice g;
        ASSERT_TRUE(ReadGputils(std::string(name), g))
            << "gputils is not installed (tools/install-deps.sh installs it); this test needs its device files";
        const DeviceFacts& d = *KnownDeviceFacts(name);

        for (const char port : {'A', 'B', 'C', 'D', 'E'}) {
            EXPECT_EQ(d.HasPort(port), g.Has(std::string("PORT") + port)) << "port " << port;
            EXPECT_EQ(d.PortWidth(port), TrisBits(g, port)) << "port " << port;
        }
        EXPECT_EQ(d.timer1, g.Has("T1CON"));
        EXPECT_EQ(d.timer2, g.Has("T2CON") && g.Has("PR2"));
        EXPECT_EQ(d.usart, g.Has("TXSTA") && g.Has("SPEN"));
        const SspModule ssp =
            g.Has("SSPCON2") ? SspModule::Master : g.Has("SSPCON") ? SspModule::Slave : SspModule::None;
        EXPECT_EQ(d.ssp, ssp);
        EXPECT_EQ(d.ccpUnits, (g.Has("CCP1CON") ? 1 : 0) + (g.Has("CCP2CON") ? 1 : 0));
        EXPECT_EQ(d.dataEeprom, g.Has("EEDATA") && g.Has("EECON1"));
        EXPECT_EQ(d.eepromHighRegisters, g.Has("EEDATH") && g.Has("EEADRH") && g.Has("EEPGD"));
        EXPECT_EQ(d.peripheralInterrupts, g.Has("PEIE"));
        if (d.comparatorsAtReset) { EXPECT_TRUE(g.Has("CMCON")); }

        const AdcKind adc = g.Has("ADFM") && g.Has("ADRESL") ? AdcKind::TenBit
                            : g.Has("ADRES")                 ? AdcKind::EightBit
                                                             : AdcKind::None;
        EXPECT_EQ(d.adc, adc);
        EXPECT_EQ(d.adc == AdcKind::None, !g.Has("ADCON0"));
        const std::size_t configurations = g.Has("PCFG3") ? 32 : g.Has("PCFG2") ? 8 : 0;
        EXPECT_EQ(AdcConfigurationValues(d.adc).size(), configurations);
        EXPECT_EQ(d.adcClockBit2, g.Has("ADCS2"));

        EXPECT_EQ(d.lowVoltageProgramming, g.Has("_LVP_ON"));
        EXPECT_EQ(d.brownOutFuse, g.Has("_BOREN_ON"));
        EXPECT_EQ(d.dataProtectFuse, g.Has("_CPD_ON"));
        EXPECT_EQ(d.debuggerFuse, g.Has("_DEBUG_ON"));
        EXPECT_EQ(d.flashWriteFuse, g.HasPrefix("_WRT"));
        EXPECT_EQ(d.protectTop256, g.Has("_CP_UPPER_256"));

        // Every pin a module takes is a pin of the device, and a module's
        // pins are there exactly when the module is.
        const std::pair<PortPin, bool> pins[] = {
            {d.serialTx, d.usart},     {d.serialRx, d.usart},         {d.ccp1, d.ccpUnits >= 1},
            {d.ccp2, d.ccpUnits >= 2}, {d.i2cScl, d.HasSsp()},        {d.i2cSda, d.HasSsp()},
            {d.timer0Clock, true},     {d.timer1Clock, d.timer1},     {d.timer1OscIn, d.timer1},
            {d.lvpPin, d.lowVoltageProgramming},
        };
        for (const auto& [pin, present] : pins) {
            EXPECT_EQ(pin.Exists(), present) << pin.Name();
            if (pin.Exists()) {
                EXPECT_TRUE(g.Has(pin.Name())) << pin.Name();
                EXPECT_TRUE(d.HasPin(pin)) << pin.Name();
            }
        }
        for (int bit = 0; bit < 8; ++bit)
            if ((d.portAOscillator | d.portAInputOnly) & (1u << bit)) {
                EXPECT_TRUE(g.Has("RA" + std::to_string(bit)));
            }

        // Bank 1's general purpose RAM: 0xA0..0xFF less the common RAM seen
        // there; the 16F84A's bank 1 is its bank 0 again, at 0x8C..0xCF.
        if (d.peripheralInterrupts)
            EXPECT_EQ(d.bank1Bytes + d.commonRamBytes, g.ValidRam(0xA0, 0x100));
        else
            EXPECT_EQ(d.bank1Bytes, g.ValidRam(0x8C, 0x100));
    }
}

TEST(DeviceFacts, AgreeWithTheDefaultCatalogueRows) {
    for (const DeviceRecord& row : test::DefaultDevices()) {
        SCOPED_TRACE(row[kColProduct]);
        test::ScriptedPrompt prompt;
        WizardSettings s;
        ApplyResetValues(s);
        SelectDevice(s, row);
        const DeviceFacts d = FactsFor(s);
        EXPECT_TRUE(d.known);
        EXPECT_EQ(d.HasPort('A'), s.hasPortA != 0);
        EXPECT_EQ(d.HasPort('B'), s.hasPortB != 0);
        EXPECT_EQ(d.HasPort('C'), s.hasPortC != 0);
        EXPECT_EQ(d.HasPort('D'), s.hasPortD != 0);
        EXPECT_EQ(d.HasPort('E'), s.hasPortE != 0);
        EXPECT_EQ(d.gpioWidth > 0, s.hasGpio != 0);
        EXPECT_EQ(static_cast<std::uint32_t>(d.ccpUnits), s.ccpCount);
        EXPECT_EQ(d.ssp == SspModule::Master, s.hasMi2c != 0);
        EXPECT_EQ(d.ssp == SspModule::Slave, s.hasI2c != 0);
        EXPECT_EQ(d.usart, row[kColSerialIo].find("USART") != std::string::npos);
        EXPECT_EQ(d.dataEeprom, LeadingNumber(row[kColEepromBytes]).value_or(0) > 0);
        unsigned channels = 0, resolution = 0;
        std::sscanf(row[kColAdcChannels].c_str(), "%u,%u", &channels, &resolution);
        EXPECT_EQ(static_cast<unsigned>(d.adcChannels), channels);
        EXPECT_EQ(d.adc, resolution == 10 ? AdcKind::TenBit : resolution == 8 ? AdcKind::EightBit : AdcKind::None);
    }
}

TEST(DeviceFacts, AreFoundWhateverTheLetterCaseAndAPicPrefix) {
    for (const char* name : {"16f628", "PIC16F628", "pic16F628"}) {
        const DeviceFacts* facts = KnownDeviceFacts(name);
        ASSERT_NE(facts, nullptr) << name;
        EXPECT_EQ(facts->name, "16F628");
    }
    EXPECT_EQ(KnownDeviceFacts("16F88"), nullptr);
    EXPECT_EQ(KnownDeviceFacts(""), nullptr);
}

TEST(DeviceFacts, DeviceMissingFromTheTableIsTakenAsA16F87xByItsPinCount) {
    struct Case {
        const char* serial;
        std::uint32_t pins, ccp;
        int aRevision;
        std::array<int, kPortCount> widths;
        SspModule ssp;
        int channels;
    };
    const Case cases[] = {
        {"AUSART,MI2C/SPI", 33, 2, 0, {6, 8, 8, 8, 3}, SspModule::Master, 8},
        {"AUSART,I2C/SPI", 22, 1, 1, {6, 8, 8, 0, 0}, SspModule::Slave, 5},
        {"AUSART", 16, 0, 0, {6, 8, 0, 0, 0}, SspModule::None, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.serial);
        test::ScriptedPrompt prompt;
        DeviceRecord row = test::DefaultDevice("16F877");
        row[kColProduct] = k.aRevision ? "16F99A" : "16F99";
        row[kColIoPins] = std::to_string(k.pins);
        row[kColCcp] = std::to_string(k.ccp);
        row[kColSerialIo] = k.serial;
        WizardSettings s;
        ApplyResetValues(s);
        SelectDevice(s, row);
        const DeviceFacts d = FactsFor(s);
        EXPECT_FALSE(d.known);
        EXPECT_EQ(d.name, row[kColProduct]);
        EXPECT_EQ(d.portWidth, k.widths);
        EXPECT_EQ(d.ssp, k.ssp);
        EXPECT_EQ(d.ccpUnits, static_cast<int>(k.ccp));
        EXPECT_EQ(d.ccp1.Name(), "RC2");
        EXPECT_EQ(d.ccp2.Name(), "RC1");
        EXPECT_EQ(d.adcChannels, k.channels);
        EXPECT_EQ(d.adcClockBit2, k.aRevision != 0);
        EXPECT_TRUE(d.usart);
        EXPECT_EQ(d.serialTx.Name(), "RC6");
        EXPECT_EQ(d.serialRx.Name(), "RC7");
        EXPECT_EQ(d.lvpPin.Name(), "RB3");
        EXPECT_EQ(d.bank1Bytes, 0);  // unknown: no RAM check
        EXPECT_EQ(UnknownDeviceNote(d),
                  "The " + row[kColProduct] + " is not in the device table: its pins are those of a 16F87x.");
    }
}

TEST(DeviceFacts, PinsOfThe16F62xDifferFromThe16F87x) {
    const DeviceFacts& f628 = *KnownDeviceFacts("16F628");
    const DeviceFacts& f877 = *KnownDeviceFacts("16F877");
    const std::pair<PortPin, const char*> pins[] = {
        {f628.serialTx, "RB2"}, {f628.serialRx, "RB1"}, {f628.ccp1, "RB3"}, {f628.lvpPin, "RB4"},
        {f877.serialTx, "RC6"}, {f877.serialRx, "RC7"}, {f877.ccp1, "RC2"}, {f877.lvpPin, "RB3"},
        {f877.ccp2, "RC1"},     {f877.i2cScl, "RC3"},   {f877.i2cSda, "RC4"}, {f628.timer0Clock, "RA4"},
    };
    for (const auto& [pin, name] : pins) EXPECT_EQ(pin.Name(), name);
    EXPECT_FALSE(KnownDeviceFacts("16F84A")->lvpPin.Exists());
    EXPECT_FALSE(KnownDeviceFacts("16C77")->lvpPin.Exists());
}

}  // namespace
}  // namespace trelvo

namespace trelvo {
namespace {

TEST(MissingModuleNote, NamesTheModuleTheChosenDeviceLacks) {
    struct Case {
        const char* micro;
        DeviceModule module;
        const char* note;
    };
    const Case cases[] = {
        {"16F84A", DeviceModule::Usart, "The 16F84A has no USART."},
        {"16F872", DeviceModule::Usart, "The 16F872 has no USART."},
        {"16F628", DeviceModule::Converter, "The 16F628 has no converter."},
        {"16F84A", DeviceModule::Timer1, "The 16F84A has no Timer 1."},
        {"16F84A", DeviceModule::Timer2, "The 16F84A has no Timer 2."},
        {"16F628", DeviceModule::Usart, ""},
        {"16C77", DeviceModule::Converter, ""},
        {"16F99", DeviceModule::Usart, ""},  // not in the table: a 16F87x
    };
    for (const Case& k : cases) {
        WizardSettings s;
        ApplyResetValues(s);
        s.micro = k.micro;
        s.deviceSelected = 1;
        EXPECT_EQ(MissingModuleNote(s, k.module), k.note) << k.micro;
        s.deviceSelected = 0;
        EXPECT_EQ(MissingModuleNote(s, k.module), "") << k.micro << " before a device is chosen";
    }
}

}  // namespace
}  // namespace trelvo
