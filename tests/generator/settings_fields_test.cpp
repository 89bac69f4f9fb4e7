#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "core/model/settings.h"
#include "core/model/settings_fields.h"

namespace trelvo {
namespace {

// A record in which every value differs from its reset value and from zero:
// field k holds a value derived from k.
WizardSettings EveryValueSet() {
    WizardSettings s;
    std::size_t k = 0;
    for (const SettingsField& field : SettingsFields()) {
        ++k;
        std::visit(
            [&](auto* member) {
                using Member = std::remove_pointer_t<decltype(member)>;
                if constexpr (std::is_same_v<Member, std::string>)
                    *member = std::string(1, static_cast<char>('a' + k % 26)).substr(0, field.maxLength);
                else if constexpr (std::is_floating_point_v<Member>)
                    *member = static_cast<Member>(k) + Member(0.25);
                else
                    *member = static_cast<Member>(field.type == FieldType::Flag ? 1 : 0x40 + k % 0x30);
            },
            field.In(s));
    }
    return s;
}

TEST(SettingsFields, NameEveryRegisterOnceInRegisterFileOrder) {
    std::set<std::string> names;
    std::string registers;
    for (const SettingsField& field : SettingsFields()) {
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
        if (!field.RegisterName().empty()) registers += std::string(field.RegisterName()) + " ";
        EXPECT_EQ(FindSettingsField(field.name), &field);
    }
    EXPECT_EQ(registers,
              "TMR0 STATUS PORTA PORTB PORTC PORTD PORTE INTCON PIR1 PIR2 TMR1L TMR1H T1CON TMR2 T2CON SSPCON "
              "CCPR1L CCPR1H CCP1CON RCSTA TXREG RCREG CCPR2L CCPR2H CCP2CON ADRESH ADCON0 OPTION TRISA TRISB "
              "TRISC TRISD TRISE PIE1 PIE2 PCON SSPCON2 PR2 SSPADD SSPSTAT TXSTA SPBRG ADRESL ADRES ADCON1 EEDATA "
              "EEADR EEDATH EEADRH EECON1 EECON2 CONFIG GPIO TRIS ");
    EXPECT_EQ(FindSettingsField("registers.ADCON9"), nullptr);
    EXPECT_NE(FindSettingsField("adcSignalChannels[15]"), nullptr);
    EXPECT_EQ(FindSettingsField("adcSignalChannels[16]"), nullptr);
}

TEST(SettingsFields, ResetSetsTheNamedValuesAndLeavesTheOthers) {
    const WizardSettings before = EveryValueSet();
    WizardSettings after = before;
    ApplyResetValues(after);
    for (const SettingsField& field : SettingsFields()) {
        if (field.reset)
            EXPECT_EQ(FieldValueText(field, after), field.reset) << field.name;
        else
            EXPECT_EQ(FieldValueText(field, after), FieldValueText(field, before)) << field.name;
    }
}

TEST(SettingsFields, ResetPageValuesAreThoseOfANewRecord) {
    WizardSettings reset = EveryValueSet();
    ApplyResetValues(reset);
    const WizardSettings fresh;
    for (const SettingsField& field : SettingsFields()) {
        if (field.name.rfind("pageValues.", 0) == 0) {
            EXPECT_EQ(FieldValueText(field, reset), FieldValueText(field, fresh)) << field.name;
        }
    }
}

TEST(SettingsFields, EveryValueReadsBackAsWritten) {
    const WizardSettings source = EveryValueSet();
    WizardSettings target;
    for (const SettingsField& field : SettingsFields()) {
        const std::string text = FieldValueText(field, source);
        EXPECT_EQ(SetFieldFromText(field, target, text), "") << field.name << " = " << text;
        EXPECT_EQ(FieldValueText(field, target), text) << field.name;
    }
}

TEST(SettingsFields, ValuesAreWrittenInTheirFileForm) {
    WizardSettings s;
    s.registers.ADCON0 = 0x0A;
    s.registers.CONFIG = 0x3F71;
    s.useComments = 5;
    s.tmr0Offset = -6;
    s.rs232BaudRate = 4294967295u;
    s.cycleTime = 1e-6f;
    s.pageValues.tmr0PeriodMs = 0.1;
    s.micro = "a\\b\"c\r\nd\te\x01\x7F\xE9";
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"registers.ADCON0", "0x0A"},     {"registers.CONFIG", "0x3F71"},  {"useComments", "1"},
        {"tmr0Offset", "-6"},             {"rs232BaudRate", "4294967295"}, {"cycleTime", "1e-06"},
        {"pageValues.tmr0PeriodMs", "0.1"}, {"micro", "\"a\\\\b\\\"c\\r\\nd\\te\\x01\\x7F\xE9\""},
        {"projectName", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldValueText(*FindSettingsField(c.name), s), c.text) << c.name;
}

TEST(SettingsFields, RefuseValuesTheFieldCannotHoldAndKeepTheOldOne) {
    const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"registers.ADCON0", "0x1G", "\"0x1G\" is not a hexadecimal number (0x00 to 0xFF)"},
        {"registers.ADCON0", "65", "\"65\" is not a hexadecimal number (0x00 to 0xFF)"},
        {"registers.ADCON0", "0x", "\"0x\" is not a hexadecimal number (0x00 to 0xFF)"},
        {"registers.ADCON0", "0x100", "0x100 is out of range (0x00 to 0xFF)"},
        {"registers.CONFIG", "0x10000", "0x10000 is out of range (0x0000 to 0xFFFF)"},
        {"oscFrequency", "4294967296", "4294967296 is out of range (0 to 4294967295)"},
        {"oscFrequency", "-1", "-1 is out of range (0 to 4294967295)"},
        {"oscFrequency", "4 MHz", "\"4 MHz\" is not a whole number (0 to 4294967295)"},
        {"oscFrequency", "", "\"\" is not a whole number (0 to 4294967295)"},
        {"tmr0Offset", "2147483648", "2147483648 is out of range (-2147483648 to 2147483647)"},
        {"tmr0Offset", "+5", "\"+5\" is not a whole number (-2147483648 to 2147483647)"},
        {"useComments", "2", "\"2\" is not a flag (0 or 1)"},
        {"useComments", "yes", "\"yes\" is not a flag (0 or 1)"},
        {"cycleTime", "fast", "\"fast\" is not a number"},
        {"cycleTime", "1e99", "1e99 is out of range (a finite number, or inf)"},
        {"pageValues.tmr0PeriodMs", "-inf", "-inf is out of range (a finite number, or inf)"},
        {"pageValues.tmr0PeriodMs", "nan", "nan is out of range (a finite number, or inf)"},
        {"micro", "16F877", "\"16F877\" is not a text in double quotes"},
        {"micro", "\"16F\"877\"", "a double quote inside the text must be written \\\""},
        {"micro", "\"16F877\\\"", "the text ends in a lone backslash"},
        {"micro", "\"\\q\"", "unknown escape \\q in the text"},
        {"micro", "\"\\x4\"", "\\x in the text must be followed by two hexadecimal digits"},
        {"adcSignalChannels[0]", "\"CH100\"", "the text is longer than 4 characters"},
    };
    for (const auto& c : cases) {
        WizardSettings s;
        ApplyResetValues(s);
        s.micro = "16F84A";
        const WizardSettings before = s;
        const SettingsField& field = *FindSettingsField(c.name);
        EXPECT_EQ(SetFieldFromText(field, s, c.text), c.reason) << c.name << " = " << c.text;
        EXPECT_EQ(FieldValueText(field, s), FieldValueText(field, before)) << c.name;
    }
}

}  // namespace
}  // namespace trelvo
