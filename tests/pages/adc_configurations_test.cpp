// The port configurations each kind of converter offers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/device/adc_config.h"

namespace trelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(AdcConfigurations, TenBitOffersBothJustificationsOfAllSixteenThe8BitOnlyTheFirstEight) {
    const std::vector<std::uint8_t> tenBit = AdcConfigurationValues(AdcKind::TenBit);
    ASSERT_EQ(tenBit.size(), 32u);
    EXPECT_EQ(tenBit[15], 15);
    EXPECT_EQ(tenBit[16], 0x80);
    EXPECT_EQ(tenBit[31], 0x8F);
    EXPECT_THAT(AdcConfigurationValues(AdcKind::EightBit), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_THAT(AdcConfigurationValues(AdcKind::None), IsEmpty());
}

TEST(AdcConfigurations, OfferedValuesIgnoreTheClockBits) {
    struct Case {
        AdcKind kind;
        unsigned value;
        bool offered;
    };
    const Case cases[] = {
        {AdcKind::TenBit, 0x8F, true},   {AdcKind::TenBit, 0x4F, true},  {AdcKind::EightBit, 0x07, true},
        {AdcKind::EightBit, 0x47, true}, {AdcKind::EightBit, 0x08, false}, {AdcKind::EightBit, 0x80, false},
        {AdcKind::None, 0x00, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AdcOffersConfiguration(k.kind, k.value), k.offered) << static_cast<int>(k.kind) << " " << k.value;
}

}  // namespace
}  // namespace trelvo
