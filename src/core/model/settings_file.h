// The settings file written beside every project, "<project>.trelvo": the
// whole settings record and the page values as plain "name = value" lines,
// one per value in the order of the record, after a version line:
//
//   trelvo-wizard-settings = 1
//   i2cSclPort = "B"
//   ...
//   registers.ADCON0 = 0x41
//   ...
//
// No date and no comment is written, so two saves of the same choices are
// byte-identical and a diff shows what changed. The reader takes a file
// whose values are each there at most once and well-formed; a value the
// file lacks (a file written before the field existed) takes its reset
// value, and the reader says so in a note.
#pragma once

#include <string>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

inline constexpr const char* kSettingsFileExtension = ".trelvo";
inline constexpr const char* kSettingsVersionLine = "trelvo-wizard-settings = 1";

// The text of the settings file for `settings`; lines end in LF.
std::string SettingsFileText(const WizardSettings& settings);

// Reads the text of a settings file (`fileName` names it in messages). Lines
// may end in LF or CR LF; a UTF-8 byte-order mark at the start, empty lines
// and lines starting with "#" are skipped. Empty on success, with the record
// in `settings`, and in `notes` (when given) one line per value the file
// lacks: "<fileName>: <name> is not in the file: it takes its reset value
// <value>". Otherwise the reason as "<fileName>:<line>: <reason>" (a control
// byte the file holds shown as \0 or \xHH), and `settings` is unchanged:
// a first line other than the version line (a higher version: a file of a
// newer program), a line without "=", an unknown or repeated name, a value
// the field cannot hold (a text with a control byte too), line ends other
// than LF or CR LF, or a last line without its line end (a file cut short).
std::string ReadSettingsText(const std::string& text, const std::string& fileName, WizardSettings& settings,
                             std::vector<std::string>* notes = nullptr);

// Reads the settings file at `path` the same way; a file that cannot be read
// gives "<path>: cannot be read: <why>".
std::string ReadSettingsFile(const std::string& path, WizardSettings& settings,
                             std::vector<std::string>* notes = nullptr);

// Writes SettingsFileText(settings) to `path`, all or nothing: into a new
// file beside it, moved over the name once it is complete (an existing file
// of that name is replaced, a symbolic link of that name itself). Empty on
// success, else "Could not save the settings to <path>: <why>." and the
// folder is as it was.
std::string WriteSettingsFile(const std::string& path, const WizardSettings& settings);

}  // namespace trelvo
