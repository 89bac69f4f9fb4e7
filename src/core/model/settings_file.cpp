#include "core/model/settings_file.h"

#include "core/base/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>

#include "core/model/settings_fields.h"

namespace trelvo {
namespace {

constexpr std::string_view kVersionName = "trelvo-wizard-settings";
constexpr std::string_view kVersion = "1";

// A settings file is a few kilobytes; anything far larger is not one.
constexpr off_t kMaxSettingsFileSize = off_t{1} << 20;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The file's bytes; the reason in plain words when it cannot be read.
std::string ReadBytes(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR: return "it is missing";
        case EACCES:
        case EPERM: return "it is not readable";
        default: return std::strerror(errno);
        }
    }
    struct stat info;
    std::string why;
    if (fstat(fd, &info) != 0) why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode)) why = "it is a folder, not a file";
    else if (!S_ISREG(info.st_mode)) why = "it is not a regular file";
    else if (info.st_size > kMaxSettingsFileSize) why = "it is far too large for a settings file";
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[16384];
    while (why.empty()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) why = std::strerror(errno);
        if (bytes.size() > static_cast<std::size_t>(kMaxSettingsFileSize)) why = "it is far too large for a settings file";
    }
    close(fd);
    return why;
}

// A reason as a message shows it: a control byte of the file (echoed in a
// name or a value) as \0 or \xHH, never raw.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            shown += "\\0";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

// The version of a first line "trelvo-wizard-settings = N" as a number; -1
// when it is none.
// The number of a version line's value; -1 when it is no number. A number
// of more digits than a long long holds is still a (very) newer version.
long long VersionNumber(std::string_view value) {
    long long number = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number, 10);
    if (value.empty() || end != value.data() + value.size()) return -1;
    if (error == std::errc::result_out_of_range && value.front() != '-') return std::numeric_limits<long long>::max();
    return error != std::errc() ? -1 : number;
}

}  // namespace

std::string SettingsFileText(const WizardSettings& settings) {
    std::string text = std::string(kSettingsVersionLine) + "\n";
    for (const SettingsField& field : SettingsFields())
        text += field.name + " = " + FieldValueText(field, settings) + "\n";
    return text;
}

std::string ReadSettingsText(const std::string& file, const std::string& fileName, WizardSettings& settings,
                             std::vector<std::string>* notes) {
    const auto fail = [&](std::size_t line, const std::string& reason) {
        return fileName + ":" + std::to_string(line) + ": " + Shown(reason);
    };
    // A byte-order mark some editors put first is no part of the text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view text = std::string_view(file).substr(
        std::string_view(file).substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0);
    const std::string expected = "the file does not start with \"" + std::string(kSettingsVersionLine) +
                                 "\", so it is not a settings file of this program";
    if (text.empty())
        return fail(1, "the file is empty, and a settings file starts with \"" + std::string(kSettingsVersionLine) + "\"");
    const auto newer = [&](std::string_view value) {
        return fail(1, "version " + std::string(value) + " of the settings file is newer than this program reads (version " +
                           std::string(kVersion) + "): it was written by a newer Trelvo Wizard");
    };
    // A file of a newer program is said to be one before anything else in
    // it is judged: that program may write what this one refuses.
    {
        const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
        const std::size_t equals = first.find('=');
        if (equals != std::string_view::npos && Trimmed(first.substr(0, equals)) == kVersionName &&
            VersionNumber(Trimmed(first.substr(equals + 1))) > VersionNumber(kVersion))
            return newer(Trimmed(first.substr(equals + 1)));
    }
    // A binary file (a program, a picture) is no settings file, whatever its
    // bytes look like line by line. A NUL in a file that starts as a settings
    // file does is judged where it stands, with its line.
    {
        const std::string_view first = Trimmed(text.substr(0, text.find('\n')));
        const bool versionFirst = first.substr(0, kVersionName.size()) == kVersionName;
        if (!versionFirst && text.find('\0') != std::string_view::npos)
            return fail(1, "is not a settings file: it holds NUL bytes, as a program or another binary file does");
    }
    // A CR that ends no CR LF: the line ends of an old Mac editor, which
    // would otherwise read as one long line cut short.
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
        if (cr + 1 == text.size() || text[cr + 1] != '\n')
            return fail(1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cr), '\n')),
                        "the line ends are not LF or CR LF: a CR alone ends this line");

    WizardSettings record;
    ApplyResetValues(record);
    std::map<const SettingsField*, std::size_t> seen;  // field -> line
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        ++number;
        if (end == std::string::npos)
            return fail(number, "the last line has no line end: the file was cut short");
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::size_t equals = line.find('=');
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
        if (number == 1) {
            if (equals != std::string_view::npos && name == kVersionName && value != kVersion) {
                if (VersionNumber(value) > VersionNumber(kVersion)) return newer(value);
                return fail(1, "version " + std::string(value) + " of the settings file is not one this program reads (" +
                                   std::string(kVersion) + ")");
            }
            if (equals == std::string_view::npos || name != kVersionName) return fail(1, expected);
            continue;
        }
        if (Trimmed(line).empty() || Trimmed(line).front() == '#') continue;
        if (equals == std::string_view::npos) return fail(number, "expected \"name = value\"");
        const SettingsField* field = FindSettingsField(name);
        if (!field) return fail(number, "unknown name \"" + std::string(name) + "\"");
        const auto [previous, first] = seen.emplace(field, number);
        if (!first)
            return fail(number, field->name + " is repeated (first on line " + std::to_string(previous->second) + ")");
        const std::string problem = SetFieldFromText(*field, record, value);
        if (!problem.empty()) return fail(number, field->name + ": " + problem);
    }

    // A field the file lacks keeps the value the reset gave it above.
    if (notes)
        for (const SettingsField& field : SettingsFields())
            if (!seen.count(&field))
                notes->push_back(fileName + ": " + field.name + " is not in the file: it takes its reset value " +
                                 FieldValueText(field, record));
    settings = std::move(record);
    return {};
}

std::string ReadSettingsFile(const std::string& path, WizardSettings& settings, std::vector<std::string>* notes) {
    std::string bytes;
    const std::string why = ReadBytes(path, bytes);
    if (!why.empty()) return path + ": cannot be read: " + why;
    return ReadSettingsText(bytes, path, settings, notes);
}

std::string WriteSettingsFile(const std::string& path, const WizardSettings& settings) {
    const auto failure = [&path](int error) {
        std::string why;
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS: why = "the folder is not writable"; break;
        case ENOSPC:
        case EDQUOT: why = "the disk is full"; break;
        case ENOENT: why = "the folder does not exist"; break;
        case EISDIR: why = "a folder of that name is in the way"; break;
        default: why = std::strerror(error);
        }
        return "Could not save the settings to " + path + ": " + why + ".";
    };
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) return failure(EISDIR);
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return failure(EISDIR);

    std::string temporary = folder + "." + leaf.substr(0, 128) + ".partial-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return failure(errno);
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const std::string text = SettingsFileText(settings);
    int error = WriteAllToDescriptor(fd, text);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return failure(error);
    }
    return {};
}

}  // namespace trelvo
