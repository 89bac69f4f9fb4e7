// Every page the wizard registers holds to the same rules: numbers unique
// within the page, every control inside the page's dialog rectangle and
// named truly for a screen reader, the Tab order the visual order.
// Each page is also drawn as a PNG (into $TRELVO_PAGE_PICTURES when set, for
// the README: tools/screenshot-pages.sh).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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
#include "ui/shell/tree_prop_sheet.h"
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
        for (auto& page : pages)
            if (page) page->hide();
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
        for (const BuiltControl& control : page.Controls()) {
            const int id = control.declared.id;
            if (id > 0) {
                EXPECT_TRUE(numbers.insert(id).second) << name << ": number " << id << " twice";
            }
            EXPECT_TRUE(dialog.contains(control.widget->geometry()))
                << name << ": control " << id << " lies outside the dialog";
        }
    }
}

// What a screen reader hears: every control has a name; a label is named by
// the text it shows, whatever the page has put there (the whole text when
// what it shows is cut short with "…"); a list, field or spin
// box by its label or group, never by the value it holds.
TEST_F(PageConformance, EveryControlIsNamedTruly) {
    auto check = [&](CPropertyPage& page, const char* when) {
        const std::string name = page.Caption().toStdString() + " (" + when + ")";
        std::map<std::string, int> valueNames;  // two fields of one name cannot be told apart
        for (const BuiltControl& control : page.Controls()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control.widget);
            ASSERT_NE(a, nullptr);
            const QString heard = a->text(QAccessible::Name);
            const QString shown = ControlText(control.widget);
            const std::string where = name + ": control " + std::to_string(control.declared.id) + " \"" +
                                      heard.toStdString() + "\" showing \"" + shown.toStdString() + "\"";
            if (auto* label = qobject_cast<QLabel*>(control.widget)) {
                // a text cut to its room ("…") is heard whole, as its tooltip has it
                const QString text = QString(label->text()).remove(QLatin1Char('&'));
                const bool cut = text.endsWith(QChar(0x2026)) && label->toolTip().startsWith(text.chopped(1));
                EXPECT_EQ(heard.toStdString(), (cut ? label->toolTip() : text).toStdString()) << where;
                continue;
            }
            EXPECT_FALSE(heard.trimmed().isEmpty()) << where;
            const bool holdsValue = qobject_cast<QComboBox*>(control.widget) || qobject_cast<QLineEdit*>(control.widget) ||
                                    qobject_cast<QAbstractSpinBox*>(control.widget);
            if (holdsValue) {
                EXPECT_EQ(++valueNames[heard.toStdString()], 1) << where << ": the name of another field too";
            }
            if (holdsValue && !shown.isEmpty()) {
                EXPECT_NE(heard.toStdString(), shown.toStdString()) << where << " is named by its value";
            }
        }
    };
    for (auto& owned : pages) {
        Show(*owned);
        check(*owned, "shown");
        // every list showing its next entry: the names stay those of the labels
        for (const BuiltControl& control : owned->Controls())
            if (auto* combo = qobject_cast<QComboBox*>(control.widget); combo && combo->count() > 1)
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        check(*owned, "after a change of every list");
    }
}

// Tab visits the controls in the order the eye reads them: within a group
// box row by row, left to right in a row; a group's controls one after the
// other; one stop per radio button group, on its checked button.
TEST_F(PageConformance, TabFollowsTheVisualOrder) {
    for (auto& owned : pages) {
        CPropertyPage& page = *owned;
        const std::string name = page.Caption().toStdString();
        Show(page);
        std::map<QWidget*, const BuiltControl*> own;
        std::vector<const BuiltControl*> groups;
        for (const BuiltControl& control : page.Controls()) {
            own[control.widget] = &control;
            if (control.declared.kind == ControlKind::GroupBox) groups.push_back(&control);
        }
        auto groupOf = [&](const BuiltControl* c) {
            const BuiltControl* best = nullptr;
            const QRect r = c->widget->geometry();
            for (const BuiltControl* g : groups) {
                const QRect gr = g->widget->geometry();
                if (g != c && gr.contains(r.topLeft()) && gr.width() * gr.height() > r.width() * r.height() &&
                    (!best || gr.width() * gr.height() < best->widget->width() * best->widget->height()))
                    best = g;
            }
            return best;
        };
        // the Tab stops, from the first control on, once round
        std::vector<const BuiltControl*> stops;
        QWidget* first = nullptr;
        for (const BuiltControl& control : page.Controls())
            if (!first && TakesTabFocus(control.widget) && control.widget->isVisible()) first = control.widget;
        if (!first) continue;
        QWidget* w = first;
        do {
            if (own.count(w) && TakesTabFocus(w) && w->isVisible()) stops.push_back(own[w]);
            w = w->nextInFocusChain();
        } while (w && w != first && stops.size() <= own.size());

        std::set<const BuiltControl*> left;  // groups Tab has left
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const BuiltControl* c = stops[i];
            const std::string what = name + ": control " + std::to_string(c->declared.id) + " \"" +
                                     c->widget->accessibleName().toStdString() + "\"";
            if (auto* radio = qobject_cast<QRadioButton*>(c->widget); radio && radio->group()) {
                QAbstractButton* checked = radio->group()->checkedButton();
                EXPECT_TRUE(checked ? radio == checked : radio == radio->group()->buttons().front())
                    << what << ": Tab stops on a radio button that is not the checked one";
            }
            if (i == 0) continue;
            const BuiltControl* p = stops[i - 1];
            for (const BuiltControl* g = groupOf(c); g; g = groupOf(g))
                EXPECT_FALSE(left.count(g)) << what << ": Tab comes back into a group it left";
            for (const BuiltControl* g = groupOf(p); g; g = groupOf(g)) {
                bool stillIn = false;
                for (const BuiltControl* h = groupOf(c); h; h = groupOf(h)) stillIn |= h == g;
                if (!stillIn) left.insert(g);
            }
            if (groupOf(p) != groupOf(c)) continue;
            const QRect a = p->widget->geometry(), b = c->widget->geometry();
            const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
            // up only into the next column to the right
            EXPECT_FALSE(b.bottom() <= a.top() && b.left() < a.right()) << what << ": Tab goes up from "
                                                                       << p->declared.id;
            if (sameRow) {
                EXPECT_GE(b.left(), a.left()) << what << ": Tab goes left from " << p->declared.id;
            }
        }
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

// At the smallest size the sheet takes, every entry of its tree is seen
// whole, the tree expanded as the sheet starts: nothing is cut at the bottom
// and nothing scrolls.
TEST_F(PageConformance, TheSheetAtItsSmallestSizeShowsEveryTreeEntry) {
    CTreePropSheet sheet(QStringLiteral("Trelvo Wizard"));
    sheet.SetRun(run);
    for (auto& page : pages) sheet.AddPage(page.release());
    sheet.show();
    QTreeWidget* tree = sheet.Tree();
    tree->expandAll();
    sheet.resize(sheet.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(sheet.size(), sheet.minimumSize());
    int entries = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++entries) {
        const QRect at = tree->visualItemRect(*it);
        EXPECT_TRUE(tree->viewport()->rect().contains(at)) << (*it)->text(0).toStdString() << " at y " << at.top()
                                                          << ".." << at.bottom() << " of "
                                                          << tree->viewport()->height();
    }
    EXPECT_GE(entries, 20);
    EXPECT_EQ(tree->verticalScrollBar()->maximum(), 0) << "the tree scrolls";
    if (const char* picture = std::getenv("TRELVO_SHEET_PICTURE")) sheet.grab().save(QString::fromLocal8Bit(picture));
    sheet.close();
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
