#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "SoundTestSupport.h"
#include "engine/platform/SoundStream.h"

namespace {

using soundtest::SoundManagerFixture;
using soundtest::WaitUntil;

constexpr int HalfFrames = 11025;  // one block of stereo

class SoundStreams : public SoundManagerFixture {
  protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        // Music: entry 0 a short stereo track, entry 1 a mono track, entry 2 broken data,
        // entry 3 a track that ends in its third block (after the loop point has been set).
        shortTrack_ = soundtest::Tone(0.3, 2, 44100);
        monoTrack_ = soundtest::Tone(1.2, 1, 44100, 660.0);
        loopTrack_ = soundtest::Tone(0.6, 2, 44100, 550.0);
        WritePair(2, {shortTrack_, monoTrack_, std::vector<std::uint8_t>(3000, 9), loopTrack_});
        WritePair(4, {shortTrack_});
        WritePair(10, {shortTrack_});
    }

    // Waits until the streaming threads have written `count` blocks since `base`.
    static void AwaitWrites(std::uint64_t base, std::uint64_t count) {
        ASSERT_TRUE(WaitUntil([&] { return host::AudioMixer::WriteCount() >= base + count; }))
            << "blocks written: " << host::AudioMixer::WriteCount() - base;
    }

    std::vector<std::uint8_t> shortTrack_;
    std::vector<std::uint8_t> monoTrack_;
    std::vector<std::uint8_t> loopTrack_;
};

TEST_F(SoundStreams, ALoopingTrackJumpsToItsLoopPointWithoutAGap) {
    std::vector<std::int16_t> pcm = soundtest::Decode(loopTrack_);
    ASSERT_EQ(pcm.size(), 26460u * 2);
    constexpr std::size_t LoopPoint = 5345;
    // What the stream must play: the whole track, then again and again from the loop point.
    std::vector<std::int16_t> expected(pcm);
    while (expected.size() < 4u * HalfFrames * 2) {
        expected.insert(expected.end(), pcm.begin() + LoopPoint * 2, pcm.end());
    }

    std::uint64_t base = host::AudioMixer::WriteCount();
    std::int32_t bgm = manager_->OpenBgm(3, 0);
    ASSERT_EQ(bgm, 0);
    manager_->SetBgmLoopPoint(bgm, static_cast<std::int32_t>(LoopPoint));
    manager_->SetBgmVolume(bgm, 255.0);
    // The first block plays at once; the start notification brings the second.
    AwaitWrites(base, 2);
    std::vector<std::int16_t> out;
    for (int half = 0; half < 4; ++half) {
        Mix(HalfFrames, out);  // a half played out: the thread refills it
        AwaitWrites(base, 3 + half);
    }
    ASSERT_EQ(out.size(), 4u * HalfFrames * 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], expected[i], 1) << "sample " << i;
    }
    EXPECT_EQ(manager_->Bgm(bgm).GetState(), WaveStream::StatePlaying);
}

TEST_F(SoundStreams, ATrackPlayedOncePlaysOutPadsWithSilenceAndCloses) {
    std::vector<std::int16_t> pcm = soundtest::Decode(shortTrack_);
    std::uint64_t base = host::AudioMixer::WriteCount();
    std::int32_t voice = manager_->OpenVoice(0, -1);
    ASSERT_EQ(voice, 0);
    manager_->SetVoiceVolume(voice, 255.0);
    EXPECT_EQ(manager_->IsVoicePlaying(voice), 1);
    AwaitWrites(base, 2);
    std::vector<std::int16_t> out;
    Mix(HalfFrames, out);
    AwaitWrites(base, 3);  // a whole block of silence after the padded last one
    EXPECT_EQ(manager_->IsVoicePlaying(voice), 1);
    Mix(HalfFrames, out);  // the last sound has played: the thread stops and closes
    ASSERT_TRUE(WaitUntil([&] { return manager_->IsVoicePlaying(voice) == 0; }));
    EXPECT_EQ(manager_->AllVoicesIdle(), 1);
    for (std::size_t i = 0; i < pcm.size(); ++i) ASSERT_NEAR(out[i], pcm[i], 1) << i;
    for (std::size_t i = pcm.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    std::vector<std::int16_t> after;
    Mix(100, after);
    for (std::int16_t s : after) ASSERT_EQ(s, 0);
}

TEST_F(SoundStreams, AMonoTrackUsesHalfSecondBlocks) {
    std::uint64_t base = host::AudioMixer::WriteCount();
    std::int32_t bgm = manager_->OpenBgm(1, 0);
    AwaitWrites(base, 2);
    std::vector<std::int16_t> out;
    Mix(22049, out);
    host::SleepMs(20);
    EXPECT_EQ(host::AudioMixer::WriteCount(), base + 2) << "no refill before half a second";
    Mix(1, out);
    AwaitWrites(base, 3);
    // Mono plays on both sides.
    EXPECT_EQ(out[20000 * 2], out[20000 * 2 + 1]);
    EXPECT_NE(out[20000 * 2], 0);
    EXPECT_EQ(manager_->Bgm(bgm).GetState(), WaveStream::StatePlaying);
}

TEST_F(SoundStreams, AStopFadesBySixteenEverySixteenMillisecondsThenCloses) {
    host::UseManualClock(1000);
    std::uint64_t base = host::AudioMixer::WriteCount();
    std::int32_t bgm = manager_->OpenBgm(0, 0);
    AwaitWrites(base, 2);
    SoundStream& stream = manager_->Bgm(bgm);
    EXPECT_EQ(stream.Volume(), 200.0);
    ASSERT_EQ(manager_->StopBgm(bgm), 0);
    EXPECT_EQ(stream.FadeOutAsync(), 0) << "a second stop joins the fade already running";

    // The fade thread reads its start time when it gets to run: move the clock until the
    // first step shows. From then on the clock moves only here, so each step is exact.
    std::vector<double> seen;
    for (int tries = 0; tries < 50 && stream.Volume() == 200.0; ++tries) {
        host::AdvanceManualClock(16);
        WaitUntil([&] { return stream.Volume() != 200.0; }, 200);
    }
    seen.push_back(stream.Volume());
    while (stream.GetState() == WaveStream::StatePlaying && seen.size() < 20) {
        double before = stream.Volume();
        host::AdvanceManualClock(15);
        host::SleepMs(3);
        ASSERT_EQ(stream.Volume(), before) << "no step before 16 ms";
        host::AdvanceManualClock(1);
        ASSERT_TRUE(WaitUntil([&] {
            return stream.Volume() != before || stream.GetState() != WaveStream::StatePlaying;
        }));
        seen.push_back(stream.Volume());
    }
    std::vector<double> expected;
    for (double v = 184; v > 0; v -= 16) expected.push_back(v);
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stream.GetState(), WaveStream::StateStopping);
    EXPECT_EQ(stream.LastVolume(), 8) << "the last audible step";
    EXPECT_EQ(manager_->StopBgm(bgm), 0);
    EXPECT_EQ(stream.FadeOutAsync(), -1) << "already stopping";

    // The streaming thread notices at its next wake-up.
    std::vector<std::int16_t> out;
    Mix(HalfFrames, out);
    ASSERT_TRUE(WaitUntil([&] { return stream.GetState() == WaveStream::StateClosed; }));
    EXPECT_EQ(manager_->AllBgmIdle(), 1);
    EXPECT_EQ(stream.FadeOutAsync(), -1) << "closed";
}

TEST_F(SoundStreams, BrokenOrMissingEntriesCloseTheStreamByThemselves) {
    struct Case {
        std::int32_t entry;
        const char* why;
    };
    for (Case c : {Case{2, "not Ogg Vorbis"}, Case{4, "past the index"}}) {
        std::int32_t bgm = manager_->OpenBgm(c.entry, 0);
        ASSERT_GE(bgm, 0);
        EXPECT_TRUE(WaitUntil([&] {
            return manager_->Bgm(bgm).GetState() == WaveStream::StateClosed;
        })) << c.why;
    }
    EXPECT_TRUE(host::TakeRecordedBoxes().empty()) << "no message for the data";

    host::DeleteFile("DATA\\data10.dll");
    std::int32_t sv = manager_->OpenSystemVoice(0, -1);
    EXPECT_TRUE(WaitUntil([&] { return manager_->IsSystemVoicePlaying(sv) == 0; }));
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DATA\\data10.dllの読み込みに失敗しました\n");
}

TEST_F(SoundStreams, TheMusicRingComesBackToRecordZeroAfterThreeHundredOpens) {
    for (int i = 0; i < SoundManager::BgmCount; ++i) {
        std::int32_t bgm = manager_->OpenBgm(2, 0);  // closes by itself at once
        ASSERT_EQ(bgm, i);
        ASSERT_TRUE(
            WaitUntil([&] { return manager_->Bgm(bgm).GetState() == WaveStream::StateClosed; }));
    }
    EXPECT_EQ(manager_->OpenBgm(2, 0), 0);
}

TEST_F(SoundStreams, TheRingPassesOverARecordThatStillPlays) {
    std::uint64_t base = host::AudioMixer::WriteCount();
    std::int32_t playing = manager_->OpenBgm(0, 0);
    AwaitWrites(base, 2);
    for (int i = 1; i < SoundManager::BgmCount; ++i) {
        std::int32_t bgm = manager_->OpenBgm(2, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return manager_->Bgm(bgm).GetState() == WaveStream::StateClosed; }));
    }
    EXPECT_EQ(manager_->OpenBgm(2, 0), 1);
    EXPECT_EQ(manager_->Bgm(playing).GetState(), WaveStream::StatePlaying);
}

TEST_F(SoundStreams, ShutdownWaitsUntilEveryStreamHasFadedAndClosed) {
    host::AudioMixer::SetManualStepping(false);  // the device pulls on its own
    WritePair(3, {shortTrack_});
    std::int32_t bgm = manager_->OpenBgm(0, 0);
    std::int32_t voice = manager_->OpenVoice(0, 0);
    // An effect left looping and never released must not hold the shutdown up.
    std::int32_t se = manager_->OpenSe(0);
    manager_->PlaySe(se, 0);
    // The silent buffer, two streams and the effect.
    ASSERT_TRUE(WaitUntil([&] { return host::AudioMixer::PlayingCount() >= 4; }));
    EXPECT_EQ(manager_->Shutdown(), 0);
    EXPECT_EQ(manager_->Bgm(bgm).GetState(), WaveStream::StateClosed);
    EXPECT_EQ(manager_->Voice(voice).GetState(), WaveStream::StateClosed);
    EXPECT_FALSE(host::AudioDevice::Exists());
    EXPECT_EQ(manager_->Se(se).IsInUse(), 0);
    EXPECT_EQ(manager_->Shutdown(), -1);
}

TEST_F(SoundStreams, ReleasingTheManagerWithoutShutdownEndsItsThreads) {
    std::uint64_t base = host::AudioMixer::WriteCount();
    manager_->OpenBgm(0, 0);
    manager_->OpenVoice(0, -1);
    AwaitWrites(base, 4);
    // The mixer stays stopped: no notification will come, the threads must end regardless.
    manager_.reset();
    EXPECT_FALSE(host::AudioDevice::Exists());
    EXPECT_EQ(host::AudioMixer::PlayingCount(), 0);
}

}  // namespace

// A stream made at another rate than the buffer's is brought to it: a 440 Hz tone of half a
// second lasts half a second and keeps its pitch, whatever rate it was made at.
TEST_F(SoundStreams, StreamsOfOtherRatesKeepTheirSpeedAndPitch) {
    constexpr double Seconds = 0.5, Frequency = 440.0;
    const int rates[] = {8000, 22050, 48000, 96000, 44100};
    std::vector<std::vector<std::uint8_t>> tones;
    for (int rate : rates) tones.push_back(soundtest::Tone(Seconds, 1, rate, Frequency));
    WritePair(4, tones);
    for (std::size_t e = 0; e < std::size(rates); ++e) {
        SCOPED_TRACE(rates[e]);
        // Played once as a voice, half-second blocks of mono mixed until it closes.
        std::vector<std::int16_t> out;
        const std::uint64_t base = host::AudioMixer::WriteCount();
        const std::int32_t voice = manager_->OpenVoice(static_cast<std::int32_t>(e), -1);
        ASSERT_GE(voice, 0);
        manager_->SetVoiceVolume(voice, 255.0);
        AwaitWrites(base, 2);
        for (std::uint64_t k = 0; k < 8 && manager_->IsVoicePlaying(voice); ++k) {
            Mix(2 * HalfFrames, out);
            WaitUntil([&] {
                return host::AudioMixer::WriteCount() >= base + 3 + k ||
                       manager_->IsVoicePlaying(voice) == 0;
            });
        }
        std::vector<std::int16_t> played;
        for (std::size_t i = 0; i < out.size(); i += 2) played.push_back(out[i]);
        // How long it sounds: from its first audible sample to its last.
        std::size_t first = played.size(), last = 0;
        for (std::size_t i = 0; i < played.size(); ++i) {
            if (std::abs(played[i]) > 200) {
                first = std::min(first, i);
                last = i;
            }
        }
        ASSERT_LT(first, last);
        EXPECT_NEAR(static_cast<double>(last - first), Seconds * 44100, 0.03 * Seconds * 44100);
        // Its pitch: rising zero crossings over the middle of the tone.
        const std::size_t from = first + 2000, to = last - 2000;
        int crossings = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            crossings += played[i - 1] < 0 && played[i] >= 0 ? 1 : 0;
        const double frequency = crossings * 44100.0 / static_cast<double>(to - from);
        EXPECT_NEAR(frequency, Frequency, 0.02 * Frequency);
        ASSERT_TRUE(WaitUntil([&] { return manager_->AllVoicesIdle() == 1; }));
    }
}
