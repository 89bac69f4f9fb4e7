#include "core/generate/project_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace trelvo {
namespace {
using ::testing::HasSubstr;
using test::ReadFileBytes;
using test::Snapshot;
using test::TempFolder;

struct MergeCase {
    const char* what;
    std::string base, yours, wizard;
    std::string merged;
    bool conflict;
};

TEST(MergeThreeWay, TakesEachSidesChangesAndMarksLinesBothChanged) {
    const std::vector<MergeCase> cases = {
        {"only the wizard changed", "a\nb\nc\n", "a\nb\nc\n", "a\nB\nc\n", "a\nB\nc\n", false},
        {"only the user changed", "a\nb\nc\n", "a\nb\nc\nmine\n", "a\nb\nc\n", "a\nb\nc\nmine\n", false},
        {"apart", "1\n2\n3\n4\n5\n6\n", "1\nmine\n2\n3\n4\n5\n6\n", "1\n2\n3\n4\n5\nSIX\n",
         "1\nmine\n2\n3\n4\n5\nSIX\n", false},
        {"the same change on both sides", "a\nb\n", "a\nX\n", "a\nX\n", "a\nX\n", false},
        {"the same line", "a\nb\nc\n", "a\nmine\nc\n", "a\nours\nc\n",
         "a\n<<<<<<< yours\nmine\n=======\nours\n>>>>>>> wizard\nc\n", true},
        {"CR LF marks in a CR LF file", "a\r\nb\r\nc\r\n", "a\r\nmine\r\nc\r\n", "a\r\nours\r\nc\r\n",
         "a\r\n<<<<<<< yours\r\nmine\r\n=======\r\nours\r\n>>>>>>> wizard\r\nc\r\n", true},
        {"the user's LF line ends for CR LF: merged in LF", "a\r\nb\r\nc\r\nd\r\n", "a\nmine\nc\nd\n",
         "a\r\nb\r\nc\r\nD\r\n", "a\nmine\nc\nD\n", false},
        {"the user's LF line ends, nothing else changed: the wizard's lines in LF", "a\r\nb\r\n", "a\nb\n",
         "a\r\nB\r\n", "a\nB\n", false},
        {"the user's LF line ends, a line both changed", "a\r\nb\r\nc\r\n", "a\nmine\nc\n",
         "a\r\nours\r\nc\r\n", "a\n<<<<<<< yours\nmine\n=======\nours\n>>>>>>> wizard\nc\n", true},
        {"CR LF for LF", "a\nb\nc\n", "a\r\nb\r\nc\r\nmine\r\n", "A\nb\nc\n", "A\r\nb\r\nc\r\nmine\r\n",
         false},
        {"mixed line ends are merged as they are", "a\r\nb\r\nc\r\nd\r\ne\r\n", "a\nb\r\nc\r\nd\r\ne\r\n",
         "a\r\nb\r\nc\r\nd\r\nE\r\n", "a\nb\r\nc\r\nd\r\nE\r\n", false},
        {"a NUL byte: both changed keeps the user's bytes", std::string("x\0y", 3), std::string("x\0u", 3),
         std::string("x\0w", 3), std::string("x\0u", 3), true},
        {"a NUL byte: only the wizard changed", std::string("x\0y", 3), std::string("x\0y", 3),
         std::string("x\0w", 3), std::string("x\0w", 3), false},
        {"from nothing, both wrote something else", "", "mine\n", "ours\n",
         "<<<<<<< yours\nmine\n=======\nours\n>>>>>>> wizard\n", true},
    };
    for (const MergeCase& c : cases) {
        const MergedText merged = MergeThreeWay(c.base, c.yours, c.wizard);
        EXPECT_EQ(merged.text, c.merged) << c.what;
        EXPECT_EQ(merged.conflict, c.conflict) << c.what;
    }
}

TEST(UpdateOutcome, SaysWhatHappenedToTheFilesInItsFolder) {
    UpdatePlan plan;
    plan.folder = "/p/demo";
    const auto add = [&](FileFate fate, int count) {
        for (int i = 0; i < count; ++i) {
            PlannedFile file;
            file.name = "f" + std::to_string(plan.files.size());
            file.fate = fate;
            plan.files.push_back(file);
        }
    };
    add(FileFate::Merged, 1);
    add(FileFate::Replaced, 2);
    add(FileFate::Added, 1);
    add(FileFate::Unchanged, 12);
    add(FileFate::Kept, 1);
    EXPECT_EQ(UpdateOutcomeText(plan),
              "The project in the folder /p/demo was updated: 1 file merged with your changes, 2 replaced, 1 added; "
              "12 unchanged.");
    plan.files.clear();
    add(FileFate::Replaced, 3);
    EXPECT_EQ(UpdateOutcomeText(plan), "The project in the folder /p/demo was updated: 3 files replaced.");
    plan.files.clear();
    add(FileFate::Unchanged, 2);
    EXPECT_EQ(UpdateOutcomeText(plan),
              "The project in the folder /p/demo was updated: no file needed a change; 2 unchanged.");
}

TEST(UnifiedDiff, ShowsTheChangedLinesUnderTheFilesName) {
    const std::string diff = UnifiedDiff("a\nb\nc\n", "a\nB\nc\n", "demo.c");
    EXPECT_THAT(diff, HasSubstr("--- a/demo.c"));
    EXPECT_THAT(diff, HasSubstr("+++ b/demo.c"));
    EXPECT_THAT(diff, HasSubstr("\n-b\n+B\n"));
    EXPECT_EQ(UnifiedDiff("same\n", "same\n", "demo.c"), "");
}

// A project as the writer leaves it: the outputs, the settings file and the
// base copy of each output.
class Update : public ::testing::Test {
protected:
    void Written(const std::vector<NamedText>& outputs, const std::string& settings = "settings 1\n") {
        for (const NamedText& output : outputs) {
            project.Write(output.name, output.text);
            project.Write(".trelvo/base/" + output.name, output.text);
        }
        project.Write("p.trelvo", settings);
    }
    UpdatePlan Plan(const std::vector<NamedText>& outputs, const std::string& settings = "settings 2\n") {
        UpdatePlan plan;
        std::string error;
        EXPECT_TRUE(PlanUpdate(project.path(), outputs, {"p.trelvo", settings}, plan, error)) << error;
        return plan;
    }
    static const PlannedFile* Find(const UpdatePlan& plan, const std::string& name) {
        for (const PlannedFile& file : plan.files)
            if (file.name == name) return &file;
        return nullptr;
    }
    static FileFate FateOf(const UpdatePlan& plan, const std::string& name) {
        const PlannedFile* file = Find(plan, name);
        EXPECT_NE(file, nullptr) << name;
        return file ? file->fate : FileFate::Unchanged;
    }

    TempFolder project;
};

TEST_F(Update, EveryFileGetsItsFateAndApplyingWritesTheMergedBytesAndTheNewBase) {
    Written({{"same.c", "s\n"},
             {"ours.c", "o\n"},
             {"mine.c", "1\n2\n3\n4\n5\n"},
             {"both.c", "x\n"},
             {"gone.c", "g\n"},
             {"old.c", "old\n"},
             {"quiet.c", "q\n"}});
    project.Write("mine.c", "1\nmine\n2\n3\n4\n5\n");
    project.Write("both.c", "x mine\n");
    project.Write("quiet.c", "q edited\n");
    project.Write("made.c", "the user's own\n");  // no output of that name yet
    ASSERT_EQ(std::remove((project / "gone.c").c_str()), 0);

    const UpdatePlan plan = Plan({{"same.c", "s\n"},
                                  {"ours.c", "O\n"},
                                  {"mine.c", "1\n2\n3\n4\nFIVE\n"},
                                  {"both.c", "x ours\n"},
                                  {"gone.c", "G\n"},
                                  {"quiet.c", "q\n"},
                                  {"new.c", "n\n"},
                                  {"made.c", "ours too\n"}});
    EXPECT_EQ(FateOf(plan, "same.c"), FileFate::Unchanged);
    EXPECT_EQ(FateOf(plan, "ours.c"), FileFate::Replaced);
    EXPECT_EQ(FateOf(plan, "mine.c"), FileFate::Merged);
    EXPECT_EQ(FateOf(plan, "both.c"), FileFate::Conflict);
    EXPECT_EQ(FateOf(plan, "gone.c"), FileFate::Deleted);
    EXPECT_EQ(FateOf(plan, "quiet.c"), FileFate::Unchanged);
    EXPECT_EQ(FateOf(plan, "new.c"), FileFate::Added);
    EXPECT_EQ(FateOf(plan, "made.c"), FileFate::Conflict);
    EXPECT_EQ(FateOf(plan, "p.trelvo"), FileFate::Replaced);
    EXPECT_EQ(FateOf(plan, "old.c"), FileFate::Kept);
    EXPECT_TRUE(plan.HasConflicts());
    EXPECT_THAT(Find(plan, "mine.c")->Diff(), HasSubstr("-5\n+FIVE\n"));
    EXPECT_EQ(Find(plan, "quiet.c")->Diff(), "");

    std::string error;
    ASSERT_TRUE(ApplyUpdate(plan, error)) << error;
    EXPECT_EQ(ReadFileBytes(project / "same.c"), "s\n");
    EXPECT_EQ(ReadFileBytes(project / "ours.c"), "O\n");
    EXPECT_EQ(ReadFileBytes(project / "mine.c"), "1\nmine\n2\n3\n4\nFIVE\n");
    EXPECT_EQ(ReadFileBytes(project / "both.c"), "<<<<<<< yours\nx mine\n=======\nx ours\n>>>>>>> wizard\n");
    EXPECT_FALSE(std::filesystem::exists(project / "gone.c"));
    EXPECT_EQ(ReadFileBytes(project / "quiet.c"), "q edited\n");
    EXPECT_EQ(ReadFileBytes(project / "new.c"), "n\n");
    EXPECT_EQ(ReadFileBytes(project / "old.c"), "old\n");
    EXPECT_EQ(ReadFileBytes(project / "p.trelvo"), "settings 2\n");
    // The base is what the wizard wrote now, every output of it, the
    // deleted one too (so it stays deleted next time), and no more.
    EXPECT_EQ(Snapshot(project / ".trelvo/base"), (test::FolderSnapshot{{"same.c", "file s\n"},
                                                                         {"ours.c", "file O\n"},
                                                                         {"mine.c", "file 1\n2\n3\n4\nFIVE\n"},
                                                                         {"both.c", "file x ours\n"},
                                                                         {"gone.c", "file G\n"},
                                                                         {"quiet.c", "file q\n"},
                                                                         {"new.c", "file n\n"},
                                                                         {"made.c", "file ours too\n"}}));
    // Nothing of the staging stays behind.
    for (const auto& [path, what] : Snapshot(project / ".trelvo"))
        EXPECT_TRUE(path == "base" || path.rfind("base/", 0) == 0) << path;
}

TEST_F(Update, AReplacedFileKeepsItsPermissions) {
    Written({{"make.sh", "old\n"}});
    ASSERT_EQ(chmod((project / "make.sh").c_str(), 0750), 0);
    std::string error;
    ASSERT_TRUE(ApplyUpdate(Plan({{"make.sh", "new\n"}}), error)) << error;
    struct stat info;
    ASSERT_EQ(stat((project / "make.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(ReadFileBytes(project / "make.sh"), "new\n");
}

TEST_F(Update, AFolderWithoutABaseOrSettingsFileIsRefusedWithWhyAndWhatToDo) {
    project.Write("p.trelvo", "settings\n");
    project.Write("main.c", "by hand\n");
    UpdatePlan plan;
    std::string error;
    EXPECT_EQ(StateOfProjectFolder(project.path(), "p.trelvo"), ProjectFolderState::NotUpdatable);
    EXPECT_FALSE(PlanUpdate(project.path(), {{"main.c", "new\n"}}, {"p.trelvo", "s"}, plan, error));
    EXPECT_THAT(error, HasSubstr(".trelvo/base"));
    EXPECT_THAT(error, HasSubstr("older version or by hand"));
    EXPECT_THAT(error, HasSubstr("another folder"));

    project.Write(".trelvo/base/main.c", "by hand\n");
    std::remove((project / "p.trelvo").c_str());
    EXPECT_FALSE(PlanUpdate(project.path(), {{"main.c", "new\n"}}, {"p.trelvo", "s"}, plan, error));
    EXPECT_THAT(error, HasSubstr("no settings file p.trelvo"));
    EXPECT_EQ(StateOfProjectFolder(project / "missing", "p.trelvo"), ProjectFolderState::Missing);
}

// Each way an update can fail, whenever it fails, leaves every byte of the
// project as it was.
TEST_F(Update, AReadOnlyFileRefusesTheWholeUpdate) {
    Written({{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}});
    ASSERT_EQ(chmod((project / "b.c").c_str(), 0444), 0);
    const UpdatePlan plan = Plan({{"a.c", "A\n"}, {"b.c", "B\n"}, {"c.c", "C\n"}});
    const test::FolderSnapshot before = Snapshot(project.path());
    std::string error;
    EXPECT_FALSE(ApplyUpdate(plan, error));
    EXPECT_THAT(error, HasSubstr("b.c is read-only"));
    EXPECT_THAT(error, HasSubstr("Nothing was changed"));
    EXPECT_EQ(Snapshot(project.path()), before);
}

TEST_F(Update, AFileChangedAfterThePlanRefusesTheWholeUpdate) {
    Written({{"a.c", "a\n"}, {"b.c", "b\n"}});
    const UpdatePlan plan = Plan({{"a.c", "A\n"}, {"b.c", "B\n"}});
    project.Write("b.c", "typed meanwhile\n");
    const test::FolderSnapshot before = Snapshot(project.path());
    std::string error;
    EXPECT_FALSE(ApplyUpdate(plan, error));
    EXPECT_THAT(error, HasSubstr("b.c changed after the update was worked out"));
    EXPECT_EQ(Snapshot(project.path()), before);
}

// The last step, the move of the base, fails after every file has moved:
// each is put back.
TEST_F(Update, AFailureWhileMovingIntoPlacePutsEveryFileBack) {
    Written({{"a.c", "a\n"}, {"b.c", "b\n"}});
    const UpdatePlan plan = Plan({{"a.c", "A\n"}, {"b.c", "B\n"}, {"n.c", "n\n"}});
    const test::FolderSnapshot before = Snapshot(project.path());
    const std::string base = project / ".trelvo/base";
    if (std::system(("chattr +i '" + base + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this file system cannot mark a folder immutable";
    std::string error;
    const bool applied = ApplyUpdate(plan, error);
    EXPECT_EQ(std::system(("chattr -i '" + base + "'").c_str()), 0);
    EXPECT_FALSE(applied);
    EXPECT_THAT(error, HasSubstr(".trelvo/base could not be put in place"));
    EXPECT_EQ(Snapshot(project.path()), before);
}

// A small file system with room for the project but not for the update.
TEST_F(Update, AFullDiskLeavesTheProjectAsItWas) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own for a small tmpfs";
    const std::string disk = project / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0777), 0);
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k"), 0);
    const std::string big(40 * 1024, 'x');
    for (const char* name : {"a.c", "b.c"}) {
        project.Write(std::string("disk/") + name, big);
        project.Write(std::string("disk/.trelvo/base/") + name, big);
    }
    project.Write("disk/p.trelvo", "settings 1\n");
    struct statvfs space;
    ASSERT_EQ(statvfs(disk.c_str(), &space), 0);
    const unsigned long used = (space.f_blocks - space.f_bfree) * space.f_frsize;
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, ("size=" + std::to_string(used + 48 * 1024)).c_str()),
              0);

    UpdatePlan plan;
    std::string error;
    ASSERT_TRUE(PlanUpdate(disk, {{"a.c", big + "A"}, {"b.c", big + "B"}}, {"p.trelvo", "settings 2\n"}, plan, error))
        << error;
    const test::FolderSnapshot before = Snapshot(disk);
    EXPECT_FALSE(ApplyUpdate(plan, error));
    EXPECT_THAT(error, HasSubstr("the disk is full"));
    EXPECT_EQ(Snapshot(disk), before);
    umount(disk.c_str());
}

}  // namespace
}  // namespace trelvo
