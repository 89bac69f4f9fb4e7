// Fuzz target for the update path: the three-way merge of one file, then a
// whole update planned and applied in a temporary project folder. Input: the
// base (what the wizard wrote last), the user's file and the new output,
// separated by the byte 0x1E. The merge must take a side that alone changed
// whole, never report a conflict where the sides agree, and keep both
// sides' bytes where they clash; the update must leave the project holding
// exactly what its plan says, and the base the new output.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/generate/project_update.h"

namespace {
namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The scratch project of every run, in memory where the machine has a tmpfs.
struct Scratch {
    Scratch() {
        std::error_code ec;
        const fs::path memory("/dev/shm");
        const fs::path base =
            fs::is_directory(memory, ec) && access(memory.c_str(), W_OK) == 0 ? memory : fs::temp_directory_path();
        std::string pattern = (base / "trelvo-update-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelvo;
    if (size > 16384) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\x1e', start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos || parts.size() == 3) break;
        start = end + 1;
    }
    parts.resize(3);
    const std::string& base = parts[0];
    const std::string& yours = parts[1];
    const std::string& wizard = parts[2];

    const MergedText merged = MergeThreeWay(base, yours, wizard);
    if (yours == base) Check(merged.text == wizard && !merged.conflict);
    if (wizard == base || wizard == yours) Check(merged.text == yours && !merged.conflict);
    if (merged.conflict && base.find('\0') == std::string::npos && yours.find('\0') == std::string::npos &&
        wizard.find('\0') == std::string::npos)
        Check(merged.text.find(std::string("<<<<<<< ") + kYoursLabel) != std::string::npos);

    // The same three texts as one file of a project on the disk.
    static const Scratch scratch;
    const fs::path project = scratch.path / "demo";
    std::error_code ec;
    fs::remove_all(project, ec);
    fs::create_directories(project / kProjectDataFolder / kBaseFolderName);
    Write(project / kProjectDataFolder / kBaseFolderName / "demo.c", base);
    Write(project / kProjectDataFolder / kBaseFolderName / "demo.trelvo", "old settings\n");
    Write(project / "demo.c", yours);
    Write(project / "demo.trelvo", "old settings\n");
    Check(StateOfProjectFolder(project.string(), "demo.trelvo") == ProjectFolderState::Updatable);

    UpdatePlan plan;
    std::string error;
    const std::vector<NamedText> outputs{{"demo.c", wizard}};
    if (!PlanUpdate(project.string(), outputs, {"demo.trelvo", "new settings\n"}, plan, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(!plan.files.empty() && plan.files[0].name == "demo.c");
    const PlannedFile& file = plan.files[0];
    if (!ApplyUpdate(plan, error)) {
        Check(!error.empty());
        Check(Read(project / "demo.c") == yours);  // all or nothing
        return 0;
    }
    Check(Read(project / "demo.c") == (file.Writes() ? file.after : yours));
    Check(Read(project / kProjectDataFolder / kBaseFolderName / "demo.c") == wizard);
    Check(Read(project / "demo.trelvo") == "new settings\n");
    return 0;
}
