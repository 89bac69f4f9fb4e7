#include "core/generate/default_versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/file_system.h"
#include "core/base/prompt.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "$$// trelvo-wizard-defaults = ";
constexpr const char* kManifestName = "wizproj.inf";

// Versions after the first, oldest first: one row per version that adds
// default files.
const std::vector<DefaultsRelease> kReleases = {
    // The build files for Linux: the compiler header, the device's
    // registers for SDCC and the Makefile.
    {2, {"COMPILER.H", "REGISTERS.H", "MAKEFILE"}},
    // The timings kept to the cycle, the transmit buffer's room for echoes,
    // the linker script of the devices whose banks share no RAM: earlier
    // defaults left untouched are replaced by these.
    {3, {}},
    // The main header's reboot command described as the fuses make it.
    {4, {}},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The lines of a text, without their line ends.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The template name a manifest line starts with, in lower case.
std::string TemplateOf(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" ,\t");
    if (first == std::string::npos) return {};
    return Lower(line.substr(first, line.find_first_of(" ,\t", first) - first));
}

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Writes `bytes` into a new file `path`; false with errno's reason when it
// cannot (a file of that name is never replaced).
bool WriteNew(const std::string& path, std::string_view bytes, std::string& why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const int error = WriteAllToDescriptor(fd, bytes);
    bool written = error == 0;
    if (!written) why = std::strerror(error);
    if (close(fd) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (!written) unlink(path.c_str());
    return written;
}

// Replaces the file `path` with `bytes`: written beside it and moved over
// it, keeping its permissions.
bool Replace(const std::string& path, std::string_view bytes, std::string& why) {
    const std::string temporary = path + ".new-" + std::to_string(getpid());
    if (!WriteNew(temporary, bytes, why)) return false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) chmod(temporary.c_str(), info.st_mode & 07777);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

const std::vector<DefaultsRelease>& DefaultsReleases() { return kReleases; }

int CurrentDefaultsVersion(const std::vector<DefaultsRelease>& releases) {
    int version = 1;
    for (const DefaultsRelease& release : releases) version = std::max(version, release.version);
    return version;
}

std::string DefaultsVersionLine(int version) { return std::string(kMark) + std::to_string(version); }

int ManifestDefaultsVersion(std::string_view manifest) {
    int version = 1;
    for (const std::string& line : LinesOf(manifest)) {
        if (line.compare(0, kMark.size(), kMark) != 0) continue;
        const int number = std::atoi(line.c_str() + kMark.size());
        if (number >= 1) version = number;
    }
    return version;
}

std::uint64_t DefaultFingerprint(std::string_view bytes) {
    std::uint64_t value = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        value ^= static_cast<unsigned char>(byte);
        value *= 0x100000001b3ull;
    }
    return value;
}

DefaultsOffer NewerDefaultsOffer(const std::string& folder, const std::vector<DefaultsRelease>& releases,
                                 const std::vector<EarlierDefault>& earlier) {
    DefaultsOffer offer;
    std::string manifest;
    if (!ReadText(ResolveNameIgnoringCase(InFolder(folder, kManifestName)), manifest)) return offer;
    offer.folderVersion = ManifestDefaultsVersion(manifest);
    offer.version = std::max(offer.folderVersion, CurrentDefaultsVersion(releases));
    std::vector<std::string> named;  // the templates the user's manifest names already
    for (const std::string& line : LinesOf(manifest)) named.push_back(TemplateOf(line));
    std::vector<std::string> lower;
    for (const DefaultsRelease& release : releases) {
        if (release.version <= offer.folderVersion) continue;
        for (const std::string_view file : release.addedFiles) {
            if (FileExistsIgnoringCase(InFolder(folder, std::string(file)))) continue;
            offer.files.emplace_back(file);
            lower.push_back(Lower(file));
        }
    }
    for (const std::string& line : LinesOf(DefaultTemplateBytes("WIZPROJ.INF"))) {
        const std::string name = TemplateOf(line);
        if (std::find(lower.begin(), lower.end(), name) != lower.end() &&
            std::find(named.begin(), named.end(), name) == named.end())
            offer.manifestLines.push_back(line);
    }
    // The untouched earlier defaults the current ones improve. A folder as
    // new as the defaults is not read again at every start.
    if (offer.folderVersion < CurrentDefaultsVersion(releases)) {
        for (const DefaultTemplateFile& file : DefaultTemplateFiles()) {
            if (file.name == "WIZPROJ.INF") continue;  // new lines are appended to it instead
            const std::string path = ResolveNameIgnoringCase(InFolder(folder, std::string(file.name)));
            std::error_code ec;
            std::string bytes;
            if (!fs::is_regular_file(fs::symlink_status(path, ec)) || !ReadText(path, bytes) || bytes == file.bytes)
                continue;
            const std::uint64_t fingerprint = DefaultFingerprint(bytes);
            const bool untouched = std::any_of(earlier.begin(), earlier.end(), [&](const EarlierDefault& one) {
                return one.name == file.name && one.fingerprint == fingerprint;
            });
            if (untouched) offer.replaced.push_back(fs::path(path).filename().string());
        }
    }
    return offer;
}

bool AddNewerDefaults(const std::string& folder, const DefaultsOffer& offer, std::string& error) {
    const std::string manifestPath = ResolveNameIgnoringCase(InFolder(folder, kManifestName));
    std::string manifest;
    if (!ReadText(manifestPath, manifest)) {
        error = "The manifest " + manifestPath + " cannot be read.";
        return false;
    }
    std::vector<std::string> written;
    const auto undo = [&] {
        for (const std::string& path : written) unlink(path.c_str());
    };
    for (const std::string& file : offer.files) {
        const std::string path = InFolder(folder, file);
        std::string why;
        if (!WriteNew(path, DefaultTemplateBytes(file), why)) {
            undo();
            error = "The default file " + file + " could not be added to the folder " + folder + ": " + why +
                    ". Nothing was changed.";
            return false;
        }
        written.push_back(path);
    }
    // Each untouched earlier default: the current one written beside it and
    // moved over it (one rename each; a file the user changed is no part of
    // the offer).
    for (const std::string& file : offer.replaced) {
        std::string upper = file;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string why;
        if (!Replace(InFolder(folder, file), DefaultTemplateBytes(upper), why)) {
            undo();
            error = "The default file " + file + " in the folder " + folder + " could not be replaced: " + why +
                    ". The files added were taken away again; the manifest was not changed.";
            return false;
        }
    }
    std::string added = !manifest.empty() && manifest.back() != '\n' ? "\r\n" : "";
    for (const std::string& line : offer.manifestLines) added += line + "\r\n";
    added += DefaultsVersionLine(offer.version) + "\r\n";
    std::string why;
    if (!Replace(manifestPath, manifest + added, why)) {
        undo();
        error = "The manifest " + manifestPath + " could not be written: " + why + ". Nothing was changed.";
        return false;
    }
    return true;
}

std::string NewerDefaultsQuestion(const std::string& folder, const DefaultsOffer& offer) {
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    std::string question = "The template folder [" + folder + "] holds the default templates of version " +
                           std::to_string(offer.folderVersion) + "; version " + std::to_string(offer.version) +
                           " of the defaults ";
    if (!offer.files.empty()) question += "adds " + list(offer.files);
    if (!offer.files.empty() && !offer.replaced.empty()) question += ", and it ";
    if (!offer.replaced.empty())
        question += "improves " + list(offer.replaced) +
                    (offer.replaced.size() == 1 ? ", which is in the folder as an earlier version wrote it"
                                                : ", which are in the folder as an earlier version wrote them");
    question += ".\n";
    if (offer.replaced.empty())
        question += "Add them, with their lines in " + std::string(kManifestName) + "? Nothing else in the folder changes.";
    else if (offer.files.empty())
        question += "Put the new defaults in their place? Files you changed stay as they are.";
    else
        question += "Add the new files, with their lines in " + std::string(kManifestName) +
                    ", and put the new defaults in place of the unchanged ones? Files you changed stay as they are.";
    return question + " If you answer No, you are not asked again for version " + std::to_string(offer.version) + ".";
}

bool DefaultsOfferDeclined(const std::string& memory, const std::string& folder, int version) {
    std::string text;
    if (memory.empty() || !ReadText(memory, text)) return false;
    const std::string wanted = std::to_string(version) + " " + folder;
    for (const std::string& line : LinesOf(text))
        if (line == wanted) return true;
    return false;
}

void RememberDefaultsOfferDeclined(const std::string& memory, const std::string& folder, int version) {
    if (memory.empty() || DefaultsOfferDeclined(memory, folder, version)) return;
    std::error_code ec;
    fs::create_directories(fs::path(memory).parent_path(), ec);
    std::string text;
    ReadText(memory, text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::string why;
    Replace(memory, text + std::to_string(version) + " " + folder + "\n", why);  // a memory that fails asks again
}

DefaultsOfferOutcome OfferNewerDefaults(const std::string& folder, const std::string& memory,
                                        const std::vector<DefaultsRelease>& releases,
                                        const std::vector<EarlierDefault>& earlier) {
    const DefaultsOffer offer = NewerDefaultsOffer(folder, releases, earlier);
    if (offer.Empty() || DefaultsOfferDeclined(memory, folder, offer.version)) return DefaultsOfferOutcome::Nothing;
    if (!CurrentPrompt().AskYesNo(NewerDefaultsQuestion(folder, offer))) {
        RememberDefaultsOfferDeclined(memory, folder, offer.version);
        return DefaultsOfferOutcome::Declined;
    }
    std::string error;
    if (!AddNewerDefaults(folder, offer, error)) {
        ShowError(error);
        return DefaultsOfferOutcome::Failed;
    }
    return DefaultsOfferOutcome::Added;
}

std::string DeclinedDefaultsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return (fs::path(config) / "trelvo-wizard" / "declined-defaults").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".config" / "trelvo-wizard" / "declined-defaults").string();
    return {};
}

}  // namespace trelvo
