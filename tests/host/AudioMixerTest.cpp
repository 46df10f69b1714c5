/*
 * Checks the software mixer and its sound buffers sample by sample: playback, looping, volume,
 * resampling, clipping and notifications. The fixture opens a device and switches the mixer to
 * manual stepping, so frames are consumed only when a test asks for them and positions are exact.
 * Buffers are created, filled and started, and the mixer then sums those that play into
 * interleaved 16-bit stereo. The last two tests work without the fixture, to look at the device's
 * own rules and its output thread.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/audio/AudioDevice.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/SoundBuffer.h"
#include "host/os/Clock.h"
#include "host/os/Thread.h"

namespace {

// The device opened on the dummy driver, the mixer stepped by hand.
class AudioMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The device comes first, because buffers cannot be created without an open one.
        ASSERT_EQ(device.Open(), 0);
        ASSERT_EQ(device.StartOutput(), 0);
        host::AudioMixer::SetManualStepping(true);
    }
    void TearDown() override {
        // The setting is static and outlives the fixture; left on, the test that waits for the
        // device's own thread would never see its buffer finish.
        host::AudioMixer::SetManualStepping(false);
        device.Close();
    }

    // Mixes `frames` frames and returns the left channel.
    std::vector<int> MixLeft(int frames) {
        // Two samples per frame, left then right, hence the step of 2 below.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        host::AudioMixer::MixForTest(out.data(), frames);
        std::vector<int> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = out[i * 2];
        return left;
    }

    // A buffer whose frame i holds the sample i + 1 (and its negative on the right).
    static void FillRamp(host::SoundBuffer& buffer, int frames, int channels) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                std::int16_t s = static_cast<std::int16_t>(c == 0 ? i + 1 : -(i + 1));
                // Samples are stored low byte first.
                bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
                bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
            }
        }
        buffer.Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    host::AudioDevice device;
};

TEST_F(AudioMixerTest, StaticBufferPlaysOnceThenStopsAndFiresItsStopNotification) {
    host::SoundBuffer buffer;
    ASSERT_EQ(buffer.Create({2, 44100}, 10 * 4), 0);
    FillRamp(buffer, 10, 2);
    host::Event stopped;
    host::SoundNotify notify{host::NotifyAtStop, &stopped};
    ASSERT_EQ(buffer.SetNotifications(&notify, 1), 0);

    ASSERT_EQ(buffer.Play(false), 0);
    std::vector<std::int16_t> out(16 * 2);
    // Asks for 16 frames from a buffer of 10, so the last six must be silence and the end falls
    // inside a single mix.
    host::AudioMixer::MixForTest(out.data(), 16);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i * 2], i + 1);
        EXPECT_EQ(out[i * 2 + 1], -(i + 1));
    }
    for (int i = 10; i < 16; ++i) EXPECT_EQ(out[i * 2], 0);
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_TRUE(stopped.IsSet());
    // A buffer that runs out leaves the mixer by itself, without a call to Stop.
    EXPECT_EQ(host::AudioMixer::PlayingCount(), 0);
}

TEST_F(AudioMixerTest, LoopingWrapsAndStopKeepsThePositionUntilRewound) {
    host::SoundBuffer buffer;
    ASSERT_EQ(buffer.Create({1, 44100}, 4 * 2), 0);
    FillRamp(buffer, 4, 1);
    buffer.Play(true);
    // Ten frames over a loop of four: two full rounds and two frames more, which leaves the
    // position at frame 2.
    EXPECT_EQ(MixLeft(10), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
    buffer.Stop();
    EXPECT_EQ(MixLeft(2), (std::vector<int>{0, 0}));
    // Positions count bytes, so frame 2 of a mono buffer is 4. The silent mix after Stop has not
    // moved it.
    EXPECT_EQ(buffer.Position(), 2u * 2);
    buffer.Play(true);
    EXPECT_EQ(MixLeft(3), (std::vector<int>{3, 4, 1}));
    buffer.Stop();
    buffer.SetPosition(0);
    buffer.Play(false);
    EXPECT_EQ(MixLeft(5), (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(AudioMixerTest, VolumeIsAnAttenuationInHundredthsOfADecibel) {
    host::SoundBuffer buffer;
    ASSERT_EQ(buffer.Create({1, 44100}, 2), 0);
    std::int16_t sample = 10000;
    buffer.Write(0, &sample, 2);
    struct Case {
        std::int32_t level;
        int expected;
    };
    // 0 is full level, -2000 a tenth, -600 about a half, -10000 silence.
    for (Case c : {Case{0, 10000}, Case{-2000, 1000}, Case{-600, 5012}, Case{-10000, 0},
                   Case{-20000, 0}, Case{500, 10000}}) {
        buffer.SetVolume(c.level);
        buffer.SetPosition(0);
        buffer.Play(false);
        EXPECT_NEAR(MixLeft(1)[0], c.expected, 1) << "level " << c.level;
    }
}

TEST_F(AudioMixerTest, BuffersAtOtherRatesAreResampledAndSummed) {
    host::SoundBuffer slow, fast;
    ASSERT_EQ(slow.Create({1, 22050}, 3 * 2), 0);
    std::int16_t slowSamples[3] = {100, 200, 300};
    slow.Write(0, slowSamples, sizeof(slowSamples));
    ASSERT_EQ(fast.Create({1, 44100}, 2 * 2), 0);
    std::int16_t fastSamples[2] = {1, 1};
    fast.Write(0, fastSamples, sizeof(fastSamples));
    // The slow buffer alone gives 100, 150, 200, 250, 300, 300: its last frame is held for the
    // second half, having no successor to blend with. The fast one adds 1 to the first two frames.
    slow.Play(false);
    fast.Play(false);
    // Half-rate frames sit between output frames: every second one is interpolated.
    EXPECT_EQ(MixLeft(7), (std::vector<int>{101, 151, 200, 250, 300, 300, 0}));
}

TEST_F(AudioMixerTest, OutputIsClippedToSixteenBits) {
    host::SoundBuffer a, b;
    std::int16_t loud = 30000;
    ASSERT_EQ(a.Create({1, 44100}, 2), 0);
    ASSERT_EQ(b.Create({1, 44100}, 2), 0);
    a.Write(0, &loud, 2);
    b.Write(0, &loud, 2);
    a.Play(false);
    b.Play(false);
    // The sum of 60000 has to stop at the limit; cut to 16 bits it would wrap to a negative
    // sample.
    EXPECT_EQ(MixLeft(1)[0], 32767);
}

TEST_F(AudioMixerTest, StreamingBufferNotifiesStartHalfAndStopInOrder) {
    host::SoundBuffer buffer;
    constexpr std::uint32_t Bytes = 88200;  // two halves of 11,025 stereo frames
    ASSERT_EQ(buffer.Create({2, 44100}, Bytes), 0);
    host::Event start, half, stop;
    host::Event* events[3] = {&start, &half, &stop};
    host::SoundNotify notify[3] = {{0, &start}, {Bytes / 2, &half}, {host::NotifyAtStop, &stop}};
    ASSERT_EQ(buffer.SetNotifications(notify, 3), 0);

    buffer.Play(true);
    // A wait returns the lowest set event and clears only that one, so each check also prepares
    // the next.
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 0) << "start fires at once";
    // Stops one frame short of the middle, to show that the notification is not early; the single
    // frame after it reaches the offset.
    MixLeft(11024);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), host::WaitTimedOut);
    MixLeft(1);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 1);
    MixLeft(11024);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), host::WaitTimedOut);
    MixLeft(1);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 0) << "the wrap passes the start";
    MixLeft(30000);  // over the middle and the start once more
    // The middle was passed before the start, but both events are set by now and the wait reports
    // the lower index first.
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 0);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 1);
    buffer.Stop();
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 2);
    // The buffer is already stopped, so this call must not signal again.
    buffer.Stop();
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), host::WaitTimedOut) << "only a playing stop";
}

TEST_F(AudioMixerTest, WritesWrapAtTheEndOfTheBuffer) {
    host::SoundBuffer buffer;
    ASSERT_EQ(buffer.Create({1, 44100}, 4 * 2), 0);
    std::int16_t samples[3] = {7, 8, 9};
    // Starts at frame 3 of 4: 7 fills the last frame, 8 and 9 go on at frames 0 and 1, and frame 2
    // keeps its zero.
    buffer.Write(3 * 2, samples, sizeof(samples));
    buffer.Play(false);
    EXPECT_EQ(MixLeft(4), (std::vector<int>{8, 9, 0, 7}));
}

TEST_F(AudioMixerTest, BadFormatsAndBadNotificationsAreRefused) {
    host::SoundBuffer buffer;
    // Six channels, no bytes and a rate of zero are each refused, and the buffer stays uncreated
    // but can still be created later.
    EXPECT_EQ(buffer.Create({6, 44100}, 1200), -1);
    EXPECT_EQ(buffer.Create({2, 44100}, 0), -1);
    EXPECT_EQ(buffer.Create({2, 0}, 400), -1);
    EXPECT_FALSE(buffer.IsCreated());
    EXPECT_EQ(buffer.Play(false), -1);
    ASSERT_EQ(buffer.Create({2, 44100}, 400), 0);
    host::Event e;
    // Offset 400 is one past the last byte, 399, so playback could not reach it.
    host::SoundNotify outside{400, &e};
    EXPECT_EQ(buffer.SetNotifications(&outside, 1), -1);
}

TEST(AudioDevice, BuffersNeedAnOpenDevice) {
    host::SoundBuffer buffer;
    EXPECT_FALSE(host::AudioDevice::Exists());
    EXPECT_EQ(buffer.Create({2, 44100}, 400), -1);
    host::AudioDevice first, second;
    ASSERT_EQ(first.Open(), 0);
    EXPECT_EQ(second.Open(), -1) << "one device at a time";
    EXPECT_EQ(buffer.Create({2, 44100}, 400), 0);
    first.Close();
    EXPECT_FALSE(host::AudioDevice::Exists());
}

TEST(AudioDevice, TheDummyDriverPullsTheMixerOnItsOwnThread) {
    host::AudioDevice device;
    ASSERT_EQ(device.Open(), 0);
    ASSERT_EQ(device.StartOutput(), 0);
    host::SoundBuffer buffer;
    ASSERT_EQ(buffer.Create({2, 44100}, 4410 * 4), 0);  // a tenth of a second
    buffer.Play(false);
    // The buffer plays in real time on the device's thread. The loop gives up after about five
    // seconds, so a stalled driver fails the test instead of hanging it.
    for (int i = 0; i < 500 && buffer.IsPlaying(); ++i) host::SleepMs(10);
    EXPECT_FALSE(buffer.IsPlaying());
}

}  // namespace
