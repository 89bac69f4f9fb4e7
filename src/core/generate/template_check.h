// Diagnostics for edited templates: what the template language lets pass
// silently, reported one line each as "file:line: message".
//
// - a placeholder that reaches the project (its block stays with the
//   symbols given) and that no symbol could ever fill: its name is none the
//   dictionary defines (inside a loop body, with the loop's "_0" suffix);
// - a "$$IF" or "$$BEGINLOOP" whose name is none the dictionary defines;
// - a malformed directive: "$$IF" or "$$BEGINLOOP" not followed by "(", or
//   without ")" on its own line; an "$$IF" without its "$$ENDIF", a
//   "$$BEGINLOOP" without its "$$ENDLOOP", either end keyword without its
//   opening one, a loop inside a loop;
// - a manifest line that names a template which cannot be read, or no
//   output file; and what the project writer refuses in a manifest: a NUL
//   byte, a control byte in a name, an output name (as the symbols expand
//   it) that is no plain file name, that is the settings file's or that an
//   earlier line writes too.
//
// A name the dictionary defines only for some settings ("HHC_PATH" without
// HTML help, say) is not reported where those settings leave it out: the
// default documentation configuration carries "$$HHC_PATH$$" on purpose.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "core/base/symbol_map.h"

namespace trelvo {

struct TemplateProblem {
    std::string file;  // as reported, the folder prefix included
    std::size_t line = 0;
    std::string message;

    // "file:line: message"
    std::string Text() const;
};

// The problems of one template text, in the order of their lines. `symbols`
// decides which blocks and loop bodies reach the project.
std::vector<TemplateProblem> CheckTemplateText(const std::string& file, const std::string& text,
                                               const SymbolMap& symbols);

// The placeholders of a text that gets placeholders only (an output name, the
// project information text) and that no symbol could ever fill. `line`
// numbers the text's first line.
std::vector<TemplateProblem> CheckPlaceholderText(const std::string& file, std::size_t line, const std::string& text);

// The memory ran out while CheckTemplateFolder read or expanded a file: the
// file, as reported.
class CheckOutOfMemory : public std::bad_alloc {
public:
    explicit CheckOutOfMemory(std::string file) : file(std::move(file)) {}
    const char* what() const noexcept override { return "the memory ran out while a template was checked"; }
    const std::string& File() const { return file; }

private:
    std::string file;
};

// Checks the template folder that is the current folder: the manifest
// "wizproj.inf", every template it names (each once), the output names and
// the project information text "wizinfo.inf". Each file is reported as
// `prefix` followed by its name in the folder. False, with the reason in
// `error`, when the manifest itself cannot be read. Throws CheckOutOfMemory
// when the memory runs out on a file.
//
// `loaded`, when given, holds templates already read from that folder (by
// CProjectGenerator::LoadManifest), by the name the manifest gives them:
// those are checked as they are, not read a second time.
struct LoadedTemplates {
    const std::vector<std::string>& names;
    const std::vector<std::string>& texts;
};
bool CheckTemplateFolder(const SymbolMap& symbols, const std::string& prefix, std::vector<TemplateProblem>& problems,
                         std::string& error);
// The same for the template folder `folder`, whatever the current folder is.
bool CheckTemplateFolder(const std::string& folder, const SymbolMap& symbols, const std::string& prefix,
                         std::vector<TemplateProblem>& problems, std::string& error,
                         const LoadedTemplates* loaded = nullptr);

}  // namespace trelvo
