// A template folder of older defaults meets the defaults of a newer
// version: the question at start-up, Yes and No, and what never changes it.
#include "core/generate/default_versions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/generate/default_files.h"
#include "core/generate/generate_project.h"
#include "core/model/settings.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {
namespace fs = std::filesystem;
using testing::HasSubstr;

// The defaults as a version 1 without TYPEDEFS.H would have written them,
// and a version 2 that adds it.
const std::vector<DefaultsRelease> kTypedefsAdded = {{2, {"TYPEDEFS.H"}}};
constexpr const char* kTypedefsLine = "typedefs.h\t\ttypedefs.h";

std::string Without(std::string text, const std::string& line) {
    const std::size_t at = text.find(line + "\r\n");
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? text : text.erase(at, line.size() + 2);
}

class DefaultVersions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WriteDefaultTemplates(), 1);  // into the template folder, entered
        fs::remove(templates / "TYPEDEFS.H");
        manifest = Without(test::ReadFileBytes(templates / "WIZPROJ.INF"), kTypedefsLine);
        templates.Write("WIZPROJ.INF", manifest);
    }
    std::string Memory() const { return config / "declined-defaults"; }

    test::TempFolder templates{true};
    test::TempFolder config;
    test::ScriptedPrompt prompt;
    std::string manifest;
};

TEST_F(DefaultVersions, TheFolderRecordsItsVersionInTheManifest) {
    EXPECT_EQ(ManifestDefaultsVersion(manifest), 1) << "a manifest without a mark is of version 1";
    EXPECT_EQ(ManifestDefaultsVersion("a.c a.c\r\n" + DefaultsVersionLine(2) + "\r\n" + DefaultsVersionLine(3)), 3);
    EXPECT_EQ(CurrentDefaultsVersion(kTypedefsAdded), 2);
    EXPECT_EQ(CurrentDefaultsVersion(), static_cast<int>(DefaultsReleases().size()) + 1);
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path(), kTypedefsAdded);
    EXPECT_EQ(offer.folderVersion, 1);
    EXPECT_EQ(offer.version, 2);
    EXPECT_EQ(offer.files, std::vector<std::string>{"TYPEDEFS.H"});
    EXPECT_EQ(offer.manifestLines, std::vector<std::string>{kTypedefsLine});
    EXPECT_TRUE(NewerDefaultsOffer(templates.path()).Empty()) << "this program's own defaults add nothing yet";
}

TEST_F(DefaultVersions, YesAddsTheFilesAndTheirLinesAndChangesNoOtherByte) {
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    prompt.AnswerYes();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), kTypedefsAdded), DefaultsOfferOutcome::Added);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("[" + templates.path() + "]"));
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("version 2 of the defaults adds TYPEDEFS.H"));

    test::FolderSnapshot after = test::Snapshot(templates.path());
    for (const DefaultTemplateFile& file : DefaultTemplateFiles()) {
        if (file.name == "TYPEDEFS.H") {
            EXPECT_EQ(after["TYPEDEFS.H"], "file " + std::string(file.bytes));
        }
    }
    EXPECT_EQ(test::ReadFileBytes(templates / "WIZPROJ.INF"),
              manifest + "\r\n" + kTypedefsLine + "\r\n" + DefaultsVersionLine(2) + "\r\n")
        << "the lines appended, the user's bytes as they were";
    after.erase("TYPEDEFS.H");
    after.erase("WIZPROJ.INF");
    test::FolderSnapshot others = before;
    others.erase("WIZPROJ.INF");
    EXPECT_EQ(after, others) << "no other file changed";

    // Now of version 2: nothing more to offer.
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), kTypedefsAdded), DefaultsOfferOutcome::Nothing);
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(DefaultVersions, NoChangesNothingAndIsNotAskedAgainForThatVersion) {
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    prompt.AnswerNo();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), kTypedefsAdded), DefaultsOfferOutcome::Declined);
    EXPECT_EQ(test::Snapshot(templates.path()), before);
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), kTypedefsAdded), DefaultsOfferOutcome::Nothing);
    EXPECT_EQ(prompt.shown.size(), 1u) << "asked once";
    EXPECT_EQ(test::Snapshot(templates.path()), before);
    // A later version is asked about again.
    const std::vector<DefaultsRelease> later = {{2, {"TYPEDEFS.H"}}, {3, {}}};
    prompt.AnswerNo();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), later), DefaultsOfferOutcome::Declined);
    EXPECT_EQ(prompt.shown.size(), 2u);
}

TEST_F(DefaultVersions, AFileInTheWayIsNotReplacedAndNothingChanges) {
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path(), kTypedefsAdded);
    templates.Write("TYPEDEFS.H", "mine");  // appears after the offer was made
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    std::string error;
    EXPECT_FALSE(AddNewerDefaults(templates.path(), offer, error));
    EXPECT_THAT(error, HasSubstr("TYPEDEFS.H could not be added"));
    EXPECT_THAT(error, HasSubstr("Nothing was changed"));
    EXPECT_EQ(test::Snapshot(templates.path()), before);
}

TEST_F(DefaultVersions, GeneratingFromAnOlderFolderChangesNothingInIt) {
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    WizardSettings settings;
    ApplyResetValues(settings);
    settings.projectName = "demo";
    settings.micro = "16F877";
    settings.deviceSelected = 1;
    test::TempFolder projects;
    GenerateSteps steps;
    steps.checkSettings = false;
    const GenerateReport report =
        GenerateProject(settings, templates.path(), projects / "demo/demo.dsp", steps);
    EXPECT_TRUE(report.Written()) << report.error;
    EXPECT_EQ(test::Snapshot(templates.path()), before);
    EXPECT_TRUE(prompt.shown.empty()) << "nothing asked";
}

}  // namespace
}  // namespace trelvo
