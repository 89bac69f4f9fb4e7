#include "ui/shell/qt_prompt.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/qt_modal.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

TEST(FileFilter, ConvertsTheBarSeparatedFormToQtFilters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|", "Project Files (*.dsp);;All Files (*)"},
        {"Sources|*.c;*.h|", "Sources (*.c *.h)"},
        {"Text (*.txt)|*.txt", "Text (*.txt)"},
        {"", ""},
        {"No pattern|", "No pattern (*)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ConvertFileFilter(in).toStdString(), out) << in;
}

class QtPromptTest : public testing::Test {
protected:
    CQtPrompt prompt;
};

TEST_F(QtPromptTest, MessageShowsABoxWithTheIconTextAndProgramTitle) {
    const std::pair<PromptIcon, QMessageBox::Icon> icons[] = {
        {PromptIcon::Information, QMessageBox::Information},
        {PromptIcon::Error, QMessageBox::Critical},
        {PromptIcon::None, QMessageBox::NoIcon},
    };
    for (const auto& [icon, expected] : icons) {
        bool seen = false;
        test::WhenModal<QMessageBox>([&, expected = expected](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->icon(), expected);
            EXPECT_EQ(box->text(), QStringLiteral("Something happened."));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Trelvo Wizard"));
            ASSERT_EQ(box->buttons().size(), 1);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        prompt.Message(icon, "Something happened.", "");
        EXPECT_TRUE(seen);
    }
    test::WhenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        box->accept();
    });
    prompt.Message(PromptIcon::Error, "With a caption.", "Error");
}

TEST_F(QtPromptTest, QuestionAnswersYesOrNo) {
    for (const bool yes : {true, false}) {
        test::WhenModal<QMessageBox>([yes](QMessageBox* box) {
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
            ASSERT_NE(box->button(QMessageBox::No), nullptr);
            QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        EXPECT_EQ(prompt.AskYesNo("Go on?", ""), yes);
    }
}

TEST_F(QtPromptTest, FileDialogStartsInTheFolderAndAddsTheDefaultExtensionToANewName) {
    test::TempFolder folder;
    FileOpenRequest request;
    request.defaultExtension = "dsp";
    request.filter = "Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|";
    request.initialFolder = folder.path();
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(std::filesystem::canonical(dialog->directory().absolutePath().toStdString()),
                  std::filesystem::canonical(folder.path()));
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"Project Files (*.dsp)", "All Files (*)"}));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("demo"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<std::string> chosen = prompt.OpenFile(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::path(*chosen).filename(), "demo.dsp");
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(*chosen).parent_path()),
              std::filesystem::canonical(folder.path()));

    test::WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(prompt.OpenFile(request).has_value()) << "cancelled";
}

TEST_F(QtPromptTest, ANewFileDialogSavesAndDoesNotAskAboutAnExistingFile) {
    test::TempFolder folder;
    std::ofstream(std::filesystem::path(folder.path()) / "old.dsp") << "x";
    FileOpenRequest request;
    request.defaultExtension = "dsp";
    request.filter = "Project Files(*.dsp)|*.dsp|";
    request.initialFolder = folder.path();
    request.newFile = true;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("old"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<std::string> chosen = prompt.OpenFile(request);
    ASSERT_TRUE(chosen.has_value()) << "an existing name is taken without a question";
    EXPECT_EQ(std::filesystem::path(*chosen).filename(), "old.dsp");
}

}  // namespace
}  // namespace trelvo
