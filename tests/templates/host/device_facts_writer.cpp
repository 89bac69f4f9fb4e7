// Writes the device facts of the stand-in "pic.h" from gputils' device
// include files (p16f877.inc and so on), for every device of a catalogue:
//
//   pic_device.h   for each device, its registers with their addresses, the
//                  bits of the PIC C compiler's names at their positions,
//                  and the compiler's fuse names with the configuration-word
//                  values the device gives them
//   pic_fuses.def  the same fuse names and values, and every configuration
//                  setting of each device with its options, as X-macros for
//                  the host tests
//   registers.h    the same registers, bits and fuse names for SDCC's pic14
//                  port: the default template REGISTERS.H, which a test
//                  holds against this output (the target
//                  trelvo_registers_template copies it over the template)
//
// Usage: device_facts_writer <gputils header folder> <catalogue> <output folder>
//
// A device of the catalogue without an include file, or a fuse name without
// a value on a device that has the fuse, is an error: the facts would be
// incomplete.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Option {
    std::string name;
    unsigned value;
    std::string comment;
};

struct DeviceFacts {
    std::string name;                                   // "16F877"
    std::vector<std::pair<std::string, unsigned>> registers;  // in file order
    std::map<std::string, std::pair<std::string, int>> bits;  // bit name: register, position
    std::vector<std::vector<Option>> settings;          // configuration options, by setting
    unsigned configAddress = 0;                         // of the configuration word
};

// The compiler's register names and the gputils names they have.
const std::vector<std::pair<std::string, std::string>> kRegisters = {
    {"INDF", "INDF"},       {"TMR0", "TMR0"},       {"PCL", "PCL"},         {"STATUS", "STATUS"},   {"FSR", "FSR"},
    {"PORTA", "PORTA"},     {"PORTB", "PORTB"},     {"PORTC", "PORTC"},     {"PORTD", "PORTD"},
    {"PORTE", "PORTE"},     {"GPIO", "GPIO"},       {"PCLATH", "PCLATH"},   {"INTCON", "INTCON"},
    {"PIR1", "PIR1"},       {"PIR2", "PIR2"},       {"TMR1L", "TMR1L"},     {"TMR1H", "TMR1H"},
    {"T1CON", "T1CON"},     {"TMR2", "TMR2"},       {"T2CON", "T2CON"},     {"SSPBUF", "SSPBUF"},
    {"SSPCON", "SSPCON"},   {"CCPR1L", "CCPR1L"},   {"CCPR1H", "CCPR1H"},   {"CCP1CON", "CCP1CON"},
    {"RCSTA", "RCSTA"},     {"TXREG", "TXREG"},     {"RCREG", "RCREG"},     {"CCPR2L", "CCPR2L"},
    {"CCPR2H", "CCPR2H"},   {"CCP2CON", "CCP2CON"}, {"ADRES", "ADRES"},     {"ADRESH", "ADRESH"},
    {"ADCON0", "ADCON0"},   {"OPTION", "OPTION_REG"}, {"TRIS", "TRIS"},     {"TRISA", "TRISA"},
    {"TRISB", "TRISB"},     {"TRISC", "TRISC"},     {"TRISD", "TRISD"},     {"TRISE", "TRISE"},
    {"PIE1", "PIE1"},       {"PIE2", "PIE2"},       {"PCON", "PCON"},       {"SSPCON2", "SSPCON2"},
    {"PR2", "PR2"},         {"SSPADD", "SSPADD"},   {"SSPSTAT", "SSPSTAT"}, {"TXSTA", "TXSTA"},
    {"SPBRG", "SPBRG"},     {"ADRESL", "ADRESL"},   {"ADCON1", "ADCON1"},   {"EEDATA", "EEDATA"},
    {"EEADR", "EEADR"},     {"EEDATH", "EEDATH"},   {"EEADRH", "EEADRH"},   {"EECON1", "EECON1"},
    {"EECON2", "EECON2"},   {"CMCON", "CMCON"},
};

// The compiler's bit names; a name "nX" is "NOT_X" in gputils, and a few
// have names of their own there.
const std::vector<std::string> kBits = {
    "C", "DC", "Z", "nPD", "nTO", "RP0", "RP1", "IRP",
    "RA0", "RA1", "RA2", "RA3", "RA4", "RA5", "RA6", "RA7",
    "RB0", "RB1", "RB2", "RB3", "RB4", "RB5", "RB6", "RB7",
    "RC0", "RC1", "RC2", "RC3", "RC4", "RC5", "RC6", "RC7",
    "RD0", "RD1", "RD2", "RD3", "RD4", "RD5", "RD6", "RD7",
    "RE0", "RE1", "RE2", "RE3", "GP0", "GP1", "GP2", "GP3", "GP4", "GP5",
    "RBIF", "INTF", "T0IF", "RBIE", "INTE", "T0IE", "PEIE", "EEIE", "GIE",
    "TMR1IF", "TMR2IF", "CCP1IF", "SSPIF", "TXIF", "RCIF", "ADIF", "PSPIF",
    "CCP2IF", "BCLIF", "EEIF",
    "TMR1ON", "TMR1CS", "nT1SYNC", "T1OSCEN", "T1CKPS0", "T1CKPS1",
    "T2CKPS0", "T2CKPS1", "TMR2ON", "TOUTPS0", "TOUTPS1", "TOUTPS2", "TOUTPS3",
    "SSPM0", "SSPM1", "SSPM2", "SSPM3", "CKP", "SSPEN", "SSPOV", "WCOL",
    "CCP1M0", "CCP1M1", "CCP1M2", "CCP1M3", "CCP1Y", "CCP1X",
    "RX9D", "OERR", "FERR", "ADDEN", "CREN", "SREN", "RX9", "SPEN",
    "CCP2M0", "CCP2M1", "CCP2M2", "CCP2M3", "CCP2Y", "CCP2X",
    "ADON", "ADGO", "CHS0", "CHS1", "CHS2", "ADCS0", "ADCS1",
    "PS0", "PS1", "PS2", "PSA", "T0SE", "T0CS", "INTEDG", "nRBPU",
    "TRISA0", "TRISA1", "TRISA2", "TRISA3", "TRISA4", "TRISA5", "TRISA6", "TRISA7",
    "TRISB0", "TRISB1", "TRISB2", "TRISB3", "TRISB4", "TRISB5", "TRISB6", "TRISB7",
    "TRISC0", "TRISC1", "TRISC2", "TRISC3", "TRISC4", "TRISC5", "TRISC6", "TRISC7",
    "TRISD0", "TRISD1", "TRISD2", "TRISD3", "TRISD4", "TRISD5", "TRISD6", "TRISD7",
    "TRISE0", "TRISE1", "TRISE2", "TRISE3", "PSPMODE", "IBOV", "OBF", "IBF",
    "TMR1IE", "TMR2IE", "CCP1IE", "SSPIE", "TXIE", "RCIE", "ADIE", "PSPIE",
    "CCP2IE", "BCLIE", "nBOR", "nPOR",
    "SEN", "RSEN", "PEN", "RCEN", "ACKEN", "ACKDT", "ACKSTAT", "GCEN",
    "BF", "UA", "R_W", "S", "P", "D_A", "CKE", "SMP",
    "TX9D", "TRMT", "BRGH", "SYNC", "TXEN", "TX9", "CSRC",
    "PCFG0", "PCFG1", "PCFG2", "PCFG3", "ADCS2", "ADFM",
    "RD", "WR", "WREN", "WRERR", "EEPGD",
};

std::vector<std::string> GputilsBitNames(const std::string& bit) {
    if (bit == "ADGO") return {"GO"};
    if (bit.size() > 1 && bit[0] == 'n') return {"NOT_" + bit.substr(1)};
    return {bit};
}

// The compiler's fuse names and the gputils options they stand for, the
// first one the device has. RC is the resistor oscillator with its clock
// output where the device has no RC mode of that name (16F62x). WRTEN lets
// the program write its flash: "write enable" on the devices with one
// flash-write bit, "write protection off" on the A revisions.
const std::vector<std::pair<std::string, std::vector<std::string>>> kFuseWords = {
    {"PROTECT", {"_CP_ALL", "_CP_ON", "_CP_All"}},
    {"PROTECT50", {"_CP_HALF", "_CP_50"}},
    {"PROTECT_TOP", {"_CP_UPPER_256"}},
    {"UNPROTECT", {"_CP_OFF"}},
    {"LP", {"_LP_OSC"}},
    {"XT", {"_XT_OSC"}},
    {"HS", {"_HS_OSC"}},
    {"RC", {"_RC_OSC", "_ER_OSC_CLKOUT"}},
    {"WDTEN", {"_WDT_ON"}},
    {"WDTDIS", {"_WDT_OFF"}},
    {"PWRTEN", {"_PWRTE_ON"}},
    {"PWRTDIS", {"_PWRTE_OFF"}},
    {"BOREN", {"_BODEN_ON", "_BOREN_ON"}},
    {"BORDIS", {"_BODEN_OFF", "_BOREN_OFF"}},
    {"LVPEN", {"_LVP_ON"}},
    {"LVPDIS", {"_LVP_OFF"}},
    {"DPROT", {"_CPD_ON"}},
    {"DUNPROT", {"_CPD_OFF"}},
    {"WRTEN", {"_WRT_ENABLE_ON", "_WRT_OFF"}},
    {"WP1", {"_WRT_ENABLE_OFF", "_WRT_256"}},
    {"WP2", {"_WRT_1FOURTH"}},
    {"WP3", {"_WRT_HALF"}},
    {"DEBUGEN", {"_DEBUG_ON"}},
    {"DEBUGDIS", {"_DEBUG_OFF"}},
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
}

std::optional<DeviceFacts> ReadDevice(const std::string& folder, const std::string& device, std::string& error) {
    const std::string path = folder + "/p" + Lower(device) + ".inc";
    std::ifstream in(path);
    if (!in) {
        error = "no include file " + path;
        return std::nullopt;
    }
    static const std::regex equ(R"(^([A-Za-z_][A-Za-z0-9_]*)\s+EQU\s+H'([0-9A-Fa-f]+)'\s*(?:;\s*(.*))?$)");
    static const std::regex bitsHeader(R"(^;-----\s*(\w+) Bits\b.*)");
    static const std::regex optionsHeader(R"(^;-----\s*CONFIG\d* Options\b.*)");
    enum class Part { None, Registers, Bits, Options } part = Part::None;
    DeviceFacts facts;
    facts.name = device;
    std::string bitsOf;
    bool newSetting = true;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        std::smatch m;
        if (line.rfind(";----- Register Files", 0) == 0) {
            part = Part::Registers;
        } else if (std::regex_match(line, m, bitsHeader)) {
            part = Part::Bits;
            bitsOf = m[1];
        } else if (std::regex_match(line, m, optionsHeader)) {
            part = Part::Options;
            newSetting = true;
        } else if (line.rfind(";-----Bank", 0) == 0) {
            // a bank of the register files goes on
        } else if (line.rfind(";-----", 0) == 0 || line.rfind(";=====", 0) == 0 || line == "LIST") {
            part = Part::None;
        } else if (line.empty()) {
            newSetting = true;
        } else if (std::regex_match(line, m, equ)) {
            const std::string name = m[1];
            const unsigned value = static_cast<unsigned>(std::stoul(m[2], nullptr, 16));
            if ((name == "_CONFIG" || name == "_CONFIG1") && facts.configAddress == 0) {
                facts.configAddress = value;
            } else if (part == Part::Registers) {
                facts.registers.emplace_back(name, value);
            } else if (part == Part::Bits) {
                facts.bits.emplace(name, std::make_pair(bitsOf, static_cast<int>(value)));
            } else if (part == Part::Options) {
                if (newSetting || facts.settings.empty()) facts.settings.emplace_back();
                newSetting = false;
                facts.settings.back().push_back({name, value, Trim(m[3])});
            }
        }
    }
    if (facts.settings.empty()) {
        error = path + " has no configuration options";
        return std::nullopt;
    }
    if (facts.configAddress == 0) {
        error = path + " gives no address of the configuration word";
        return std::nullopt;
    }
    return facts;
}

std::optional<unsigned> OptionValue(const DeviceFacts& d, const std::string& name) {
    for (const std::vector<Option>& setting : d.settings)
        for (const Option& option : setting)
            if (option.name == name) return option.value;
    return std::nullopt;
}

// The devices of a catalogue: the values of its PRODUCT lines.
std::vector<std::string> CatalogueDevices(const std::string& path) {
    std::vector<std::string> devices;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        if (words >> key >> value && key == "PRODUCT") devices.push_back(value);
    }
    return devices;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// What one device has of the compiler's names: its registers with their
// addresses, the bits of the compiler's names (register and position) and
// the fuse names with their configuration-word values.
struct CompilerNames {
    std::vector<std::pair<std::string, unsigned>> registers;
    std::vector<std::tuple<std::string, std::string, int>> bits;
    std::vector<std::pair<std::string, unsigned>> fuses;
};

CompilerNames NamesOf(const DeviceFacts& d) {
    CompilerNames names;
    std::set<std::string> present;
    for (const auto& [ours, theirs] : kRegisters)
        for (const auto& [name, address] : d.registers)
            if (name == theirs && present.insert(ours).second) names.registers.emplace_back(ours, address);
    std::map<std::string, std::string> registerOf;  // gputils register name to ours
    for (const auto& [ours, theirs] : kRegisters) registerOf[theirs] = ours;
    for (const std::string& bit : kBits)
        for (const std::string& theirs : GputilsBitNames(bit)) {
            const auto found = d.bits.find(theirs);
            if (found == d.bits.end()) continue;
            const auto reg = registerOf.find(found->second.first);
            if (reg == registerOf.end() || !present.count(reg->second)) continue;
            names.bits.emplace_back(bit, reg->second, found->second.second);
            break;
        }
    for (const auto& [word, candidates] : kFuseWords)
        for (const std::string& candidate : candidates)
            if (const std::optional<unsigned> value = OptionValue(d, candidate)) {
                names.fuses.emplace_back(word, *value);
                break;
            }
    return names;
}

// The SDCC registers header, the default template REGISTERS.H (LF line ends
// here; the template set is embedded with CR LF).
std::string SdccRegisters(const std::vector<DeviceFacts>& facts) {
    std::ostringstream out;
    out << "/**\n"
           " * @file registers.h\n"
           " * @brief The device's registers for SDCC's pic14 port, under the names\n"
           " *        the PIC C compiler's \"pic.h\" gives them.\n"
           " *\n"
           " * compiler.h includes this header when SDCC compiles; the PIC C compiler\n"
           " * has its own \"pic.h\". SDCC names the device it compiles for\n"
           " * (__SDCC_PIC16F877 for -p16f877), which chooses the device below: each\n"
           " * register is a byte at its address and, with the suffix _bits, the same\n"
           " * byte as eight bit fields; each bit name is one of those fields; each\n"
           " * fuse name of the configuration word has the value of the word with that\n"
           " * fuse set and every other bit 1, so the word is the AND of the names.\n"
           " *\n"
           " * SDCC's device also gets the PIC C compiler's name (_16F877), which the\n"
           " * sources test.\n"
           " *\n"
           " * The registers are declared here and defined by the one source compiled\n"
           " * with PIC_DEFINE_REGISTERS (the Makefile does that for the main source).\n"
           " * SDCC's runtime library reaches INDF, PCL, STATUS, FSR and PCLATH by these\n"
           " * names too.\n"
           " *\n"
           " * Written from gputils' device include files (p16f877.inc and so on) for\n"
           " * every device of the default catalogue.\n"
           " */\n"
           "#ifndef _REGISTERS_H_\n"
           "#define _REGISTERS_H_\n"
           "\n"
           "/** The eight bits of a register, bit 0 first. */\n"
           "typedef struct {\n"
           "    unsigned char b0 : 1, b1 : 1, b2 : 1, b3 : 1, b4 : 1, b5 : 1, b6 : 1, b7 : 1;\n"
           "} pic_bits;\n"
           "\n"
           "#ifdef PIC_DEFINE_REGISTERS\n"
           "#define PIC_SFR(name, address) __at(address) volatile unsigned char name; \\\n"
           "                               __at(address) volatile pic_bits name##_bits;\n"
           "#else\n"
           "#define PIC_SFR(name, address) extern __at(address) volatile unsigned char name; \\\n"
           "                               extern __at(address) volatile pic_bits name##_bits;\n"
           "#endif\n"
           "/* SDCC takes a byte declared at 0x05 of the 16F84A (PORTA) for a\n"
           " * register of both banks and selects no bank before it: after a bank 1\n"
           " * access, a write of PORTA would land in TRISA. Declared as an array of\n"
           " * one byte it gets its bank selection; its name stands for the byte. */\n"
           "#ifdef PIC_DEFINE_REGISTERS\n"
           "#define PIC_SFR_ARRAY(name, address) __at(address) volatile unsigned char name##_byte[1]; \\\n"
           "                                     __at(address) volatile pic_bits name##_bits;\n"
           "#else\n"
           "#define PIC_SFR_ARRAY(name, address) extern __at(address) volatile unsigned char name##_byte[1]; \\\n"
           "                                     extern __at(address) volatile pic_bits name##_bits;\n"
           "#endif\n"
           "#define PIC_BIT(name, n)    name##_bits.b##n\n"
           "\n";
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const DeviceFacts& d = facts[i];
        const CompilerNames names = NamesOf(d);
        out << (i ? "#elif" : "#if") << " defined(__SDCC_PIC" << d.name << ")\n";
        // the PIC C compiler's name of the device, which the sources test too
        out << "#ifndef _" << d.name << "\n#define _" << d.name << "\n#endif\n";
        out << "#define PIC_CONFIG_ADDRESS " << Hex(d.configAddress, 4) << "\n";
        for (const auto& [name, address] : names.registers) {
            if (d.name == "16F84A" && address == 0x05) {
                out << "PIC_SFR_ARRAY(" << name << ", " << Hex(address, 3) << ")\n";
                out << "#define " << name << " (" << name << "_byte[0])\n";
            } else {
                out << "PIC_SFR(" << name << ", " << Hex(address, 3) << ")\n";
            }
        }
        for (const auto& [bit, reg, position] : names.bits)
            out << "#define " << bit << " PIC_BIT(" << reg << ", " << position << ")\n";
        for (const auto& [word, value] : names.fuses) out << "#define " << word << " " << Hex(value, 4) << "\n";
    }
    out << "#else\n"
           "#error \"registers.h has no registers of this device: it holds the devices of the default catalogue\"\n"
           "#endif\n"
           "\n"
           "#endif /* _REGISTERS_H_ */\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: device_facts_writer <gputils header folder> <catalogue> <output folder>\n";
        return 2;
    }
    const std::string headers = argv[1];
    const std::vector<std::string> devices = CatalogueDevices(argv[2]);
    if (devices.empty()) {
        std::cerr << argv[2] << ": no device\n";
        return 1;
    }
    std::vector<DeviceFacts> facts;
    for (const std::string& device : devices) {
        std::string error;
        std::optional<DeviceFacts> d = ReadDevice(headers, device, error);
        if (!d) {
            std::cerr << error << "\n";
            return 1;
        }
        facts.push_back(std::move(*d));
    }

    std::ostringstream header;
    header << "/* Device facts of the stand-in \"pic.h\", written by device_facts_writer\n"
              " * from gputils' device include files; do not edit. For the device the\n"
              " * compiler names (_16F877 and so on): each register with its address\n"
              " * (PIC_SFR), each bit of the compiler's names at its position (PIC_BIT)\n"
              " * and the configuration-word value of each fuse name the device has.\n"
              " * With no device of the catalogue named, the 16F877 stands in and\n"
              " * PIC_OUTSIDE_CATALOGUE is defined. */\n";
    std::string fallback = facts.front().name;
    for (const DeviceFacts& d : facts)
        if (d.name == "16F877") fallback = d.name;
    header << "#if";
    for (std::size_t i = 0; i < facts.size(); ++i)
        header << (i ? " &&" : "") << (i % 4 == 3 ? " \\\n   " : "") << " !defined(_" << facts[i].name << ")";
    header << "\n#define _" << fallback << "\n#define PIC_OUTSIDE_CATALOGUE\n#endif\n\n";

    std::ostringstream fuses;
    fuses << "// Configuration facts of the catalogue's devices, written by\n"
             "// device_facts_writer from gputils' device include files; do not edit.\n"
             "// PIC_DEVICE(name) opens a device; PIC_FUSE_WORD(word, value) gives the\n"
             "// configuration-word value of one of the compiler's fuse names on it;\n"
             "// PIC_SETTING() opens one configuration setting, PIC_OPTION(name, value,\n"
             "// comment) is one of its options.\n";

    for (std::size_t i = 0; i < facts.size(); ++i) {
        const DeviceFacts& d = facts[i];
        const CompilerNames names = NamesOf(d);
        header << (i ? "#elif" : "#if") << " defined(_" << d.name << ")\n";
        for (const auto& [name, address] : names.registers) {
            header << "PIC_SFR(" << name << ", " << Hex(address, 3) << ")\n";
            header << "#define " << name << " PIC_BYTE(" << name << ")\n";
        }
        for (const auto& [bit, reg, position] : names.bits)
            header << "#define " << bit << " PIC_BIT(" << reg << ", " << position << ")\n";
        fuses << "PIC_DEVICE(" << Quoted(d.name) << ")\n";
        for (const auto& [word, value] : names.fuses) {
            header << "#define " << word << " " << Hex(value, 4) << "\n";
            fuses << "PIC_FUSE_WORD(" << Quoted(word) << ", " << Hex(value, 4) << ")\n";
        }
        for (const std::vector<Option>& setting : d.settings) {
            fuses << "PIC_SETTING()\n";
            for (const Option& option : setting)
                fuses << "PIC_OPTION(" << Quoted(option.name) << ", " << Hex(option.value, 4) << ", "
                      << Quoted(option.comment) << ")\n";
        }
    }
    header << "#endif\n";

    const std::string out = argv[3];
    for (const auto& [name, text] : {std::make_pair(std::string("pic_device.h"), header.str()),
                                     std::make_pair(std::string("pic_fuses.def"), fuses.str()),
                                     std::make_pair(std::string("registers.h"), SdccRegisters(facts))}) {
        // Rewritten only when it changes, so that what includes it is not rebuilt.
        std::ifstream old(out + "/" + name, std::ios::binary);
        std::ostringstream was;
        was << old.rdbuf();
        if (old && was.str() == text) continue;
        std::ofstream file(out + "/" + name, std::ios::binary);
        file << text;
        if (!file) {
            std::cerr << "cannot write " << out << "/" << name << "\n";
            return 1;
        }
    }
    return 0;
}
