// Keys and leaving without a project: Enter in a field with an action of its
// own, Escape with and without changes, Save Settings... and opening the
// file it wrote.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/wizard_app.h"
#include "ui/shell/wizard_run.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/general_page.h"
#include "ui/pages/pin_map_page.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "wizard_driver.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

class WizardKeys : public ::testing::Test {
protected:
    // Runs the wizard; `drive` acts on the sheet, which is closed afterwards
    // if it is still open.
    int Run(const std::function<void(CTreePropSheet*)>& drive, const WizardSettings* opened = nullptr) {
        test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
            seen = true;
            drive(sheet);
            if (sheet->isVisible()) sheet->reject();
        });
        seen = false;
        WizardRun run;
        const int result = RunWizard(run, CreateWizardPages, opened);
        EXPECT_TRUE(seen);
        return result;
    }
    static CWizDlg1* General(CTreePropSheet* sheet) { return qobject_cast<CWizDlg1*>(sheet->Page(0)); }
    std::vector<test::ShownBox> Choices() const {
        std::vector<test::ShownBox> choices;
        for (const test::ShownBox& box : prompt.shown)
            if (box.kind == test::ShownBox::Choice) choices.push_back(box);
        return choices;
    }

    test::TempFolder start{true};
    test::ScriptedPrompt prompt;
    bool seen = false;
};

TEST_F(WizardKeys, EscapeWithNothingChangedClosesAtOnce) {
    bool stillOpen = true;
    Run([&](CTreePropSheet* sheet) {
        QTest::keyClick(sheet->Tree(), Qt::Key_Escape);
        stillOpen = sheet->isVisible();
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(Choices().empty());
}

TEST_F(WizardKeys, BeforeAnyDeviceTheNoteLineSaysChooseADeviceFirst) {
    Run([&](CTreePropSheet* sheet) {
        QLabel* note = General(sheet)->Label(CWizDlg1::kDeviceNote);
        EXPECT_EQ(note->text(), "Choose a device first.");
        EXPECT_EQ(note->accessibleName(), note->text());
        test::ChooseDevice(*General(sheet), "16F877");
        EXPECT_EQ(note->text().indexOf("Choose a device first."), -1) << note->text().toStdString();
    });
}

TEST_F(WizardKeys, EscapeAfterAChangeAsksAndSaveSettingsWritesAFileThatOpensTheSamePages) {
    const std::string saved = start / "kept.trelvo";
    prompt.Choose(2);  // first Cancel: the sheet stays
    prompt.Choose(0);  // then Save Settings...
    prompt.ChooseFile(saved);
    bool openAfterCancel = false;
    bool openAfterSave = true;
    Run([&](CTreePropSheet* sheet) {
        CWizDlg1* general = General(sheet);
        test::ChooseDevice(*general, "16F877");
        QLineEdit* frequency = general->Edit(CWizDlg1::kFrequency);
        frequency->setFocus();
        frequency->selectAll();
        QTest::keyClicks(frequency, "20");
        QTest::keyClick(frequency, Qt::Key_Escape);
        openAfterCancel = sheet->isVisible();
        QTest::keyClick(frequency, Qt::Key_Escape);
        openAfterSave = sheet->isVisible();
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_FALSE(openAfterSave);
    const std::vector<test::ShownBox> choices = Choices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, "Discard the settings of this project?");
    EXPECT_EQ(choices[0].buttons, (std::vector<std::string>{"Save Settings\u2026", "Discard", "Cancel"}));
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(fs::exists(start / "template")) << "the template folder, but no project";
    EXPECT_EQ(test::FileNames(start.path()), (std::set<std::string>{"kept.trelvo", "template"}));

    // The file opens as --settings opens it: the device chosen, the
    // frequency typed.
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile(saved, opened), "");
    EXPECT_EQ(opened.micro, "16F877");
    EXPECT_EQ(opened.oscFrequency, 20000000u);
    prompt.shown.clear();
    Run(
        [&](CTreePropSheet* sheet) {
            CWizDlg1* general = General(sheet);
            EXPECT_GT(general->SelectedRow(), 0);
            EXPECT_EQ(general->Edit(CWizDlg1::kFrequency)->text(), "20");
            QTest::keyClick(sheet->Tree(), Qt::Key_Escape);
            EXPECT_FALSE(sheet->isVisible()) << "opened and unchanged: closes at once";
        },
        &opened);
    EXPECT_TRUE(Choices().empty());
}

TEST_F(WizardKeys, DiscardClosesAndTheCancelButtonAsksToo) {
    prompt.Choose(1);
    bool open = true;
    Run([&](CTreePropSheet* sheet) {
        test::ChooseDevice(*General(sheet), "16F84A");
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
        open = sheet->isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(Choices().size(), 1u);
}

TEST_F(WizardKeys, EnterInTheSignalNameAddsTheSignalAndStaysOnThePage) {
    prompt.ChooseFile(start / "demo.dsp");
    Run([&](CTreePropSheet* sheet) {
        test::ChooseDevice(*General(sheet), "16F877");
        QTest::mouseClick(General(sheet)->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        auto* adc = qobject_cast<CADC*>(test::ClickPage(*sheet, QStringLiteral("ADC::ADC")));
        ASSERT_NE(adc, nullptr);
        test::ClickButton(adc->CheckBox(CADC::kUseAdc));
        QListWidget* channels = adc->List(CADC::kChannels);
        ASSERT_GT(channels->count(), 0);
        QTest::mouseClick(channels->viewport(), Qt::LeftButton, {},
                          channels->visualItemRect(channels->item(0)).center());
        QLineEdit* name = adc->Edit(CADC::kSignalName);
        name->setFocus();
        QTest::keyClicks(name, "TEMP");
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->ActivePage(), adc);
        ASSERT_EQ(adc->List(CADC::kSignals)->count(), 1);
        EXPECT_EQ(adc->List(CADC::kSignals)->item(0)->text().toStdString().find("TEMP"), 0u);
        prompt.Choose(1);  // Discard, to end
    });
}

// On the pin map, Tab runs from the tree to the package list, the drawing,
// and on to the buttons as they stand (OK, Save Settings…, Cancel); in the drawing the arrows go from pin to pin and
// the page stays.
TEST_F(WizardKeys, TabOnThePinMapReachesThePackageListAndTheDrawing) {
    prompt.ChooseFile(start / "demo.dsp");
    Run([&](CTreePropSheet* sheet) {
        test::ChooseDevice(*General(sheet), "16F877");
        QTest::mouseClick(General(sheet)->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        auto* map = qobject_cast<CPinMapPage*>(test::ClickPage(*sheet, QStringLiteral("Micro::Pin Map")));
        ASSERT_NE(map, nullptr);
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        sheet->Tree()->setFocus();
        std::vector<QWidget*> order;
        for (QWidget* w = QApplication::focusWidget(); w && order.size() < 12;) {
            order.push_back(w);
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == order.front()) break;
        }
        const std::vector<QWidget*> expected = {sheet->Tree(), map->Combo(CPinMapPage::kPackage), map->View(),
                                                sheet->OkButton(), sheet->SaveSettingsButton(), sheet->CancelButton()};
        EXPECT_EQ(order, expected);
        map->View()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(map->View(), Qt::Key_Down);
        QTest::keyClick(map->View(), Qt::Key_Down);
        EXPECT_EQ(map->View()->CurrentPin(), 2);
        EXPECT_EQ(sheet->ActivePage(), map) << "the arrows stay in the drawing";
        EXPECT_TRUE(map->Label(CPinMapPage::kPinDetails)->text().startsWith(QStringLiteral("Pin 3: RA1")))
            << map->Label(CPinMapPage::kPinDetails)->text().toStdString();
        prompt.Choose(1);  // Discard, to end
    });
}

}  // namespace
}  // namespace trelvo
