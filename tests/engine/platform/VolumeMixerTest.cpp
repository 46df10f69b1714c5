#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/VolumeMixer.h"
#include "host/mixer/MasterVolume.h"
#include "host/os/MessageBox.h"

namespace {

// A sound card's volume control in memory.
struct FakeCard {
    int openResult = host::MixerOk;
    bool hasControl = true;
    host::MasterVolumeInfo info{0, 65535, 2, 7};
    std::vector<std::uint32_t> channels{32768, 32768};
    bool deviceOpen = false;
    int deviceOpens = 0;
    int writes = 0;
};

class FakeMasterVolume final : public host::MasterVolume {
  public:
    explicit FakeMasterVolume(FakeCard& card) : card_(card) {}
    int OpenDevice() override {
        ++card_.deviceOpens;
        if (card_.openResult == host::MixerOk) card_.deviceOpen = true;
        return card_.openResult;
    }
    bool IsDeviceOpen() const override { return card_.deviceOpen; }
    void CloseDevice() override { card_.deviceOpen = false; }
    bool FindControl(host::MasterVolumeInfo& info) override {
        if (!card_.deviceOpen || !card_.hasControl) return false;
        info = card_.info;
        return true;
    }
    bool ReadChannels(std::uint32_t* values, std::int32_t count) override {
        if (!card_.deviceOpen || count > static_cast<std::int32_t>(card_.channels.size()))
            return false;
        for (std::int32_t i = 0; i < count; ++i) values[i] = card_.channels[i];
        return true;
    }
    bool WriteChannels(const std::uint32_t* values, std::int32_t count) override {
        if (!card_.deviceOpen || count != static_cast<std::int32_t>(card_.channels.size()))
            return false;
        ++card_.writes;
        for (std::int32_t i = 0; i < count; ++i) card_.channels[i] = values[i];
        return true;
    }

  private:
    FakeCard& card_;
};

class VolumeMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
    }
    std::unique_ptr<VolumeMixer> Make() {
        return std::make_unique<VolumeMixer>(std::make_unique<FakeMasterVolume>(card));
    }
    FakeCard card;
};

TEST_F(VolumeMixerTest, ReadsPercentAndKeepsTheVolumeFoundAtOpening) {
    auto mixer = Make();
    std::int32_t percent = -1;
    EXPECT_EQ(mixer->GetVolume(percent), 0) << "closed mixer";
    EXPECT_EQ(mixer->Open(), 0);
    ASSERT_TRUE(mixer->IsOpen());
    EXPECT_EQ(mixer->GetVolume(percent), 1);
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(mixer->GetSavedVolume(), 50);

    EXPECT_EQ(mixer->SetVolume(50), 1);
    EXPECT_EQ(card.channels, (std::vector<std::uint32_t>{32767, 32767}));
    EXPECT_EQ(mixer->SetVolume(80), 1);
    EXPECT_EQ(mixer->GetVolume(percent), 1);
    EXPECT_EQ(percent, 80);
    EXPECT_EQ(mixer->GetSavedVolume(), 50);

    // Closing leaves the volume as last set.
    EXPECT_EQ(mixer->Close(), 0);
    EXPECT_FALSE(mixer->IsOpen());
    EXPECT_FALSE(card.deviceOpen);
    EXPECT_EQ(card.channels[0], 52428u);
    EXPECT_EQ(mixer->SetVolume(10), 0);
    EXPECT_EQ(mixer->GetVolume(percent), 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(VolumeMixerTest, SettingKeepsTheBalanceBetweenChannels) {
    struct Case {
        std::vector<std::uint32_t> before;
        std::uint32_t percent;
        std::vector<std::uint32_t> after;
    };
    const Case cases[] = {
        {{40000, 20000}, 100, {65535, 32767}},
        {{40000, 20000}, 0, {0, 0}},
        {{0, 0}, 50, {32767, 32767}},         // silent: the levels of opening (equal) stay
        {{1000, 1000}, 250, {65535, 65535}},  // above 100 percent stays at the top
    };
    for (const Case& c : cases) {
        card.channels = {32768, 32768};
        auto mixer = Make();
        mixer->Open();
        card.channels = c.before;
        EXPECT_EQ(mixer->SetVolume(c.percent), 1);
        EXPECT_EQ(card.channels, c.after) << c.before[0] << "/" << c.before[1] << " " << c.percent;
        mixer->Close();
    }
}

TEST_F(VolumeMixerTest, SilentChannelsKeepTheLastBalanceFound) {
    auto mixer = Make();
    mixer->Open();
    card.channels = {40000, 20000};
    ASSERT_EQ(mixer->SetVolume(0), 1);
    EXPECT_EQ(card.channels, (std::vector<std::uint32_t>{0, 0}));
    ASSERT_EQ(mixer->SetVolume(50), 1);
    EXPECT_EQ(card.channels, (std::vector<std::uint32_t>{32767, 16383}));
}

TEST_F(VolumeMixerTest, ReadingRoundsToTheNearestPercentWithinOffsetBounds) {
    card.info = {100, 300, 1, 0};
    card.channels = {201};  // 50.5 percent
    auto mixer = Make();
    mixer->Open();
    std::int32_t percent = 0;
    ASSERT_EQ(mixer->GetVolume(percent), 1);
    EXPECT_EQ(percent, 51);
    ASSERT_EQ(mixer->SetVolume(25), 1);
    EXPECT_EQ(card.channels[0], 150u);
    card.channels = {5000};  // a device value above its own bound reads as the top
    ASSERT_EQ(mixer->GetVolume(percent), 1);
    EXPECT_EQ(percent, 100);
}

TEST_F(VolumeMixerTest, SecondOpenChangesNothing) {
    auto mixer = Make();
    ASSERT_EQ(mixer->Open(), 0);
    card.channels = {0, 0};
    EXPECT_EQ(mixer->Open(), 1);
    EXPECT_EQ(mixer->GetSavedVolume(), 50);
    EXPECT_EQ(card.deviceOpens, 1);
}

TEST_F(VolumeMixerTest, OpenFailuresLeaveTheMixerClosed) {
    struct Case {
        int openResult;
        bool hasControl;
        host::MasterVolumeInfo info;
        const char* box;  // nullptr: no box
    };
    const Case cases[] = {
        {host::MixerNoDevice, true, {0, 65535, 2, 7}, "ミキサーデバイスが開けません"},
        {host::MixerNoInfo, true, {0, 65535, 2, 7}, "ミキサーデバイスの情報が取得できません"},
        {host::MixerOk, false, {0, 65535, 2, 7}, nullptr},
        {host::MixerOk, true, {500, 500, 2, 7}, nullptr},  // no range to speak of
    };
    for (const Case& c : cases) {
        card = FakeCard{};
        card.openResult = c.openResult;
        card.hasControl = c.hasControl;
        card.info = c.info;
        auto mixer = Make();
        EXPECT_EQ(mixer->Open(), 0);
        EXPECT_FALSE(mixer->IsOpen());
        std::int32_t percent = 0;
        EXPECT_EQ(mixer->GetVolume(percent), 0);
        EXPECT_EQ(mixer->SetVolume(50), 0);
        EXPECT_EQ(card.writes, 0);
        auto boxes = host::TakeRecordedBoxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "初期化エラー");
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(mixer->Close(), 0);
    }
}

}  // namespace
