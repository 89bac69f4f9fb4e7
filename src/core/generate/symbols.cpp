// The symbol dictionary: the settings record turned into named texts for the
// templates. Register values are hexadecimal, counts decimal, and feature
// flags exist with the value "YES" or not at all.
#include <locale.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <type_traits>
#include <variant>

#include "core/base/delay.h"
#include "core/base/symbol_map.h"
#include "core/device/device_facts.h"
#include "core/generate/project_generator.h"
#include "core/generate/project_report.h"
#include "core/generate/symbol_clock.h"
#include "core/model/registers.h"
#include "core/model/settings.h"
#include "core/model/settings_fields.h"
#include "core/modules/module_list.h"

namespace trelvo {
namespace {

// strftime in the C locale, whatever locale the program runs in. Empty when
// the text would pass 127 bytes.
std::string FormatTime(const std::tm& time, const char* pattern) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char buffer[128];
    const std::size_t length = cLocale ? strftime_l(buffer, sizeof buffer, pattern, &time, cLocale)
                                       : std::strftime(buffer, sizeof buffer, pattern, &time);
    return std::string(buffer, length);
}

}  // namespace

void CProjectGenerator::SetSymbol(const std::string& name, long long number, const char* pattern) {
    symbols[name] = FormatSymbolNumber(number, pattern);
}

// The general symbols: the date, the project, the device and its ports, the
// oscillator and the delay routines, the fuses, the code options and the
// documentation. Each peripheral module adds its own (ModuleEntry::symbols
// of the module list).
void CProjectGenerator::BuildSymbols(const WizardSettings& s) {
    const RegisterImage& r = s.registers;
    symbols.clear();

    // 1. Date, taken once.
    const std::time_t now = createdAt ? *createdAt : SymbolTimeNow();
    symbolsMoment = now;
    std::tm local{};
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local)) {
        symbols["DATE"] = FormatTime(local, "%A, %B %d, %Y");
        symbols["DATE_YEAR"] = FormatTime(local, "%Y");
    } else {
        symbols["DATE"] = "";
        symbols["DATE_YEAR"] = "";
    }

    // 2. Texts as they are.
    symbols["PROJNAME"] = s.projectName;
    symbols["MICRO"] = s.micro;
    symbols["CONFIG_FUSES"] = s.configFuses;

    // 3. Clock.
    SetSymbol("OSC_FREQ", s.oscFrequency, "%u");  // hertz up to 4294967295: no sign

    // 4. One symbol per register, named like it; OPTION also as OPTION_REG.
    for (const SettingsField& field : SettingsFields()) {
        const std::string_view name = field.RegisterName();
        if (field.type != FieldType::Byte || name.empty()) continue;
        SetSymbol(std::string(name), field.ValueIn<std::uint8_t>(s), "0x%02X");
    }
    SetSymbol("OPTION_REG", r.OPTION, "0x%02X");
    SetSymbol("CONFIG", r.CONFIG, "%02X");

    // 5. Documentation switches, always defined.
    symbols["USE_HTML"] = s.useHtml ? "YES" : "NO";
    symbols["USE_HTML_HELP"] = s.useHtmlHelp ? "YES" : "NO";
    symbols["USE_LATEX"] = s.useLatex ? "YES" : "NO";
    symbols["USE_RTF"] = s.useRtf ? "YES" : "NO";
    if (s.useHtmlHelp) symbols["HHC_PATH"] = "\"" + s.hhcPath + "\"";

    // 6. Each module's symbols, in the order of the module list.
    const DeviceFacts device = FactsFor(s);
    const ModuleSymbolUse modules = AddModuleSymbols(s, device, symbols);

    // 7. Feature flags of the device and the code options.
    auto flag = [this](const char* name, bool condition) {
        if (condition) symbols[name] = "YES";
        return condition;
    };
    flag("HAS_GPIO", s.hasGpio);
    flag("HAS_PORTA", s.hasPortA);
    flag("HAS_PORTB", s.hasPortB);
    flag("HAS_PORTC", s.hasPortC);
    flag("HAS_PORTD", s.hasPortD);
    flag("HAS_PORTE", s.hasPortE);
    flag("USE_COMMENTS", s.useComments);
    flag("USE_SLEEP", s.useSleepFunctions);
    flag("USE_EEPROMI", s.useEepromFunctions);
    flag("FLASH", s.isFlash);
    flag("USE_INTERRUPTS", modules.interrupts);
    // The general page computed the millisecond count for the oscillator
    // when the user asked for the delay routines; otherwise it may be of
    // another clock, or none.
    const bool delayChosen = s.useDelay != 0;
    if (flag("USE_DELAY", delayChosen || modules.delays)) {
        const std::uint32_t msCount = delayChosen ? s.delayMsCount : DelayMsCountWithin(s.oscFrequency);
        SetSymbol("DELAY_MS", msCount & 0xFFFFu, "%u");
        SetSymbol("DELAY_US", DelayUsCount(s.oscFrequency), "%u");
        // the default routines count from the oscillator itself
        const DelayUsLoop us = DelayUsLoopFor(s.oscFrequency);
        const DelayMsLoop ms = DelayMsLoopFor(s.oscFrequency, us);
        SetSymbol("DELAY_US_FIRST", us.first, "%u");
        SetSymbol("DELAY_US_STEP", us.step, "%u");
        SetSymbol("DELAY_US_NOPS", us.nops, "%u");
        SetSymbol("DELAY_US_PASS", us.pass(), "%u");
        SetSymbol("DELAY_MS_FIRST", ms.firstUs, "%u");
        SetSymbol("DELAY_MS_FIRST_NOPS", ms.firstNops, "%u");
        SetSymbol("DELAY_MS_US", ms.passUs, "%u");
        SetSymbol("DELAY_MS_NOPS", ms.passNops, "%u");
    }
    // the 16F62x start with the comparators on port A's pins
    flag("COMPARATORS_AT_RESET", device.comparatorsAtReset);
    // the RS232 reboot command waits for the watchdog only where it is on
    if (!flag("USE_WATCHDOG", WatchdogOn(s))) symbols["WATCHDOG_OFF"] = "YES";

    // 8. The pin drawing the project gets, when the program can draw it.
    if (HasPinDrawing()) symbols["PIN_DRAWING"] = PinDrawingName(s.projectName);
}

}  // namespace trelvo

namespace trelvo {

const std::set<std::string>& CProjectGenerator::DictionaryNames() {
    static const std::set<std::string> names = [] {
        // Every condition holds in the first record and none in the second,
        // so between them they define every name the dictionary has.
        WizardSettings everything;
        ApplyResetValues(everything);
        for (const SettingsField& field : SettingsFields()) {
            std::visit(
                [&](auto* member) {
                    using Member = std::remove_pointer_t<decltype(member)>;
                    if constexpr (std::is_same_v<Member, std::string>)
                        *member = std::string(std::min<std::size_t>(field.maxLength, 1), 'X');
                    else if constexpr (std::is_same_v<Member, std::uint8_t>)
                        *member = 0xFF;
                    else
                        *member = static_cast<Member>(1);
                },
                field.In(everything));
        }
        WizardSettings nothing;
        ApplyResetValues(nothing);
        std::set<std::string> all;
        const auto add = [&all](WizardSettings record) {
            CProjectGenerator generator;
            generator.BuildSymbols(record);
            for (const auto& entry : generator.symbols) all.insert(entry.first);
        };
        add(everything);
        add(nothing);
        // the serial port without its interrupts: putch() waits for TXREG
        WizardSettings serialOnly = nothing;
        serialOnly.registers.RCSTA = 0x90;
        add(serialOnly);
        // Timer 1 running without its interrupt
        WizardSettings timer1Only = nothing;
        timer1Only.registers.T1CON = 0x01;
        add(timer1Only);
        all.insert("PIN_DRAWING");  // with a drawing set (HasPinDrawing)
        // and the names that follow from what a device of the table has
        for (const std::string_view device : KnownDeviceNames()) {
            everything.micro = device;
            add(everything);
        }
        return all;
    }();
    return names;
}

}  // namespace trelvo
