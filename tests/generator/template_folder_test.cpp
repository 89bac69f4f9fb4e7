#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "templates/default_templates.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {
namespace fs = std::filesystem;
using test::ScriptedPrompt;
using test::TempFolder;
using testing::HasSubstr;

std::size_t FileCount(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

class TemplateFolderTest : public testing::Test {
protected:
    void SetUp() override { generator.startFolder = start.path(); }
    std::string TemplatePath() const { return start / "template"; }
    TempFolder start{true};
    ScriptedPrompt prompt;
    CProjectGenerator generator;
};

TEST_F(TemplateFolderTest, ANewFolderGetsTheDefaultsWithoutAQuestion) {
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    EXPECT_EQ(generator.templateFolder, TemplatePath());
    EXPECT_EQ(generator.templateFolderCreated, 1);
    EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(start.path())) << "the current folder stays";
    EXPECT_EQ(generator.EnsureTemplates(), 1);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(FileCount(TemplatePath()), 17u);
    EXPECT_TRUE(FileExistsIgnoringCase(TemplatePath() + "/wizproj.inf"));
    EXPECT_TRUE(FileExistsIgnoringCase(TemplatePath() + "/wizpic.inf"));
}

TEST_F(TemplateFolderTest, AFolderWithBothFilesIsUsedAsItIs) {
    start.Write("template/WIZPROJ.INF", "mine");
    start.Write("template/wizpic.inf", "mine too");
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    EXPECT_EQ(generator.templateFolderCreated, 0);
    EXPECT_EQ(generator.EnsureTemplates(), 1);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(FileCount(TemplatePath()), 2u);
    EXPECT_EQ(test::ReadFileBytes(start / "template/WIZPROJ.INF"), "mine");
}

TEST_F(TemplateFolderTest, AMissingCatalogueAsksWithTheFullPathAndYesWritesTheDefaults) {
    start.Write("template/wizproj.inf", "mine");
    start.Write("template/MAIN.C", "my main");
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    prompt.AnswerYes();
    EXPECT_EQ(generator.EnsureTemplates(), 1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::Question);
    EXPECT_EQ(prompt.shown[0].text,
              "Important configuration file not found (wizproj.inf/wizpic.inf). \"Do you want to create default "
              "templates?\n NOTE: any template file in folder [" + TemplatePath() +
              "] with the same name as a default template will be overwritten.");
    EXPECT_EQ(FileCount(TemplatePath()), 17u) << "the user's wizproj.inf is replaced, not doubled";
    EXPECT_NE(test::ReadFileBytes(start / "template/MAIN.C"), "my main");
    EXPECT_NE(test::ReadFileBytes(start / "template/wizproj.inf"), "mine");
}

TEST_F(TemplateFolderTest, NoToTheQuestionWritesNothing) {
    start.Write("template/wizproj.inf", "mine");
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    prompt.AnswerNo();
    EXPECT_EQ(generator.EnsureTemplates(), 0);
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(FileCount(TemplatePath()), 1u);
    EXPECT_EQ(test::ReadFileBytes(start / "template/wizproj.inf"), "mine");
}

TEST_F(TemplateFolderTest, AFileThatCannotBeWrittenIsAskedForOnceThenNamed) {
    fs::create_directories(TemplatePath() + "/wizpic.inf");  // a folder in the file's way
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    prompt.AnswerYes();
    prompt.AnswerYes();
    EXPECT_EQ(generator.EnsureTemplates(), 0);
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::Question);
    EXPECT_EQ(prompt.shown[1].kind, test::ShownBox::Message);
    EXPECT_EQ(prompt.shown[1].icon, PromptIcon::Error);
    EXPECT_THAT(prompt.shown[1].text, HasSubstr("\"wizpic.inf\""));
    EXPECT_THAT(prompt.shown[1].text, HasSubstr(TemplatePath()));
    EXPECT_THAT(prompt.shown[1].text, HasSubstr("something that is not a file is in the way"));
    EXPECT_EQ(generator.LastError(), prompt.shown[1].text);
}

TEST_F(TemplateFolderTest, ANewFolderComesWholeAndLeavesNoSideFolder) {
    // Made beside its place and moved there in one step: another run sees
    // no folder or the whole set, never a part of it.
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    EXPECT_EQ(generator.templateFolderCreated, 1);
    EXPECT_EQ(FileCount(TemplatePath()), DefaultTemplateFiles().size());
    for (const auto& entry : fs::directory_iterator(start.path()))
        EXPECT_EQ(entry.path().filename().string(), "template");
    // A second run finds it made and uses it.
    CProjectGenerator second;
    second.startFolder = start.path();
    ASSERT_TRUE(second.PrepareTemplateFolder());
    EXPECT_EQ(second.templateFolderCreated, 0);
    EXPECT_EQ(second.EnsureTemplates(), 1);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(TemplateFolderTest, ASideFolderOfAKilledRunIsRemoved) {
    start.Write(".template.new-Ab12Cd/MAIN.C", "half written");
    ASSERT_TRUE(generator.PrepareTemplateFolder());
    EXPECT_FALSE(fs::exists(start / ".template.new-Ab12Cd"));
    EXPECT_EQ(FileCount(TemplatePath()), DefaultTemplateFiles().size());
}

TEST_F(TemplateFolderTest, ATemplateFolderThatCannotBeEnteredIsReported) {
    start.Write("template", "a file, not a folder");
    EXPECT_FALSE(generator.PrepareTemplateFolder());
    EXPECT_EQ(generator.templateFolderCreated, 0);
    EXPECT_THAT(generator.LastError(), HasSubstr(TemplatePath()));
    EXPECT_THAT(generator.LastError(), HasSubstr("a file of that name is in the way"));
    EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(start.path())) << "stays where it was";
}

// A run making its side folder while another clears away abandoned ones:
// the cleaner may take the new folder in the moment before its maker locks
// it (it is nobody's yet), and the maker then makes another rather than
// failing the run.
TEST(OwnedFolderRace, AFolderTakenByACleanerBeforeItIsLockedIsMadeAgain) {
    TempFolder start(true);
    const std::string parent = start.path();
    const std::string prefix = ".template.new-";
    std::atomic<bool> making{true};
    std::thread cleaner([&] {
        while (making.load()) RemoveAbandonedFolders(parent, prefix);
    });
    int failures = 0;
    int lastError = 0;
    for (int i = 0; i < 2000; ++i) {
        OwnedFolder folder;
        int error = 0;
        if (!folder.Make(parent + "/" + prefix + "XXXXXX", error)) {
            ++failures;
            lastError = error;
            continue;
        }
        struct stat info;
        EXPECT_TRUE(fstat(folder.Fd(), &info) == 0 && info.st_nlink > 0) << "a folder made is there while it is owned";
    }
    making = false;
    cleaner.join();
    EXPECT_EQ(failures, 0) << std::strerror(lastError);
}

}  // namespace
}  // namespace trelvo
