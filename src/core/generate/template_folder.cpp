// The template folder of a run: made below the start folder, entered, and
// checked for the two files without which the wizard cannot run.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/generate/default_files.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManifestName = "wizproj.inf";
constexpr const char* kCatalogueName = "wizpic.inf";

// How often the defaults are written before the wizard gives up on a file
// that does not appear.
constexpr int kMaxDefaultWrites = 2;

// String 3053 of the string table, formatted with the two file names and
// the folder.
std::string CreateDefaultsQuestion(const std::string& folder) {
    return std::string("Important configuration file not found (") + kManifestName + "/" + kCatalogueName +
           "). \"Do you want to create default templates?\n NOTE: any template file in folder [" + folder +
           "] with the same name as a default template will be overwritten.";
}

bool BothFilesPresent() { return FileExistsIgnoringCase(kManifestName) && FileExistsIgnoringCase(kCatalogueName); }

// Why `name` is not a file of the current folder after writing the defaults.
std::string WhyMissing(const std::string& name) {
    std::error_code ec;
    const fs::path path = ResolveNameIgnoringCase(name);
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return "something that is not a file is in the way";
    const fs::perms perms = fs::status(".", ec).permissions();
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) return "the folder is read-only";
    return "the file could not be created";
}

}  // namespace

bool CProjectGenerator::PrepareTemplateFolder() {
    if (templateFolder.empty()) templateFolder = startFolder + "/template";
    std::error_code ec;
    templateFolderCreated = fs::create_directory(templateFolder, ec) ? 1 : 0;
    if (!ChangeFolder(templateFolder)) {
        std::error_code why;
        if (fs::exists(templateFolder, why) && !fs::is_directory(templateFolder, why))
            lastError = "The template folder \"" + templateFolder + "\" cannot be made: a file of that name is in the way.";
        else if (ec)
            lastError = "The template folder \"" + templateFolder + "\" cannot be made: " + ec.message() + ".";
        else
            lastError = "The template folder \"" + templateFolder + "\" cannot be opened.";
        return false;
    }
    return true;
}

int CProjectGenerator::AskCreateDefaults() {
    if (templateFolderCreated) return 1;
    return CurrentPrompt().AskYesNo(CreateDefaultsQuestion(templateFolder)) ? 1 : 0;
}

int CProjectGenerator::EnsureTemplates() {
    lastErrorShown = false;
    for (int writes = 0;; ++writes) {
        if (BothFilesPresent()) return 1;
        if (writes == kMaxDefaultWrites) {
            const std::string missing = FileExistsIgnoringCase(kManifestName) ? kCatalogueName : kManifestName;
            lastError = "The file \"" + missing + "\" could not be written into the folder \"" + templateFolder +
                        "\": " + WhyMissing(missing) + ". The wizard cannot run without it.";
            ShowError(lastError);
            lastErrorShown = true;
            return 0;
        }
        if (!AskCreateDefaults()) return 0;
        if (!WriteDefaultTemplates()) {
            lastError = "The program carries no default templates to write into \"" + templateFolder + "\".";
            ShowError(lastError);
            lastErrorShown = true;
            return 0;
        }
    }
}

}  // namespace trelvo
