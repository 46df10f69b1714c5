/*
 * A demo movie is written once to a temporary file, and the tests here decode it with a fresh
 * decoder each time. Each picture carries its own number, which is read back from the decoded
 * pixels and compared with the expected position and time. Sound goes to a recording output that
 * only counts what it gets. The usual path is Open, an optional Seek, then PeekNextFrame for the
 * time and TakeNextFrame for the pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "devkit/lib/DemoMovie.h"
#include "host/movie/MovieAudio.h"
#include "host/movie/MovieDecoder.h"

namespace {

// Length of one picture in whole ticks. Picture n is expected at exactly n * FrameTicks, with no
// tolerance.
constexpr std::int64_t FrameTicks = host::MovieTicksPerSecond / devkit::DemoMovieFramesPerSecond;

// Collects the sound the decoder hands out.
class RecordingAudio final : public host::MovieAudioOutput {
  public:
    bool Start(int sampleRate, int channels) override {
        rate = sampleRate;
        this->channels = channels;
        ++starts;
        return true;
    }
    // count is in sample frames, one sample per channel, so a stereo call with 441 reads 882
    // values. Start has to come first: with channels still 0 the loop would look at no sample.
    void Queue(const std::int16_t* samples, std::size_t count) override {
        for (std::size_t i = 0; i < count * static_cast<std::size_t>(channels); ++i)
            if (samples[i] != 0) ++nonSilent;
        frames += count;
    }
    void Stop() override {}

    int rate = 0;
    int channels = 0;
    int starts = 0;
    std::size_t frames = 0;
    std::size_t nonSilent = 0;
};

class MovieDecoderTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the movie is encoded a single time and
    // shared. The process number in the name keeps test programs running side by side from
    // overwriting each other's file.
    static void SetUpTestSuite() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("zerithl_decoder_" + std::to_string(getpid()) + ".mpg"))
                    .string();
        std::string error;
        ASSERT_TRUE(devkit::WriteDemoMovie(path_.c_str(), &error)) << error;
    }
    static void TearDownTestSuite() { std::filesystem::remove(path_); }

    // Reads the number painted into the picture taken last, which shows which picture the pixels
    // belong to, independently of the reported time.
    static int Counter(host::MovieDecoder& decoder) {
        return devkit::ReadDemoMovieCounter(decoder.FramePixels(), decoder.FramePitch(),
                                            decoder.Width(), decoder.Height());
    }

    // Static because SetUpTestSuite fills it before any test object exists.
    static std::string path_;
};

std::string MovieDecoderTest::path_;

TEST_F(MovieDecoderTest, DecodesEveryPictureInOrderAtItsTime) {
    host::MovieDecoder decoder;
    RecordingAudio audio;
    ASSERT_TRUE(decoder.Open(path_.c_str(), &audio));
    EXPECT_EQ(decoder.Width(), 640);
    EXPECT_EQ(decoder.Height(), 480);
    EXPECT_EQ(decoder.FrameDuration(), FrameTicks);
    EXPECT_NEAR(static_cast<double>(decoder.Duration()), 2.4 * host::MovieTicksPerSecond,
                0.1 * host::MovieTicksPerSecond);
    EXPECT_FALSE(decoder.HasFrame());
    EXPECT_EQ(decoder.FramePixels(), nullptr);

    int count = 0;
    std::int64_t time = -1;
    // Peeking reports the time without using the picture up: the take that follows must deliver
    // that same picture. Comparing both time and painted number with count catches dropped,
    // repeated and reordered pictures.
    while (decoder.PeekNextFrame(time)) {
        EXPECT_EQ(time, count * FrameTicks) << "picture " << count;
        ASSERT_TRUE(decoder.TakeNextFrame());
        EXPECT_EQ(decoder.FrameTime(), time);
        EXPECT_EQ(Counter(decoder), count);
        if (count == 10) {
            // The ground, away from the blocks and the bar.
            const std::uint8_t* pixel =
                decoder.FramePixels() + 400 * decoder.FramePitch() + 320 * 4;
            // Bytes lie in the order blue, green, red, alpha. The margin of 12 allows for lossy
            // video coding, while alpha must be exactly 255.
            EXPECT_NEAR(pixel[0], devkit::DemoMovieGround[0], 12);
            EXPECT_NEAR(pixel[1], devkit::DemoMovieGround[1], 12);
            EXPECT_NEAR(pixel[2], devkit::DemoMovieGround[2], 12);
            EXPECT_EQ(pixel[3], 255);
            EXPECT_EQ(decoder.FramePitch(), 640 * 4);
        }
        ++count;
    }
    EXPECT_EQ(count, devkit::DemoMovieFrames);
    EXPECT_FALSE(decoder.TakeNextFrame());
    EXPECT_EQ(Counter(decoder), devkit::DemoMovieFrames - 1) << "the last picture stays";

    // The tone: 2.4 s of stereo at 44.1 kHz, give or take one block of the sound codec.
    EXPECT_EQ(audio.rate, devkit::DemoMovieSampleRate);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_NEAR(static_cast<double>(audio.frames), 2.4 * devkit::DemoMovieSampleRate, 2304);
    // Two channels give 2 * frames samples, and one channel alone can supply at most frames of
    // them. A larger count therefore proves that both channels carry sound.
    EXPECT_GT(audio.nonSilent, audio.frames);

    decoder.Close();
    EXPECT_FALSE(decoder.IsOpen());
}

TEST_F(MovieDecoderTest, SeekGoesToThePictureShownAtThatTime) {
    host::MovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(path_.c_str(), nullptr));
    struct Case {
        std::int64_t time;
        int picture;
    };
    // The order matters: the list jumps forward and back, so a seek must also work from a later
    // position. A time inside a picture rounds down, so 40.5 pictures gives 40 and tick 3 gives
    // picture 0.
    const Case cases[] = {
        {25 * FrameTicks, 25},
        {40 * FrameTicks + FrameTicks / 2, 40},  // in the middle of a picture: that picture
        {0, 0},
        {59 * FrameTicks, 59},
        {3, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(decoder.Seek(c.time));
        std::int64_t time = -1;
        ASSERT_TRUE(decoder.PeekNextFrame(time)) << c.time;
        EXPECT_EQ(time, c.picture * FrameTicks);
        ASSERT_TRUE(decoder.TakeNextFrame());
        EXPECT_EQ(Counter(decoder), c.picture);
    }
    // Seeking past the end still succeeds; the end shows only when the next picture is asked for.
    ASSERT_TRUE(decoder.Seek(100 * FrameTicks));
    std::int64_t time = 0;
    EXPECT_FALSE(decoder.PeekNextFrame(time)) << "past the end";
}

TEST_F(MovieDecoderTest, SoundBeforeASeekTargetIsDropped) {
    host::MovieDecoder decoder;
    RecordingAudio audio;
    ASSERT_TRUE(decoder.Open(path_.c_str(), &audio));
    ASSERT_TRUE(decoder.Seek(host::MovieTicksPerSecond));  // 1.0 s of 2.4 s
    // Taking pictures to the end also drives the sound. From 1.0 s on, 1.4 s remain, about 61740
    // frames at 44.1 kHz; undropped sound would bring about 105840.
    while (decoder.TakeNextFrame()) {
    }
    EXPECT_NEAR(static_cast<double>(audio.frames), 1.4 * devkit::DemoMovieSampleRate, 2304);
}

TEST_F(MovieDecoderTest, DeliversSixteenBitLayouts) {
    host::MovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(path_.c_str(), nullptr));
    ASSERT_TRUE(decoder.TakeNextFrame());
    const auto b = devkit::DemoMovieGround[0], g = devkit::DemoMovieGround[1],
               r = devkit::DemoMovieGround[2];
    struct Case {
        host::MoviePixels pixels;
        int redBits, greenBits, blueBits;
        unsigned alpha;  // the bits above the colour
    };
    // Rgb555 and Argb1555 share their colour bits and differ only in the top bit, 0 against 1;
    // likewise the top four bits are 0 for Rgb444 and 15 for Argb4444.
    const Case cases[] = {
        {host::MoviePixels::Rgb565, 5, 6, 5, 0},    {host::MoviePixels::Rgb555, 5, 5, 5, 0},
        {host::MoviePixels::Argb1555, 5, 5, 5, 1},  {host::MoviePixels::Rgb444, 4, 4, 4, 0},
        {host::MoviePixels::Argb4444, 4, 4, 4, 15},
    };
    for (const Case& c : cases) {
        // No further picture is taken in this loop, so the current one must be delivered again in
        // the new layout. The pixel pointer and pitch are fetched anew after each change.
        decoder.SetPixelFormat(c.pixels);
        const std::uint8_t* pixels = decoder.FramePixels();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(decoder.FramePitch(), 640 * 2);
        const std::uint8_t* at = pixels + 400 * decoder.FramePitch() + 320 * 2;
        unsigned word = at[0] | (at[1] << 8);
        // Blue sits lowest, then green, then red. For Argb1555 that is bits 0 to 4, 5 to 9 and 10
        // to 14, which leaves bit 15 for alpha.
        unsigned blue = word & ((1u << c.blueBits) - 1);
        unsigned green = (word >> c.blueBits) & ((1u << c.greenBits) - 1);
        unsigned red = (word >> (c.blueBits + c.greenBits)) & ((1u << c.redBits) - 1);
        EXPECT_EQ(word >> (c.redBits + c.greenBits + c.blueBits), c.alpha);
        EXPECT_NEAR(blue, b >> (8 - c.blueBits), 1);
        EXPECT_NEAR(green, g >> (8 - c.greenBits), 1);
        EXPECT_NEAR(red, r >> (8 - c.redBits), 1);
    }
}

TEST_F(MovieDecoderTest, FilesThatAreNotMoviesDoNotOpen) {
    std::string text = (std::filesystem::temp_directory_path() /
                        ("zerithl_notmovie_" + std::to_string(getpid()) + ".mpg"))
                           .string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // decoder opens it.
    std::ofstream(text) << "this is not a movie\n";
    std::string truncated = text + ".cut.mpg";
    {
        // Keeps just the first 600 bytes of the real movie. The block closes both streams, so the
        // cut file is complete before it is used.
        std::ifstream in(path_, std::ios::binary);
        std::string head(600, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary) << head;
    }
    const std::string paths[] = {"/nonexistent/zerith_op.mpg", text, truncated};
    for (const std::string& path : paths) {
        host::MovieDecoder decoder;
        RecordingAudio audio;
        if (decoder.Open(path.c_str(), &audio)) {
            // A head that still names a video stream may open; it must end without pictures
            // rather than fail on the way.
            std::int64_t time = 0;
            // The limit of 100 ends the loop even if the decoder kept on returning pictures.
            int pictures = 0;
            while (decoder.TakeNextFrame() && pictures < 100) ++pictures;
            EXPECT_LT(pictures, 2) << path;
            EXPECT_FALSE(decoder.PeekNextFrame(time));
        } else {
            // After a failed Open the decoder must act as closed: width 0, and taking or seeking
            // returns false.
            EXPECT_FALSE(decoder.IsOpen()) << path;
            EXPECT_EQ(decoder.Width(), 0);
            EXPECT_FALSE(decoder.TakeNextFrame());
            EXPECT_FALSE(decoder.Seek(0));
        }
    }
    std::filesystem::remove(text);
    std::filesystem::remove(truncated);
}

}  // namespace
