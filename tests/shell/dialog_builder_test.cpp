#include "ui/shell/dialog_builder.h"

#include <QCheckBox>
#include <QAccessible>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>

#include "ui/shell/grid_ctrl.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tool_tip.h"

namespace trelvo {
namespace {

struct SplitCase {
    const char* text;
    const char* caption;
    const char* tooltip;
};

TEST(CaptionRule, SplitsAtTheFirstLineBreakAndRemovesTheOthers) {
    const SplitCase cases[] = {
        {"Use ADC\nTurns the converter on.", "Use ADC", "Turns the converter on."},
        {"\nTooltip only", "", "Tooltip only"},
        {"No line break at all", "", "No line break at all"},
        {"Caption\nfirst line\nsecond line", "Caption", "first linesecond line"},
        {"Caption\r\nwith CR LF\r\nends", "Caption", "with CR LFends"},
        {"Caption only\n", "Caption only", ""},
        {"", "", ""},
    };
    for (const SplitCase& c : cases) {
        const CaptionAndTip parts = SplitCaption(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.caption.toStdString(), c.caption) << c.text;
        EXPECT_EQ(parts.tooltip.toStdString(), c.tooltip) << c.text;
    }
}

TEST(StringTable, LooksUpRegisteredTextsByNumber) {
    RegisterStrings({{64001, "First"}, {64002, "Zweite \xC3\xA4"}});
    EXPECT_TRUE(HasString(64001));
    EXPECT_EQ(LoadString(64001), QStringLiteral("First"));
    EXPECT_EQ(LoadString(64002), QString::fromUtf8("Zweite \xC3\xA4"));
    EXPECT_FALSE(HasString(64003));
    EXPECT_TRUE(LoadString(64003).isEmpty());
    RegisterString(64001, QStringLiteral("First"));  // the same text again is harmless
    EXPECT_THROW(RegisterString(64001, QStringLiteral("Replaced")), std::logic_error);
    EXPECT_EQ(LoadString(64001), QStringLiteral("First"));
}


TEST(DialogUnits, FollowTheFontsAverageCharacterWidthAndHeight) {
    for (int points : {8, 12}) {
        QFont font;
        font.setPointSize(points);
        const QFontMetricsF metrics(font);
        const double averageWidth =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        const DialogUnits units(font);
        EXPECT_NEAR(units.X(4), averageWidth, 0.5 + 1e-9) << points;
        EXPECT_NEAR(units.Y(8), metrics.height(), 1.0) << points;
        EXPECT_EQ(units.X(400), std::lround(100 * units.BaseX()));
        // Adjacent rectangles stay adjacent.
        const QRect left = units.Rect(7, 7, 13, 9), right = units.Rect(20, 16, 5, 5);
        EXPECT_EQ(left.right() + 1, right.left());
        EXPECT_EQ(left.bottom() + 1, right.top());
    }
}

class DialogBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterStrings({
            {65001, "Use ADC\nTurns the converter on."},
            {65002, "\nThe value the field holds."},
            {65003, "IO Setting (check mark set is input)"},
        });
        QFont font;
        font.setPointSize(8);
        parent.setFont(font);
    }
    QWidget parent;
};

TEST_F(DialogBuilderTest, BuildsEveryKindInDialogOrderAtItsDialogUnitRectangle) {
    const DialogSpec dialog{1, "Test::Kinds", 300, 200, {
        {1, ControlKind::Label, "Left", "", 7, 7, 40, 8},
        {2, ControlKind::Label, "Right", "", 7, 17, 40, 8, kAlignRight},
        {3, ControlKind::Label, "Centre", "", 7, 27, 40, 8, kAlignCentre},
        {4, ControlKind::Edit, "", "", 50, 7, 60, 12, kReadOnly | kAutoHScroll | kAlignRight},
        {5, ControlKind::Edit, "", "", 50, 22, 60, 40, kMultiLine | kReadOnly | kHScrollBar},
        {6, ControlKind::PushButton, "Go", "", 120, 7, 40, 14, kDefaultButton},
        {7, ControlKind::CheckBox, "Check", "", 120, 25, 60, 10},
        {8, ControlKind::RadioButton, "Radio", "", 120, 40, 60, 10, kGroupStart},
        {9, ControlKind::GroupBox, "Group", "", 7, 70, 100, 50},
        {10, ControlKind::DropDownList, "", "", 120, 55, 60, 60, kStyleNone, {"a", "b"}},
        {11, ControlKind::DropDownCombo, "", "", 120, 75, 60, 60},
        {12, ControlKind::ListBox, "", "", 190, 7, 60, 50, kStyleNone, {"x", "y", "z"}},
        {13, ControlKind::Grid, "", "", 7, 125, 250, 60},
    }};
    const std::vector<BuiltControl> built = BuildDialog(&parent, dialog, nullptr);
    ASSERT_EQ(built.size(), 13u);
    const DialogUnits units(parent.font());
    for (const BuiltControl& c : built) {
        EXPECT_EQ(c.widget->parent(), &parent);
        EXPECT_EQ(c.widget->property("controlId").toInt(), c.declared.id);
        const QRect expected = units.Rect(c.declared.x, c.declared.y, c.declared.w, c.declared.h);
        EXPECT_EQ(c.widget->pos(), expected.topLeft()) << c.declared.id;
        EXPECT_EQ(c.widget->width(), expected.width()) << c.declared.id;
        if (c.declared.kind != ControlKind::DropDownList && c.declared.kind != ControlKind::DropDownCombo)
            EXPECT_EQ(c.widget->height(), expected.height()) << c.declared.id;
        else
            EXPECT_LE(c.widget->height(), expected.height()) << "a closed drop-down is only as high as its box";
    }
    // Children come in dialog order, which EnableFromWindow walks.
    std::vector<QWidget*> children;
    for (QObject* o : parent.children())
        if (auto* w = qobject_cast<QWidget*>(o)) children.push_back(w);
    ASSERT_EQ(children.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(children[i], built[i].widget);

    EXPECT_TRUE(qobject_cast<QLabel*>(built[0].widget)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(qobject_cast<QLabel*>(built[1].widget)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(qobject_cast<QLabel*>(built[2].widget)->alignment() & Qt::AlignHCenter);
    auto* edit = qobject_cast<QLineEdit*>(built[3].widget);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    auto* text = qobject_cast<QPlainTextEdit*>(built[4].widget);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(qobject_cast<QPushButton*>(built[5].widget)->isDefault());
    EXPECT_NE(qobject_cast<QCheckBox*>(built[6].widget), nullptr);
    EXPECT_NE(qobject_cast<QRadioButton*>(built[7].widget), nullptr);
    EXPECT_EQ(qobject_cast<QGroupBox*>(built[8].widget)->title(), QStringLiteral("Group"));
    auto* list = qobject_cast<QComboBox*>(built[9].widget);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), -1) << "a new list has no selection";
    EXPECT_TRUE(qobject_cast<QComboBox*>(built[10].widget)->isEditable());
    EXPECT_EQ(qobject_cast<QListWidget*>(built[11].widget)->count(), 3);
    EXPECT_NE(qobject_cast<CGridCtrl*>(built[12].widget), nullptr);
}

TEST_F(DialogBuilderTest, TabOrderIsTheOrderOnScreenOfTheFocusableControls) {
    const DialogSpec dialog{1, "Test::Tabs", 200, 100, {
        {1, ControlKind::Label, "Name:", "", 7, 7, 40, 8},
        {2, ControlKind::Edit, "", "", 50, 7, 60, 12},
        {3, ControlKind::PushButton, "Later", "", 7, 80, 40, 14},
        {4, ControlKind::GroupBox, "Group", "", 7, 30, 100, 40},
        {5, ControlKind::CheckBox, "Earlier", "", 12, 40, 60, 10},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    built[1].widget->setFocus();
    QTest::keyClick(built[1].widget, Qt::Key_Tab);
    EXPECT_TRUE(built[4].widget->hasFocus()) << "the tab follows the position, not the dialog order";
    QTest::keyClick(built[4].widget, Qt::Key_Tab);
    EXPECT_TRUE(built[2].widget->hasFocus());
    QTest::keyClick(built[2].widget, Qt::Key_Tab);
    EXPECT_TRUE(built[1].widget->hasFocus()) << "labels and group boxes take no focus";
    parent.hide();
}

TEST_F(DialogBuilderTest, CaptionRuleReplacesDialogTextsOnlyWhereTheTableHasAString) {
    const DialogSpec dialog{1, "Test::Captions", 200, 100, {
        {65001, ControlKind::CheckBox, "dialog text", "", 7, 7, 80, 10},
        {65002, ControlKind::Edit, "12", "", 7, 20, 80, 12},
        {65003, ControlKind::GroupBox, "dialog group", "", 7, 35, 150, 40},
        {65004, ControlKind::PushButton, "Keeps its text", "", 7, 80, 80, 14},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    auto* check = qobject_cast<QCheckBox*>(built[0].widget);
    EXPECT_EQ(check->text(), QStringLiteral("Use ADC"));
    EXPECT_EQ(check->toolTip(), QStringLiteral("Turns the converter on."));
    auto* edit = qobject_cast<QLineEdit*>(built[1].widget);
    EXPECT_EQ(edit->text(), QStringLiteral("12")) << "an empty caption part keeps the dialog text";
    EXPECT_EQ(edit->toolTip(), QStringLiteral("The value the field holds."));
    auto* group = qobject_cast<QGroupBox*>(built[2].widget);
    EXPECT_EQ(group->title(), QStringLiteral("dialog group")) << "a string without a line break is the tooltip";
    EXPECT_EQ(group->toolTip(), QStringLiteral("IO Setting (check mark set is input)"));
    auto* button = qobject_cast<QPushButton*>(built[3].widget);
    EXPECT_EQ(button->text(), QStringLiteral("Keeps its text"));
    EXPECT_TRUE(button->toolTip().isEmpty());
}

TEST_F(DialogBuilderTest, EveryControlHasAnAccessibleNameFromItsCaptionOrItsLabel) {
    const DialogSpec dialog{1, "Test::Names", 300, 150, {
        {1, ControlKind::Label, "Project Name:", "", 7, 9, 54, 9, kAlignRight},
        {2, ControlKind::Edit, "", "", 63, 7, 146, 12},
        {3, ControlKind::PushButton, "&Browse", "", 210, 7, 40, 12},
        {4, ControlKind::Label, "Selection:", "", 7, 25, 89, 9},
        {5, ControlKind::DropDownList, "", "", 7, 36, 100, 50},
        {6, ControlKind::Edit, "", "", 150, 36, 40, 12},
        {7, ControlKind::Label, "Baud rate", "", 110, 38, 38, 8},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    EXPECT_EQ(built[1].widget->accessibleName(), QStringLiteral("Project Name"));
    EXPECT_EQ(built[2].widget->accessibleName(), QStringLiteral("Browse"));
    EXPECT_EQ(built[4].widget->accessibleName(), QStringLiteral("Selection"));
    EXPECT_EQ(built[5].widget->accessibleName(), QStringLiteral("Baud rate")) << "the label on its left";
    // the label that names a field is its buddy, so the relation is known
    EXPECT_EQ(qobject_cast<QLabel*>(built[0].widget)->buddy(), built[1].widget);
    EXPECT_EQ(qobject_cast<QLabel*>(built[6].widget)->buddy(), built[5].widget);
    // a label is read by what it shows, whatever the page puts there later
    auto* label = qobject_cast<QLabel*>(built[3].widget);
    label->setText(QStringLiteral("12.5 ms"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), QStringLiteral("12.5 ms"));
    // a drop-down list by its label, not by the entry it shows
    auto* list = qobject_cast<QComboBox*>(built[4].widget);
    list->addItems({QStringLiteral("Off"), QStringLiteral("On")});
    list->setCurrentIndex(1);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Selection"));
    EXPECT_EQ(heard->text(QAccessible::Value), QStringLiteral("On"));
    for (const auto& c : built)
        if (c.declared.kind != ControlKind::Label) {
            EXPECT_FALSE(c.widget->accessibleName().isEmpty()) << c.declared.id;
        }
}

TEST_F(DialogBuilderTest, AFieldWithoutALabelIsNamedByTheSmallestGroupBoxAroundIt) {
    const DialogSpec dialog{1, "Test::Groups", 300, 150, {
        {1, ControlKind::GroupBox, "Pins", "", 7, 7, 200, 100},
        {2, ControlKind::GroupBox, "SCL Port and Pin", "", 14, 20, 100, 36},
        {3, ControlKind::DropDownCombo, "", "", 21, 34, 40, 80},
        {4, ControlKind::Edit, "", "", 140, 34, 40, 12},
        {5, ControlKind::Edit, "", "", 240, 34, 40, 12},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    EXPECT_EQ(FieldLabel(built, 2), QStringLiteral("SCL Port and Pin"));
    EXPECT_EQ(FieldLabel(built, 3), QStringLiteral("Pins"));
    EXPECT_EQ(FieldLabel(built, 4), QString());
}

TEST_F(DialogBuilderTest, RadioButtonsFormOneGroupPerRunOfButtons) {
    const DialogSpec dialog{1, "Test::Radios", 200, 100, {
        {1, ControlKind::RadioButton, "A1", "", 7, 7, 40, 10, kGroupStart},
        {2, ControlKind::RadioButton, "A2", "", 7, 20, 40, 10},
        {3, ControlKind::RadioButton, "B1", "", 60, 7, 40, 10, kGroupStart},
        {4, ControlKind::RadioButton, "B2", "", 60, 20, 40, 10},
        {5, ControlKind::CheckBox, "Between", "", 7, 40, 40, 10},
        {6, ControlKind::RadioButton, "C1", "", 60, 40, 40, 10},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    auto radio = [&](int i) { return qobject_cast<QRadioButton*>(built[i].widget); };
    radio(0)->click();
    radio(2)->click();
    radio(5)->click();
    EXPECT_TRUE(radio(0)->isChecked());
    EXPECT_TRUE(radio(2)->isChecked());
    EXPECT_TRUE(radio(5)->isChecked());
    radio(1)->click();
    EXPECT_FALSE(radio(0)->isChecked());
    EXPECT_TRUE(radio(2)->isChecked()) << "another group is not touched";
    EXPECT_NE(radio(5)->group(), radio(3)->group()) << "a run of radio buttons ends at another control";
}

TEST_F(DialogBuilderTest, AFrameLetsClicksThroughToControlsDeclaredBeforeIt) {
    // A check box inside a frame that comes later in dialog order lies below
    // the frame; the click must still reach it.
    const DialogSpec dialog{1, "Test::Frames", 200, 100, {
        {1, ControlKind::CheckBox, "Inside", "", 12, 20, 60, 10},
        {2, ControlKind::GroupBox, "Frame", "", 7, 7, 100, 50},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    parent.resize(400, 300);
    auto* box = qobject_cast<QCheckBox*>(built[0].widget);
    const QPoint centre = box->geometry().center();
    EXPECT_EQ(parent.childAt(centre), box);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
}

}  // namespace
TEST_F(DialogBuilderTest, ARowsCaptionAndTooltipAreRegisteredUnderItsNumberWhenBuilt) {
    const DialogSpec dialog{1, "Test::Rows", 200, 60, {
        {65101, ControlKind::CheckBox, "Use it", "Switches it on.", 7, 7, 80, 10},
        {65102, ControlKind::Edit, "", "Only a tooltip.", 7, 20, 80, 12},
        {65103, ControlKind::Label, "No tooltip", "", 7, 35, 80, 8},
    }};
    const auto built = BuildDialog(&parent, dialog, nullptr);
    EXPECT_EQ(LoadString(65101), QStringLiteral("Use it\nSwitches it on."));
    EXPECT_EQ(LoadString(65102), QStringLiteral("Only a tooltip."));
    EXPECT_FALSE(HasString(65103));
    EXPECT_EQ(qobject_cast<QCheckBox*>(built[0].widget)->toolTip(), QStringLiteral("Switches it on."));
    EXPECT_EQ(built[1].widget->toolTip(), QStringLiteral("Only a tooltip."));

    DialogSpec other = dialog;
    other.controls.resize(1);
    other.controls[0].tooltip = QStringLiteral("Something else.");
    QWidget second;
    EXPECT_THROW(BuildDialog(&second, other, nullptr), std::logic_error)
        << "one number, two different texts";
}

}  // namespace trelvo
