// The command line of trelvo-wizard:
//
//   trelvo-wizard [--settings FILE] [--templates DIR]
//   trelvo-wizard generate --settings FILE --output DIR/NAME.dsp [--templates DIR]
//   trelvo-wizard generate --update --settings FILE [--output DIR/NAME.dsp] [--templates DIR]
//   trelvo-wizard check [--templates DIR] [--settings FILE] [--report]
//   trelvo-wizard --help | --version
//
// Read without any window, so that generate and check run where there is
// no display.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/base/template_location.h"

namespace trelvo {

// Exit codes of the program.
enum ExitCode : int {
    kExitOk = 0,
    kExitBadArguments = 1,   // also a bad settings file
    kExitTemplates = 2,      // a template folder, manifest or template problem
    kExitNotWritten = 3,     // the project could not be written
    kExitProblemsFound = 4,  // check reported something
    kExitConflicts = 5,      // generate --update wrote files with conflict marks
};

enum class Command { Window, Generate, Check, Help, Version };

struct CommandLine {
    Command command = Command::Window;
    std::optional<std::string> settingsFile;
    std::optional<std::string> output;     // DIR/NAME.dsp
    std::optional<std::string> templates;  // the template folder
    bool report = false;                   // check: print the project report instead
    bool update = false;                   // generate --update
    std::string error;                     // not empty: the arguments are wrong
};

// Reads the arguments after the program name. "--help" or "--version"
// anywhere wins; a first argument "generate" or "check" names the command.
// Options are written "--name VALUE" or "--name=VALUE", each at most once.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether this program runs from an installed prefix rather than from the
// folder it was built in.
bool RunsInstalled();

// The template folder of this run (template_location.h): --templates, else
// "template" in the current folder, else for an installed program the
// user's data folder's.
TemplateLocation TemplateLocationOf(const CommandLine& line);

// What --help prints.
std::string UsageText();

// What --version prints: the program's name and version.
std::string VersionText();

// SOURCE_DATE_EPOCH as the reproducible-builds convention writes it: a
// decimal count of seconds since 1970-01-01 00:00 UTC. Nothing, with the
// reason in `error`, when the text is not one.
std::optional<std::time_t> ParseSourceDateEpoch(const std::string& text, std::string& error);

}  // namespace trelvo
