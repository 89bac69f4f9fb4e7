#include "core/model/settings.h"

#include "core/base/texts.h"
#include "core/model/settings_fields.h"

namespace trelvo {

void ApplyResetValues(WizardSettings& s) {
    for (const SettingsField& field : SettingsFields())
        if (field.reset) SetFieldFromText(field, s, field.reset);
}

bool IsUsableProjectName(const std::string& name) {
    if (name.empty() || name.size() > kProjectNameUsableMax) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::string ProjectNameRefusal(const std::string& name) {
    if (IsUsableProjectName(name)) return {};
    if (name.size() > kProjectNameUsableMax)
        return "The project name cannot be used: it is " + std::to_string(name.size()) +
               " characters long, and a project name may have at most " + std::to_string(kProjectNameUsableMax) +
               ", so that the project's longest file name (<name>_doc_header.htm, " +
               std::to_string(kProjectNameLongestSuffix) + " more) stays within the " + std::to_string(kFileNameMax) +
               " bytes a file name may have.";
    std::string text = texts::kBadProjectName;
    const std::size_t at = text.find("%1");
    return text.replace(at, 2, name);
}

std::string Truncated(const std::string& text, std::size_t max) {
    return text.size() <= max ? text : text.substr(0, max);
}

}  // namespace trelvo
