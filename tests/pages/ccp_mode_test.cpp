#include "core/modules/ccp_mode.h"

#include <gtest/gtest.h>

namespace trelvo {
namespace {

TEST(CcpMode, EntriesMapToCcpconBitsThreeToZeroBothWays) {
    const struct {
        int index;
        std::uint8_t bits;
        bool proposesInterrupt;
    } cases[] = {
        {0, 0x0, false}, {1, 0x4, true}, {2, 0x5, true}, {3, 0x6, true}, {4, 0x7, true},
        {5, 0x8, true},  {6, 0x9, true}, {7, 0xA, true}, {8, 0xB, true}, {9, 0xC, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CcpModeBits(c.index), c.bits) << kCcpModeEntries[c.index];
        EXPECT_EQ(CcpModeIndex(c.bits), c.index);
        EXPECT_EQ(CcpModeIndex(static_cast<std::uint8_t>(0xF0 | c.bits)), c.index) << "upper bits ignored";
        EXPECT_EQ(CcpModeProposesInterrupt(c.index), c.proposesInterrupt) << kCcpModeEntries[c.index];
    }
    EXPECT_STREQ(kCcpModeEntries[kCcpPwmMode], "PWM mode");
}

TEST(CcpMode, ValuesNoEntryStandsForSelectNothingAndAreKept) {
    for (std::uint8_t bits : {0x1, 0x2, 0x3, 0xD, 0xE, 0xF}) {
        EXPECT_EQ(CcpModeIndex(bits), -1) << int(bits);
        EXPECT_EQ(WithCcpMode(static_cast<std::uint8_t>(0x30 | bits), -1), 0x30 | bits);
    }
    // Setting a mode keeps the duty bits 5:4 and bits 7:6.
    EXPECT_EQ(WithCcpMode(0xF5, kCcpPwmMode), 0xFC);
    EXPECT_EQ(WithCcpMode(0x3C, kCcpOffMode), 0x30);
}

}  // namespace
}  // namespace trelvo
