// The template folder of a run: made below the start folder and checked for
// the two files without which the wizard cannot run. The process's current
// folder stays where it was: every file is named by its path in the folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/base/file_system.h"
#include "core/generate/template_names.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/generate/default_files.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace fs = std::filesystem;

namespace {

using templates::kCatalogueName;
using templates::kManifestName;


// String 3053 of the string table, formatted with the two file names and
// the folder.
std::string CreateDefaultsQuestion(const std::string& folder) {
    return std::string("Important configuration file not found (") + kManifestName + "/" + kCatalogueName +
           "). \"Do you want to create default templates?\n NOTE: any template file in folder [" + folder +
           "] with the same name as a default template will be overwritten.";
}

bool Present(const std::string& folder, const char* name) { return FileExistsIgnoringCase(InFolder(folder, name)); }

bool BothFilesPresent(const std::string& folder) {
    return Present(folder, kManifestName) && Present(folder, kCatalogueName);
}

// True when files can be made in `folder`: it is not on a read-only file
// system, and its permissions let this user write.
bool FolderWritable(const std::string& folder) { return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0; }

// Why `name` is not a file of `folder` after writing the defaults.
std::string WhyMissing(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const fs::path path = ResolveNameIgnoringCase(InFolder(folder, name));
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return "something that is not a file is in the way";
    if (!FolderWritable(folder)) return "the folder is not writable";
    return "the file could not be created";
}

// True when `folder` is a folder whose files this process can reach.
bool CanEnter(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && access(folder.c_str(), X_OK) == 0;
}

}  // namespace

bool CProjectGenerator::PrepareTemplateFolder() {
    if (templateFolder.empty()) templateFolder = startFolder + "/template";
    templateFolderCreated = 0;
    struct stat info;
    std::string made;  // why a new folder could not be made
    if (lstat(templateFolder.c_str(), &info) != 0 && errno == ENOENT) {
        // A new folder holds nothing of the user's: it comes whole with the
        // defaults, so a second run starting at the same moment reads either
        // no folder or a complete one.
        int error = 0;
        switch (MakeDefaultTemplateFolder(templateFolder, error)) {
        case DefaultFolderResult::Made: templateFolderCreated = 1; break;
        case DefaultFolderResult::MadeByAnother: break;
        case DefaultFolderResult::NoDefaults:
            // Nothing to put in it: an empty folder, and the question later.
            {
                std::error_code ignored;
                templateFolderCreated = fs::create_directory(templateFolder, ignored) ? 1 : 0;
            }
            break;
        case DefaultFolderResult::Failed: {
            const std::string parent = fs::path(templateFolder).parent_path().string();
            made = error == EACCES || error == EPERM || error == EROFS ? "the folder " + parent + " is not writable"
                   : error == ENOSPC || error == EDQUOT                ? std::string("the disk is full")
                                                                       : std::string(std::strerror(error));
            break;
        }
        }
    }
    if (!CanEnter(templateFolder)) {
        std::error_code why;
        if (fs::exists(templateFolder, why) && !fs::is_directory(templateFolder, why))
            lastError = "The template folder \"" + templateFolder + "\" cannot be made: a file of that name is in the way.";
        else if (!made.empty())
            lastError = "The template folder \"" + templateFolder + "\" cannot be made: " + made + ".";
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
    if (BothFilesPresent(templateFolder)) return 1;
    const std::string missing = Present(templateFolder, kManifestName) ? kCatalogueName : kManifestName;
    const auto fail = [&](const std::string& message) {
        lastError = message;
        ShowError(lastError);
        lastErrorShown = true;
        return 0;
    };
    if (!FolderWritable(templateFolder)) {
        // Asking to write the defaults would only lead to the same refusal.
        return fail("The file \"" + missing + "\" is missing from the template folder \"" + templateFolder +
                    "\", and the folder is not writable, so the default templates cannot be written into it. "
                    "Make the folder writable, or copy wizproj.inf and wizpic.inf into it, or start the wizard "
                    "from another folder; then start it again.");
    }
    if (!AskCreateDefaults()) return 0;
    if (!WriteDefaultTemplates(templateFolder))
        return fail("The program carries no default templates to write into \"" + templateFolder + "\".");
    if (BothFilesPresent(templateFolder)) return 1;
    const std::string still = Present(templateFolder, kManifestName) ? kCatalogueName : kManifestName;
    return fail("The file \"" + still + "\" could not be written into the folder \"" + templateFolder +
                "\": " + WhyMissing(templateFolder, still) + ". The wizard cannot run without it: put the file into the folder "
                "(or make room for it), then start the wizard again.");
}

}  // namespace trelvo
