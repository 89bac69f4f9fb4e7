// Fuzz target for the manifest reader, on through loading, expansion and the
// staged write of a project into a temporary folder. Input: the files of a
// template folder, separated by the byte 0x1E: the manifest "wizproj.inf",
// the information text "wizinfo.inf", then the templates "a.c", "b.h" and
// "MAIN.C" (a part left out is a file left out). Whatever the files say,
// nothing may appear or change anywhere but in the new project folder; a
// failure must name its reason and leave everything as it was; a success
// must leave exactly one file per entry, holding the expanded text, and the
// project's settings file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"

namespace {
namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) std::abort();
}

class QuietPrompt : public trelvo::Prompt {
public:
    void Message(trelvo::PromptIcon, const std::string& text, const std::string&) override { shown = text; }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> OpenFile(const trelvo::FileOpenRequest&) override { return std::nullopt; }
    std::string shown;
};

// What a folder holds, below it: relative path to kind and bytes. Links
// are listed, never followed.
using Snapshot = std::map<std::string, std::string>;

void Take(const fs::path& root, const fs::path& folder, Snapshot& snapshot) {
    std::error_code ec;
    const std::size_t rootLength = root.string().size() + 1;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        // Below the root by construction: its name is the rest of the path
        // (fs::relative would resolve every part of it on the disk).
        const std::string name = path.string().substr(rootLength);
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            snapshot[name] = "link " + fs::read_symlink(path).string();
        } else if (fs::is_directory(status)) {
            snapshot[name] = "folder";
            Take(root, path, snapshot);
        } else {
            std::ifstream in(path, std::ios::binary);
            snapshot[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
}

Snapshot Take(const fs::path& root) {
    Snapshot snapshot;
    Take(root, root, snapshot);
    return snapshot;
}

// The scratch folder of every run, in memory where the machine has a tmpfs
// for it: each input makes and removes a dozen files, and on a disk file
// system that churn of inodes costs more than everything the input drives.
// It goes when the process ends.
struct Scratch {
    Scratch() {
        std::error_code ec;
        const fs::path memory("/dev/shm");
        const fs::path base =
            fs::is_directory(memory, ec) && access(memory.c_str(), W_OK) == 0 ? memory : fs::temp_directory_path();
        std::string pattern = (base / "trelvo-manifest-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& Root() {
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelvo;
    if (size > 16384) return 0;
    static QuietPrompt quiet;
    quiet.shown.clear();
    SetPrompt(&quiet);

    // A fresh template folder and an empty place for projects.
    const fs::path& root = Root();
    for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    fs::create_directory(root / "template");
    fs::create_directory(root / "projects");
    static const char* const kFiles[] = {"wizproj.inf", "wizinfo.inf", "a.c", "b.h", "MAIN.C"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (const char* name : kFiles) {
        if (start > input.size()) break;
        std::size_t end = input.find('\x1e', start);
        if (end == std::string::npos) end = input.size();
        std::ofstream(root / "template" / name, std::ios::binary) << input.substr(start, end - start);
        start = end + 1;
    }
    const Snapshot before = Take(root);

    WizardSettings settings;
    ApplyResetValues(settings);
    settings.projectName = "demo";
    CProjectGenerator generator(settings);
    generator.templateFolder = (root / "template").string();
    generator.expansionLimit = std::size_t{1} << 20;
    generator.SetProjectPath((root / "projects/demo/demo.dsp").string());
    const bool loaded = generator.LoadManifest() == 1;
    const bool expanded = loaded && generator.ExpandProject() == 1;
    const bool written = expanded && generator.WriteProjectFiles() == 1;
    if (!loaded) Check(!generator.LastError().empty() || !quiet.shown.empty());
    if (loaded && !written) Check(!generator.LastError().empty());
    Check(generator.outputNames.size() == generator.templateTexts.size());

    Snapshot after = Take(root);
    if (written) {
        // Exactly the new folder, one file per entry holding its expanded
        // text, and the settings file, nothing else.
        Check(after.erase("projects/demo") == 1);
        for (std::size_t i = 0; i < generator.outputNames.size(); ++i) {
            const auto file = after.find("projects/demo/" + generator.outputNames[i]);
            Check(file != after.end());
            Check(file->second == "file " + generator.templateTexts[i]);
        }
        // The base copy of every output, what a later update merges from.
        for (std::size_t i = 0; i < generator.outputNames.size(); ++i) {
            const auto file = after.find("projects/demo/.trelvo/base/" + generator.outputNames[i]);
            Check(file != after.end());
            Check(file->second == "file " + generator.templateTexts[i]);
            after.erase(file);
        }
        // and of the report, beside the outputs
        for (std::size_t i = generator.outputNames.size(); i + 1 < generator.ProjectFiles().size(); ++i) {
            const std::string name = generator.ProjectFiles()[i];
            const auto file = after.find("projects/demo/.trelvo/base/" + name);
            Check(file != after.end());
            Check(file->second == "file " + generator.ProjectFileText(name));
            after.erase(file);
        }
        // and the moment the date symbols showed
        const auto created = after.find("projects/demo/.trelvo/created");
        Check(created != after.end() && created->second.size() > 6 &&
              created->second.find_first_not_of("0123456789", 5) == created->second.size() - 1 &&
              created->second.back() == '\n');
        after.erase(created);
        Check(after.erase("projects/demo/.trelvo/base") == 1);
        Check(after.erase("projects/demo/.trelvo") == 1);
        // the outputs, the report and the settings file
        Check(generator.writtenFiles.size() == generator.outputNames.size() + 2);
        Check(generator.writtenFiles == generator.ProjectFiles());
        for (const std::string& name : generator.writtenFiles) {
            const auto file = after.find("projects/demo/" + name);
            Check(file != after.end() && file->second.rfind("file ", 0) == 0);
            after.erase(file);
        }
    }
    Check(after == before);
    SetPrompt(nullptr);
    return 0;
}
