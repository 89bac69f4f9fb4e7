// A template folder of older defaults meets the defaults of a newer
// version: the question at start-up, Yes and No, and what never changes it.
#include "core/generate/default_versions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// The defaults as version 1 wrote them: without the build files version 2
// added, their manifest lines and the version mark.
const std::vector<std::string> kVersion2Files = {"COMPILER.H", "REGISTERS.H", "MAKEFILE"};
const std::vector<std::string> kVersion2Lines = {"compiler.h\t\tcompiler.h", "registers.h\t\tregisters.h",
                                                 "makefile\t\tMakefile"};

std::string Without(std::string text, const std::string& part) {
    const std::size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    return at == std::string::npos ? text : text.erase(at, part.size());
}

// The manifest of version 1 from the one of this program: the mark and the
// three lines gone, and with them the line end before the last line.
std::string VersionOneManifest(std::string manifest) {
    manifest = Without(manifest, "\r\n" + DefaultsVersionLine(CurrentDefaultsVersion()));
    manifest = Without(manifest, kVersion2Lines[0] + "\r\n");
    manifest = Without(manifest, kVersion2Lines[1] + "\r\n");
    return Without(manifest, "\r\n" + kVersion2Lines[2]);
}

class DefaultVersions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WriteDefaultTemplates(), 1);  // into the template folder, entered
        current = test::ReadFileBytes(templates / "WIZPROJ.INF");
        manifest = VersionOneManifest(current);
        for (const std::string& file : kVersion2Files) fs::remove(templates / file);
        templates.Write("WIZPROJ.INF", manifest);
    }
    std::string Memory() const { return config / "declined-defaults"; }

    test::TempFolder templates{true};
    test::TempFolder config;
    test::ScriptedPrompt prompt;
    std::string current;   // the manifest the defaults of this program write
    std::string manifest;  // the one of version 1
};

TEST_F(DefaultVersions, TheFolderRecordsItsVersionInTheManifest) {
    EXPECT_EQ(ManifestDefaultsVersion(manifest), 1) << "a manifest without a mark is of version 1";
    EXPECT_EQ(ManifestDefaultsVersion(current), CurrentDefaultsVersion()) << "the defaults are written with the mark";
    EXPECT_EQ(ManifestDefaultsVersion("a.c a.c\r\n" + DefaultsVersionLine(2) + "\r\n" + DefaultsVersionLine(3)), 3);
    EXPECT_EQ(CurrentDefaultsVersion(), 4);
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path());
    EXPECT_EQ(offer.folderVersion, 1);
    EXPECT_EQ(offer.version, CurrentDefaultsVersion());
    EXPECT_EQ(offer.files, kVersion2Files);
    EXPECT_EQ(offer.manifestLines, kVersion2Lines);

    // Every file a release adds is a default file with a manifest line.
    for (const DefaultsRelease& release : DefaultsReleases()) {
        for (const std::string_view file : release.addedFiles) {
            bool isDefault = false;
            for (const DefaultTemplateFile& defaults : DefaultTemplateFiles()) isDefault |= defaults.name == file;
            EXPECT_TRUE(isDefault) << file;
        }
    }
}

TEST_F(DefaultVersions, AFolderOfTheCurrentDefaultsIsOfferedNothing) {
    test::TempFolder fresh{true};
    ASSERT_EQ(WriteDefaultTemplates(), 1);
    EXPECT_TRUE(NewerDefaultsOffer(fresh.path()).Empty());
    // Nor is a folder of version 1 that has the files already (a user who
    // copied them in): only what it lacks is offered.
    templates.Write("COMPILER.H", "mine");
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path());
    EXPECT_EQ(offer.files, (std::vector<std::string>{"REGISTERS.H", "MAKEFILE"}));
    EXPECT_EQ(offer.manifestLines, (std::vector<std::string>{kVersion2Lines[1], kVersion2Lines[2]}));
}

TEST_F(DefaultVersions, YesAddsTheFilesAndTheirLinesAndChangesNoOtherByte) {
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    prompt.AnswerYes();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory()), DefaultsOfferOutcome::Added);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("[" + templates.path() + "]"));
    EXPECT_THAT(prompt.shown[0].text,
                HasSubstr("version " + std::to_string(CurrentDefaultsVersion()) + " of the defaults adds COMPILER.H, REGISTERS.H, MAKEFILE"));

    test::FolderSnapshot after = test::Snapshot(templates.path());
    for (const DefaultTemplateFile& file : DefaultTemplateFiles()) {
        const std::string name(file.name);
        if (std::find(kVersion2Files.begin(), kVersion2Files.end(), name) != kVersion2Files.end()) {
            EXPECT_EQ(after[name], "file " + std::string(file.bytes)) << name;
            after.erase(name);
        }
    }
    std::string lines;
    for (const std::string& line : kVersion2Lines) lines += line + "\r\n";
    EXPECT_EQ(test::ReadFileBytes(templates / "WIZPROJ.INF"),
              manifest + "\r\n" + lines + DefaultsVersionLine(CurrentDefaultsVersion()) + "\r\n")
        << "the last line ended, the lines appended, the user's bytes as they were";
    after.erase("WIZPROJ.INF");
    test::FolderSnapshot others = before;
    others.erase("WIZPROJ.INF");
    EXPECT_EQ(after, others) << "no other file changed";

    // Now of version 2: nothing more to offer.
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory()), DefaultsOfferOutcome::Nothing);
    EXPECT_EQ(prompt.shown.size(), 1u);
}

// Files as an earlier program wrote them are put right; the user's own are
// not, nor is anything reached through a link.
TEST_F(DefaultVersions, UntouchedEarlierDefaultsAreReplacedAndChangedOnesStay) {
    const std::string oldPiccode = "/* piccode.c as an earlier version wrote it */\r\n";
    const std::string oldMainH = "/* main.h as an earlier version wrote it */\r\n";
    const std::vector<EarlierDefault> earlier = {{"PICCODE.C", DefaultFingerprint(oldPiccode)},
                                                 {"MAIN.C", DefaultFingerprint("/* an earlier main.c */\r\n")},
                                                 {"MAIN.H", DefaultFingerprint(oldMainH)}};
    templates.Write("PICCODE.C", oldPiccode);
    templates.Write("MAIN.C", "/* my own main.c */\r\n");   // changed by the user
    templates.Write("TYPEDEFS.H", oldPiccode);               // another file's old bytes
    test::TempFolder outside;
    outside.Write("main.h", oldMainH);
    fs::remove(templates / "MAIN.H");
    fs::create_symlink(outside / "main.h", templates / "MAIN.H");

    const DefaultsOffer offer = NewerDefaultsOffer(templates.path(), DefaultsReleases(), earlier);
    EXPECT_EQ(offer.replaced, (std::vector<std::string>{"PICCODE.C"}));
    EXPECT_EQ(offer.files, kVersion2Files);
    prompt.AnswerYes();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), DefaultsReleases(), earlier), DefaultsOfferOutcome::Added);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("adds COMPILER.H, REGISTERS.H, MAKEFILE, and it improves PICCODE.C"));
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("Files you changed stay as they are."));

    EXPECT_EQ(test::ReadFileBytes(templates / "PICCODE.C"), std::string(DefaultTemplateBytes("PICCODE.C")));
    EXPECT_EQ(test::ReadFileBytes(templates / "MAIN.C"), "/* my own main.c */\r\n");
    EXPECT_EQ(test::ReadFileBytes(templates / "TYPEDEFS.H"), oldPiccode);
    EXPECT_TRUE(fs::is_symlink(templates / "MAIN.H"));
    EXPECT_EQ(test::ReadFileBytes(outside / "main.h"), oldMainH) << "a link is never followed";
    EXPECT_EQ(ManifestDefaultsVersion(test::ReadFileBytes(templates / "WIZPROJ.INF")), CurrentDefaultsVersion());
    EXPECT_TRUE(NewerDefaultsOffer(templates.path(), DefaultsReleases(), earlier).Empty()) << "done once";

    // A folder of the current version is not read for old files at all.
    test::TempFolder fresh{true};
    ASSERT_EQ(WriteDefaultTemplates(), 1);
    fresh.Write("PICCODE.C", oldPiccode);
    EXPECT_TRUE(NewerDefaultsOffer(fresh.path(), DefaultsReleases(), earlier).Empty());
}

TEST_F(DefaultVersions, OnlyImprovedFilesAreAskedAboutInTheirOwnWords) {
    // A folder of version 2: it has the build files, one of them untouched
    // from an earlier version.
    std::string manifest2 = current;
    const std::string mark = DefaultsVersionLine(CurrentDefaultsVersion());
    manifest2.replace(manifest2.find(mark), mark.size(), DefaultsVersionLine(2));
    templates.Write("WIZPROJ.INF", manifest2);
    for (const std::string& file : kVersion2Files) templates.Write(file, std::string(DefaultTemplateBytes(file)));
    templates.Write("MAKEFILE", "# an earlier Makefile\r\n");
    const std::vector<EarlierDefault> earlier = {{"MAKEFILE", DefaultFingerprint("# an earlier Makefile\r\n")}};
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    prompt.AnswerNo();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), DefaultsReleases(), earlier),
              DefaultsOfferOutcome::Declined);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text,
                HasSubstr("version 2; version " + std::to_string(CurrentDefaultsVersion()) +
                          " of the defaults improves MAKEFILE, which is in the folder as an earlier version wrote it."
                          "\nPut the new defaults in their place?"));
    EXPECT_EQ(test::Snapshot(templates.path()), before) << "No changes nothing";
    prompt.AnswerYes();
    std::string error;
    EXPECT_TRUE(AddNewerDefaults(templates.path(), NewerDefaultsOffer(templates.path(), DefaultsReleases(), earlier),
                                 error))
        << error;
    EXPECT_EQ(test::ReadFileBytes(templates / "MAKEFILE"), std::string(DefaultTemplateBytes("MAKEFILE")));
    EXPECT_EQ(test::ReadFileBytes(templates / "WIZPROJ.INF"), manifest2 + "\r\n" + mark + "\r\n")
        << "the manifest only gets the version line";
}

TEST_F(DefaultVersions, AManifestWithALastLineEndGetsNoEmptyLine) {
    manifest += "\r\n";
    templates.Write("WIZPROJ.INF", manifest);
    prompt.AnswerYes();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory()), DefaultsOfferOutcome::Added);
    EXPECT_EQ(test::ReadFileBytes(templates / "WIZPROJ.INF").substr(0, manifest.size() + kVersion2Lines[0].size() + 2),
              manifest + kVersion2Lines[0] + "\r\n");
}

TEST_F(DefaultVersions, NoChangesNothingAndIsNotAskedAgainForThatVersion) {
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    prompt.AnswerNo();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory()), DefaultsOfferOutcome::Declined);
    EXPECT_EQ(test::Snapshot(templates.path()), before);
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory()), DefaultsOfferOutcome::Nothing);
    EXPECT_EQ(prompt.shown.size(), 1u) << "asked once";
    EXPECT_EQ(test::Snapshot(templates.path()), before);
    // A later version is asked about again.
    std::vector<DefaultsRelease> later = DefaultsReleases();
    later.push_back({CurrentDefaultsVersion() + 1, {}});
    prompt.AnswerNo();
    EXPECT_EQ(OfferNewerDefaults(templates.path(), Memory(), later), DefaultsOfferOutcome::Declined);
    EXPECT_EQ(prompt.shown.size(), 2u);
}

TEST_F(DefaultVersions, AFileInTheWayIsNotReplacedAndNothingChanges) {
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path());
    templates.Write("REGISTERS.H", "mine");  // appears after the offer was made
    const test::FolderSnapshot before = test::Snapshot(templates.path());
    std::string error;
    EXPECT_FALSE(AddNewerDefaults(templates.path(), offer, error));
    EXPECT_THAT(error, HasSubstr("REGISTERS.H could not be added"));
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
