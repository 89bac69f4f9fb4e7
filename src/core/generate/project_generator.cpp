#include "core/generate/project_generator.h"
#include "core/generate/template_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/generate/expander.h"
#include "core/generate/project_report.h"
#include "core/generate/project_update.h"
#include "core/base/file_system.h"
#include "core/base/interrupt.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"

namespace trelvo {
namespace {

using templates::kInfoName;
using templates::kManifestName;


// The growth limit in words: "256 MB", or bytes when it is no whole MB.
std::string LimitText(std::size_t limit) {
    char text[32];
    if (limit % (std::size_t{1} << 20) == 0)
        std::snprintf(text, sizeof text, "%zu MB", limit >> 20);
    else
        std::snprintf(text, sizeof text, "%zu bytes", limit);
    return text;
}

// Why a file could not be opened or read, in plain words; EFBIG is a file
// larger than `limit`.
std::string ReadFailure(int error, std::size_t limit = kDefaultExpansionLimit) {
    switch (error) {
    case EFBIG: return "it is larger than the limit of " + LimitText(limit);
    case ENOENT:
    case ENOTDIR: return "it is missing";
    case EACCES:
    case EPERM: return "it is not readable";
    case EISDIR: return "it is a folder, not a file";
    case EINVAL: return "it is not a regular file";
    default: return std::strerror(error);
    }
}


// Reads a whole file, every byte of it. False with errno kept when it cannot
// be opened or read. Only regular files are read: a pipe would wait for a
// writer forever and a device such as /dev/zero never ends. A file larger
// than `limit` is not read (EFBIG): no text of it could be expanded within
// the growth limit, and reading it would only fill the memory.
bool ReadFile(const std::string& name, std::string& text, int& error,
              std::size_t limit = kDefaultExpansionLimit) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        error = EFBIG;
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read straight into a text of the file's size; a file that grows while
    // it is read gets more room as it comes.
    std::string().swap(text);
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == text.size()) {
            if (size > limit) {  // grown while being read
                std::string().swap(text);
                error = EFBIG;
                close(fd);
                return false;
            }
            text.resize(std::min(limit + 1, size + std::max<std::size_t>(size / 2, 65536)));
        }
        const ssize_t n = read(fd, text.data() + size, text.size() - size);
        if (n > 0) {
            size += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            std::string().swap(text);
            error = errno;
            close(fd);
            return false;
        }
    }
    close(fd);
    if (size > limit) {
        std::string().swap(text);
        error = EFBIG;
        return false;
    }
    text.resize(size);
    error = 0;
    return true;
}

// Splits a manifest line into tokens at runs of blank, comma, tab and line
// feed.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    for (;;) {
        i = line.find_first_not_of(" ,\t\n", i);
        if (i == std::string::npos) break;
        const std::size_t end = line.find_first_of(" ,\t\n", i);
        tokens.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos) break;
        i = end;
    }
    return tokens;
}

// Writes all of bytes into a new file `name` in the folder `dir`; never
// replaces anything. errno on failure (EINTR when a signal asked the program
// to end); `created` tells whether the file exists then (and must be
// removed). Large files go in pieces, so an interrupt is seen soon.
bool WriteNewFile(int dir, const std::string& name, const std::string& bytes, int& error, bool& created) {
    created = false;
    const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        error = errno;
        return false;
    }
    created = true;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (InterruptGuard::Caught()) {
            close(fd);
            error = EINTR;
            return false;
        }
        const ssize_t written = write(fd, data, std::min(left, kPiece));
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            close(fd);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (close(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// Removes the files and folders `names` from the folder `dir`, newest first,
// and then the folder itself: only what this run put there.
void RemoveCreated(const std::string& dir, const std::vector<std::string>& names) {
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const std::string path = dir + "/" + *name;
        if (unlink(path.c_str()) != 0 && errno == EISDIR) rmdir(path.c_str());
    }
    rmdir(dir.c_str());
}

// The start of the staging folders' names of a project folder `leaf`: short
// enough for any name the project folder itself may have.
std::string StagingPrefix(const std::string& leaf) { return "." + leaf.substr(0, 128) + ".partial-"; }

// Why a folder on the way to the project cannot be used, from the errno of
// its stat.
std::string FolderFailure(int error, const std::string& folder) {
    switch (error) {
    case ENOENT: return "the folder " + folder + " does not exist.";
    case ENOTDIR: return "a part of the path " + folder + " is a file, not a folder.";
    case ENAMETOOLONG: return "the path " + folder + " is too long (the system takes at most " +
                              std::to_string(PATH_MAX - 1) + " bytes, and " + std::to_string(NAME_MAX) +
                              " for each name in it).";
    case ELOOP: return "the path " + folder + " goes through too many levels of symbolic links (a link loop?).";
    case EACCES:
    case EPERM: return "the folder " + folder + " cannot be entered: permission denied.";
    default: return "the folder " + folder + ": " + std::strerror(error) + ".";
    }
}

// Moves the folder `from` to `to`, which must not exist; never replaces
// anything. Falls back to creating `to` and linking the files over where the
// file system cannot rename without replacing.
bool MoveIntoPlace(const std::string& from, const std::string& to, const std::vector<std::string>& files,
                   int& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = errno;
        return false;
    }
    if (mkdir(to.c_str(), 0777) != 0) {
        error = errno;
        return false;
    }
    std::vector<std::string> moved;
    for (const std::string& name : files) {
        if (std::find(moved.begin(), moved.end(), name) != moved.end()) continue;
        struct stat info;
        const bool folder = lstat((from + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (folder ? mkdir((to + "/" + name).c_str(), 0777) != 0
                   : link((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) {
            error = errno;
            RemoveCreated(to, moved);
            return false;
        }
        moved.push_back(name);
    }
    RemoveCreated(from, files);
    return true;
}

// A byte that has no business in a file name: the C0 controls and DEL.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string ShownName(const std::string& name) {
    std::string shown;
    for (const char c : name) {
        if (IsControl(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<0x%02X>", static_cast<unsigned char>(c));
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

bool HasControlCharacter(const std::string& name) { return std::any_of(name.begin(), name.end(), IsControl); }

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

OutputNameFault FaultOfOutputName(const std::string& name, const std::string& settingsName) {
    if (name.empty()) return OutputNameFault::Empty;
    if (name == settingsName) return OutputNameFault::SettingsFile;
    if (!IsPlainFileName(name)) return OutputNameFault::NotPlain;
    if (name.size() > NAME_MAX) return OutputNameFault::TooLong;
    return OutputNameFault::None;
}

std::vector<std::string> SplitManifestLine(const std::string& line) { return Tokens(line); }

namespace {
PinDrawing& CurrentPinDrawing() {
    static PinDrawing drawing;
    return drawing;
}
}  // namespace

bool HasPinDrawing() { return static_cast<bool>(CurrentPinDrawing()); }

PinDrawing SetPinDrawing(PinDrawing drawing) {
    PinDrawing previous = std::move(CurrentPinDrawing());
    CurrentPinDrawing() = std::move(drawing);
    return previous;
}

const WizardSettings& CProjectGenerator::Settings() const {
    if (!record) throw std::logic_error("this project generator was made without a settings record");
    return *record;
}

std::unique_ptr<std::string> CProjectGenerator::ReadWholeFile(const std::string& name) {
    auto text = std::make_unique<std::string>();
    int error = 0;
    if (!ReadFile(name, *text, error)) return nullptr;
    return text;
}

int CProjectGenerator::LoadManifest() {
    templateNames.clear();
    outputNames.clear();
    templateTexts.clear();
    expansionFailed = false;
    projectInfo.clear();
    lastError.clear();
    lastErrorShown = false;
    try {
        return ReadManifestAndTemplates();
    } catch (const std::bad_alloc&) {
        templateNames.clear();
        outputNames.clear();
        templateTexts.clear();
        projectInfo.clear();
        lastError = "Could not read " + reading + " in the template folder " + CurrentFolder() +
                    ": the memory ran out. Nothing was written.";
        return 0;
    }
}

int CProjectGenerator::ReadManifestAndTemplates() {
    const std::string folder = templateFolder.empty() ? CurrentFolder() : templateFolder;
    const auto inFolder = [this](const std::string& name) {
        return ResolveNameIgnoringCase(templateFolder.empty() ? name : templateFolder + "/" + name);
    };
    const std::string manifestName = inFolder(kManifestName);
    std::string manifest;
    int error = 0;
    reading = std::string("the project manifest ") + kManifestName;
    if (!ReadFile(manifestName, manifest, error, expansionLimit)) {
        // The box says what the wizard always said of a manifest that is not
        // there; any other reason is the message's own.
        if (error == ENOENT || error == ENOTDIR) {
            ShowError("Error: Project info file was not found.");
            lastErrorShown = true;
        }
        lastError = "Could not read the project manifest " + std::string(kManifestName) + " in the folder " +
                    folder + ": " + ReadFailure(error, expansionLimit) + ".";
        return 0;
    }

    // The whole manifest is checked before any template is read: a NUL byte,
    // a control character in a name (a CR-only line end, say) and an output
    // name given twice would otherwise drop or merge entries without a word.
    struct Entry {
        std::size_t line;
        std::string templateName;
        std::string outputName;
    };
    std::vector<Entry> entries;
    const std::string refused = "The project manifest " + std::string(kManifestName) + " in the folder " + folder +
                                " cannot be used: ";
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < manifest.size();) {
        std::size_t end = manifest.find('\n', start);
        if (end == std::string::npos) end = manifest.size();
        std::string line = manifest.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string onLine = "line " + std::to_string(lineNumber);
        if (line.find('\0') != std::string::npos) {
            lastError = refused + onLine + " holds a NUL byte.";
            return 0;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.find("$$//") != std::string::npos) continue;

        const std::vector<std::string> tokens = Tokens(line);
        const std::string templateName = tokens.empty() ? std::string() : tokens[0];
        const std::string outputName = tokens.size() > 1 ? tokens[1] : std::string();
        for (const auto& [what, name] : {std::pair{"template name", &templateName}, {"output name", &outputName}}) {
            if (HasControlCharacter(*name)) {
                lastError = refused + "the " + what + " \"" + ShownName(*name) + "\" on " + onLine +
                            " holds a control character.";
                return 0;
            }
        }
        if (!templateName.empty() && !IsPlainFileName(templateName)) {
            lastError = refused + "the template name \"" + templateName + "\" on " + onLine +
                        " is not a file name inside the template folder.";
            return 0;
        }
        for (const Entry& earlier : entries) {
            if (!outputName.empty() && earlier.outputName == outputName) {
                lastError = refused + onLine + " writes the output name \"" + outputName +
                            "\" again (line " + std::to_string(earlier.line) + " writes it too).";
                return 0;
            }
        }
        entries.push_back({lineNumber, templateName, outputName});
    }

    for (const Entry& entry : entries) {
        if (entry.templateName.empty()) {
            lastError = "Line " + std::to_string(entry.line) + " of " + kManifestName + " names no template.";
            return 0;
        }
        std::string text;
        reading = "the template " + entry.templateName + " (line " + std::to_string(entry.line) + " of " +
                  kManifestName + ")";
        if (!ReadFile(inFolder(entry.templateName), text, error, expansionLimit)) {
            lastError = "Could not read the template " + entry.templateName + " (line " + std::to_string(entry.line) +
                        " of " + kManifestName + ") in the folder " + folder + ": " +
                        ReadFailure(error, expansionLimit) + ".";
            return 0;
        }
        templateNames.push_back(entry.templateName);
        outputNames.push_back(entry.outputName);
        templateTexts.push_back(std::move(text));
    }

    reading = std::string("the project information file ") + kInfoName;
    if (!ReadFile(inFolder(kInfoName), projectInfo, error, expansionLimit)) {
        projectInfo.clear();
        lastError = "Could not read the project information file " + std::string(kInfoName) + " in the folder " +
                    folder + ": " + ReadFailure(error, expansionLimit) + ".";
        return 0;
    }
    return 1;
}

int CProjectGenerator::ExpandProject() {
    lastError.clear();
    lastErrorShown = false;
    try {
        return ExpandLoaded();
    } catch (const std::bad_alloc&) {
        expansionFailed = true;
        // What was half expanded is of no use; the memory goes back.
        std::vector<std::string>().swap(templateTexts);
        std::vector<std::string>().swap(outputNames);
        std::string().swap(projectInfo);
        generatedFiles.clear();
        // Which text ran out is not known; the largest is the likely one.
        std::size_t largest = 0;
        for (std::size_t i = 1; i < templateSizes.size(); ++i)
            if (templateSizes[i] > templateSizes[largest]) largest = i;
        const std::string which = templateNames.empty() ? std::string()
                                                         : " (the largest of them is " + templateNames[largest] + ")";
        lastError = "Could not expand the templates of " + std::string(kManifestName) + which +
                    " in the template folder " + (templateFolder.empty() ? CurrentFolder() : templateFolder) +
                    ": the memory ran out. Nothing was written.";
        return 0;
    }
}

int CProjectGenerator::ExpandLoaded() {
    templateSizes.clear();
    for (const std::string& text : templateTexts) templateSizes.push_back(text.size());
    BuildSymbols();
    PrepareGeneratedFiles();
    const std::optional<ExpansionLimitHit> hit =
        ExpandTemplates(symbols, outputNames, templateTexts, projectInfo, expansionLimit);
    expansionFailed = hit.has_value();
    if (!hit) return 1;
    const std::string limit = LimitText(expansionLimit);
    std::string what;
    switch (hit->part) {
    case ExpansionLimitHit::Template:
        what = "the template " + (hit->entry < templateNames.size() ? templateNames[hit->entry] : std::string("?")) +
               " (entry " + std::to_string(hit->entry + 1) + " of " + kManifestName + ")";
        break;
    case ExpansionLimitHit::OutputName:
        what = "the output name of entry " + std::to_string(hit->entry + 1) + " of " + kManifestName;
        break;
    case ExpansionLimitHit::Information: what = std::string("the project information file ") + kInfoName; break;
    }
    lastError = "Could not expand " + what + ": it grows past the limit of " + limit +
                ". Nothing was written.";
    return 0;
}

void CProjectGenerator::SetProjectPath(const std::string& path) {
    projectFilePath = path;
    const std::string& name = Settings().projectName;
    projectFolder = name;
    if (projectFolder.empty()) return;
    const std::string suffix = "/" + name + ".dsp";
    projectFolder = path;
    // Only the project file's own name at the end: an earlier folder that
    // happens to carry the same name stays part of the path.
    if (projectFolder.size() >= suffix.size() &&
        projectFolder.compare(projectFolder.size() - suffix.size(), suffix.size(), suffix) == 0)
        projectFolder.erase(projectFolder.size() - suffix.size());
}

int CProjectGenerator::WriteProjectFiles() {
    writtenFiles.clear();
    if (expansionFailed) {
        // The reason was given by ExpandProject; there is nothing sound to write.
        lastErrorShown = false;
        return 0;
    }
    lastError.clear();
    lastErrorShown = false;
    if (projectFolder.empty()) {
        lastError = "No project folder has been chosen: pick the project file on the general settings page.";
        return 0;
    }
    try {
        return WriteStaged();
    } catch (const std::bad_alloc&) {
        // Whatever was staged went with the unwinding.
        lastError = "Could not write the project folder " + projectFolder +
                    ": the memory ran out. Nothing was written.";
        return 0;
    }
}

int CProjectGenerator::WriteStaged() {
    // The target, its parent and its leaf name.
    std::string target = projectFolder;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    const std::size_t slash = target.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string cannotCreate = "Could not create the project folder " + projectFolder + ": ";

    struct stat info;
    if (stat(parent.c_str(), &info) != 0) {
        lastError = cannotCreate + FolderFailure(errno, parent);
        return 0;
    }
    if (!S_ISDIR(info.st_mode)) {
        lastError = cannotCreate + parent + " is a file, not a folder.";
        return 0;
    }
    if (lstat(target.c_str(), &info) == 0) {
        lastError = cannotCreate + "it already exists.";
        return 0;
    }
    if (errno == ENAMETOOLONG) {
        lastError = cannotCreate + "the name " + leaf + " is too long (the system takes at most " +
                    std::to_string(NAME_MAX) + " bytes for a name).";
        return 0;
    }
    lastError = OutputNamesProblem();
    if (!lastError.empty()) return 0;
    const std::string settingsName = SettingsFileName();
    const std::string settingsText = SettingsFileText(Settings());

    // A signal that asks the program to end is held back while the project
    // is staged: the staging folder goes first, then the signal does what it
    // would have done.
    const InterruptGuard interruptible;
    const std::string interrupted = "Could not write the project folder " + projectFolder +
                                    ": the program was asked to end. Nothing was written.";
    // Staging folders of this name that a killed run left behind go first.
    RemoveAbandonedFolders(parent, StagingPrefix(leaf));

    // Everything goes into a new staging folder beside the target first.
    OwnedFolder staging;
    {
        int error = 0;
        if (!staging.Make((parent == "/" ? std::string() : parent) + "/" + StagingPrefix(leaf) + "XXXXXX", error)) {
            lastError = cannotCreate + (error == EACCES || error == EPERM || error == EROFS
                                            ? "the folder " + parent + " is not writable."
                                            : FileErrorText(error) + ".");
            return 0;
        }
    }
    const int dir = staging.Fd();
    std::vector<std::string> written;
    const auto failedWith = [&](const std::string& name, int error) {
        lastError = InterruptGuard::Caught() ? interrupted
                                             : "Could not write " + name + " for the project folder " + projectFolder +
                                                   ": " + FileErrorText(error) + ". Nothing was written.";
        return 0;
    };
    const auto writeOne = [&](const std::string& name, const std::string& bytes) {
        int error = 0;
        bool created = false;
        if (WriteNewFile(dir, name, bytes, error, created)) {
            written.push_back(name);
            return true;
        }
        failedWith("the file " + name, error);
        return false;
    };
    for (std::size_t i = 0; i < outputNames.size(); ++i)
        if (!writeOne(outputNames[i], i < templateTexts.size() ? templateTexts[i] : std::string())) return 0;
    for (const GeneratedFile& file : generatedFiles) {
        // A drawing that could not be made (no window program to draw it)
        // leaves its file out.
        const std::string& text = ProjectFileText(file.name);
        if (text.empty()) continue;
        if (!writeOne(file.name, text)) return 0;
    }
    if (!writeOne(settingsName, settingsText)) return 0;

    // What the wizard wrote, kept byte for byte in .trelvo/base: the base of
    // the three-way merge when the project is updated later.
    const std::size_t projectFiles = written.size();
    {
        const std::string data = kProjectDataFolder;
        const std::string base = data + "/" + kBaseFolderName;
        for (const std::string& folder : {data, base}) {
            if (mkdirat(dir, folder.c_str(), 0777) != 0) return failedWith(folder, errno);
            written.push_back(folder);
        }
        for (std::size_t i = 0; i < outputNames.size(); ++i) {
            const std::string name = base + "/" + outputNames[i];
            int error = 0;
            bool created = false;
            if (!WriteNewFile(dir, name, i < templateTexts.size() ? templateTexts[i] : std::string(), error, created))
                return failedWith(name, error);
            written.push_back(name);
        }
        for (const GeneratedFile& file : generatedFiles) {
            const std::string& text = ProjectFileText(file.name);
            if (text.empty()) continue;
            const std::string name = base + "/" + file.name;
            int error = 0;
            bool created = false;
            if (!WriteNewFile(dir, name, text, error, created)) return failedWith(name, error);
            written.push_back(name);
        }
        // The moment the date symbols showed, for an update to show again.
        if (symbolsMoment >= 0) {
            const std::string name = data + "/" + kCreatedFileName;
            int error = 0;
            bool created = false;
            if (!WriteNewFile(dir, name, std::to_string(static_cast<long long>(symbolsMoment)) + "\n", error, created))
                return failedWith(name, error);
            written.push_back(name);
        }
    }
    if (InterruptGuard::Caught()) {
        lastError = interrupted;
        return 0;
    }

    int error = 0;
    if (!MoveIntoPlace(staging.Path(), target, written, error)) {
        lastError = cannotCreate +
                    (error == EEXIST || error == ENOTEMPTY ? std::string("it already exists.") : FileErrorText(error) + ".");
        return 0;
    }
    staging.Keep();
    writtenFiles.assign(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(projectFiles));
    return 1;
}

std::string CProjectGenerator::OutputNamesProblem() const {
    const std::string settingsName = SettingsFileName();
    const std::string cannotWrite = "Could not write the project into " + projectFolder + ": entry ";
    for (std::size_t i = 0; i < outputNames.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (outputNames[j] == outputNames[i] && !outputNames[i].empty())
                return "Could not write the project into " + projectFolder + ": entries " + std::to_string(j + 1) +
                       " and " + std::to_string(i + 1) + " of " + kManifestName + " both write \"" + outputNames[i] +
                       "\". Nothing was written.";
        const std::string entry = cannotWrite + std::to_string(i + 1) + " of " + kManifestName;
        for (const GeneratedFile& file : generatedFiles)
            if (outputNames[i] == file.name)
                return entry + " names \"" + file.name + "\", the file the wizard writes the project's " +
                       (file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".svg") == 0
                            ? "pin drawing"
                            : "report") +
                       " into.";
        switch (FaultOfOutputName(outputNames[i], settingsName)) {
        case OutputNameFault::None: break;
        case OutputNameFault::Empty: return entry + " gives no output file name.";
        case OutputNameFault::SettingsFile:
            return entry + " names \"" + settingsName + "\", the file that keeps the project's settings.";
        case OutputNameFault::NotPlain:
            return entry + " names \"" + outputNames[i] + "\", which is not a file name inside the project folder.";
        case OutputNameFault::TooLong:
            return entry + " names \"" + outputNames[i] + "\", a file name too long: " +
                   std::to_string(outputNames[i].size()) + " bytes, where a file name may have at most " +
                   std::to_string(NAME_MAX) + ".";
        }
    }
    return {};
}

void CProjectGenerator::PrepareGeneratedFiles() {
    generatedFiles.clear();
    // The record as it is now: the report and the drawing show the settings
    // the project is written with.
    const WizardSettings settings = Settings();
    const std::string project = SettingsFileName();
    const std::string base = project.substr(0, project.size() - std::string(kSettingsFileExtension).size());
    const auto report = [settings, warnings = reportWarnings] { return ProjectReport(settings, {}, warnings); };
    generatedFiles.push_back({ProjectReportName(base), report, {}});
    if (const PinDrawing drawing = CurrentPinDrawing())
        generatedFiles.push_back({PinDrawingName(base), [settings, drawing] { return drawing(settings); }, {}});
}

std::vector<std::string> CProjectGenerator::ProjectFiles() const {
    std::vector<std::string> names = outputNames;
    for (const GeneratedFile& file : generatedFiles) names.push_back(file.name);
    names.push_back(SettingsFileName());
    return names;
}

const std::string& CProjectGenerator::ProjectFileText(const std::string& name) const {
    static const std::string kNone;
    for (std::size_t i = 0; i < outputNames.size(); ++i)
        if (outputNames[i] == name) return i < templateTexts.size() ? templateTexts[i] : kNone;
    for (const GeneratedFile& file : generatedFiles)
        if (file.name == name) {
            if (!file.text) file.text = file.make();
            return *file.text;
        }
    if (name == SettingsFileName()) {
        previewSettingsText = SettingsFileText(Settings());
        return previewSettingsText;
    }
    return kNone;
}

std::string CProjectGenerator::ProjectFolderPath() const {
    std::string folder = projectFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string CProjectGenerator::SettingsFileName() const {
    std::string name = Settings().projectName;
    if (name.empty()) {
        const std::string folder = ProjectFolderPath();
        name = folder.substr(folder.rfind('/') + 1);
    }
    return name + kSettingsFileExtension;
}

}  // namespace trelvo
