/*
 * Runs the movie player against a back buffer in memory, a sound output that only counts, and a
 * clock moved by hand, then tests the frame copy on its own. The demo movie shows its picture
 * number in its pixels, so a test plays it, advances the clock, steps the player and reads which
 * picture was drawn. The first Step after Play or after a reset starts the movie's time; later
 * ones draw the picture due at the current time, or answer -1 at the end. The copy tests build
 * small images directly and check pixels as well as the result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoMovie.h"
#include "engine/platform/MoviePlayer.h"
#include "host/movie/MovieAudio.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"

namespace {

constexpr std::uint32_t FrameMs = 1000 / devkit::DemoMovieFramesPerSecond;  // 40

// Kept outside the audio object because the player owns that object and the tests need the counts.
struct AudioLog {
    int starts = 0;
    int stops = 0;
    std::size_t frames = 0;
};

// Counts calls and sample frames instead of playing them; the log must outlive this object.
class RecordingAudio final : public host::MovieAudioOutput {
  public:
    explicit RecordingAudio(AudioLog& log) : log_(log) {}
    bool Start(int, int) override {
        ++log_.starts;
        return true;
    }
    void Queue(const std::int16_t*, std::size_t frames) override { log_.frames += frames; }
    void Stop() override { ++log_.stops; }

  private:
    AudioLog& log_;
};

// A back buffer in memory.
class FakeBackBuffer final : public MovieFrameTarget {
  public:
    FakeBackBuffer(std::int32_t width, std::int32_t height, std::int32_t format, int pixelSize)
        : width(width),
          height(height),
          format(format),
          pitch(width * pixelSize),
          pixels(static_cast<std::size_t>(pitch) * height, 0x5a) {}

    bool LockForMovie(MovieImage& image, std::int32_t& lockedFormat) override {
        // Counted before the refusal, so locks tells how often the player asked, not how often it
        // got the buffer.
        ++locks;
        if (refuseLock) return false;
        image = {pixels.data(), pitch, width, height};
        lockedFormat = format;
        locked = true;
        return true;
    }
    void UnlockForMovie() override { locked = false; }

    // Answers -1 while the buffer still holds its 0x5a fill, which tells an untouched buffer from
    // one showing picture 0.
    int Counter() const {
        return devkit::ReadDemoMovieCounter(pixels.data(), pitch, width, height);
    }

    // The order matters: members are initialised as declared, and the size of pixels is computed
    // from pitch and height.
    std::int32_t width, height, format, pitch;
    std::vector<std::uint8_t> pixels;
    int locks = 0;
    bool refuseLock = false;
    bool locked = false;
};

class MoviePlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("zerithl_player_" + std::to_string(getpid()) + ".mpg"))
                    .string();
        std::string error;
        ASSERT_TRUE(devkit::WriteDemoMovie(path_.c_str(), &error)) << error;
    }
    static void TearDownTestSuite() { std::filesystem::remove(path_); }

    void SetUp() override {
        // 4096 ms remain before the 32-bit clock wraps to 0, so a test that lets more time pass,
        // such as the 5000 ms reset, has to get its differences right across the wrap.
        host::UseManualClock(0xfffff000u);  // the run crosses the clock's wrap
        host::RecordMessageBoxes(true);
        // Throws away boxes left by earlier tests, so that a later check for none speaks of this
        // test alone.
        host::TakeRecordedBoxes();
        player = std::make_unique<MoviePlayer>(std::make_unique<RecordingAudio>(audio));
        player->SetDevice(nullptr);
        ASSERT_EQ(player->Init(), 1);
        player->SetFrameTarget(&backBuffer);
    }
    void TearDown() override { host::UseRealClock(); }

    // Steps like the renderer does, one game frame of 16 ms each, until the movie's time
    // reaches `ms` or the movie ends; the last step's result.
    int StepFor(std::uint32_t ms) {
        int result = 0;
        // Time moves before each step, so the first step comes 16 ms after the call. A limit of
        // 10,000 allows 625 steps, far more than the 2400 ms movie needs, and the loop leaves at
        // the first non-zero result.
        for (std::uint32_t t = 0; t < ms && result == 0; t += 16) {
            host::AdvanceManualClock(16);
            result = player->Step();
        }
        return result;
    }

    static std::string path_;
    // Declared before the player and so destroyed after it, since the player's audio object keeps
    // a reference to this log.
    AudioLog audio;
    FakeBackBuffer backBuffer{640, 480, host::gpu::FormatX8R8G8B8, 4};
    std::unique_ptr<MoviePlayer> player;
};

std::string MoviePlayerTest::path_;

TEST_F(MoviePlayerTest, PlaysInStepWithTheClockAndEndsWithMinusOne) {
    ASSERT_EQ(player->Play(path_.c_str()), 0);
    MovieStream& stream = player->Stream();
    EXPECT_EQ(stream.IsOpen(), 1);
    EXPECT_EQ(stream.IsReady(), 0);
    EXPECT_EQ(stream.PlayState(), 0);
    EXPECT_EQ(stream.FrameWidth(), 640);
    EXPECT_EQ(stream.FrameHeight(), 480);

    EXPECT_EQ(player->Step(), 0);
    // Play only opens the movie; its time starts with this first Step, not with the call to Play.
    EXPECT_EQ(stream.PlayState(), 1);
    EXPECT_EQ(backBuffer.Counter(), 0);
    EXPECT_FALSE(backBuffer.locked);

    // Without time passing the same picture is drawn again on every rendered frame.
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 0);
    EXPECT_EQ(backBuffer.locks, 2);

    host::AdvanceManualClock(10 * FrameMs);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 10);
    // The sound has gone out up to the picture's time and not much beyond.
    EXPECT_GE(audio.frames, 10u * FrameMs * devkit::DemoMovieSampleRate / 1000);
    EXPECT_LE(audio.frames, 10u * FrameMs * devkit::DemoMovieSampleRate / 1000 + 20000);
    // 420 ms is still inside picture 10, which lasts from 400 to 440 ms.
    host::AdvanceManualClock(FrameMs / 2);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 10);

    // The last picture (59 at 2.36 s) stays for its time; the step after it answers -1.
    host::AdvanceManualClock(59 * FrameMs - 10 * FrameMs - FrameMs / 2);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 59);
    host::AdvanceManualClock(FrameMs - 1);
    EXPECT_EQ(player->Step(), 0);
    host::AdvanceManualClock(1);
    EXPECT_EQ(player->Step(), -1);
    EXPECT_EQ(stream.PlayState(), -1);
    EXPECT_EQ(stream.Current(), 0);
    EXPECT_GE(audio.stops, 1);
    EXPECT_GT(audio.frames, 0u);

    // The scene then stops the movie: released and reset.
    EXPECT_EQ(player->Stop(), 0);
    EXPECT_EQ(stream.IsOpen(), 0);
    EXPECT_EQ(stream.IsReady(), -1);
    EXPECT_EQ(stream.FileName(), "");
    EXPECT_EQ(player->Step(), -1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(MoviePlayerTest, AStepAfterTheEndPlaysFromTheBeginning) {
    player->Play(path_.c_str());
    EXPECT_EQ(StepFor(10'000), -1);
    // Wiped so that the next reading has to come from a newly drawn picture and not from the end
    // of the first run.
    backBuffer.pixels.assign(backBuffer.pixels.size(), 0);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(player->Stream().PlayState(), 1);
    EXPECT_EQ(backBuffer.Counter(), 0);
    host::AdvanceManualClock(5 * FrameMs);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 5);
}

TEST_F(MoviePlayerTest, SoundCatchesUpAfterTheGameStoodStill) {
    // 60 pictures of 40 ms make 2.4 s of sound.
    const double wholeTone = 2.4 * devkit::DemoMovieSampleRate;
    player->Play(path_.c_str());
    EXPECT_EQ(StepFor(10'000), -1);
    EXPECT_NEAR(static_cast<double>(audio.frames), wholeTone, 2304) << "played through";

    // The game stands still for 2 s after the first picture: the sound of that time is not
    // played late.
    audio = AudioLog{};
    player->Play(path_.c_str());
    EXPECT_EQ(player->Step(), 0);
    host::AdvanceManualClock(2000);
    EXPECT_EQ(StepFor(10'000), -1);
    // With 2 s of 2.4 s skipped, about a sixth of the tone remains. The 0.4 bound leaves room for
    // sound already queued when the game stopped.
    EXPECT_LT(static_cast<double>(audio.frames), wholeTone * 0.4);
    EXPECT_GT(audio.frames, 0u);
}

TEST_F(MoviePlayerTest, DeviceResetContinuesWhereTheMovieWas) {
    player->Play(path_.c_str());
    player->Step();
    host::AdvanceManualClock(30 * FrameMs);
    ASSERT_EQ(player->Step(), 0);
    ASSERT_EQ(backBuffer.Counter(), 30);

    EXPECT_EQ(player->SuspendForReset(), 0);
    MovieStream& stream = player->Stream();
    // Suspending gives up readiness but keeps the movie open and its position, which is what
    // ResumeAfterReset needs to go on.
    EXPECT_EQ(stream.IsReady(), -1);
    EXPECT_EQ(stream.IsOpen(), 1);
    // Positions count 10,000 units to the millisecond: 30 * 40 * 10,000 = 12,000,000 for 1.2 s.
    EXPECT_EQ(stream.Current(), 30 * FrameMs * 10'000);
    EXPECT_GE(audio.stops, 1);

    // However long the reset takes, the movie goes on from where it was.
    host::AdvanceManualClock(5000);
    EXPECT_EQ(player->ResumeAfterReset(), 0);
    EXPECT_EQ(stream.IsReady(), 0);
    EXPECT_EQ(stream.PlayState(), 0);
    backBuffer.pixels.assign(backBuffer.pixels.size(), 0);
    EXPECT_EQ(player->Step(), 0);
    // Picture 30 again, although 5000 ms went by: movie time runs on only from this Step, so 80 ms
    // later picture 32 is due.
    EXPECT_EQ(backBuffer.Counter(), 30);
    host::AdvanceManualClock(2 * FrameMs);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 32);
}

TEST_F(MoviePlayerTest, ResetWithoutAMovieDoesNothing) {
    EXPECT_EQ(player->SuspendForReset(), 0);
    EXPECT_EQ(player->ResumeAfterReset(), 0);
    EXPECT_EQ(player->Stream().IsReady(), -1);
    EXPECT_EQ(player->Step(), -1);
}

TEST_F(MoviePlayerTest, AMissingMovieEndsAtTheFirstStep) {
    // Play answers 0 even when the file cannot be opened; the failure shows as -1 from Step, which
    // ends a scene's movie in the usual way.
    EXPECT_EQ(player->Play("no_such_movie.mpg"), 0);
    EXPECT_EQ(player->Stream().IsOpen(), 0);
    EXPECT_EQ(player->Step(), -1);
    EXPECT_EQ(backBuffer.locks, 0);
    EXPECT_EQ(player->ResumeAfterReset(), 0);
    EXPECT_EQ(player->Stream().IsReady(), -1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(MoviePlayerTest, AFrameThatCannotBeWrittenIsSkipped) {
    player->Play(path_.c_str());
    backBuffer.refuseLock = true;
    EXPECT_EQ(player->Step(), 0);
    host::AdvanceManualClock(3 * FrameMs);
    EXPECT_EQ(player->Step(), 0);
    // Neither refused frame reached the buffer, yet the movie's time went on: after three skipped
    // pictures and one more, number 4 is drawn, not number 1.
    EXPECT_EQ(backBuffer.Counter(), -1);
    backBuffer.refuseLock = false;
    host::AdvanceManualClock(FrameMs);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 4);

    // Without any target the movie still runs to its end.
    player->SetFrameTarget(nullptr);
    EXPECT_EQ(StepFor(10'000), -1);
}

TEST_F(MoviePlayerTest, ByDefaultPicturesGoToTheGraphicsDevice) {
    // The game's player writes to the graphics device's back buffer; with no device there is
    // nothing to write to and the movie still runs.
    MoviePlayer gamePlayer(std::make_unique<RecordingAudio>(audio));
    gamePlayer.Play(path_.c_str());
    EXPECT_EQ(gamePlayer.Step(), 0);
    // One jump past the whole 2.4 s, so the second Step already finds the end.
    host::AdvanceManualClock(10'000);
    EXPECT_EQ(gamePlayer.Step(), -1);
    EXPECT_EQ(backBuffer.locks, 0);
}

TEST_F(MoviePlayerTest, SixteenBitBackBufferGetsPicturesInItsOwnLayout) {
    FakeBackBuffer small(640, 480, host::gpu::FormatR5G6B5, 2);
    player->SetFrameTarget(&small);
    player->Play(path_.c_str());
    ASSERT_EQ(player->Step(), 0);
    // Pixel (320, 400): 400 rows of 1280 bytes plus 640 gives byte 512640.
    const std::uint8_t* at = small.pixels.data() + 400 * small.pitch + 320 * 2;
    unsigned word = at[0] | (at[1] << 8);
    // Red has the top 5 bits, green the middle 6, blue the low 5, while DemoMovieGround is ordered
    // blue, green, red. One level of difference is allowed per channel.
    EXPECT_NEAR(word >> 11, devkit::DemoMovieGround[2] >> 3, 1);
    EXPECT_NEAR((word >> 5) & 63, devkit::DemoMovieGround[1] >> 2, 1);
    EXPECT_NEAR(word & 31, devkit::DemoMovieGround[0] >> 3, 1);
}

TEST_F(MoviePlayerTest, PlayingAgainLetsGoOfTheFirstMovie) {
    player->Play(path_.c_str());
    player->Step();
    host::AdvanceManualClock(20 * FrameMs);
    player->Step();
    // No Stop in between: Play itself must drop the movie at picture 20 and its running time.
    player->Play(path_.c_str());
    EXPECT_EQ(player->Stream().IsReady(), 0);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 0) << "the new movie starts from its beginning";
    host::AdvanceManualClock(3 * FrameMs);
    EXPECT_EQ(player->Step(), 0);
    EXPECT_EQ(backBuffer.Counter(), 3);
}

// ---- the frame copy ----

struct Image {
    // pad adds unused bytes after each row, to catch a copy that takes the pitch for width *
    // pixelSize.
    Image(int w, int h, int pixelSize, int pad = 0)
        : width(w),
          height(h),
          pitch(w * pixelSize + pad),
          bytes(static_cast<std::size_t>(pitch) * h, 0) {}
    // The views point into bytes, so they hold only while this image lives and its vector is not
    // resized.
    MovieImage Dest() { return {bytes.data(), pitch, width, height}; }
    MovieSourceImage Source() const { return {bytes.data(), pitch, width, height}; }
    std::uint32_t At32(int x, int y) const {
        const std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * pitch + x * 4];
        // The top byte is widened to unsigned first, because shifting it by 24 as an int could run
        // into the sign bit.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    void Set32(int x, int y, std::uint32_t v) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * pitch + x * 4];
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    int width, height, pitch;
    std::vector<std::uint8_t> bytes;
};

TEST(MovieCopy, HalfSizePictureFillsTwoByTwoBlocks) {
    Image source(320, 240, 4);
    // Each pixel carries its own coordinates, so a wrong source position shows in the value:
    // target (13, 37) must hold source (6, 18), which is 0x120006.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) source.Set32(x, y, static_cast<std::uint32_t>(y << 16 | x));
    Image target(640, 480, 4);
    // 0 is the answer of a scaled copy too; 1 is kept for the copy in one block.
    EXPECT_EQ(MovieStream::CopyFrame(target.Dest(), source.Source(), host::gpu::FormatX8R8G8B8), 0);
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; x += 13)
            ASSERT_EQ(target.At32(x, y), static_cast<std::uint32_t>((y / 2) << 16 | (x / 2)))
                << x << "," << y;
    EXPECT_EQ(target.At32(639, 479), static_cast<std::uint32_t>(239 << 16 | 319));
}

TEST(MovieCopy, SixteenBitPixelsScaleWhole) {
    Image source(2, 1, 2);
    source.bytes = {0x34, 0x12, 0x78, 0x56};
    // Rows are 4 * 2 + 6 = 14 bytes apart, so the repeated row starts at byte 14 and byte 8 is the
    // first padding byte.
    Image target(4, 2, 2, 6);  // rows with padding
    EXPECT_EQ(MovieStream::CopyFrame(target.Dest(), source.Source(), host::gpu::FormatR5G6B5), 0);
    const std::vector<std::uint8_t> row = {0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x78, 0x56};
    EXPECT_TRUE(std::equal(row.begin(), row.end(), target.bytes.begin()));
    EXPECT_TRUE(std::equal(row.begin(), row.end(), target.bytes.begin() + target.pitch));
    EXPECT_EQ(target.bytes[8], 0) << "padding untouched";
}

TEST(MovieCopy, SameShapeIsOneBlockAndOtherFormatsAreNotScaled) {
    Image source(640, 480, 4);
    source.Set32(17, 300, 0xff123456u);
    Image same(640, 480, 4);
    EXPECT_EQ(MovieStream::CopyFrame(same.Dest(), source.Source(), host::gpu::FormatA8R8G8B8), 1);
    EXPECT_EQ(same.bytes, source.bytes);
    // The same shape is copied as it is whatever the format (nothing is converted).
    Image sameOther(640, 480, 4);
    EXPECT_EQ(MovieStream::CopyFrame(sameOther.Dest(), source.Source(), 20), 1);

    // A 24-bit target of another size: nothing is copied.
    Image other(800, 600, 3);
    EXPECT_EQ(MovieStream::CopyFrame(other.Dest(), source.Source(), 20), 0);
    // The result 0 alone would not prove it, since a scaled copy answers the same.
    EXPECT_TRUE(std::all_of(other.bytes.begin(), other.bytes.end(), [](auto b) { return b == 0; }));
}

TEST(MovieCopy, BrokenImagesCopyNothing) {
    Image source(320, 240, 4);
    Image target(640, 480, 4);
    // The broken images differ from a good one in a single field. A target row needs 640 * 4 =
    // 2560 bytes, so a pitch of 100 is too short, as is 8 for a source row of 1280.
    MovieImage noPixels = target.Dest();
    noPixels.pixels = nullptr;
    MovieImage zeroWidth = target.Dest();
    zeroWidth.width = 0;
    MovieImage shortRows = target.Dest();
    shortRows.pitch = 100;
    MovieSourceImage shortSource = source.Source();
    shortSource.pitch = 8;
    EXPECT_EQ(MovieStream::CopyFrame(noPixels, source.Source(), host::gpu::FormatX8R8G8B8), 0);
    EXPECT_EQ(MovieStream::CopyFrame(zeroWidth, source.Source(), host::gpu::FormatX8R8G8B8), 0);
    EXPECT_EQ(MovieStream::CopyFrame(shortRows, source.Source(), host::gpu::FormatX8R8G8B8), 0);
    EXPECT_EQ(MovieStream::CopyFrame(target.Dest(), shortSource, host::gpu::FormatX8R8G8B8), 0);
    EXPECT_EQ(MovieStream::CopyFrame(target.Dest(), {}, host::gpu::FormatX8R8G8B8), 0);
    EXPECT_TRUE(
        std::all_of(target.bytes.begin(), target.bytes.end(), [](auto b) { return b == 0; }));
}

}  // namespace
