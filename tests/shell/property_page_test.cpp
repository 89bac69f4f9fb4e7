#include "ui/shell/property_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/shell/string_table.h"
#include "ui/shell/tool_tip.h"
#include "support/qt_test_page.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

using test::ScriptedPrompt;
using test::TestPage;

class PropertyPageTest : public testing::Test {
protected:
    void SetUp() override { page.Create(); }
    QLineEdit* Number() { return page.Edit(20); }
    QLineEdit* Count() { return page.Edit(22); }
    ScriptedPrompt prompt;
    TestPage page{"Test::Page"};
};

TEST_F(PropertyPageTest, IsCreatedOnceAndCountsItsActivations) {
    EXPECT_EQ(page.creations, 1);
    page.Create();
    page.Activate();
    page.Activate();
    page.Activate();
    EXPECT_EQ(page.creations, 1);
    EXPECT_EQ(page.activationsSeen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(page.ActivationCount(), 3);
}

TEST_F(PropertyPageTest, GivesTypedAccessByNumber) {
    EXPECT_NE(page.Edit(20), nullptr);
    EXPECT_NE(page.CheckBox(25), nullptr);
    EXPECT_NE(page.Radio(27), nullptr);
    EXPECT_NE(page.Combo(30), nullptr);
    EXPECT_NE(page.Button(31), nullptr);
    EXPECT_NE(page.Label(10), nullptr);
    EXPECT_NE(page.Group(26), nullptr);
    EXPECT_EQ(page.FirstControl(), page.Label(10));
    EXPECT_TRUE(page.HasControl(25));
    EXPECT_FALSE(page.HasControl(4711));
}

TEST_F(PropertyPageTest, AWrongNumberOrKindFailsLoudlyNamingBoth) {
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { page.CheckBox(20); }),
              "control 20 of page 900 is not a check box (it is a QLineEdit)");
    EXPECT_EQ(message([&] { page.Combo(4711); }), "page 900 has no control 4711");
    EXPECT_EQ(message([&] { page.SetCheck(30, true); }),
              "control 30 of page 900 is not a check box or radio button (it is a QComboBox)");
    TestPage uncreated{"Test::Later"};
    EXPECT_EQ(message([&] { uncreated.Edit(20); }), "page 900 has no control 20 (the page is not created yet)");
}

// A page whose data are bits and fields of a register and a flag.
class BindingPage : public TestPage {
public:
    BindingPage() : TestPage("Test::Bindings") {}
    std::uint8_t reg = 0;
    std::uint16_t word = 0;
    std::int32_t flag = 0;
    int useWord = 0;

protected:
    void DoDataExchange(DataExchange& dx) override {
        if (useWord) dx.CheckBit(25, word, 13, true);
        else dx.CheckBit(25, reg, 7, true);
        dx.RadioBits(27, reg, 6, 1);
        dx.ComboBits(30, reg, 3, 2);
        dx.Unsigned(22, count, 1, 255);
    }
};

TEST(DataExchangeBindings, MoveBitsAndFieldsOfARegisterBothWays) {
    ScriptedPrompt prompt;
    BindingPage page;
    page.Create();
    page.reg = 0x5A;  // 0101 1010: bit 7 clear, bit 6 set, bits 4:3 = 3
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_TRUE(page.IsChecked(25)) << "an inverted bit shows checked when clear";
    EXPECT_TRUE(page.IsChecked(28)) << "radio index 1 = bit 6 set";
    EXPECT_EQ(page.Combo(30)->currentIndex(), -1) << "field value 3 is beyond the list";

    page.SetCheck(25, false);
    page.Radio(27)->click();
    page.Combo(30)->setCurrentIndex(2);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.reg, 0x92) << "bit 7 set, bit 6 clear, bits 4:3 = 2, the other bits kept";

    page.Combo(30)->setCurrentIndex(-1);
    page.CheckRadioButton(27, 28, 0);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.reg, 0x92) << "no selection keeps the field";

    page.useWord = 1;
    page.word = 0x3FFF;
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_FALSE(page.IsChecked(25));
    page.SetCheck(25, true);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.word, 0x1FFF) << "16-bit registers take bits too";
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(DataExchangeBindings, ASaveThatFailsStoresNothingAtAll) {
    ScriptedPrompt prompt;
    BindingPage page;
    page.Create();
    page.reg = 0x00;
    ASSERT_TRUE(page.UpdateData(false));
    page.Radio(28)->click();            // bound before the failing field
    page.Edit(22)->setText("999");      // out of range
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.reg, 0x00) << "the radio group before the bad field is not stored either";
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Please enter a whole number from 1 to 255 for \"Buffer size\"."});
}

TEST(DataExchangeBindings, CheckFlagStoresOneOrZero) {
    ScriptedPrompt prompt;
    struct FlagPage : TestPage {
        FlagPage() : TestPage("Test::Flag") {}
        std::int32_t flag = 7;
        void DoDataExchange(DataExchange& dx) override { dx.CheckFlag(25, flag); }
    } page;
    page.Create();
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_TRUE(page.IsChecked(25)) << "any non-zero value is true";
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.flag, 1);
    page.SetCheck(25, false);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.flag, 0);
}

TEST(DataExchangeBindings, AComboEntryMustBeOneOfTheEntriesAsTyped) {
    ScriptedPrompt prompt;
    struct EntryPage : CPropertyPage {
        EntryPage()
            : CPropertyPage({901, "Test::Entry", 100, 60, {
                  {10, ControlKind::Label, "Port:", "", 7, 7, 30, 9},
                  {11, ControlKind::DropDownCombo, "", "", 40, 5, 40, 50, kStyleNone, {"A", "B", "C"}},
              }}) {}
        std::string port = "B";
        void DoDataExchange(DataExchange& dx) override { dx.ComboEntry(11, port); }
    } page;
    page.Create();
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.Combo(11)->currentText(), QStringLiteral("B"));
    page.Combo(11)->setEditText("C");
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.port, "C");
    for (const char* typed : {"CD", "c", ""}) {
        page.Combo(11)->setEditText(typed);
        EXPECT_FALSE(page.UpdateData(true)) << typed;
        EXPECT_EQ(page.port, "C");
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>(3, "Please enter one of A, B, C for \"Port\"."));
}

TEST(DataExchangeBindings, AnAtoiFieldTakesEveryTextAsCReadsIt) {
    ScriptedPrompt prompt;
    struct AtoiPage : TestPage {
        AtoiPage() : TestPage("Test::Atoi") {}
        std::uint32_t size = 0;
        bool showSigned = false;
        void DoDataExchange(DataExchange& dx) override { dx.Atoi(22, size, showSigned); }
    } page;
    page.Create();
    for (const auto& [text, value] : std::vector<std::pair<const char*, std::uint32_t>>{
             {"64", 64}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {"+7", 7}, {"-5", 4294967291u}}) {
        page.Edit(22)->setText(text);
        ASSERT_TRUE(page.UpdateData(true)) << text;
        EXPECT_EQ(page.size, value) << text;
    }
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.Edit(22)->text(), QStringLiteral("4294967291"));
    page.showSigned = true;
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.Edit(22)->text(), QStringLiteral("-5"));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(PropertyPageTest, LiveReadsMarkAFieldInsteadOfOpeningABox) {
    const std::string message = "Please enter a number from 0 to 100000000 for \"Frequency\".";
    Count()->setText("10");
    page.number = 4.0f;
    for (const char* text : {"", "-", ".", "1e", "-1"}) {
        Number()->setText(QString::fromLatin1(text));
        EXPECT_FALSE(page.ReadFieldsLive()) << text;
        EXPECT_TRUE(page.IsMarkedInvalid(20)) << text;
        EXPECT_EQ(Number()->toolTip().toStdString(), message) << text;
        EXPECT_EQ(page.number, 4.0f) << text;
    }
    EXPECT_TRUE(prompt.shown.empty()) << "typing never opens a box";
    Number()->setText("20");
    EXPECT_TRUE(page.ReadFieldsLive());
    EXPECT_FALSE(page.IsMarkedInvalid(20));
    EXPECT_TRUE(Number()->toolTip().isEmpty()) << "the field's own tooltip comes back";
    EXPECT_EQ(page.number, 20.0f);

    Number()->setText("x");
    Count()->setText("0");
    EXPECT_FALSE(page.ReadFieldsLive());
    EXPECT_TRUE(page.IsMarkedInvalid(20));
    EXPECT_TRUE(page.IsMarkedInvalid(22)) << "every field that is not accepted is marked";
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(prompt.shown.size(), 1u) << "committing shows the first failure once";
    page.number = 2.5f;
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_FALSE(page.IsMarkedInvalid(20)) << "values written into the field clear its mark";
}

TEST_F(PropertyPageTest, LoadingWritesTheMembersWithoutChangeSignals) {
    page.number = 0.2f;
    page.count = 42;
    page.listIndex = 1;
    QSignalSpy numberChanged(Number(), &QLineEdit::textChanged);
    QSignalSpy listChanged(page.Combo(30), &QComboBox::currentIndexChanged);
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(Number()->text(), QStringLiteral("0.2"));
    EXPECT_EQ(Count()->text(), QStringLiteral("42"));
    EXPECT_EQ(page.Combo(30)->currentIndex(), 1);
    EXPECT_EQ(numberChanged.count(), 0);
    EXPECT_EQ(listChanged.count(), 0);

    page.number = 4.0f;
    page.listIndex = 7;
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(Number()->text(), QStringLiteral("4"));
    EXPECT_EQ(page.Combo(30)->currentIndex(), -1) << "an index outside the list selects nothing";
    EXPECT_TRUE(prompt.shown.empty());
}

struct NumberCase {
    const char* text;
    bool valid;
    float value;
};

TEST_F(PropertyPageTest, SavingValidatesADecimalNumberAgainstItsRange) {
    const NumberCase cases[] = {
        {"4", true, 4.0f},          {" 12.5 ", true, 12.5f},     {"0", true, 0.0f},
        {"100000000", true, 1e8f},  {"1e3", true, 1000.0f},      {"+3", true, 3.0f},
        {"0.19", true, 0.19f},      {"", false, 0},              {"abc", false, 0},
        {"4x", false, 0},           {"-1", false, 0},            {"100000100", false, 0},
        {"nan", false, 0},          {"inf", false, 0},           {"1e400", false, 0},
        {"4,5", false, 0},
    };
    for (const NumberCase& c : cases) {
        page.number = 77.0f;
        prompt.shown.clear();
        Number()->setText(QString::fromLatin1(c.text));
        Count()->setText(QStringLiteral("10"));
        EXPECT_EQ(page.UpdateData(true), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(page.number, c.value) << c.text;
            EXPECT_TRUE(prompt.shown.empty()) << c.text;
        } else {
            EXPECT_EQ(page.number, 77.0f) << "keeps its last valid value: " << c.text;
            ASSERT_EQ(prompt.shown.size(), 1u) << c.text;
            EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
            EXPECT_EQ(prompt.shown[0].text, "Please enter a number from 0 to 100000000 for \"Frequency\".");
        }
    }
}

// A field takes the decimal separator of the user's locale as well as the
// point; what is neither is refused, whatever the locale.
TEST_F(PropertyPageTest, DecimalFieldsTakeTheSeparatorOfTheUsersLocale) {
    const struct {
        QLocale locale;
        const char* text;
        bool valid;
        float value;
    } cases[] = {
        {QLocale::c(), "2.5", true, 2.5f},
        {QLocale::c(), "2,5", false, 0},
        {QLocale(QLocale::German, QLocale::Germany), "2,5", true, 2.5f},
        {QLocale(QLocale::German, QLocale::Germany), "2.5", true, 2.5f},
        {QLocale(QLocale::German, QLocale::Germany), " 0,19 ", true, 0.19f},
        {QLocale(QLocale::German, QLocale::Germany), "1.000,5", false, 0},
        {QLocale(QLocale::German, QLocale::Germany), "2,5,1", false, 0},
        {QLocale(QLocale::German, QLocale::Germany), "2;5", false, 0},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        page.number = 77.0f;
        prompt.shown.clear();
        Number()->setText(QString::fromLatin1(c.text));
        Count()->setText(QStringLiteral("10"));
        EXPECT_EQ(page.UpdateData(true), c.valid) << c.text << " in " << c.locale.name().toStdString();
        EXPECT_EQ(page.number, c.valid ? c.value : 77.0f) << c.text;
        // loading writes the C way in any locale, as every file does
        EXPECT_TRUE(page.UpdateData(false));
        if (c.valid) {
            EXPECT_EQ(Number()->text().toStdString(), c.value == 2.5f ? "2.5" : "0.19");
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(PropertyPageTest, SavingValidatesAnUnsignedNumberAndStopsAtTheFirstFailure) {
    const NumberCase cases[] = {
        {"1", true, 1}, {"255", true, 255}, {"0", false, 0},   {"256", false, 0},
        {"-1", false, 0}, {"1.5", false, 0}, {"4294967296", false, 0}, {"", false, 0},
    };
    for (const NumberCase& c : cases) {
        page.count = 9;
        page.listIndex = 5;
        prompt.shown.clear();
        Number()->setText(QStringLiteral("3"));
        Count()->setText(QString::fromLatin1(c.text));
        page.Combo(30)->setCurrentIndex(2);
        EXPECT_EQ(page.UpdateData(true), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(page.count, static_cast<unsigned>(c.value));
            EXPECT_EQ(page.listIndex, 2);
        } else {
            EXPECT_EQ(page.count, 9u) << c.text;
            EXPECT_EQ(page.listIndex, 5) << "the exchange stops at the failing field";
            ASSERT_EQ(prompt.Texts(), std::vector<std::string>{
                "Please enter a whole number from 1 to 255 for \"Buffer size\"."}) << c.text;
        }
    }
}

TEST_F(PropertyPageTest, AFailedFieldGetsTheFocusWithItsTextSelected) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Number()->setText(QStringLiteral("oops"));
    page.Button(31)->setFocus();
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_TRUE(Number()->hasFocus());
    EXPECT_EQ(Number()->selectedText(), QStringLiteral("oops"));
    page.hide();
}

TEST_F(PropertyPageTest, RadioHelpersCheckOneAndCanClearAGroup) {
    page.CheckRadioButton(27, 28, 28);
    EXPECT_EQ(page.GetCheckedRadioButton(27, 28), 28);
    page.CheckRadioButton(27, 28, 27);
    EXPECT_FALSE(page.IsChecked(28));
    EXPECT_EQ(page.GetCheckedRadioButton(27, 28), 27);
    page.CheckRadioButton(27, 28, 0);
    EXPECT_EQ(page.GetCheckedRadioButton(27, 28), 0) << "an exclusive group can still be cleared";
    page.Radio(28)->click();
    EXPECT_EQ(page.GetCheckedRadioButton(27, 28), 28) << "the group is still exclusive";
}

TEST_F(PropertyPageTest, EnableFromWindowSwitchesTheWindowAndEveryLaterSibling) {
    EnableFromWindow(page.Control(25), false);
    for (const auto& c : page.Controls()) {
        const bool later = c.declared.id >= 25;
        EXPECT_EQ(c.widget->isEnabled(), !later) << c.declared.id;
    }
    EnableFromWindow(page.FirstControl(), true);
    for (const auto& c : page.Controls()) EXPECT_TRUE(c.widget->isEnabled()) << c.declared.id;
    EnableFromWindow(page.FirstControl(), false);
    for (const auto& c : page.Controls()) EXPECT_FALSE(c.widget->isEnabled()) << c.declared.id;
    EXPECT_TRUE(page.isEnabled()) << "the page itself is not a sibling";
    EnableFromWindow(nullptr, true);  // no window: nothing happens
}

TEST_F(PropertyPageTest, EnableFromWindowKeepsToDialogOrderWhenAControlIsRaised) {
    page.Control(10)->raise();  // the label before the first field now stacks on top
    EnableFromWindow(page.Control(20), false);
    EXPECT_TRUE(page.Control(10)->isEnabled()) << "the label comes before the field in the dialog";
    for (const auto& c : page.Controls()) {
        if (c.declared.id >= 20) {
            EXPECT_FALSE(c.widget->isEnabled()) << c.declared.id;
        }
    }
}

TEST_F(PropertyPageTest, EndDialogAsksTheSheetForTheResult) {
    struct Ending : TestPage {
        Ending() : TestPage("Test::Ending") {}
        void End() { EndDialog(); }
    } ending;
    QSignalSpy ended(&ending, &CPropertyPage::endDialogRequested);
    ending.End();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toInt(), CPropertyPage::kCancel);
}

TEST(PageToolTip, ShowsTheControlsTipInTheTooltipLookAndHidesOnLeave) {
    RegisterStrings({{66025, "Enable\nSwitches the feature on."}});
    DialogSpec declared = test::TestDialog(901, "Test::Tips");
    declared.controls.push_back({66025, ControlKind::CheckBox, "", "", 7, 100, 60, 10});
    TestPage page(declared);
    page.Create();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* check = page.Control(66025);
    EXPECT_EQ(page.CheckBox(66025)->text(), QStringLiteral("Enable"));
    CToolTip* tip = page.ToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->margin(), 5);
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(228, 233, 255));
    EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(89, 79, 191));
    EXPECT_EQ(CToolTip::kPopDownMs, 20000);

    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), check->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(check, &help);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("Switches the feature on."));
    EXPECT_EQ(tip->ShownFor(), check);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(check, &leave);
    EXPECT_FALSE(tip->isVisible());

    QApplication::sendEvent(check, &help);
    ASSERT_TRUE(tip->isVisible());
    page.hide();
    EXPECT_FALSE(tip->isVisible()) << "hiding the page hides its tooltip";
    page.show();

    QHelpEvent noTip(QEvent::ToolTip, QPoint(5, 5), page.Control(31)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(page.Control(31), &noTip);
    EXPECT_FALSE(tip->isVisible()) << "a control without a tooltip shows none";
    page.hide();
}

}  // namespace
}  // namespace trelvo
