// Updating a project the wizard wrote before, keeping what the user changed.
//
// Every project keeps, in <project>/.trelvo/base/, what the wizard wrote
// there last, byte for byte, one file per output. An update generates every
// output anew and, file by file, merges three texts with a proven line merge
// (libgit2's git_merge_file): the base (what we wrote last), the user's file
// (what is there now) and the new output. The plan says what will happen to
// each file before anything changes; applying it is all or nothing.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace trelvo {

class CProjectGenerator;
struct WizardSettings;

// The project's own folder and the base inside it, relative to the project.
inline constexpr const char* kProjectDataFolder = ".trelvo";
// The start of the names of an update's staging folders in kProjectDataFolder.
inline constexpr const char* kUpdateStagingPrefix = "update.partial-";
inline constexpr const char* kBaseFolderName = "base";
// The file in kProjectDataFolder that holds the moment the project was first
// written (seconds since 1970, one line): an update shows its date again.
inline constexpr const char* kCreatedFileName = "created";
// That moment of the project in `folder`; none when the file is missing or
// holds anything but the one number (a project of an older version).
std::optional<std::time_t> ProjectCreatedAt(const std::string& folder);

// The marks around lines both sides changed.
inline constexpr const char* kYoursLabel = "yours";
inline constexpr const char* kWizardLabel = "wizard";

// What an update does to one file of the project.
enum class FileFate {
    Unchanged,  // the file stays as it is: nothing new for it
    Replaced,   // the user did not change it: the new output takes its place
    Merged,     // both changed it, in different lines: the user's and ours
    Conflict,   // both changed the same lines: written with conflict marks
    Added,      // a new output
    Deleted,    // the user deleted it: it stays deleted
    Kept,       // no longer an output: left in place as it is
};

// The word for a fate as lists show it: "unchanged", "replaced", ...
const char* FateWord(FileFate fate);

// One file with its bytes.
struct NamedText {
    std::string name;
    std::string text;
};

// The three-way merge of one file. Lines changed on one side only are taken
// from that side; where both sides changed the same lines differently the
// result holds both, between "<<<<<<< yours", "=======" and
// ">>>>>>> wizard" (the marks end their lines as the file does, CR LF in a
// CR LF file). A file whose line ends the user changed throughout (LF for
// CR LF, or back) is merged in the user's line ends, the wizard's lines
// with them. A file with a NUL byte is not merged line by line: the side
// that changed wins, and when both did the user's bytes stay, as a conflict.
struct MergedText {
    std::string text;
    bool conflict = false;
};
MergedText MergeThreeWay(const std::string& base, const std::string& yours, const std::string& wizard);

// A unified diff from `before` to `after`, both shown under `name`; empty
// when they are equal.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& name);

struct PlannedFile {
    std::string name;
    FileFate fate = FileFate::Unchanged;
    std::optional<std::string> now;  // the file in the project folder now, if there is one
    std::string after;               // its bytes after the update, where Writes()
    // True when the update writes this file.
    bool Writes() const;
    // What the update changes in the file, as a unified diff (empty when
    // nothing changes).
    std::string Diff() const;
};

struct UpdatePlan {
    std::string folder;
    // The outputs in manifest order, then the settings file, then the files
    // no longer produced (in name order).
    std::vector<PlannedFile> files;
    // What the base holds after the update: every new output.
    std::vector<NamedText> base;
    bool HasConflicts() const;
    std::size_t Count(FileFate fate) const;
};

// The last word on an update without conflicts: its folder and what
// happened to the files ("The project in the folder /p/demo was updated: 1
// file merged with your changes, 2 replaced, 1 added; 12 unchanged.").
std::string UpdateOutcomeText(const UpdatePlan& plan);

// One line of the list an update prints: the fate, padded to one width, and
// the file under `project` ("merged    demo/demo.c").
std::string UpdateListLine(const PlannedFile& file, const std::string& project);

// Whether a project folder can take an update.
enum class ProjectFolderState {
    Missing,       // nothing there: a new project is written
    Updatable,     // a folder with the settings file and the base
    NotUpdatable,  // anything else of that name
};
ProjectFolderState StateOfProjectFolder(const std::string& folder, const std::string& settingsName);

// Why a folder that exists cannot be updated, and what to do instead.
std::string NotUpdatableMessage(const std::string& folder, const std::string& settingsName);

// Reads the base and the project's files and works out the fate and the new
// bytes of every file. `outputs` are the new outputs (plain, distinct file
// names), `settings` the new settings file. Changes nothing on disk. False,
// with the reason in `error`, when the folder cannot be updated or a file
// cannot be read. `generated` names the outputs the wizard makes itself (the
// report, the drawing): one the base lacks while the project has it counts
// as unchanged by the user, so it is replaced.
bool PlanUpdate(const std::string& folder, const std::vector<NamedText>& outputs, const NamedText& settings,
                UpdatePlan& plan, std::string& error, const std::set<std::string>& generated = {});

// The same for the expanded project of `generator` into its projectFolder,
// with the settings file of `settings`: the outputs are checked as the
// writer checks them first; the report and the pin drawing are outputs too.
bool PlanProjectUpdate(const CProjectGenerator& generator, const WizardSettings& settings, UpdatePlan& plan,
                       std::string& error);

// Carries the plan out, all or nothing: every file it writes, the new base
// and the settings file are staged inside the project's .trelvo folder, then
// moved into place; a failure on the way puts back every file already moved,
// so the project is exactly as it was. Refuses before anything changes when
// a file to be written is read-only, or when a file changed since the plan
// was made. Replaced files keep their permissions. False, with the reason in
// `error`, on failure.
bool ApplyUpdate(const UpdatePlan& plan, std::string& error);

}  // namespace trelvo
