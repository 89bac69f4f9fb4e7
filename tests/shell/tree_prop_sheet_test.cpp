#include "ui/shell/tree_prop_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/shell/string_table.h"
#include "support/qt_modal.h"
#include "support/qt_test_page.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

using test::TestPage;

// The sheet runs modally; `act` drives it, and a sheet still open afterwards
// is cancelled so that the test never blocks.
int RunSheet(CTreePropSheet& sheet, const std::function<void(CTreePropSheet*)>& act) {
    test::WhenModal<CTreePropSheet>([act](CTreePropSheet* s) {
        act(s);
        if (s->isVisible()) s->reject();
    });
    return sheet.exec();
}

void ClickNode(CTreePropSheet* sheet, QTreeWidgetItem* node) {
    QTreeWidget* tree = sheet->Tree();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

QTreeWidgetItem* TopNode(CTreePropSheet* sheet, const QString& text) {
    const auto found = sheet->Tree()->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

class TreePropSheetTest : public testing::Test {
protected:
    TestPage* Add(const QString& caption) {
        auto* page = new TestPage(caption);
        sheet.AddPage(page);
        return page;
    }
    void AddWizardLikePages() {
        general = Add("Micro::General Settings");
        adc = Add("ADC::ADC");
        ccp1 = Add("Capture Compare PWM::CCP1");
        ccp2 = Add("Capture Compare PWM::CCP2");
        i2c = Add("Communications::I2C");
        timer0 = Add("Timers::Timer 0 [8 bits]");
    }
    test::ScriptedPrompt prompt;
    CTreePropSheet sheet{LoadString(3056)};
    TestPage *general = nullptr, *adc = nullptr, *ccp1 = nullptr, *ccp2 = nullptr, *i2c = nullptr,
             *timer0 = nullptr;
};

TEST_F(TreePropSheetTest, TreeHasOneNodePerGroupInOrderOfFirstUse) {
    AddWizardLikePages();
    Add("Micro::Second");
    Add("Standalone");
    QTreeWidget* tree = sheet.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    const char* groups[] = {"Micro", "ADC", "Capture Compare PWM", "Communications", "Timers", "Standalone"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tree->topLevelItem(i)->text(0).toStdString(), groups[i]);
    QTreeWidgetItem* micro = tree->topLevelItem(0);
    ASSERT_EQ(micro->childCount(), 2) << "equal group names share a node";
    EXPECT_EQ(micro->child(0)->text(0), QStringLiteral("General Settings"));
    EXPECT_EQ(micro->child(1)->text(0), QStringLiteral("Second"));
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("ADC")) << "a page may be named like its group";
    EXPECT_EQ(tree->topLevelItem(5)->childCount(), 0);
    EXPECT_EQ(sheet.NodeOfPage(3), tree->topLevelItem(2)->child(1));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Trelvo Wizard"));
}

TEST_F(TreePropSheetTest, TreeImagesAreTwoOwnSixteenPixelImagesForGroupsAndPages) {
    AddWizardLikePages();
    const auto images = CTreePropSheet::DefaultTreeImages();
    for (const QPixmap& image : images) {
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(image.toImage().pixelColor(0, 0).alpha(), 0) << "the mask colour is transparent";
    }
    EXPECT_NE(images[0].toImage(), images[1].toImage());
    const QImage group = sheet.Tree()->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    const QImage page = sheet.NodeOfPage(0)->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(group.convertToFormat(QImage::Format_ARGB32), images[0].toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(page.convertToFormat(QImage::Format_ARGB32), images[1].toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TreePropSheetTest, StartShowsTheStartPageWhichGetsOneLeaveRequest) {
    AddWizardLikePages();
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) {
        EXPECT_EQ(s->ActivePage(), general);
        EXPECT_EQ(general->creations, 1);
        EXPECT_EQ(general->activationsSeen, std::vector<int>{1});
        EXPECT_EQ(general->leaveRequests, 1);
        EXPECT_FALSE(adc->IsCreated()) << "pages are created when first shown";
        EXPECT_EQ(s->Tree()->currentItem(), s->NodeOfPage(0));
        EXPECT_EQ(s->CaptionBar()->text(), QStringLiteral("General Settings"));
        EXPECT_TRUE(general->isVisible());
        EXPECT_EQ(s->OkButton()->accessibleName(), QStringLiteral("OK"));
        EXPECT_EQ(s->CancelButton()->accessibleName(), QStringLiteral("Cancel"));
        QTest::mouseClick(s->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(general->okCalls, 0) << "Cancel calls no OK handler";
    EXPECT_EQ(general->leaveRequests, 1);
}

TEST_F(TreePropSheetTest, TheStartPageKeepsItsPlaceWhenItRefusesTheFirstLeave) {
    AddWizardLikePages();
    general->acceptLeave = false;
    sheet.SetStartPage(0);
    RunSheet(sheet, [&](CTreePropSheet* s) {
        EXPECT_EQ(general->leaveRequests, 1);
        EXPECT_EQ(s->ActivePage(), general);
    });
}

TEST_F(TreePropSheetTest, ATreeSelectionAsksTheShownPageToLeaveThenActivatesTheNewOne) {
    AddWizardLikePages();
    RunSheet(sheet, [&](CTreePropSheet* s) {
        ClickNode(s, s->NodeOfPage(4));
        EXPECT_EQ(general->leaveRequests, 2);
        EXPECT_EQ(s->ActivePage(), i2c);
        EXPECT_EQ(i2c->creations, 1);
        EXPECT_EQ(i2c->activationsSeen, std::vector<int>{1});
        EXPECT_TRUE(i2c->isVisible());
        EXPECT_FALSE(general->isVisible());
        EXPECT_EQ(s->CaptionBar()->text(), QStringLiteral("I2C"));
        ClickNode(s, s->NodeOfPage(0));
        EXPECT_EQ(i2c->leaveRequests, 1);
        EXPECT_EQ(general->activationsSeen, (std::vector<int>{1, 2}));
        EXPECT_EQ(general->creations, 1);
        QTest::keyClick(s->Tree(), Qt::Key_Down);  // the keyboard changes pages too
        EXPECT_EQ(s->ActivePage(), nullptr) << "the ADC group node";
    });
}

TEST_F(TreePropSheetTest, ARefusedLeaveKeepsThePageAndItsTreeSelection) {
    AddWizardLikePages();
    general->acceptLeave = false;
    RunSheet(sheet, [&](CTreePropSheet* s) {
        ClickNode(s, s->NodeOfPage(5));
        EXPECT_EQ(s->ActivePage(), general);
        EXPECT_EQ(s->Tree()->currentItem(), s->NodeOfPage(0));
        EXPECT_EQ(s->Tree()->selectedItems(), QList<QTreeWidgetItem*>{s->NodeOfPage(0)})
            << "the highlight stays on the shown page too";
        QTest::keyClick(s->Tree(), Qt::Key_Down);
        EXPECT_EQ(s->Tree()->currentItem(), s->NodeOfPage(0));
        EXPECT_EQ(s->Tree()->selectedItems(), QList<QTreeWidgetItem*>{s->NodeOfPage(0)});
        EXPECT_FALSE(timer0->IsCreated());
        EXPECT_TRUE(general->isVisible());
        general->acceptLeave = true;
        ClickNode(s, s->NodeOfPage(5));
        EXPECT_EQ(s->ActivePage(), timer0);
        EXPECT_EQ(s->Tree()->currentItem(), s->NodeOfPage(5));
    });
}

TEST_F(TreePropSheetTest, AGroupNodeShowsTheEmptyPageTextWithItsName) {
    AddWizardLikePages();
    RunSheet(sheet, [&](CTreePropSheet* s) {
        QTreeWidgetItem* group = TopNode(s, "Capture Compare PWM");
        ASSERT_NE(group, nullptr);
        ClickNode(s, group);
        EXPECT_EQ(general->leaveRequests, 2);
        EXPECT_EQ(s->ActivePage(), nullptr);
        EXPECT_TRUE(s->EmptyPage()->isVisible());
        EXPECT_EQ(s->EmptyPage()->text(), QStringLiteral("Please expand and select an item of 'Capture Compare PWM'"));
        EXPECT_FALSE(general->isVisible());
        ClickNode(s, s->NodeOfPage(2));
        EXPECT_EQ(s->ActivePage(), ccp1);
        EXPECT_FALSE(s->EmptyPage()->isVisible());
    });
}

TEST_F(TreePropSheetTest, OkAsksTheShownPageToLeaveThenCallsEveryCreatedPage) {
    AddWizardLikePages();
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) {
        ClickNode(s, s->NodeOfPage(3));
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(ccp2->leaveRequests, 1);
    EXPECT_EQ(general->okCalls, 1);
    EXPECT_EQ(ccp2->okCalls, 1);
    EXPECT_EQ(adc->okCalls, 0) << "a page never shown gets no OK call";
    EXPECT_EQ(timer0->okCalls, 0);
}

TEST_F(TreePropSheetTest, ARefusedLeaveOnOkKeepsTheSheetOpen) {
    AddWizardLikePages();
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) {
        general->acceptLeave = false;
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(general->okCalls, 0);
        QTest::mouseClick(s->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(TreePropSheetTest, AnOkHandlerThatFailsKeepsTheSheetOpenAndASecondOkRunsAfresh) {
    AddWizardLikePages();
    int attempts = 0;
    general->onOk = [&] { return ++attempts >= 2; };
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) {
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->ActivePage(), general);
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(general->okCalls, 2);
    EXPECT_EQ(general->leaveRequests, 3) << "start, then one per OK";
}

// Tab goes from the tree through the shown page's controls in dialog order
// to OK and Cancel, and back to the tree.
std::vector<QWidget*> TabCycle(CTreePropSheet* s) {
    // Keys reach the focus widget of the active window only: on a busy
    // machine the sheet may not be active yet when the test starts.
    s->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(s));
    s->Tree()->setFocus();
    std::vector<QWidget*> order;
    for (QWidget* w = QApplication::focusWidget(); w && order.size() < 30;) {
        order.push_back(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (w == order.front()) break;
    }
    return order;
}

TEST_F(TreePropSheetTest, TheSheetResizesAndOpensAgainAtTheSizeItLastHad) {
    AddWizardLikePages();
    QSize grown;
    RunSheet(sheet, [&](CTreePropSheet* s) {
        const QSize start = s->size();
        const QSize page = s->ActivePage()->size();
        s->resize(start + QSize(150, 100));
        QApplication::processEvents();
        grown = s->size();
        EXPECT_EQ(grown, start + QSize(150, 100));
        EXPECT_EQ(s->ActivePage()->size(), page + QSize(150, 100)) << "the page area takes the room";
        s->reject();
    });
    EXPECT_EQ(CTreePropSheet::RememberedSize(), grown);
    CTreePropSheet again{LoadString(3056)};
    again.AddPage(new TestPage("Micro::General Settings"));
    RunSheet(again, [&](CTreePropSheet* s) { EXPECT_EQ(s->size(), grown) << "the next start"; });
}

TEST_F(TreePropSheetTest, ASheetClosedAtTheSizeItOpenedAtLeavesTheSettingsFileAlone) {
    test::TempFolder config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config.path()));
    const std::string file = config / "trelvo-wizard/trelvo-wizard.conf";
    const auto inode = [&file] {
        struct stat info;
        return stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    AddWizardLikePages();
    RunSheet(sheet, [](CTreePropSheet* s) { s->resize(s->size() + QSize(60, 40)); });
    const ino_t written = inode();
    ASSERT_NE(written, ino_t{0}) << "a new size is kept";
    CTreePropSheet again{LoadString(3056)};
    again.AddPage(new TestPage("Micro::General Settings"));
    RunSheet(again, [](CTreePropSheet*) {});
    EXPECT_EQ(inode(), written) << "the same size is not written again (each write makes a new file)";
    CTreePropSheet third{LoadString(3056)};
    third.AddPage(new TestPage("Micro::General Settings"));
    RunSheet(third, [](CTreePropSheet* s) { s->resize(s->size() + QSize(10, 0)); });
    EXPECT_NE(inode(), written) << "a changed size is";
}

TEST_F(TreePropSheetTest, TheStartPageFinishesLastAndAPageRefusingOkIsShown) {
    AddWizardLikePages();
    std::vector<std::string> calls;
    general->onOk = [&] { calls.push_back("general"); return true; };
    ccp1->onOk = [&] { calls.push_back("ccp1"); return true; };
    i2c->onOk = [&] {
        calls.push_back("i2c");
        return calls.size() > 3;  // refuses the first OK
    };
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) {
        ClickNode(s, s->NodeOfPage(2));
        ClickNode(s, s->NodeOfPage(4));
        ClickNode(s, s->NodeOfPage(0));
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->ActivePage(), i2c) << "the page that refused is shown";
        EXPECT_EQ(calls, (std::vector<std::string>{"ccp1", "i2c"}));
        QTest::mouseClick(s->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(calls, (std::vector<std::string>{"ccp1", "i2c", "ccp1", "i2c", "general"}));
}

// The sheet's three buttons in the order they stand on screen, left to right
// (the button box places them by the platform's layout).
std::vector<QWidget*> ButtonsLeftToRight(CTreePropSheet* s) {
    std::vector<QWidget*> buttons{s->OkButton(), s->SaveSettingsButton(), s->CancelButton()};
    std::sort(buttons.begin(), buttons.end(), [s](QWidget* a, QWidget* b) {
        return a->mapTo(s, QPoint()).x() < b->mapTo(s, QPoint()).x();
    });
    return buttons;
}

TEST_F(TreePropSheetTest, TabRunsFromTheTreeThroughTheShownPageToOkAndCancel) {
    AddWizardLikePages();
    RunSheet(sheet, [&](CTreePropSheet* s) {
        const std::vector<QWidget*> buttons = ButtonsLeftToRight(s);
        for (TestPage* page : {general, ccp1}) {
            SCOPED_TRACE(page->Caption().toStdString());
            ASSERT_TRUE(s->SelectPage(page == general ? 0 : 2));
            // The order on screen: the list beside "Enable" before the group
            // below both; the radio group counts once: its checked button,
            // else the first.
            // then the buttons as they stand, left to right
            const std::vector<QWidget*> expected{s->Tree(),         page->Control(20), page->Control(22),
                                                 page->Control(25), page->Control(30), page->Control(27),
                                                 page->Control(31), buttons[0],        buttons[1],
                                                 buttons[2]};
            EXPECT_EQ(TabCycle(s), expected);
            QTest::keyClick(s->Tree(), Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), buttons[2]) << "Shift+Tab goes the other way round";
            QTest::keyClick(buttons[2], Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), buttons[1]);
            QTest::keyClick(buttons[1], Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
            QTest::keyClick(buttons[0], Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), page->Control(31));
        }
        ClickNode(s, TopNode(s, "Timers"));
        EXPECT_EQ(TabCycle(s), (std::vector<QWidget*>{s->Tree(), buttons[0], buttons[1], buttons[2]}));
    });
}

// Enter presses the default button, OK, as in any native dialog; the
// Project Information box still asks before anything is written. On a
// focused button, the page's or Cancel, Enter presses that button.
TEST_F(TreePropSheetTest, EnterInAFieldPressesOkAndOnAButtonPressesThatButton) {
    AddWizardLikePages();
    int result = RunSheet(sheet, [&](CTreePropSheet*) {
        general->Control(20)->setFocus();
        QTest::keyClick(general->Control(20), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(general->okCalls, 1);
    int applied = 0;
    result = RunSheet(sheet, [&](CTreePropSheet* s) {
        QObject::connect(general->Button(31), &QPushButton::clicked, [&] { ++applied; });
        general->Button(31)->setFocus();
        QTest::keyClick(general->Button(31), Qt::Key_Return);
        EXPECT_EQ(applied, 1) << "Enter presses the page's focused button";
        EXPECT_TRUE(s->isVisible());
        general->Control(20)->setFocus();
        EXPECT_TRUE(s->OkButton()->isDefault()) << "away from a button, OK is the default again";
        s->CancelButton()->setFocus();
        QTest::keyClick(s->CancelButton(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(general->okCalls, 1);
}

TEST_F(TreePropSheetTest, EscapeCancels) {
    AddWizardLikePages();
    const int result = RunSheet(sheet, [&](CTreePropSheet* s) { QTest::keyClick(s, Qt::Key_Escape); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(general->okCalls, 0);
}

TEST_F(TreePropSheetTest, APageMayEndTheDialogWithCancelEvenWhileItIsCreated) {
    struct Failing : TestPage {
        Failing() : TestPage("Micro::Failing") {}
        void OnCreate() override { EndDialog(); }
    };
    auto* failing = new Failing;
    sheet.AddPage(failing);
    Add("Timers::Timer");
    EXPECT_EQ(sheet.exec(), QDialog::Rejected);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(failing->leaveRequests, 0);
}

TEST_F(TreePropSheetTest, LooksLikeATidyDialog) {
    AddWizardLikePages();
    RunSheet(sheet, [&](CTreePropSheet* s) {
        const QImage shot = s->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_GE(shot.width(), s->Tree()->width() + general->DialogSize().width());
        const char* folder = std::getenv("TRELVO_SCREENSHOT_DIR");
        if (folder) shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/sheet-test-pages.png"));
        ClickNode(s, TopNode(s, "Capture Compare PWM"));
        if (folder) s->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/sheet-group-node.png"));
    });
}

}  // namespace
}  // namespace trelvo
