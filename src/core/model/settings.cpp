#include "core/model/settings.h"

#include "core/model/settings_fields.h"

namespace trelvo {

void ApplyResetValues(WizardSettings& s) {
    for (const SettingsField& field : SettingsFields())
        if (field.reset) SetFieldFromText(field, s, field.reset);
}

bool IsUsableProjectName(const std::string& name) {
    if (name.empty() || name.size() > kProjectNameMax) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::string Truncated(const std::string& text, std::size_t max) {
    return text.size() <= max ? text : text.substr(0, max);
}

}  // namespace trelvo
