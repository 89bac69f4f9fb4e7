// "Settings in" files of whole-project cases: one "field = value" line per
// setting, applied to a WizardSettings on top of the reset values.
//
//   # a comment
//   projectName = demo
//   oscFrequency = 20000000
//   registers.ADCON0 = 0x81
//   adcSignalNames[0] = TEMP
//
// Field names are those of the record's field list (generator/
// settings_fields.h): "registers.", "adcSignalNames[i]" and "pageValues."
// included. Numbers are decimal or 0x-hexadecimal; a text value is the rest
// of the line after "= ", trimmed, without quotes.
#pragma once

#include <string>

#include "core/model/settings.h"

namespace trelvo::test {

// Applies the lines of text to settings. Returns an empty string on success,
// else a message naming the first bad line.
std::string ApplySettingsText(const std::string& text, WizardSettings& settings);

// Reads the file and applies it; a message when it cannot be read.
std::string ApplySettingsFile(const std::string& path, WizardSettings& settings);

}  // namespace trelvo::test
