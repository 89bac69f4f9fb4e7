#include "core/generate/generate_project.h"

#include <sys/stat.h>

#include <new>

#include "core/generate/template_check.h"

#include "core/generate/project_generator.h"
#include "core/model/settings.h"

namespace trelvo {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

namespace {

GenerateReport TakeTheRoad(const WizardSettings& settings, const std::string& templateFolder,
                           const std::string& projectPath, const GenerateSteps& steps) {
    GenerateReport report;
    const auto stop = [&report](GenerateReport::Step step, const CProjectGenerator& generator) {
        report.step = step;
        report.error = generator.LastError();
        report.errorShown = generator.LastErrorShown();
        return report;
    };

    if (steps.checkSettings) report.problems = CheckSettings(settings);
    if (!report.problems.empty()) {
        report.step = GenerateReport::Step::Settings;
        return report;
    }

    CProjectGenerator generator(settings);
    generator.templateFolder = templateFolder;
    generator.expansionLimit = steps.expansionLimit;
    if (!generator.LoadManifest()) return stop(GenerateReport::Step::Templates, generator);
    if (steps.templatesRead) steps.templatesRead(generator.templateNames, generator.templateTexts);
    if (steps.reportWarnings) generator.reportWarnings = *steps.reportWarnings;

    generator.SetProjectPath(projectPath);
    const std::string folder = generator.ProjectFolderPath();
    // An update shows the date the project was first written, not today's.
    if (steps.update && StateOfProjectFolder(folder, generator.SettingsFileName()) == ProjectFolderState::Updatable)
        generator.createdAt = ProjectCreatedAt(folder);
    if (!generator.ExpandProject()) return stop(GenerateReport::Step::Expansion, generator);
    const std::string information = generator.ProjectInfoText();
    bool confirmed = true;
    if (!information.empty() && steps.confirmWithPreview) {
        const ProjectPreview preview{generator.ProjectFiles(),
                                     [&generator](const std::string& name) { return generator.ProjectFileText(name); }};
        confirmed = steps.confirmWithPreview(information, preview);
    } else if (!information.empty() && steps.confirm) {
        confirmed = steps.confirm(information);
    }
    if (!confirmed) {
        report.step = GenerateReport::Step::Declined;
        return report;
    }
    if (const std::string problem = generator.OutputNamesProblem(); !problem.empty()) {
        report.step = GenerateReport::Step::OutputNames;
        report.error = problem;
        return report;
    }
    if (steps.update) {
        // asked again: the folder may have come or gone while the user read
        // the preview
        switch (StateOfProjectFolder(folder, generator.SettingsFileName())) {
        case ProjectFolderState::Missing: break;
        case ProjectFolderState::NotUpdatable:
            // A file of that name fails the write below with its own words.
            if (!IsFolder(folder)) break;
            report.step = GenerateReport::Step::Writing;
            report.error = NotUpdatableMessage(folder, generator.SettingsFileName());
            return report;
        case ProjectFolderState::Updatable:
            if (!PlanProjectUpdate(generator, settings, report.plan, report.error)) {
                report.step = GenerateReport::Step::Writing;
                return report;
            }
            if (!steps.update(report.plan)) {
                report.step = GenerateReport::Step::Declined;
                return report;
            }
            if (!ApplyUpdate(report.plan, report.error)) {
                report.step = GenerateReport::Step::Writing;
                return report;
            }
            report.updated = true;
            report.projectFolder = folder;
            return report;
        }
    }
    if (!generator.WriteProjectFiles()) return stop(GenerateReport::Step::Writing, generator);
    report.projectFolder = generator.projectFolder;
    report.writtenFiles = generator.writtenFiles;
    return report;
}

}  // namespace

GenerateReport GenerateProject(const WizardSettings& settings, const std::string& templateFolder,
                               const std::string& projectPath, const GenerateSteps& steps) {
    // The memory running out is a reason like any other: every write is
    // staged, and the staging goes with the unwinding.
    GenerateReport failed;
    failed.step = GenerateReport::Step::Templates;
    try {
        return TakeTheRoad(settings, templateFolder, projectPath, steps);
    } catch (const CheckOutOfMemory& e) {
        failed.error = "Could not generate the project from the template folder " + templateFolder +
                       ": the memory ran out while the template " + e.File() + " was checked. Nothing was written.";
    } catch (const std::bad_alloc&) {
        failed.error = "Could not generate the project from the template folder " + templateFolder +
                       ": the memory ran out. Nothing was written.";
    }
    return failed;
}

}  // namespace trelvo
