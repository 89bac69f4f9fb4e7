// Every page the wizard registers holds to the same rules: numbers unique
// within the page, an accessible name on every control, the Tab order equal
// to the dialog order, every control inside the page's dialog rectangle.
// Each page is also drawn as a PNG (into $TRELVO_PAGE_PICTURES when set, for
// the README: tools/screenshot-pages.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/wizard_pages.h"
#include "ui/pages/general_page.h"
#include "core/generate/default_files.h"
#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/shell/dialog_builder.h"
#include "ui/shell/grid_ctrl.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

// "Timers::Timer 0 [8 bits]" -> "timers-timer-0-8-bits".
std::string PictureName(const QString& caption) {
    std::string name;
    for (const QChar c : caption.toLower()) {
        if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
        else if (!name.empty() && name.back() != '-') name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

bool TakesTabFocus(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

class PageConformance : public testing::Test {
protected:
    void SetUp() override {
        ApplyResetValues(run.settings);
        run.startFolder = run.templateFolder = CurrentFolder();
        ASSERT_EQ(WriteDefaultTemplates(), 1);
        SetSymbolClock(test::PinnedTestTime);
        pages = CreateWizardPages();
        ASSERT_FALSE(pages.empty());
        for (auto& page : pages) page->SetRun(run);
        // The device the other pages are shown for: a 16F877 at 4 MHz,
        // chosen and left on the general page as a user does.
        auto* general = dynamic_cast<CWizDlg1*>(pages.front().get());
        ASSERT_NE(general, nullptr) << "the general page comes first";
        Show(*general);
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 0) == "16F877") general->DeviceChosen(row, 0);
        ASSERT_EQ(run.settings.micro, "16F877");
        general->RequestLeave();  // the sheet's request at start
        run.settings.projectName = "demo";
        ASSERT_TRUE(general->RequestLeave());
    }
    void TearDown() override {
        for (auto& page : pages) page->hide();
        pages.clear();
        SetSymbolClock({});
    }

    static void Show(CPropertyPage& page) {
        page.resize(page.DialogSize());
        page.Activate();
        page.show();
    }

    test::TempFolder folder{true};
    test::ScriptedPrompt prompt;
    WizardRun run;
    WizardPages pages;
};

TEST_F(PageConformance, EveryPageHoldsToTheRulesOfADialog) {
    for (auto& owned : pages) {
        CPropertyPage& page = *owned;
        const std::string name = page.Caption().toStdString();
        Show(page);
        const QRect dialog(QPoint(0, 0), page.DialogSize());

        std::set<int> numbers;
        std::vector<QWidget*> dialogOrder;
        for (const BuiltControl& control : page.Controls()) {
            const int id = control.declared.id;
            if (id > 0) {
                EXPECT_TRUE(numbers.insert(id).second) << name << ": number " << id << " twice";
            }
            EXPECT_FALSE(control.widget->accessibleName().isEmpty()) << name << ": control " << id;
            EXPECT_TRUE(dialog.contains(control.widget->geometry()))
                << name << ": control " << id << " lies outside the dialog";
            if (TakesTabFocus(control.widget)) dialogOrder.push_back(control.widget);
        }

        // The Tab order the widgets really have, from the first control on.
        ASSERT_FALSE(dialogOrder.empty()) << name;
        std::vector<QWidget*> tabOrder;
        std::set<QWidget*> own(dialogOrder.begin(), dialogOrder.end());
        QWidget* w = dialogOrder.front();
        do {
            if (own.count(w)) tabOrder.push_back(w);
            w = w->nextInFocusChain();
        } while (w && w != dialogOrder.front() && tabOrder.size() <= dialogOrder.size());
        EXPECT_EQ(tabOrder, dialogOrder) << name << ": the Tab order is not the dialog order";
    }
}

// Pages reuse control numbers: a control declared without a caption must not
// show the caption another page gives the same number.
TEST_F(PageConformance, NoControlShowsTheCaptionOfAnotherPagesControl) {
    std::map<int, std::vector<std::pair<std::string, QString>>> captions;  // number -> (page, caption)
    for (auto& owned : pages) {
        Show(*owned);
        for (const BuiltControl& control : owned->Controls())
            if (control.declared.id > 0 && !control.declared.caption.isEmpty())
                captions[control.declared.id].emplace_back(owned->Caption().toStdString(), control.declared.caption);
    }
    for (auto& owned : pages) {
        const std::string page = owned->Caption().toStdString();
        for (const BuiltControl& control : owned->Controls()) {
            if (control.declared.id <= 0 || !control.declared.caption.isEmpty()) continue;
            const QString shown = ControlText(control.widget);
            for (const auto& [other, caption] : captions[control.declared.id])
                EXPECT_FALSE(other != page && !shown.isEmpty() && shown == caption)
                    << page << ": control " << control.declared.id << " shows \"" << shown.toStdString()
                    << "\" from " << other;
        }
    }
}

TEST_F(PageConformance, EveryPageIsDrawnAsAPicture) {
    const char* wanted = std::getenv("TRELVO_PAGE_PICTURES");
    const fs::path pictures = wanted ? fs::path(wanted) : fs::path(folder.path()) / "pictures";
    fs::create_directories(pictures);
    for (auto& owned : pages) {
        CPropertyPage& page = *owned;
        Show(page);
        QApplication::processEvents();
        const QImage image = page.grab().toImage();
        ASSERT_FALSE(image.isNull()) << page.Caption().toStdString();
        EXPECT_EQ(image.size(), page.DialogSize() * image.devicePixelRatio());
        // Something is drawn: not one colour all over.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; y += 3)
            for (int x = 0; x < image.width() && !drawn; x += 3) drawn = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(drawn) << page.Caption().toStdString();
        const fs::path file = pictures / (PictureName(page.Caption()) + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    }
}

}  // namespace
}  // namespace trelvo
