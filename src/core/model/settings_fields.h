// The one list of every value the settings record holds: each field of
// WizardSettings, each register of its RegisterImage, each ADC signal slot
// and each page value, with its name, type, limits and reset value, in the
// order of the record. The reset step, the symbol dictionary's register
// symbols and the settings file all walk this list, so a value added to the
// record is added here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

enum class FieldType {
    Text,    // single-byte text of at most maxLength bytes
    Flag,    // 32-bit flag; the file writes 0 or 1
    Int32,   // signed decimal
    UInt32,  // unsigned decimal
    Float,   // single precision
    Double,  // double precision
    Byte,    // 8-bit register, hexadecimal
    Word,    // 16-bit register (the configuration word), hexadecimal
};

// Where a field lives in one record.
using FieldRef = std::variant<std::string*, std::int32_t*, std::uint32_t*, float*, double*, std::uint8_t*,
                              std::uint16_t*>;

struct SettingsField {
    std::string name;       // "oscFrequency", "registers.ADCON0", "adcSignalNames[3]", "pageValues.tmr0PeriodMs"
    FieldType type;
    std::size_t maxLength;  // Text: the longest text the field keeps; 0 for numbers
    const char* reset;      // the value ApplyResetValues gives it, written as in the settings file
                            // (texts quoted); null when the reset leaves the field as it is
    FieldRef (*locate)(WizardSettings& settings, std::size_t index);
    std::size_t index;      // slot of an ADC signal table entry; 0 otherwise

    FieldRef In(WizardSettings& settings) const { return locate(settings, index); }
    // The field's value in a record that is only read (T the field's member
    // type: std::uint8_t for a register, say).
    template <typename T>
    const T& ValueIn(const WizardSettings& settings) const {
        return *std::get<T*>(locate(const_cast<WizardSettings&>(settings), index));
    }
    // A register of the image: its data-sheet name ("ADCON0"); empty for
    // every other field.
    std::string_view RegisterName() const;
};

// Every value of the record, in declaration order (registers in register-file
// order, ADC names before ADC channels, page values last).
const std::vector<SettingsField>& SettingsFields();

// The field of that name, or null.
const SettingsField* FindSettingsField(std::string_view name);

// The value of the field in `settings`, written as the settings file writes
// it: decimal counts, "0x%02X" registers ("0x%04X" for the configuration
// word), flags 0 or 1, the shortest text that reads back to the same float,
// texts in double quotes with \\ \" \n \r \t and \xHH escapes.
std::string FieldValueText(const SettingsField& field, const WizardSettings& settings);

// Reads a value written as FieldValueText writes it into the field of
// `settings`. Empty on success; otherwise the reason, naming the value and
// what the field takes, and `settings` is unchanged.
std::string SetFieldFromText(const SettingsField& field, WizardSettings& settings, std::string_view text);

}  // namespace trelvo
