// The commands that run without a window: generate and check. Everything
// they say goes to the two streams; they return the program's exit code.
#pragma once

#include <optional>
#include <ostream>

#include "app/command_line.h"
#include "core/generate/project_generator.h"

namespace trelvo {

// generate: reads the settings file; refuses (kExitBadArguments, nothing
// written) when the check before generation (settings_check.h) finds
// problems, listing them one a line after their page; prepares the template folder (writes
// the default templates into "template" below the current folder when it
// does not exist), then runs the finish flow without its dialog: manifest,
// expansion and the all-or-nothing write into DIR/NAME with the project name
// NAME. Lists the written files on `out`, one line each; warnings (the
// check's lines) and failures on `err`, in the words of the wizard's boxes.
// With --update, a project folder that exists is updated instead
// (project_update.h): each file with its fate ("merged    DIR/NAME/NAME.c")
// on `out`, kExitConflicts when some file got conflict marks; a folder the
// wizard did not write (no base copy) is refused with the reason.
// The current folder is the same afterwards. The project's pin drawing is
// made by `drawing` (none without one: the command links no GUI library and
// asks the window program to draw).
int RunGenerate(const CommandLine& line, std::ostream& out, std::ostream& err, const PinDrawing& drawing = {});

// check: the template diagnostics and the catalogue's problems, one
// "file:line: message" line each on `out`, with the symbols of the settings
// file (the reset values without one). kExitOk when there is nothing to
// report, kExitProblemsFound otherwise. Changes nothing on disk. With
// --report: the project report of the settings on `out` instead (the
// templates' problems among its warnings), and kExitOk.
int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err);

// The start both programs share: reads the arguments, sets the C number
// conventions and the file-size signal aside, and runs every command that
// needs no window (help, version, generate, check). Its exit code, or
// nothing when the arguments ask for the wizard's window (`line` then holds
// them). generate draws the project's pin map with `drawing`.
std::optional<int> RunWithoutWindow(int argc, char** argv, CommandLine& line, const PinDrawing& drawing = {});

}  // namespace trelvo
