#include "app/command_line.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <ctime>
#include <limits>

#include "core/base/file_system.h"

#ifndef TRELVO_BUILD_FOLDER
#error "TRELVO_BUILD_FOLDER names the folder the programs are built in (set by the build)"
#endif
#ifndef TRELVO_VERSION
#error "TRELVO_VERSION names the program's version (set by the build from the project version)"
#endif

namespace trelvo {
namespace {

struct OptionRow {
    const char* name;
    std::optional<std::string> CommandLine::*member;
    const char* value;  // what the value is, for messages
};

constexpr OptionRow kOptions[] = {
    {"--settings", &CommandLine::settingsFile, "FILE"},
    {"--output", &CommandLine::output, "DIR/NAME.dsp"},
    {"--templates", &CommandLine::templates, "DIR"},
};

const char* CommandName(Command command) {
    switch (command) {
    case Command::Generate: return "generate";
    case Command::Check: return "check";
    default: return "the wizard";
    }
}

bool Allowed(Command command, const std::string& option) {
    if (option == "--settings") return true;
    if (option == "--templates") return true;
    return command == Command::Generate;  // --output
}

// The project a settings file inside it names: DIR/NAME/NAME.trelvo gives
// DIR/NAME.dsp, the --output that writes DIR/NAME. A file named from inside
// its project folder (NAME.trelvo, ./NAME.trelvo) is in the current folder,
// whose name is NAME: ../NAME.dsp.
std::optional<std::string> UpdatedProjectOf(const std::string& settingsFile, std::string& error) {
    const std::size_t slash = settingsFile.rfind('/');
    const std::string file = slash == std::string::npos ? settingsFile : settingsFile.substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : settingsFile.substr(0, slash);
    if (folder.empty() || folder == ".") {
        std::error_code ec;
        const std::string current = std::filesystem::current_path(ec).filename().string();
        if (!ec && !current.empty()) folder = "../" + current;
    }
    const std::size_t parentSlash = folder.rfind('/');
    const std::string folderName = parentSlash == std::string::npos ? folder : folder.substr(parentSlash + 1);
    const std::string extension = ".trelvo";
    if (file.size() > extension.size() && file.compare(file.size() - extension.size(), extension.size(), extension) == 0 &&
        folderName == file.substr(0, file.size() - extension.size()))
        return (parentSlash == std::string::npos ? std::string() : folder.substr(0, parentSlash + 1)) + folderName +
               ".dsp";
    error = "generate --update without --output updates the project whose folder holds the settings file "
            "(DIR/NAME/NAME.trelvo); name the project with --output DIR/NAME.dsp";
    return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line = CommandLine{};
            line.command = Command::Help;
            return line;
        }
    }
    for (const std::string& argument : arguments) {
        if (argument == "--version") {
            line.command = Command::Version;
            return line;
        }
    }

    std::size_t i = 0;
    if (!arguments.empty() && arguments[0] == "generate") line.command = Command::Generate, i = 1;
    else if (!arguments.empty() && arguments[0] == "check") line.command = Command::Check, i = 1;

    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--report") {
            if (line.command != Command::Check) {
                line.error = argument + " is not an option of " + CommandName(line.command);
                return line;
            }
            if (line.report) {
                line.error = argument + " is given twice";
                return line;
            }
            line.report = true;
            continue;
        }
        if (argument == "--update") {
            if (line.command != Command::Generate) {
                line.error = "--update is not an option of " + std::string(CommandName(line.command));
                return line;
            }
            if (line.update) {
                line.error = "--update is given twice";
                return line;
            }
            line.update = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRow* known = nullptr;
        for (const OptionRow& option : kOptions)
            if (name == option.name) known = &option;
        if (!known) {
            line.error = argument.rfind('-', 0) == 0 ? "unknown option " + argument
                                                     : "unexpected argument \"" + argument + "\"";
            return line;
        }
        if (!Allowed(line.command, name)) {
            line.error = name + " is not an option of " + CommandName(line.command);
            return line;
        }
        std::optional<std::string>& value = line.*(known->member);
        if (value) {
            line.error = name + " is given twice";
            return line;
        }
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else if (line.command == Command::Window && name == "--settings") {
            // the menu entry's "--settings %f", started without a file
            break;
        } else {
            line.error = name + " needs " + known->value;
            return line;
        }
        if (value->empty()) {
            line.error = name + " needs " + known->value;
            return line;
        }
    }

    if (line.command == Command::Generate) {
        if (!line.settingsFile) line.error = "generate needs --settings FILE";
        else if (!line.output && line.update) line.output = UpdatedProjectOf(*line.settingsFile, line.error);
        else if (!line.output) line.error = "generate needs --output DIR/NAME.dsp";
        if (!line.error.empty()) return line;
    }
    if (line.output) {
        const std::string& output = *line.output;
        const std::size_t slash = output.rfind('/');
        const std::string file = slash == std::string::npos ? output : output.substr(slash + 1);
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".dsp") != 0)
            line.error = "--output must name the project file, as DIR/NAME.dsp";
    }
    return line;
}

bool RunsInstalled() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return false;
    const std::filesystem::path built = std::filesystem::weakly_canonical(TRELVO_BUILD_FOLDER, ec);
    return ec || self.parent_path() != built;
}

TemplateLocation TemplateLocationOf(const CommandLine& line) {
    return ChooseTemplateFolder(line.templates, CurrentFolder(), RunsInstalled(), std::getenv("XDG_DATA_HOME"),
                                std::getenv("HOME"));
}

std::string UsageText() {
    return "Usage:\n"
           "  trelvo-wizard [--settings FILE] [--templates DIR]\n"
           "      Opens the wizard; with FILE, its pages start from the settings saved there.\n"
           "  trelvo-wizard generate --settings FILE --output DIR/NAME.dsp [--templates DIR]\n"
           "      Writes the project NAME from the settings in FILE into the new folder\n"
           "      DIR/NAME, without a window, and lists the files written.\n"
           "  trelvo-wizard generate --update --settings FILE [--output DIR/NAME.dsp] [--templates DIR]\n"
           "      Updates the project DIR/NAME the wizard wrote before, keeping your changes:\n"
           "      each file is merged from what the wizard wrote last, your file and the\n"
           "      new output, and listed with what happened to it. Without --output, the\n"
           "      project is the folder that holds FILE (DIR/NAME/NAME.trelvo).\n"
           "  trelvo-wizard check [--templates DIR] [--settings FILE] [--report]\n"
           "      Reports what is wrong in the templates, one \"file:line: message\" line\n"
           "      each: placeholders no symbol fills, conditions no symbol names,\n"
           "      malformed directives, templates the manifest names but cannot be read;\n"
           "      with FILE, also what generate would refuse in the settings.\n"
           "      With --report, prints the project report of the settings instead\n"
           "      (device, fuses, registers, pins, timings, interrupts, RAM, the check's\n"
           "      findings) and writes nothing.\n"
           "  trelvo-wizard --help | --version\n"
           "\n"
           "Options:\n"
           "  --settings FILE   a settings file NAME.trelvo, written beside every project\n"
           "  --output PATH     the project file of the new project, DIR/NAME.dsp\n"
           "  --report          check: print the project report (Markdown) to standard output\n"
           "  --update          update an existing project instead of refusing it\n"
           "  --templates DIR   the template folder; by default \"template\" in the current\n"
           "                    folder, which generate creates with the default templates\n"
           "                    when it does not exist; an installed program started where\n"
           "                    there is none keeps its templates in\n"
           "                    $XDG_DATA_HOME/trelvo-wizard/template (~/.local/share/...)\n"
           "\n"
           "Environment:\n"
           "  SOURCE_DATE_EPOCH  seconds since 1970-01-01 00:00 UTC: generate takes the\n"
           "                     project's date from it (in UTC) instead of the clock\n"
           "\n"
           "Exit status:\n"
           "  0  done; for check, nothing to report\n"
           "  1  bad arguments or a bad settings file\n"
           "  2  a problem with the template folder, the manifest or a template\n"
           "  3  the project could not be written\n"
           "  4  check reported problems\n"
           "  5  generate --update wrote files with conflicts, marked <<<<<<< yours,\n"
           "     ======= and >>>>>>> wizard where both sides changed the same lines\n";
}

std::string VersionText() { return std::string("trelvo-wizard ") + TRELVO_VERSION + "\n"; }

std::optional<std::time_t> ParseSourceDateEpoch(const std::string& text, std::string& error) {
    unsigned long long seconds = 0;
    const char* last = text.data() + text.size();
    const auto [end, problem] = std::from_chars(text.data(), last, seconds, 10);
    if (text.empty() || end != last || problem != std::errc() ||
        seconds > static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max())) {
        error = "SOURCE_DATE_EPOCH is not a count of seconds since 1970: \"" + text + "\"";
        return std::nullopt;
    }
    // A moment whose year the calendar cannot hold would give the project an
    // empty date.
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm date{};
    if (!gmtime_r(&moment, &date)) {
        error = "SOURCE_DATE_EPOCH is past the last date a project can carry: \"" + text + "\"";
        return std::nullopt;
    }
    return moment;
}

}  // namespace trelvo
