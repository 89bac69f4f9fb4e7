// The one list of the peripheral modules: for each, its page (the tree
// caption), whether the chosen device has it, whether the settings use it,
// the pins it claims with what the port page does to them, what a device
// without it turns off, its part of the check before generation, its
// warnings and its symbols for the templates. The check
// before generation finds two holders of one pin by walking these claims,
// the port pages lock their boxes from them (port_locks.h), and the pin map
// and the warnings read them: who holds a pin is decided here and nowhere
// else.
//
// A new module adds one entry to the list in module_list.cpp (and its page
// to the sheet's list of pages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/symbol_map.h"
#include "core/device/device_facts.h"
#include "core/model/settings.h"
#include "core/modules/settings_warnings.h"

namespace trelvo {

// Tree captions of the pages, as the sheet shows them.
namespace page_caption {
inline constexpr const char* kGeneral = "Micro::General Settings";
inline constexpr const char* kPinMap = "Micro::Pin Map";
inline constexpr const char* kAdc = "ADC::ADC";
inline constexpr const char* kCcp1 = "Capture Compare PWM::CCP1";
inline constexpr const char* kCcp2 = "Capture Compare PWM::CCP2";
inline constexpr const char* kI2c = "Communications::I2C";
inline constexpr const char* kRs232 = "Communications::RS232 (Asynchronous)";
inline constexpr const char* kGpio = "I/O Ports::GPIO";
inline constexpr const char* kPortA = "I/O Ports::Port A";
inline constexpr const char* kPortB = "I/O Ports::Port B";
inline constexpr const char* kPortC = "I/O Ports::Port C";
inline constexpr const char* kPortD = "I/O Ports::Port D";
inline constexpr const char* kPortE = "I/O Ports::Port E";
inline constexpr const char* kTimer0 = "Timers::Timer 0 [8 bits]";
inline constexpr const char* kTimer1 = "Timers::Timer 1 [16 bits]";
inline constexpr const char* kTimer2 = "Timers::Timer 2 [8 bits]";
}  // namespace page_caption

// What a claim does to its pin's boxes on the port page.
struct PortPageLock {
    bool direction = false;     // the direction box is locked
    bool output = false;        // the output box is locked
    std::optional<bool> input;  // the direction it is forced to (true: input)
    std::optional<bool> high;   // the output value it is forced to
    std::string why;            // after the pin's name: "is the RS232 transmit pin"
};

// Where a page stands in the sheet's tree, for sorting what is said of the
// pages (problems, warnings) in the order the user meets them; past the
// end for a caption that is no page's.
std::size_t PageRank(const std::string& page);

// A pin a module takes, and the page that gives it.
struct PinClaim {
    PortPin pin;
    std::string holder;    // "the RS232 transmit line", "CCP2", ...
    std::string function;  // what the pin does, short, as the pin map labels it: "TX", "CCP1 PWM", "ADC TEMP"
    std::string page;
    const char* module = "";  // the id of the module's entry
    // Whether the check counts it: two contested claims of one pin are
    // refused. The port page also locks pins a module holds where the check
    // has its own words (a module the device lacks, an unused converter
    // configuration) or nothing to refuse (the MCLR pin, a clock input whose
    // timer raises no interrupt).
    bool contested = true;
    PortPageLock lock;  // nothing locked when the port page leaves the pin alone
};

// A problem of the check before generation.
struct SettingsProblem {
    std::string page;  // tree caption of the page where it is put right
    std::string text;  // one sentence
    friend bool operator==(const SettingsProblem&, const SettingsProblem&) = default;
};

// What a module's part of the check before generation sees, and where its
// problems go.
struct ModuleCheck {
    const WizardSettings& settings;
    const DeviceFacts& device;
    std::vector<SettingsProblem>& problems;
};

// What a device change turns off, shared by the modules as they turn off:
// the settings, the new device, the lines that say what went (in the order
// of DeviceChangeOrder) and whether a capture/compare unit was turned off
// (Timer 2 then runs only for what still needs it).
struct DeviceChange {
    WizardSettings& settings;
    const DeviceFacts& device;
    std::vector<std::string>& notes;
    bool ccpChanged = false;
    // "The 16F870"
    std::string The() const { return "The " + device.name; }
};

// What a module's warnings see, and where they go (settings_warnings.h).
struct ModuleNotices {
    const WizardSettings& settings;
    const DeviceFacts& device;
    std::vector<SettingsNotice>& notices;

    void Add(const char* page, int control, NoticeKind kind, std::string text,
             SuggestedSetting setting = SuggestedSetting::None, int value = 0);
};

// How the pin map shows the pins of a module: its word in the legend, its
// colour, and its place in the legend (the pin map's own owners, I/O and
// supply, come before every module, a conflict after).
struct PinLook {
    const char* legend = "";
    std::uint32_t rgb = 0;  // 0xRRGGBB
    int legendPlace = 0;
};

// What a module's symbols see, and where they go. A module whose code the
// interrupt handler calls says so in `interrupts`, one whose code waits with
// the delay routines in `delays`: the general symbols (USE_INTERRUPTS,
// USE_DELAY) follow from every module's.
struct ModuleSymbols {
    const WizardSettings& settings;
    const DeviceFacts& device;
    SymbolMap& symbols;
    bool interrupts = false;
    bool delays = false;

    // `name` is `number` as `pattern` formats it (FormatSymbolNumber).
    void Number(const std::string& name, long long number, const char* pattern);
    // `name` is "YES" when `condition` holds, else it is not defined; gives
    // the condition.
    bool Flag(const std::string& name, bool condition);
    // A Flag of something the interrupt handler serves.
    bool InterruptFlag(const std::string& name, bool condition);
    // `name`_PIN is the pin ("RB3") and `name`_IO its direction bit
    // ("TRISB3"), for a pin the device has.
    void Pin(const std::string& name, const PortPin& pin);
};

struct ModuleEntry {
    const char* id;    // "timer0", "usart", "ccp1", "adc", "i2c", ...
    const char* name;  // as a message names it: "Timer 0", "the USART", ...
    const char* page;  // tree caption of its page
    PinLook look;      // of the pins it holds on the pin map
    // Whether the device has the module.
    bool (*present)(const DeviceFacts& device);
    // Whether the settings use it.
    bool (*used)(const WizardSettings& settings);
    // The pins it takes on `device` under `settings`, in the order the
    // module names them, contested or not; nothing while it is not used.
    void (*claims)(const WizardSettings& settings, const DeviceFacts& device, std::vector<PinClaim>& out);
    // What choosing a device that lacks the module (or part of it) turns
    // off: its flags, registers and interrupt enables, with one note for each
    // use that was on. Null for a module every device has.
    void (*deviceChange)(DeviceChange& change) = nullptr;
    // Its part of the check before generation: what in the settings does not
    // fit the device or itself (settings_check.h). Null when it has none.
    void (*check)(ModuleCheck& check) = nullptr;
    // Its warnings, explanations and suggestions (settings_warnings.h), in
    // the order its page shows them once sorted by kind. Null when it has
    // none.
    void (*warnings)(ModuleNotices& notices) = nullptr;
    // Its symbols: its feature flags, counts and pins, whatever the device
    // (a module the device lacks is turned off in the settings when the
    // device is chosen). Null for the general page, whose symbols the
    // generator makes itself.
    void (*symbols)(ModuleSymbols& symbols) = nullptr;
};

// The ids of the modules a device change turns off, in the order it does:
// the capture/compare units before Timer 2, which may run for them.
const std::vector<const char*>& DeviceChangeOrder();

// Every module, in this order: the MCLR pin, the oscillator and the
// low-voltage programming pin (the general page), Timer 0, Timer 1, Timer 2, the port B interrupt, the USART,
// CCP1, CCP2, the converter, I2C (the SSP module's lines, then the software
// lines).
const std::vector<ModuleEntry>& ModuleList();

// Every module's symbols, in the order of the list, into `symbols`; whether
// any of them raises an interrupt the handler serves (`interrupts`) or waits
// with the delay routines (`delays`).
struct ModuleSymbolUse {
    bool interrupts = false;
    bool delays = false;
};
ModuleSymbolUse AddModuleSymbols(const WizardSettings& settings, const DeviceFacts& device, SymbolMap& symbols);

// The module of that id, or null.
const ModuleEntry* FindModule(const std::string& id);

// The pins the settings give to modules on their device, every module's
// contested claims in the order of the list. A pin named twice is one the
// check refuses.
std::vector<PinClaim> PinClaims(const WizardSettings& settings);

// Every claim, contested or not, in the order of the list.
std::vector<PinClaim> AllPinClaims(const WizardSettings& settings);

// The software I2C line of `port` and `pin` texts as a pin; no pin when the
// texts are not one port letter and one digit.
PortPin SoftwareI2cPin(const std::string& port, const std::string& pin);

}  // namespace trelvo
