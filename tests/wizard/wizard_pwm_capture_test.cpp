// The wizard driven through its widgets to a project with a PWM on CCP1 and
// a capture with its interrupt on CCP2.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/ccp_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "support/project_files.h"
#include "wizard_driver.h"
#include "support/qt_clicks.h"

namespace trelvo {
namespace {
using test::FileNames;
using test::ClickGridCell;
using test::PinnedDate;

namespace fs = std::filesystem;

// Clicks the tree node of the page with this caption; returns the page
// shown then.
CPropertyPage* ClickPage(CTreePropSheet* sheet, const QString& caption) {
    for (int i = 0; i < sheet->PageCount(); ++i) {
        if (sheet->Page(i)->Caption() != caption) continue;
        QTreeWidgetItem* node = sheet->NodeOfPage(i);
        sheet->Tree()->scrollToItem(node);
        QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {}, sheet->Tree()->visualItemRect(node).center());
        return sheet->ActivePage();
    }
    ADD_FAILURE() << "no page " << caption.toStdString();
    return nullptr;
}

// Chooses a drop-down entry from the keyboard as a user does on the closed
// list: the first keys of the entry's text.
void TypeIntoList(QComboBox* list, const QString& keys) {
    list->setFocus();
    QTest::keyClicks(list, keys);
}

TEST(WizardPwmCapture, SixteenF877At20MHzWithAPwmOnCcp1AndACaptureOnCcp2) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    prompt.ChooseFile(start / "pwmcap.dsp");
    WizardRun run;

    bool infoSeen = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if (grid->GetItemText(r, 0) == "16F877") ClickGridCell(grid, r, 0);
        QTest::mouseClick(general->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        QLineEdit* frequency = general->Edit(CWizDlg1::kFrequency);
        frequency->setFocus();
        frequency->selectAll();
        QTest::keyClicks(frequency, "20");

        // CCP1: PWM at 20 kHz (PR2 249), half duty.
        auto* ccp1 = qobject_cast<CCCP1*>(ClickPage(sheet, "Capture Compare PWM::CCP1"));
        ASSERT_NE(ccp1, nullptr);
        TypeIntoList(ccp1->Combo(CCcpPage::kCcp1Mode), "PWM");
        EXPECT_TRUE(ccp1->Combo(CCcpPage::kCcp1Frequency)->isEnabled());
        QComboBox* pwmFrequency = ccp1->Combo(CCcpPage::kCcp1Frequency);
        pwmFrequency->setFocus();
        QTest::keyClick(pwmFrequency, Qt::Key_End);
        for (int i = 0; i < 6; ++i) QTest::keyClick(pwmFrequency, Qt::Key_Up);
        EXPECT_EQ(pwmFrequency->currentText(), "20 KHz");
        EXPECT_EQ(ccp1->Combo(CCcpPage::kCcp1Frequency)->currentIndex(), 249);
        TypeIntoList(ccp1->Combo(CCcpPage::kCcp1Duty), "50%");
        EXPECT_EQ(ccp1->Combo(CCcpPage::kCcp1Duty)->currentIndex(), 500);
        EXPECT_FALSE(ccp1->CheckBox(CCcpPage::kHandleInterrupts)->isChecked());

        // CCP2: capture on every rising edge, with the interrupt it proposes.
        auto* ccp2 = qobject_cast<CCCP2*>(ClickPage(sheet, "Capture Compare PWM::CCP2"));
        ASSERT_NE(ccp2, nullptr);
        QComboBox* mode = ccp2->Combo(CCcpPage::kCcp2Mode);
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);
        QTest::keyClick(mode, Qt::Key_Down);
        EXPECT_EQ(mode->currentText(), "Capture mode, every rising edge");
        EXPECT_TRUE(ccp2->CheckBox(CCcpPage::kHandleInterrupts)->isChecked());

        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            infoSeen = true;
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(RunWizard(run), 1);
    EXPECT_TRUE(infoSeen);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }

    const fs::path written = fs::path(start.path()) / "pwmcap";
    ASSERT_TRUE(fs::is_directory(written));
    const std::string main = test::ReadFileBytes((written / "pwmcap.c").string());
    for (const char* line : {"\tREG_PR2_SET(0xF9);\r\n", "\tREG_T2CON_SET(0x04);\r\n", "\tpwm1_dc_setup( 500 );\r\n",
                             "\tCCP1_PWM_PIN_IO_SET(IO_OUTPUT);\r\n", "\tREG_CCP1CON_SET(0x0C);\r\n",
                             "\tREG_CCP2CON_SET(0x05);\r\n", "\tCCP2_EVENT_ENABLE();\r\n", "void on_ccp2( void )\r\n"})
        EXPECT_NE(main.find(line), std::string::npos) << line;
    for (const char* absent : {"CCP1_EVENT_ENABLE();", "pwm2_dc_setup", "on_ccp1"})
        EXPECT_EQ(main.find(absent), std::string::npos) << absent;

    test::MatchGolden(written, "wizard-16f877-pwm-capture");
}

}  // namespace
}  // namespace trelvo
