#include "app/wizard_app.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The shared objects mapped into this process, one path a line.
std::string MappedObjects() {
    std::ifstream maps("/proc/self/maps");
    std::string text, line;
    while (std::getline(maps, line))
        if (const std::size_t at = line.find('/'); at != std::string::npos) text += line.substr(at) + "\n";
    return text;
}

TEST(WizardApp, TheSheetOpensWithoutLibgit2OrAnImageFormatPlugin) {
    // What the window program does at start-up, to the sheet's first paint.
    QApplication::setWindowIcon(WizardIcon());
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(48, 48)}));
    test::TempFolder start(true);
    test::ScriptedPrompt scripted;
    std::string mapped;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        sheet->repaint();
        mapped = MappedObjects();
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
    });
    CWizardApp app;
    app.InitInstance();
    ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << mapped;
    // libgit2 (and the libraries it needs) is opened by the first update
    // merge; Qt's image format plugins (the SVG one brings QtSvg) are not
    // needed for the PNG icon.
    EXPECT_EQ(mapped.find("libgit2"), std::string::npos) << mapped;
    EXPECT_EQ(mapped.find("/imageformats/"), std::string::npos) << mapped;
}

}  // namespace
}  // namespace trelvo
