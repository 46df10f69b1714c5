#include <gtest/gtest.h>

#include "host/mixer/MasterVolume.h"

// The machine's own mixer: only opened and read, never written, so that the tests leave the
// real volume alone. On a machine without a sound card it must fail cleanly.
TEST(Mixer, SystemMixerOpensOrFailsCleanly) {
    auto mixer = host::CreateSystemMasterVolume();
    std::uint32_t values[10] = {};
    host::MasterVolumeInfo info;
    EXPECT_FALSE(mixer->FindControl(info)) << "no control before the device is open";
    EXPECT_FALSE(mixer->ReadChannels(values, 1));

    int result = mixer->OpenDevice();
    if (result != host::MixerOk) {
        EXPECT_TRUE(result == host::MixerNoDevice || result == host::MixerNoInfo);
        EXPECT_FALSE(mixer->IsDeviceOpen());
        EXPECT_FALSE(mixer->FindControl(info));
        EXPECT_FALSE(mixer->WriteChannels(values, 1));
        return;
    }
    EXPECT_TRUE(mixer->IsDeviceOpen());
    if (mixer->FindControl(info)) {
        EXPECT_GT(info.maximum, info.minimum);
        ASSERT_GE(info.channelCount, 1);
        ASSERT_LE(info.channelCount, 10);
        ASSERT_TRUE(mixer->ReadChannels(values, info.channelCount));
        for (int i = 0; i < info.channelCount; ++i) EXPECT_LE(values[i], info.maximum);
        EXPECT_FALSE(mixer->ReadChannels(values, info.channelCount + 1));
    }
    mixer->CloseDevice();
    EXPECT_FALSE(mixer->IsDeviceOpen());
}
