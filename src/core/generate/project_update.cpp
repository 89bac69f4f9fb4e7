#include "core/generate/project_update.h"

#include "core/base/file_system.h"
#include "core/base/interrupt.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <git2.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/generate/project_generator.h"
#include "core/model/settings_file.h"

namespace trelvo {
namespace {

// libgit2, opened the first time a text is merged or compared (not linked,
// so that starting the window or a command does not load it and the
// libraries it needs), and set up once per process.
struct LibGit2 {
    decltype(&git_libgit2_init) init = nullptr;
    decltype(&git_merge_file_input_init) mergeFileInputInit = nullptr;
    decltype(&git_merge_file_options_init) mergeFileOptionsInit = nullptr;
    decltype(&git_diff_options_init) diffOptionsInit = nullptr;
    decltype(&git_merge_file) mergeFile = nullptr;
    decltype(&git_merge_file_result_free) mergeFileResultFree = nullptr;
    decltype(&git_patch_from_buffers) patchFromBuffers = nullptr;
    decltype(&git_patch_to_buf) patchToBuf = nullptr;
    decltype(&git_patch_free) patchFree = nullptr;
    decltype(&git_buf_dispose) bufDispose = nullptr;
    bool usable = false;  // false when the library could not be opened
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const LibGit2& Git() {
    static const LibGit2 git = [] {
        LibGit2 api;
        void* library = dlopen(TRELVO_LIBGIT2_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library && Resolve(library, "git_libgit2_init", api.init) &&
            Resolve(library, "git_merge_file_input_init", api.mergeFileInputInit) &&
            Resolve(library, "git_merge_file_options_init", api.mergeFileOptionsInit) &&
            Resolve(library, "git_diff_options_init", api.diffOptionsInit) &&
            Resolve(library, "git_merge_file", api.mergeFile) &&
            Resolve(library, "git_merge_file_result_free", api.mergeFileResultFree) &&
            Resolve(library, "git_patch_from_buffers", api.patchFromBuffers) &&
            Resolve(library, "git_patch_to_buf", api.patchToBuf) && Resolve(library, "git_patch_free", api.patchFree) &&
            Resolve(library, "git_buf_dispose", api.bufDispose)) {
            api.usable = api.init() > 0;
        } else {
            // Without it no text is merged: each file both sides changed
            // keeps the user's bytes and counts as a conflict.
            const char* why = dlerror();
            std::fprintf(stderr, "trelvo-wizard: cannot use %s (%s); files changed by you and by the wizard are kept as they are\n",
                         TRELVO_LIBGIT2_SONAME, why ? why : "no such library");
        }
        return api;
    }();
    return git;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string BaseFolderOf(const std::string& folder) {
    return Join(Join(folder, kProjectDataFolder), kBaseFolderName);
}

// Why a file could not be read or written, in plain words.
std::string Reason(int error) { return error == ENOENT ? "it is missing" : FileErrorText(error); }

enum class Found { Missing, File, Other };

// Reads the regular file `path` whole. Missing when there is nothing of
// that name, Other (with errno in `error`) when it is something else than a
// regular file or cannot be read.
Found ReadRegularFile(const std::string& path, std::string& text, int& error) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        error = errno;
        return errno == ENOENT ? Found::Missing : Found::Other;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return Found::Other;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return Found::Other;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            close(fd);
            return Found::Other;
        }
    }
    close(fd);
    return Found::File;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The names of the regular files of a folder, in name order.
std::vector<std::string> RegularFilesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (IsRegularFile(Join(folder, name))) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `bytes` into the new file `path` with the permissions `mode` (the
// umask applied when `keepMode` is false) and flushes it to the disk.
bool WriteStagedFile(const std::string& path, const std::string& bytes, mode_t mode, bool keepMode, int& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, keepMode ? 0600 : mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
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
    if ((keepMode && fchmod(fd, mode) != 0) || fsync(fd) != 0) {
        error = errno;
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

const char* FateWord(FileFate fate) {
    switch (fate) {
    case FileFate::Unchanged: return "unchanged";
    case FileFate::Replaced: return "replaced";
    case FileFate::Merged: return "merged";
    case FileFate::Conflict: return "conflict";
    case FileFate::Added: return "added";
    case FileFate::Deleted: return "deleted";
    case FileFate::Kept: return "kept";
    }
    return "";
}

namespace {

enum class FileLineEnds { None, Lf, CrLf, Mixed };

FileLineEnds EndsOfLines(const std::string& text) {
    std::size_t lf = 0, crlf = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ++lf;
        if (at > 0 && text[at - 1] == '\r') ++crlf;
    }
    if (lf == 0) return FileLineEnds::None;
    return crlf == lf ? FileLineEnds::CrLf : crlf == 0 ? FileLineEnds::Lf : FileLineEnds::Mixed;
}

std::string WithLineEnds(const std::string& text, FileLineEnds ends) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF writes it
        if (text[i] == '\n' && ends == FileLineEnds::CrLf) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

MergedText MergeThreeWay(const std::string& baseAsWritten, const std::string& yours,
                         const std::string& wizardAsWritten) {
    // A file whose line ends the user changed throughout (an editor or
    // dos2unix that writes LF for CR LF) is merged in the user's line ends:
    // else every line would differ from the base, and the whole file would
    // be one conflict.
    const FileLineEnds yourEnds = EndsOfLines(yours);
    const FileLineEnds baseEnds = EndsOfLines(baseAsWritten);
    const bool follow = (yourEnds == FileLineEnds::Lf || yourEnds == FileLineEnds::CrLf) && baseEnds != yourEnds &&
                        (baseEnds == FileLineEnds::Lf || baseEnds == FileLineEnds::CrLf) &&
                        EndsOfLines(wizardAsWritten) == baseEnds;
    const std::string base = follow ? WithLineEnds(baseAsWritten, yourEnds) : baseAsWritten;
    const std::string wizard = follow ? WithLineEnds(wizardAsWritten, yourEnds) : wizardAsWritten;
    if (yours == base || yours == wizard) return {wizard, false};
    if (wizard == base) return {yours, false};
    if (HasNul(base) || HasNul(yours) || HasNul(wizard)) return {yours, true};

    const LibGit2& git = Git();
    if (!git.usable) return {yours, true};
    git_merge_file_input ancestor, ours, theirs;
    git.mergeFileInputInit(&ancestor, GIT_MERGE_FILE_INPUT_VERSION);
    git.mergeFileInputInit(&ours, GIT_MERGE_FILE_INPUT_VERSION);
    git.mergeFileInputInit(&theirs, GIT_MERGE_FILE_INPUT_VERSION);
    ancestor.ptr = base.data();
    ancestor.size = base.size();
    ours.ptr = yours.data();
    ours.size = yours.size();
    theirs.ptr = wizard.data();
    theirs.size = wizard.size();
    git_merge_file_options options;
    git.mergeFileOptionsInit(&options, GIT_MERGE_FILE_OPTIONS_VERSION);
    options.our_label = kYoursLabel;
    options.their_label = kWizardLabel;
    options.flags = GIT_MERGE_FILE_STYLE_MERGE;
    git_merge_file_result result{};
    if (git.mergeFile(&result, &ancestor, &ours, &theirs, &options) != 0) {
        // Out of memory, the only way it fails on texts: keep the user's
        // bytes and let them see the conflict.
        git.mergeFileResultFree(&result);
        return {yours, true};
    }
    MergedText merged{std::string(result.ptr ? result.ptr : "", result.len), result.automergeable == 0};
    git.mergeFileResultFree(&result);
    return merged;
}

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& name) {
    if (before == after) return {};
    const LibGit2& git = Git();
    if (!git.usable) return std::string("The changes cannot be shown: ") + TRELVO_LIBGIT2_SONAME + " cannot be opened.\n";
    git_patch* patch = nullptr;
    git_diff_options options;
    git.diffOptionsInit(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = 3;
    if (git.patchFromBuffers(&patch, before.data(), before.size(), name.c_str(), after.data(), after.size(),
                             name.c_str(), &options) != 0)
        return {};
    git_buf buffer{};
    std::string text;
    if (git.patchToBuf(&buffer, patch) == 0 && buffer.ptr) text.assign(buffer.ptr, buffer.size);
    git.bufDispose(&buffer);
    git.patchFree(patch);
    return text;
}

bool PlannedFile::Writes() const {
    return fate == FileFate::Replaced || fate == FileFate::Merged || fate == FileFate::Conflict ||
           fate == FileFate::Added;
}

std::string PlannedFile::Diff() const {
    if (!Writes()) return {};
    return UnifiedDiff(now.value_or(std::string()), after, name);
}

std::string UpdateListLine(const PlannedFile& file, const std::string& project) {
    char fate[16];
    std::snprintf(fate, sizeof fate, "%-9s ", FateWord(file.fate));
    return fate + (project.empty() ? file.name : Join(project, file.name));
}

std::string UpdateOutcomeText(const UpdatePlan& plan) {
    const auto files = [](std::size_t count, const char* what) {
        return std::to_string(count) + (count == 1 ? " file " : " files ") + what;
    };
    std::vector<std::string> parts;
    if (const std::size_t n = plan.Count(FileFate::Merged)) parts.push_back(files(n, "merged with your changes"));
    if (const std::size_t n = plan.Count(FileFate::Replaced))
        parts.push_back(parts.empty() ? files(n, "replaced") : std::to_string(n) + " replaced");
    if (const std::size_t n = plan.Count(FileFate::Added))
        parts.push_back(parts.empty() ? files(n, "added") : std::to_string(n) + " added");
    std::string text = "The project in the folder " + plan.folder + " was updated: ";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
    if (parts.empty()) text += "no file needed a change";
    const std::size_t unchanged = plan.Count(FileFate::Unchanged);
    if (unchanged > 0) text += "; " + std::to_string(unchanged) + " unchanged";
    return text + ".";
}

bool UpdatePlan::HasConflicts() const { return Count(FileFate::Conflict) > 0; }

std::size_t UpdatePlan::Count(FileFate fate) const {
    return static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [fate](const PlannedFile& file) { return file.fate == fate; }));
}

std::optional<std::time_t> ProjectCreatedAt(const std::string& folder) {
    std::string text;
    int code = 0;
    if (ReadRegularFile(Join(Join(folder, kProjectDataFolder), kCreatedFileName), text, code) != Found::File)
        return std::nullopt;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::time_t>(std::stoll(text));
}

ProjectFolderState StateOfProjectFolder(const std::string& folder, const std::string& settingsName) {
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0) return ProjectFolderState::Missing;
    if (S_ISDIR(info.st_mode) && IsRegularFile(Join(folder, settingsName)) && IsDirectory(BaseFolderOf(folder)))
        return ProjectFolderState::Updatable;
    return ProjectFolderState::NotUpdatable;
}

std::string NotUpdatableMessage(const std::string& folder, const std::string& settingsName) {
    struct stat info;
    const std::string cannot = "The project folder " + folder + " already exists and cannot be updated: ";
    const std::string elsewhere = " Nothing was written. Choose another name or another folder for the project.";
    if (lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return cannot + "it is a file, not a folder." + elsewhere;
    if (!IsRegularFile(Join(folder, settingsName)))
        return cannot + "it holds no settings file " + settingsName + ", so it is no project this wizard wrote." +
               elsewhere;
    return cannot + "it holds no copy of what the wizard wrote there (the folder " + kProjectDataFolder + "/" +
           kBaseFolderName + "), as it was written by an older version or by hand, so your changes cannot be told "
           "from the wizard's. Nothing was written. Generate the project under another name or in another folder, "
           "then copy your code across into it.";
}

bool PlanUpdate(const std::string& folder, const std::vector<NamedText>& outputs, const NamedText& settings,
                UpdatePlan& plan, std::string& error, const std::set<std::string>& generated) {
    plan = UpdatePlan{};
    plan.folder = folder;
    error.clear();
    if (StateOfProjectFolder(folder, settings.name) != ProjectFolderState::Updatable) {
        error = NotUpdatableMessage(folder, settings.name);
        return false;
    }
    const std::string baseFolder = BaseFolderOf(folder);
    const std::string cannotUpdate = "Could not update the project in " + folder + ": ";

    // Reads a file of the project or of the base; false when it is there but
    // cannot be read (or is no regular file).
    auto read = [&](const std::string& path, const std::string& shown, std::optional<std::string>& text) {
        std::string bytes;
        int code = 0;
        switch (ReadRegularFile(path, bytes, code)) {
        case Found::Missing: text.reset(); return true;
        case Found::File: text = std::move(bytes); return true;
        case Found::Other: break;
        }
        error = cannotUpdate + "the file " + shown + " cannot be read: " +
                (code == EISDIR ? std::string("it is a folder")
                 : code == EINVAL ? std::string("it is not a regular file")
                 : code == EACCES || code == EPERM ? std::string("it is not readable")
                                                   : std::string(std::strerror(code))) +
                ". Nothing was changed.";
        return false;
    };

    std::set<std::string> produced;
    for (const NamedText& output : outputs) {
        produced.insert(output.name);
        PlannedFile file;
        file.name = output.name;
        std::optional<std::string> base;
        if (!read(Join(folder, output.name), output.name, file.now)) return false;
        if (!read(Join(baseFolder, output.name), std::string(kProjectDataFolder) + "/" + kBaseFolderName + "/" +
                                                      output.name, base))
            return false;
        // A project written before the base kept the report and the drawing
        // has them as the wizard wrote them: they are their own base.
        if (!base && file.now && generated.count(output.name)) base = file.now;
        if (!file.now) {
            // Gone though we wrote it: the user deleted it, and it stays so.
            file.fate = base ? FileFate::Deleted : FileFate::Added;
            if (!base) file.after = output.text;
        } else {
            // A file the base does not know (the user made one of a new
            // output's name) merges from nothing: what both wrote differently
            // is a conflict, and the user's bytes are never lost.
            const MergedText merged = MergeThreeWay(base.value_or(std::string()), *file.now, output.text);
            file.after = merged.text;
            if (merged.conflict) file.fate = FileFate::Conflict;
            else if (merged.text == *file.now) file.fate = FileFate::Unchanged;
            else if (base && *file.now == *base) file.fate = FileFate::Replaced;
            else file.fate = FileFate::Merged;
        }
        plan.files.push_back(std::move(file));
        plan.base.push_back(output);
    }

    {
        // The settings file is the wizard's own: written whole, never merged.
        PlannedFile file;
        file.name = settings.name;
        if (!read(Join(folder, settings.name), settings.name, file.now)) return false;
        file.after = settings.text;
        file.fate = !file.now ? FileFate::Added : *file.now == settings.text ? FileFate::Unchanged : FileFate::Replaced;
        plan.files.push_back(std::move(file));
    }

    // What we wrote last time and produce no more stays as the user has it.
    for (const std::string& name : RegularFilesOf(baseFolder)) {
        if (produced.count(name) || name == settings.name) continue;
        PlannedFile file;
        file.name = name;
        if (!read(Join(folder, name), name, file.now)) return false;
        if (!file.now) continue;  // gone on both sides: nothing to say
        file.fate = FileFate::Kept;
        plan.files.push_back(std::move(file));
    }
    return true;
}

bool PlanProjectUpdate(const CProjectGenerator& generator, const WizardSettings& settings, UpdatePlan& plan,
                       std::string& error) {
    error = generator.OutputNamesProblem();
    if (!error.empty()) return false;
    std::vector<NamedText> outputs;
    for (std::size_t i = 0; i < generator.outputNames.size(); ++i)
        outputs.push_back({generator.outputNames[i],
                           i < generator.templateTexts.size() ? generator.templateTexts[i] : std::string()});
    // The report and the drawing, made anew like every output; a drawing
    // that could not be made is left out, as a new project leaves it out.
    std::set<std::string> generated;
    const std::vector<std::string> names = generator.ProjectFiles();
    for (std::size_t i = generator.outputNames.size(); i + 1 < names.size(); ++i) {
        const std::string& text = generator.ProjectFileText(names[i]);
        if (text.empty()) continue;
        outputs.push_back({names[i], text});
        generated.insert(names[i]);
    }
    return PlanUpdate(generator.ProjectFolderPath(), outputs, {generator.SettingsFileName(), SettingsFileText(settings)}, plan, error, generated);
}

namespace {

// One step of the move into place, and how to take it back.
struct Move {
    enum Kind { Exchanged, Renamed, Replaced } kind;
    std::string staged;  // where the new bytes were staged
    std::string target;  // their place in the project
    std::string old;     // Replaced: where the old file went
};

void Undo(const Move& move) {
    switch (move.kind) {
    case Move::Exchanged:
        renameat2(AT_FDCWD, move.staged.c_str(), AT_FDCWD, move.target.c_str(), RENAME_EXCHANGE);
        break;
    case Move::Renamed: rename(move.target.c_str(), move.staged.c_str()); break;
    case Move::Replaced:
        rename(move.target.c_str(), move.staged.c_str());
        rename(move.old.c_str(), move.target.c_str());
        break;
    }
}

// Puts `staged` in the place of `target`: the two swap places in one step,
// so the old file or folder stays whole in the staging folder until the
// whole update is in. Where the file system cannot swap, the old one is
// moved aside to `old` first.
bool MoveIntoPlace(const std::string& staged, const std::string& target, const std::string& old, bool exists,
                   std::vector<Move>& done, int& error) {
    if (!exists) {
        if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            done.push_back({Move::Renamed, staged, target, {}});
            return true;
        }
        error = errno;
        return false;
    }
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        done.push_back({Move::Exchanged, staged, target, {}});
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = errno;
        return false;
    }
    if (rename(target.c_str(), old.c_str()) != 0) {
        error = errno;
        return false;
    }
    if (rename(staged.c_str(), target.c_str()) != 0) {
        error = errno;
        rename(old.c_str(), target.c_str());
        return false;
    }
    done.push_back({Move::Replaced, staged, target, old});
    return true;
}

}  // namespace

bool ApplyUpdate(const UpdatePlan& plan, std::string& error) {
    error.clear();
    const std::string& folder = plan.folder;
    const std::string notChanged = " Nothing was changed.";
    const std::string cannotUpdate = "Could not update the project in " + folder + ": ";

    // Everything that can be known before a byte changes is checked first:
    // the files are still as the plan saw them, and none to be written is
    // marked read-only (a mark the user set means "leave this alone", even
    // to a user the system would let write).
    for (const PlannedFile& file : plan.files) {
        if (!file.Writes()) continue;
        std::string bytes;
        int code = 0;
        const Found found = ReadRegularFile(Join(folder, file.name), bytes, code);
        const bool same = file.now ? found == Found::File && bytes == *file.now : found == Found::Missing;
        if (!same) {
            error = cannotUpdate + "the file " + file.name + " changed after the update was worked out." + notChanged +
                    " Run the update again to merge it as it is now.";
            return false;
        }
        if (!file.now) continue;
        struct stat info;
        const std::string path = Join(folder, file.name);
        if (stat(path.c_str(), &info) == 0 && ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)) {
            error = cannotUpdate + "the file " + file.name + " is read-only." + notChanged +
                    " Make it writable to let the update change it.";
            return false;
        }
    }

    // A signal that asks the program to end is held back while the update is
    // staged: the staging folder goes first, then the signal does what it
    // would have done. Once the first file is moved, the moves (renames, a
    // moment) are finished first.
    const InterruptGuard interruptible;
    const std::string interrupted = cannotUpdate + "the program was asked to end." + notChanged;

    // Staging inside the project's own folder: the same file system, so every
    // file moves into place by a rename. Staging folders a killed update
    // left behind go first.
    const std::string dataFolder = Join(folder, kProjectDataFolder);
    RemoveAbandonedFolders(dataFolder, kUpdateStagingPrefix);
    OwnedFolder owned;
    {
        int code = 0;
        if (!owned.Make(Join(dataFolder, std::string(kUpdateStagingPrefix) + "XXXXXX"), code)) {
            error = cannotUpdate + "the folder " + std::string(kProjectDataFolder) + " " + Reason(code) + "." + notChanged;
            return false;
        }
    }
    const std::string& staging = owned.Path();
    const mode_t mask = umask(0);
    umask(mask);
    const std::string stagedFiles = Join(staging, "files");
    const std::string stagedBase = Join(staging, kBaseFolderName);
    const std::string oldFiles = Join(staging, "old");
    auto fail = [&](const std::string& text) {
        error = InterruptGuard::Caught() ? interrupted : text;
        return false;  // the staging folder goes with `owned`
    };
    if (mkdir(stagedFiles.c_str(), 0700) != 0 || mkdir(stagedBase.c_str(), 0777 & ~mask) != 0 ||
        mkdir(oldFiles.c_str(), 0700) != 0)
        return fail(cannotUpdate + "the folder " + kProjectDataFolder + " " + Reason(errno) + "." + notChanged);

    for (const PlannedFile& file : plan.files) {
        if (!file.Writes()) continue;
        struct stat info;
        const bool keepMode = file.now && stat(Join(folder, file.name).c_str(), &info) == 0;
        int code = 0;
        if (!WriteStagedFile(Join(stagedFiles, file.name), file.after, keepMode ? (info.st_mode & 07777) : 0666,
                             keepMode, code))
            return fail(cannotUpdate + "the file " + file.name + " could not be written: " + Reason(code) + "." +
                        notChanged);
    }
    for (const NamedText& output : plan.base) {
        int code = 0;
        if (!WriteStagedFile(Join(stagedBase, output.name), output.text, 0666, false, code))
            return fail(cannotUpdate + "the copy of " + output.name + " in " + kProjectDataFolder + "/" +
                        kBaseFolderName + " could not be written: " + Reason(code) + "." + notChanged);
    }

    if (InterruptGuard::Caught()) return fail(interrupted);

    // The move: one rename a file, the base last; any failure takes every
    // step back, newest first.
    std::vector<Move> done;
    auto rollBack = [&](const std::string& name, int code) {
        for (auto step = done.rbegin(); step != done.rend(); ++step) Undo(*step);
        return fail(cannotUpdate + name + " could not be put in place: " + Reason(code) + "." + notChanged);
    };
    for (const PlannedFile& file : plan.files) {
        if (!file.Writes()) continue;
        int code = 0;
        if (!MoveIntoPlace(Join(stagedFiles, file.name), Join(folder, file.name), Join(oldFiles, file.name),
                           file.now.has_value(), done, code))
            return rollBack("the file " + file.name, code);
    }
    {
        int code = 0;
        const std::string base = BaseFolderOf(folder);
        if (!MoveIntoPlace(stagedBase, base, Join(oldFiles, std::string(".") + kBaseFolderName), IsDirectory(base),
                           done, code))
            return rollBack(std::string("the folder ") + kProjectDataFolder + "/" + kBaseFolderName, code);
    }
    // The staging folder now holds the old files and the old base; it goes
    // with `owned`.
    return true;
}

}  // namespace trelvo
