#include "generator/settings.h"

#include "generator/settings_fields.h"

namespace trelvo {

WizardSettings theSettings;
CProjectGenerator* theGenerator = nullptr;

void ApplyResetValues(WizardSettings& s) {
    for (const SettingsField& field : SettingsFields())
        if (field.reset) SetFieldFromText(field, s, field.reset);
}

std::string Truncated(const std::string& text, std::size_t max) {
    return text.size() <= max ? text : text.substr(0, max);
}

}  // namespace trelvo
