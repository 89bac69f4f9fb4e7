#include "core/generate/template_check.h"
#include "core/generate/template_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/generate/expander.h"
#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/model/settings_file.h"

namespace trelvo {
namespace {

using templates::kBeginLoop;
using templates::kEndIf;
using templates::kEndLoop;
using templates::kIf;
using templates::kInfoName;
using templates::kManifestName;


// Line numbers (from 1) of byte positions.
class Lines {
public:
    Lines(const std::string& text, std::size_t first) : first(first) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') ends.push_back(i);
    }
    std::size_t At(std::size_t pos) const {
        return first + static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), pos) - ends.begin());
    }

private:
    std::size_t first;
    std::vector<std::size_t> ends;
};

bool IsSymbolName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool Known(const std::string& name) { return CProjectGenerator::DictionaryNames().count(name) != 0; }

struct Placeholder {
    std::size_t nameEnd;  // position of the closing "$$"
    std::size_t line;
    std::string name;
    bool inLoop;
};

// Inside a loop body a placeholder is renamed with the copy's index; the
// first copy shows whether the dictionary fills it.
std::string FilledName(const Placeholder& placeholder) {
    return placeholder.inLoop ? placeholder.name + "_0" : placeholder.name;
}

// Every "$$NAME$$" of the text that is not a directive keyword and that no
// symbol of the dictionary could fill. With
// `directives`, keywords are recognised (and reported through `problems`);
// without, the text gets placeholders only.
std::vector<Placeholder> Scan(const std::string& file, const std::string& text, const Lines& lines,
                              bool directives, std::vector<TemplateProblem>& problems) {
    std::vector<Placeholder> placeholders;
    struct Open {
        std::size_t line;
        std::string name;
    };
    std::vector<Open> blocks;
    std::optional<Open> loop;
    const auto report = [&](std::size_t pos, std::string message) {
        problems.push_back({file, lines.At(pos), std::move(message)});
    };
    const std::string_view all(text);
    for (std::size_t pos = 0, p; (p = text.find("$$", pos)) != std::string::npos;) {
        const std::string_view rest = all.substr(p);
        if (directives && rest.substr(0, kEndIf.size()) == kEndIf) {
            if (blocks.empty()) report(p, "$$ENDIF has no $$IF before it");
            else blocks.pop_back();
            pos = p + kEndIf.size();
            continue;
        }
        if (directives && rest.substr(0, kEndLoop.size()) == kEndLoop) {
            if (!loop) report(p, "$$ENDLOOP has no $$BEGINLOOP before it");
            loop.reset();
            pos = p + kEndLoop.size();
            continue;
        }
        const bool isIf = rest.substr(0, kIf.size()) == kIf;
        const bool isLoop = rest.substr(0, kBeginLoop.size()) == kBeginLoop;
        if (directives && (isIf || isLoop)) {
            const std::string keyword(isIf ? kIf : kBeginLoop);
            const std::size_t open = p + keyword.size();
            if (open >= text.size() || text[open] != '(') {
                report(p, "malformed " + keyword + ": \"(\" must follow the keyword");
                pos = open;
                continue;
            }
            const std::size_t lineEnd = std::min(text.find('\n', p), text.size());
            const std::size_t close = text.find(')', open);
            std::string name;
            if (close == std::string::npos || close > lineEnd) {
                report(p, "malformed " + keyword + "(: no \")\" on its line");
                pos = open + 1;
            } else {
                name = text.substr(open + 1, close - open - 1);
                if (!Known(name))
                    report(p, keyword + "(" + name + "): no symbol is named " + name + ", so the " +
                                  (isIf ? "block" : "loop") + " is always left out");
                pos = close + 1;
            }
            if (isIf) {
                blocks.push_back({lines.At(p), name});
            } else {
                if (loop)
                    report(p, "$$BEGINLOOP inside the loop of line " + std::to_string(loop->line) +
                                  ": loops do not nest");
                loop = Open{lines.At(p), name};
            }
            continue;
        }
        const std::size_t q = text.find("$$", p + 2);
        if (q == std::string::npos) break;
        const std::string name = text.substr(p + 2, q - p - 2);
        if (!IsSymbolName(name)) {
            pos = q;  // a lone "$$": the next one may open a placeholder
            continue;
        }
        // Only those no symbol could ever fill are kept.
        Placeholder placeholder{q, 0, name, loop.has_value()};
        if (!Known(FilledName(placeholder))) {
            placeholder.line = lines.At(p);
            placeholders.push_back(std::move(placeholder));
        }
        pos = q + 2;
    }
    for (const Open& block : blocks)
        problems.push_back({file, block.line, "$$IF(" + block.name + ") has no $$ENDIF after it"});
    if (loop) problems.push_back({file, loop->line, "$$BEGINLOOP(" + loop->name + ") has no $$ENDLOOP after it"});
    return placeholders;
}

std::string NoValue(const Placeholder& placeholder) {
    return "placeholder $$" + placeholder.name + "$$ has no value: no symbol is named " + FilledName(placeholder);
}

void SortByLine(std::vector<TemplateProblem>& problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TemplateProblem& a, const TemplateProblem& b) { return a.line < b.line; });
}

// A path of the folder `folder` (InFolder) back to the part after the folder.
std::string Inside(const std::string& folder, const std::string& path) {
    const std::string start = InFolder(folder, "");
    return !folder.empty() && path.compare(0, start.size(), start) == 0 ? path.substr(start.size()) : path;
}

// Why a file of the template folder cannot be read, as the project writer
// would say it: a file past the growth limit is not read at all.
std::string ReadFailure(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path path = ResolveNameIgnoringCase(InFolder(folder, name));
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec && ec.value() == ENAMETOOLONG) return "its name is too long";
    if (ec && ec.value() == ELOOP) return "it goes through too many levels of symbolic links";
    if (!std::filesystem::exists(status)) return "it is missing";
    if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
    if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kDefaultExpansionLimit)
        return "it is larger than the limit of " + std::to_string(kDefaultExpansionLimit >> 20) + " MB";
    return "it is not readable";
}

// The project writer's growth limit, applied to one template as the
// settings expand it: the reason when it grows past it.
std::optional<std::string> GrowthPastTheLimit(const std::string& text, const SymbolMap& symbols) {
    std::vector<std::string> names{std::string()};
    std::vector<std::string> texts{text};
    std::string info;
    if (!ExpandTemplates(symbols, names, texts, info, kDefaultExpansionLimit)) return std::nullopt;
    return "expanded with these settings, the template grows past the limit of " +
           std::to_string(kDefaultExpansionLimit >> 20) + " MB, so no project can be written from it";
}

}  // namespace

std::string TemplateProblem::Text() const { return file + ":" + std::to_string(line) + ": " + message; }

std::vector<TemplateProblem> CheckTemplateText(const std::string& file, const std::string& text,
                                               const SymbolMap& symbols) {
    std::vector<TemplateProblem> problems;
    const Lines lines(text, 1);
    const std::vector<Placeholder> unknown = Scan(file, text, lines, true, problems);
    if (!unknown.empty()) {
        // Which of them reach the project: each gets a mark in its name that
        // no directive and no symbol touches, and the real expansion shows
        // which marks are left. The marked text is built in one pass and the
        // marks are read back in one pass.
        std::vector<std::string> texts(1);
        std::string& marked = texts[0];
        marked.reserve(text.size() + unknown.size() * 9);
        std::size_t from = 0;
        for (std::size_t k = 0; k < unknown.size(); ++k) {
            marked.append(text, from, unknown[k].nameEnd - from);
            marked.append("\x01").append(std::to_string(k)).append("\x01");
            from = unknown[k].nameEnd;
        }
        marked.append(text, from, std::string::npos);
        std::vector<std::string> names{""};
        std::string info;
        ExpandTemplates(symbols, names, texts, info);
        std::vector<bool> left(unknown.size(), false);
        const std::string& expanded = texts[0];
        // A mark left is a number between two successive marker bytes,
        // written as it was (no leading zero).
        for (std::size_t p = expanded.find('\x01'), q; p != std::string::npos; p = q) {
            q = expanded.find('\x01', p + 1);
            if (q == std::string::npos) break;
            std::size_t k = 0;
            bool number = q > p + 1 && q - p - 1 <= 19 && (expanded[p + 1] != '0' || q == p + 2);
            for (std::size_t i = p + 1; number && i < q; ++i) {
                if (expanded[i] < '0' || expanded[i] > '9') number = false;
                else k = k * 10 + static_cast<std::size_t>(expanded[i] - '0');
            }
            if (number && k < unknown.size()) left[k] = true;
        }
        for (std::size_t k = 0; k < unknown.size(); ++k)
            if (left[k]) problems.push_back({file, unknown[k].line, NoValue(unknown[k])});
    }
    SortByLine(problems);
    return problems;
}

std::vector<TemplateProblem> CheckPlaceholderText(const std::string& file, std::size_t line, const std::string& text) {
    std::vector<TemplateProblem> problems;
    const Lines lines(text, line);
    for (const Placeholder& placeholder : Scan(file, text, lines, false, problems))
        problems.push_back({file, placeholder.line, NoValue(placeholder)});
    return problems;
}

bool CheckTemplateFolder(const SymbolMap& symbols, const std::string& prefix, std::vector<TemplateProblem>& problems,
                         std::string& error) {
    return CheckTemplateFolder(std::string(), symbols, prefix, problems, error);
}

bool CheckTemplateFolder(const std::string& folder, const SymbolMap& symbols, const std::string& prefix,
                         std::vector<TemplateProblem>& problems, std::string& error, const LoadedTemplates* loaded) {
    std::unordered_map<std::string, const std::string*> already;
    if (loaded)
        for (std::size_t i = 0; i < std::min(loaded->names.size(), loaded->texts.size()); ++i)
            already.emplace(loaded->names[i], &loaded->texts[i]);
    const auto resolved = [&](const std::string& name) {
        return Inside(folder, ResolveNameIgnoringCase(InFolder(folder, name)));
    };
    const auto read = [&](const std::string& name) { return CProjectGenerator::ReadWholeFile(InFolder(folder, name)); };
    const std::string manifestName = resolved(kManifestName);
    const std::unique_ptr<std::string> manifest = read(manifestName);
    if (!manifest) {
        error = "Could not read the project manifest " + prefix + kManifestName + ": " +
                ReadFailure(folder, kManifestName) + ".";
        return false;
    }
    const std::string manifestFile = prefix + manifestName;
    std::vector<std::string> checked;
    // The output names as the project writer gets them, with their lines:
    // what it refuses is reported here too.
    std::vector<std::pair<std::string, std::size_t>> outputs;
    const auto projectName = symbols.find("PROJNAME");
    const std::string settingsName =
        (projectName == symbols.end() ? std::string() : projectName->second) + kSettingsFileExtension;
    const auto checkOutput = [&](const std::string& written, std::size_t number) {
        std::vector<std::string> names{written};
        std::vector<std::string> texts{std::string()};
        std::string info;
        ExpandTemplates(symbols, names, texts, info);
        const std::string& name = names[0];
        const std::string quoted = "the output name \"" + ShownName(name) + "\"";
        switch (FaultOfOutputName(name, settingsName)) {
        case OutputNameFault::None: break;
        case OutputNameFault::SettingsFile:
            problems.push_back({manifestFile, number, quoted + " is the file that keeps the project's settings"});
            return;
        case OutputNameFault::Empty:
        case OutputNameFault::NotPlain:
            problems.push_back({manifestFile, number, quoted + " is not a file name inside the project folder"});
            return;
        case OutputNameFault::TooLong:
            problems.push_back({manifestFile, number,
                                quoted + " is too long: " + std::to_string(name.size()) +
                                    " bytes, where a file name may have at most " + std::to_string(NAME_MAX)});
            return;
        }
        for (const auto& [earlier, line] : outputs)
            if (earlier == name) {
                problems.push_back({manifestFile, number,
                                    quoted + " is written again (line " + std::to_string(line) + " writes it too)"});
                return;
            }
        outputs.emplace_back(name, number);
    };
    std::size_t number = 0;
    for (std::size_t start = 0; start < manifest->size();) {
        std::size_t end = manifest->find('\n', start);
        if (end == std::string::npos) end = manifest->size();
        std::string line = manifest->substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.find('\0') != std::string::npos) {
            problems.push_back({manifestFile, number, "the line holds a NUL byte"});
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.find("$$//") != std::string::npos) continue;
        const std::vector<std::string> tokens = SplitManifestLine(line);
        if (tokens.empty()) {
            problems.push_back({manifestFile, number, "the line names no template"});
            continue;
        }
        bool readable = true;
        for (std::size_t i = 0; i < std::min<std::size_t>(tokens.size(), 2); ++i)
            if (HasControlCharacter(tokens[i])) {
                problems.push_back({manifestFile, number,
                                    std::string(i == 0 ? "the template name" : "the output name") + " \"" +
                                        ShownName(tokens[i]) + "\" holds a control character"});
                readable = false;
            }
        if (!readable) continue;
        if (tokens.size() < 2) {
            problems.push_back({manifestFile, number, "the line names no output file"});
        } else {
            for (TemplateProblem& p : CheckPlaceholderText(manifestFile, number, tokens[1])) problems.push_back(p);
            checkOutput(tokens[1], number);
        }
        if (!IsPlainFileName(tokens[0])) {
            // Read from outside the template folder, it would copy a file of
            // anywhere into the project.
            problems.push_back({manifestFile, number,
                                "the template name \"" + tokens[0] + "\" is not a file name inside the template folder"});
            continue;
        }
        const std::string templateName = resolved(tokens[0]);
        // A template checked already was readable: it is neither read nor
        // checked again.
        if (std::find(checked.begin(), checked.end(), templateName) != checked.end()) continue;
        try {
            std::unique_ptr<std::string> readNow;
            const auto found = already.find(tokens[0]);
            const std::string* text = found != already.end() ? found->second : nullptr;
            if (!text && (readNow = read(templateName))) text = readNow.get();
            if (!text) {
                problems.push_back({manifestFile, number,
                                    "the template " + tokens[0] + " cannot be read: " + ReadFailure(folder, tokens[0])});
                continue;
            }
            checked.push_back(templateName);
            for (TemplateProblem& p : CheckTemplateText(prefix + templateName, *text, symbols)) problems.push_back(p);
            if (const std::optional<std::string> growth = GrowthPastTheLimit(*text, symbols))
                problems.push_back({prefix + templateName, 1, *growth});
        } catch (const CheckOutOfMemory&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw CheckOutOfMemory(prefix + templateName);  // the text read is gone by now
        }
    }

    const std::string infoName = resolved(kInfoName);
    if (const std::unique_ptr<std::string> info = read(infoName)) {
        for (TemplateProblem& p : CheckPlaceholderText(prefix + infoName, 1, *info)) problems.push_back(p);
    } else {
        problems.push_back({prefix + kInfoName, 1,
                            "the project information file cannot be read: " + ReadFailure(folder, kInfoName)});
    }
    return true;
}

}  // namespace trelvo
