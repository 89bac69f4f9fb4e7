// Generates a whole project from the default template set the program
// carries, the way the finish flow does: defaults written into a template
// folder, manifest loaded, symbols built from the settings, templates
// expanded and the project written. The date symbols are pinned so that the
// output is reproducible.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "support/temp_folder.h"
#include "core/generate/default_files.h"
#include "templates/default_templates.h"

namespace trelvo::test {

inline constexpr const char* kPinnedDate = "Tuesday, December 22, 2026";
inline constexpr const char* kPinnedYear = "2026";

// The stand-in "pic.h" and its register definitions.
inline std::string HostFolder() { return std::string(TRELVO_TEST_DATA) + "/../templates/host"; }

// The device facts the build wrote for the stand-in from gputils' include
// files (pic_device.h, pic_fuses.def).
inline std::string DeviceFactsFolder() { return TRELVO_DEVICE_FACTS; }

// Writes the project of `settings` (its projectName must be set) into
// parent/<projectName>. Returns the project folder, or empty after a test
// failure.
inline std::string GenerateProject(const WizardSettings& settings, const std::string& parent) {
    TempFolder templates(/*enter=*/true);
    if (WriteDefaultTemplates() != 1) {
        ADD_FAILURE() << "the program carries no default templates";
        return {};
    }
    CProjectGenerator generator(settings);
    if (generator.LoadManifest() != 1) {
        ADD_FAILURE() << "LoadManifest: " << generator.LastError();
        return {};
    }
    generator.BuildSymbols();
    generator.symbols["DATE"] = kPinnedDate;
    generator.symbols["DATE_YEAR"] = kPinnedYear;
    ExpandTemplates(generator.symbols, generator.outputNames, generator.templateTexts, generator.projectInfo);
    const std::string name = settings.projectName;
    generator.SetProjectPath(parent + "/" + name + "/" + name + ".dsp");
    generator.PrepareGeneratedFiles();
    if (generator.WriteProjectFiles() != 1) {
        ADD_FAILURE() << "WriteProjectFiles: " << generator.LastError();
        return {};
    }
    return parent + "/" + name;
}

// Runs a shell command with its output into `log`; returns the exit status.
inline int Run(const std::string& command, const std::string& log) {
    const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
    return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

// Fails the test loudly when a tool the test needs is not installed.
inline bool ToolInstalled(const std::string& tool, const std::string& log) {
    if (Run(tool + " --version", log) == 0) return true;
    ADD_FAILURE() << tool << " is not installed (tools/install-deps.sh installs it); this test needs it";
    return false;
}

// The text of a generated file with the "#asm" ... "#endasm" blocks removed
// (the host compiler cannot assemble PIC instructions).
inline std::string WithoutAsmBlocks(const std::string& source) {
    std::string out;
    bool inAsm = false;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        end = end == std::string::npos ? source.size() : end + 1;
        const std::string line = source.substr(start, end - start);
        if (line.rfind("#asm", 0) == 0) inAsm = true;
        if (!inAsm) out += line;
        if (line.rfind("#endasm", 0) == 0) inAsm = false;
        start = end;
    }
    return out;
}

// Compiles the project's two C sources with the host compiler (the "#asm"
// blocks removed) and links them with the stand-in registers. Returns an
// empty text on success, else what went wrong with the compiler's output.
// The sources are checked as ISO C89 with -pedantic, the dialect of the PIC
// C compiler, and warnings count as errors. With a device name the build
// defines _<device>, as the PIC C compiler does, and the stand-in header
// then has the registers, bits and fuse names of that device alone (those
// of the 16F877 with none named).
inline std::string CompileOnHost(const std::string& project, const std::string& name, const TempFolder& out,
                                 const std::string& micro = "") {
    const std::string log = out / "build.log";
    const std::string flags = std::string("-std=c89 -pedantic -Wall -Werror") + (micro.empty() ? "" : " -D_" + micro) +
                              " -I'" + project + "' -I'" + HostFolder() + "' -I'" + DeviceFactsFolder() + "'";
    std::string objects;
    for (const std::string& source : {name + ".c", std::string("piccode.c")}) {
        const std::string host = out / ("host_" + source);
        out.Write("host_" + source, WithoutAsmBlocks(ReadFileBytes(project + "/" + source)));
        const std::string object = host + ".o";
        if (Run("gcc " + flags + " -c '" + host + "' -o '" + object + "'", log) != 0)
            return source + " does not compile:\n" + ReadFileBytes(log);
        objects += " '" + object + "'";
    }
    if (Run("gcc " + flags + " '" + HostFolder() + "/pic_host.c'" + objects + " -o '" + (out / "firmware") + "'", log) != 0)
        return "the project does not link:\n" + ReadFileBytes(log);
    return {};
}

}  // namespace trelvo::test
