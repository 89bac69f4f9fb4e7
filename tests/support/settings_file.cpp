#include "support/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <type_traits>
#include <variant>

#include "core/model/settings_fields.h"
#include "support/temp_folder.h"

namespace trelvo::test {
namespace {

// Applies one value, written the loose way of these files, to the field.
bool Apply(const SettingsField& field, WizardSettings& settings, const std::string& value) {
    return std::visit(
        [&](auto* member) {
            using Member = std::remove_pointer_t<decltype(member)>;
            char* end = nullptr;
            errno = 0;
            if constexpr (std::is_same_v<Member, std::string>) {
                *member = value;
                return true;
            } else if constexpr (std::is_same_v<Member, float>) {
                *member = std::strtof(value.c_str(), &end);
            } else if constexpr (std::is_same_v<Member, double>) {
                *member = std::strtod(value.c_str(), &end);
            } else {
                const long long number = std::strtoll(value.c_str(), &end, 0);
                *member = static_cast<Member>(number);
            }
            return !value.empty() && errno == 0 && end && *end == '\0';
        },
        field.In(settings));
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string ApplySettingsText(const std::string& text, WizardSettings& settings) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::size_t equals = trimmed.find('=');
        const std::string where = "line " + std::to_string(number) + " \"" + trimmed + "\": ";
        if (equals == std::string::npos) return where + "no \"=\"";
        const std::string field = Trimmed(trimmed.substr(0, equals));
        const std::string value = Trimmed(trimmed.substr(equals + 1));
        const SettingsField* known = FindSettingsField(field);
        if (!known) return where + "unknown field";
        if (!Apply(*known, settings, value)) return where + "not a number";
    }
    return {};
}

std::string ApplySettingsFile(const std::string& path, WizardSettings& settings) {
    const std::string text = ReadFileBytes(path);
    if (text.empty()) return "cannot read " + path;
    return ApplySettingsText(text, settings);
}

}  // namespace trelvo::test
