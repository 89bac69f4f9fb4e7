#include "app/wizard_app.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {
namespace fs = std::filesystem;

TEST(WizardApp, StartUpRunsTheWizardWithQtDialogsAndReturnsFalse) {
    test::TempFolder start(true);
    test::ScriptedPrompt scripted;
    bool opened = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        opened = true;
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Trelvo Wizard"));
        EXPECT_GE(sheet->PageCount(), 1);
        EXPECT_NE(&CurrentPrompt(), &scripted) << "the application answers with real dialogs";
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
    });
    CWizardApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(opened);
    EXPECT_EQ(&CurrentPrompt(), &scripted) << "the previous prompt is back";
    EXPECT_TRUE(fs::is_directory(start / "template"));
}

TEST(WizardApp, TheQuestionBeforeTheDefaultsIsARealYesNoBox) {
    test::TempFolder start(true);
    start.Write("template/wizproj.inf", "mine\r\n");
    bool asked = false;
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_TRUE(box->text().contains(QString::fromStdString(start / "template")));
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    const auto noSheet = test::ExpectNoModal<CTreePropSheet>();
    CWizardApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(asked);
    EXPECT_EQ(test::ReadFileBytes(start / "template/wizproj.inf"), "mine\r\n");
}

}  // namespace
}  // namespace trelvo
