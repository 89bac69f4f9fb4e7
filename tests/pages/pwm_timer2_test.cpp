#include "core/modules/pwm_timer2.h"

#include <gtest/gtest.h>

namespace trelvo {
namespace {

// 20 MHz, Timer 2 at 1:1 with the postscaler 1:10, its task every 10 ms:
// one count is 0.2 us, so PR2 249 interrupts every 0.5 ms (20 a task) and
// PR2 99 every 0.2 ms (50 a task).
WizardSettings Timer2TaskEvery10Ms() {
    WizardSettings s;
    ApplyResetValues(s);
    s.ccpCount = 2;
    s.oscFrequency = 20000000;
    s.cycleTime = static_cast<float>(1.0 / (20000000 >> 2));
    s.useTimer2 = 1;
    s.pageValues.tmr2PeriodMs = 10;
    s.registers.T2CON = (9 << 3) | 0x04;
    s.tmr2CountLimit = 7;
    return s;
}

TEST(Timer2TaskUnderPwm, CountLimitFollowsThePwmPeriod) {
    const struct {
        const char* name;
        std::uint8_t ccp1con, ccp2con, pr2;
        std::int32_t useTimer2;
        std::int32_t countLimit;
    } cases[] = {
        {"CCP1 PWM, PR2 249", 0x0C, 0x00, 249, 1, 20},
        {"CCP2 PWM, PR2 99", 0x00, 0x0C, 99, 1, 50},
        {"both PWM, PR2 124", 0x3C, 0x0C, 124, 1, 40},  // 125 counts: 0.25 ms, 40 a task
        {"no PWM: the Timer 2 page chooses PR2", 0x04, 0x00, 99, 1, 7},
        {"Timer 2 interrupt unused", 0x0C, 0x00, 99, 0, 7},
    };
    for (const auto& c : cases) {
        WizardSettings s = Timer2TaskEvery10Ms();
        s.registers.CCP1CON = c.ccp1con;
        s.registers.CCP2CON = c.ccp2con;
        s.registers.PR2 = c.pr2;
        s.useTimer2 = c.useTimer2;
        KeepTimer2TaskOnPwmPeriod(s);
        EXPECT_EQ(s.tmr2CountLimit, c.countLimit) << c.name;
        EXPECT_EQ(s.registers.PR2, c.pr2) << c.name;
    }
}

TEST(Timer2TaskUnderPwm, APeriodThatCannotBeKeptLeavesTheCountLimit) {
    WizardSettings s = Timer2TaskEvery10Ms();
    s.registers.CCP1CON = 0x0C;
    s.registers.PR2 = 0;
    s.registers.T2CON = 0x04;               // 1:1 postscaler: 0.2 us a period
    s.pageValues.tmr2PeriodMs = 60000;      // 300 million periods
    KeepTimer2TaskOnPwmPeriod(s);
    EXPECT_EQ(s.tmr2CountLimit, 7);
}

}  // namespace
}  // namespace trelvo
