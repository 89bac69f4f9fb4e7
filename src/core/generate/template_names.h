// The names the template folder and the template language are built of,
// written once for the expander, the check, the manifest reader and the
// folder's set-up.
#pragma once

#include <string_view>

namespace trelvo::templates {

// The files of a template folder.
inline constexpr const char* kManifestName = "wizproj.inf";
inline constexpr const char* kInfoName = "wizinfo.inf";
inline constexpr const char* kCatalogueName = "wizpic.inf";

// The directive keywords of the template language.
inline constexpr std::string_view kIf = "$$IF";
inline constexpr std::string_view kEndIf = "$$ENDIF";
inline constexpr std::string_view kBeginLoop = "$$BEGINLOOP";
inline constexpr std::string_view kEndLoop = "$$ENDLOOP";

}  // namespace trelvo::templates
