// The update cases of tests/data/update-*/ through the core: a project
// written from the settings of a wizard case, changed as the case says, then
// updated with the case's new settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/generate/default_files.h"
#include "core/generate/project_generator.h"
#include "core/generate/project_update.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "support/temp_folder.h"
#include "templates/project_fixture.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

std::vector<std::string> UpdateCases() {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA))
        if (entry.path().filename().string().rfind("update-", 0) == 0) cases.push_back(entry.path().filename());
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> FilesOf(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The settings of a case's file, named after it.
WizardSettings SettingsOf(const fs::path& file) {
    WizardSettings settings;
    const std::string problem = ReadSettingsFile(file.string(), settings);
    EXPECT_EQ(problem, "") << file;
    settings.projectName = file.stem().string();
    return settings;
}

class UpdateCase : public ::testing::TestWithParam<std::string> {};

TEST_P(UpdateCase, ListsEachFilesFateAndLeavesTheMergedProject) {
    const fs::path data = fs::path(TRELVO_TEST_DATA) / GetParam();
    std::string start = ReadFileBytes((data / "start.txt").string());
    start.erase(start.find_last_not_of("\r\n") + 1);
    fs::path startSettings;
    for (const auto& entry : fs::directory_iterator(fs::path(TRELVO_TEST_DATA) / start / "expected"))
        if (entry.path().extension() == ".trelvo") startSettings = entry.path();
    ASSERT_FALSE(startSettings.empty()) << start;
    const std::string name = startSettings.stem().string();

    // The project as the wizard wrote it, then as the user left it.
    test::TempFolder projects;
    const std::string project = test::GenerateProject(SettingsOf(startSettings), projects.path());
    ASSERT_FALSE(project.empty());
    for (const std::string& file : FilesOf(data / "yours"))
        fs::copy_file(data / "yours" / file, fs::path(project) / file, fs::copy_options::overwrite_existing);
    for (const std::string& file : Lines(ReadFileBytes((data / "deleted.txt").string())))
        ASSERT_TRUE(fs::remove(fs::path(project) / file)) << file;

    // What the wizard writes now, fresh, for the comparison.
    WizardSettings changed = SettingsOf(data / "settings.trelvo");
    changed.projectName = name;
    test::TempFolder fresh;
    const std::string wizardNow = test::GenerateProject(changed, fresh.path());
    ASSERT_FALSE(wizardNow.empty());

    // The update through the core, as the finish flow runs it.
    test::TempFolder templates(/*enter=*/true);
    ASSERT_EQ(WriteDefaultTemplates(), 1);
    CProjectGenerator generator(changed);
    ASSERT_EQ(generator.LoadManifest(), 1) << generator.LastError();
    generator.BuildSymbols();
    generator.symbols["DATE"] = test::kPinnedDate;
    generator.symbols["DATE_YEAR"] = test::kPinnedYear;
    ExpandTemplates(generator.symbols, generator.outputNames, generator.templateTexts, generator.projectInfo);
    generator.SetProjectPath(project + "/" + name + ".dsp");
    generator.PrepareGeneratedFiles();
    UpdatePlan plan;
    std::string error;
    ASSERT_TRUE(PlanProjectUpdate(generator, changed, plan, error)) << error;
    std::vector<std::string> list;
    for (const PlannedFile& file : plan.files) list.push_back(UpdateListLine(file, name));
    // The core alone draws no pin map: the list without the drawing's line.
    std::vector<std::string> expected = Lines(ReadFileBytes((data / "list.txt").string()));
    std::erase_if(expected, [](const std::string& line) { return line.ends_with("_pins.svg"); });
    EXPECT_EQ(list, expected);
    ASSERT_TRUE(ApplyUpdate(plan, error)) << error;

    for (const std::string& file : FilesOf(data / "after"))
        EXPECT_EQ(ReadFileBytes(project + "/" + file), ReadFileBytes((data / "after" / file).string())) << file;
    for (const PlannedFile& file : plan.files) {
        const std::string path = project + "/" + file.name;
        if (file.fate == FileFate::Deleted) {
            EXPECT_FALSE(fs::exists(path)) << file.name;
        } else if (!fs::exists(data / "after" / file.name) && file.fate != FileFate::Kept) {
            EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(wizardNow + "/" + file.name)) << file.name;
        }
    }
    // The base is what the wizard writes now, whatever the user did.
    const std::vector<std::string> outputs = FilesOf(fs::path(project) / ".trelvo/base");
    EXPECT_EQ(outputs.size(), generator.ProjectFiles().size() - 1);
    for (const std::string& file : outputs)
        EXPECT_EQ(ReadFileBytes(project + "/.trelvo/base/" + file), ReadFileBytes(wizardNow + "/" + file)) << file;

    // Code merged without conflict still builds.
    if (!plan.HasConflicts() && plan.Count(FileFate::Deleted) == 0) {
        test::TempFolder out;
        if (test::ToolInstalled("gcc", out / "gcc.log")) {
            EXPECT_EQ(test::CompileOnHost(project, name, out, changed.micro), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateCase, ::testing::ValuesIn(UpdateCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace trelvo
