#include "support/qt_page_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/generate/default_files.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "support/settings_file.h"

namespace trelvo::test {

PageHarnessBase::PageHarnessBase() {
    ApplyResetValues(wizardRun.settings);
    wizardRun.startFolder = start.path();
    wizardRun.templateFolder = start.path();
    EXPECT_EQ(WriteDefaultTemplates(), 1);
    SetSymbolClock(PinnedTestTime);
}

PageHarnessBase::~PageHarnessBase() {
    if (pageObject) pageObject->hide();
    pageObject.reset();
    SetSymbolClock({});
}

void PageHarnessBase::Settings(const std::string& lines) {
    const std::string error = ApplySettingsText(lines, wizardRun.settings);
    EXPECT_EQ(error, "") << "settings of the test";
}

void PageHarnessBase::Show() {
    pageObject->resize(pageObject->DialogSize());
    pageObject->Activate();
    pageObject->show();
}

void PageHarnessBase::Reactivate() {
    EXPECT_TRUE(Leave()) << "the page refused to be left";
    pageObject->Activate();
}

bool PageHarnessBase::Leave() { return pageObject->RequestLeave(); }

void PageHarnessBase::Type(int id, const QString& text) {
    QLineEdit* edit = pageObject->Edit(id);
    EXPECT_TRUE(edit->isEnabled()) << "typing into the disabled field " << id;
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void PageHarnessBase::Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(pageObject->Control(id));
    ASSERT_NE(button, nullptr) << "control " << id << " is not a button";
    EXPECT_TRUE(button->isEnabled()) << "clicking the disabled button " << id;
    // On the box or circle of a check box or radio button, the middle of a
    // push button.
    const bool box = !qobject_cast<QPushButton*>(button);
    const QPoint where = box ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
}

void PageHarnessBase::Pick(int id, int index) {
    QWidget* control = pageObject->Control(id);
    EXPECT_TRUE(control->isEnabled()) << "picking in the disabled list " << id;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        ASSERT_TRUE(index >= 0 && index < combo->count()) << "entry " << index << " of list " << id;
        // What a pick from the open list does: the new selection, then the
        // activation of the entry.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
        return;
    }
    auto* list = qobject_cast<QListWidget*>(control);
    ASSERT_NE(list, nullptr) << "control " << id << " is not a list";
    ASSERT_TRUE(index >= 0 && index < list->count()) << "line " << index << " of list " << id;
    QListWidgetItem* item = list->item(index);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void PageHarnessBase::Pick(int id, const QString& text) {
    QWidget* control = pageObject->Control(id);
    int index = -1;
    if (auto* combo = qobject_cast<QComboBox*>(control)) index = combo->findText(text, Qt::MatchExactly);
    else if (auto* list = qobject_cast<QListWidget*>(control)) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty()) index = list->row(found.front());
    }
    ASSERT_GE(index, 0) << "no entry \"" << text.toStdString() << "\" in list " << id;
    Pick(id, index);
}

}  // namespace trelvo::test
