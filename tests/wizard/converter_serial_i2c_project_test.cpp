// A whole project with the converter, RS232 and hardware I2C, chosen through
// the widgets of their pages, from an empty folder to the written project.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/i2c_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "support/project_files.h"
#include "wizard_driver.h"

namespace trelvo {
namespace {
using test::FileNames;

namespace fs = std::filesystem;

// What a user does with the mouse and the keyboard.
void Click(CPropertyPage* page, int id) {
    auto* button = qobject_cast<QAbstractButton*>(page->Control(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    const bool box = !qobject_cast<QPushButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : button->rect().center());
}

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void Pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void PickLine(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Shows the page of that caption by a click on its tree node.
template <typename Page>
Page* Open(CTreePropSheet* sheet, const QString& caption) {
    for (int index = 0; index < sheet->PageCount(); ++index) {
        if (sheet->Page(index)->Caption() != caption) continue;
        QTreeWidget* tree = sheet->Tree();
        QTreeWidgetItem* node = sheet->NodeOfPage(index);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        return qobject_cast<Page*>(sheet->ActivePage());
    }
    ADD_FAILURE() << "no page " << caption.toStdString();
    return nullptr;
}

// The pictures of the pages as the user left them, for a look.
void Picture(CPropertyPage* page, const fs::path& folder, const std::string& name) {
    QApplication::processEvents();
    const QImage image = page->grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (name + ".png")).string()))) << name;
}

TEST(ConverterSerialI2cProject, SixteenF877At20MHzWithTwoSignalsRs232AndHardwareI2c) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    SetSymbolClock(test::PinnedTestTime);
    struct Forget {
        ~Forget() {
            SetSymbolClock({});
        }
    } forget;
    prompt.ChooseFile(start / "demo.dsp");
    const char* wanted = std::getenv("TRELVO_PAGE_PICTURES");
    const fs::path pictures = wanted ? fs::path(wanted) : fs::path(start.path()) / "pictures";
    fs::create_directories(pictures);
    WizardRun run;

    bool finished = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, 0) != "16F877") continue;
            const QModelIndex cell = grid->model()->index(row - grid->GetFixedRowCount(), 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        }
        QTest::mouseClick(general->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        Type(general->Edit(CWizDlg1::kFrequency), "20");

        using A = CADC::ControlId;
        auto* adc = Open<CADC>(sheet, "ADC::ADC");
        ASSERT_NE(adc, nullptr);
        EXPECT_EQ(run.settings.oscFrequency, 20000000u);
        Click(adc, A::kUseAdc);
        Pick(adc->Combo(A::kConfiguration), "Right Justified, Vref+ = Vdd, Vref- = Vss, 3Ch");
        EXPECT_EQ(adc->Combo(A::kClock)->currentText(), "Fosc/32");
        Type(adc->Edit(A::kSignalName), "TEMP");
        PickLine(adc->List(A::kChannels), "CH0");
        Click(adc, A::kAdd);
        Type(adc->Edit(A::kSignalName), "LIGHT");
        PickLine(adc->List(A::kChannels), "CH1");
        Click(adc, A::kAdd);
        Picture(adc, pictures, "project-adc");

        using I = CCommI2C::ControlId;
        auto* i2c = Open<CCommI2C>(sheet, "Communications::I2C");
        ASSERT_NE(i2c, nullptr);
        Click(i2c, I::kHardware);
        Type(i2c->Edit(I::kBufferSize), "16");
        Picture(i2c, pictures, "project-i2c");

        using R = CCommRS232::ControlId;
        auto* rs232 = Open<CCommRS232>(sheet, "Communications::RS232 (Asynchronous)");
        ASSERT_NE(rs232, nullptr);
        Click(rs232, R::kUseRs232);
        Click(rs232, R::kRxInterrupt);
        Click(rs232, R::kHighSpeed);
        Pick(rs232->Combo(R::kBaudRate), "9600");
        Type(rs232->Edit(R::kBufferSize), "32");
        Click(rs232, R::kCircularBuffer);
        Picture(rs232, pictures, "project-rs232");

        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            finished = true;
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();  // never wait for ever
    });
    EXPECT_EQ(RunWizard(run), 1);
    EXPECT_TRUE(finished);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }

    const fs::path written = fs::path(start.path()) / "demo";
    ASSERT_TRUE(fs::is_directory(written));
    const std::string main = test::ReadFileBytes((written / "demo.c").string());
    EXPECT_NE(main.find("\tREG_SPBRG_SET(0x81);\r\n"), std::string::npos) << "SPBRG 129";
    EXPECT_NE(main.find("\tREG_SSPADD_SET(0x31);\r\n"), std::string::npos) << "SSPADD 49";

    test::MatchGolden(written, "wizard-16f877-adc-rs232-i2c");
}

TEST(ConverterSerialI2cProject, AnOscillatorChangedAfterThePagesWereLeftReachesTheirRegistersAtOk) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    SetSymbolClock(test::PinnedTestTime);
    struct Forget {
        ~Forget() {
            SetSymbolClock({});
        }
    } forget;
    prompt.ChooseFile(start / "demo.dsp");
    WizardRun run;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, 0) != "16F877") continue;
            const QModelIndex cell = grid->model()->index(row - grid->GetFixedRowCount(), 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        }
        QTest::mouseClick(general->Button(CWizDlg1::kChooseProject), Qt::LeftButton);

        // everything chosen at the 4 MHz of the start
        using A = CADC::ControlId;
        auto* adc = Open<CADC>(sheet, "ADC::ADC");
        ASSERT_NE(adc, nullptr);
        Click(adc, A::kUseAdc);
        Type(adc->Edit(A::kSignalName), "TEMP");
        PickLine(adc->List(A::kChannels), "CH0");
        Click(adc, A::kAdd);
        EXPECT_EQ(adc->Combo(A::kClock)->currentText(), "Fosc/8");
        using I = CCommI2C::ControlId;
        auto* i2c = Open<CCommI2C>(sheet, "Communications::I2C");
        ASSERT_NE(i2c, nullptr);
        Click(i2c, I::kHardware);
        Type(i2c->Edit(I::kBufferSize), "8");
        using R = CCommRS232::ControlId;
        auto* rs232 = Open<CCommRS232>(sheet, "Communications::RS232 (Asynchronous)");
        ASSERT_NE(rs232, nullptr);
        Click(rs232, R::kUseRs232);
        Click(rs232, R::kHighSpeed);
        Pick(rs232->Combo(R::kBaudRate), "9600");
        Type(rs232->Edit(R::kBufferSize), "16");

        // then 20 MHz on the general page, and OK from there
        general = Open<CWizDlg1>(sheet, "Micro::General Settings");
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(run.settings.registers.SPBRG, 25);
        Type(general->Edit(CWizDlg1::kFrequency), "20");
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();
    });
    EXPECT_EQ(RunWizard(run), 1);
    const std::string main = test::ReadFileBytes((fs::path(start.path()) / "demo" / "demo.c").string());
    EXPECT_NE(main.find("\tREG_SPBRG_SET(0x81);\r\n"), std::string::npos) << "SPBRG 129 for 20 MHz";
    EXPECT_NE(main.find("\tREG_SSPADD_SET(0x31);\r\n"), std::string::npos) << "SSPADD 49 for 20 MHz";
    EXPECT_NE(main.find("\tREG_ADCON0_SET(0x81);\r\n"), std::string::npos) << "Fosc/32 for 20 MHz";
}

}  // namespace
}  // namespace trelvo
