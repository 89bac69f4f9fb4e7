// The wizard's sheet with the general page, as the user sees it. With
// TRELVO_SCREENSHOT_DIR set, the pictures are saved there.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_test_page.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

void Save(QWidget* window, const char* name) {
    if (const char* folder = std::getenv("TRELVO_SCREENSHOT_DIR"))
        window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

TEST(WizardSheet, ShowsTheGeneralPageWithTheCatalogueBesideTheTree) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    WizardRun run;
    CWizDlg1* general = nullptr;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        EXPECT_EQ(sheet->ActivePage(), general);
        EXPECT_EQ(sheet->CaptionBar()->text(), QStringLiteral("General Settings"));
        CGridCtrl* grid = general->Grid(1018);
        ASSERT_NE(grid, nullptr);
        EXPECT_GT(grid->GetRowCount(), 1) << "the catalogue is loaded";
        const QSize page = general->DialogSize();
        EXPECT_GE(sheet->width(), sheet->Tree()->width() + page.width());
        EXPECT_GE(sheet->height(), page.height());
        Save(sheet, "wizard-sheet.png");
        grid->scrollToTop();
        const QRect cell = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(general->SelectedRow(), 3);
        Save(sheet, "wizard-sheet-device-chosen.png");
        prompt.Choose(1);  // a device was chosen: Cancel asks, and Discard ends the sheet
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    });
    const int result = RunWizard(run, [&] {
        WizardPages pages;
        auto page = std::make_unique<CWizDlg1>();
        general = page.get();
        pages.push_back(std::move(page));
        for (const char* caption : {"ADC::ADC", "Capture Compare PWM::CCP1", "Capture Compare PWM::CCP2",
                                    "Communications::I2C", "Communications::RS232 (Asynchronous)",
                                    "I/O Ports::Port A", "Timers::Timer 0 [8 bits]"})
            pages.push_back(std::make_unique<test::TestPage>(caption));
        return pages;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace trelvo
