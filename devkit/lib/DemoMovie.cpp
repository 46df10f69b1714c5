/*
 * Makes a test movie whose pictures carry their own number, so that a player's output can be
 * checked against the frame it should show. Each picture has the number as a row of black and
 * white blocks along the top and a bar that moves right as the movie runs. ReadDemoMovieCounter
 * gets the number back from a shown picture and relies on the same block layout as the drawing.
 * WriteDemoMovie feeds the writer pictures and a steady tone in turn, between Open and Finish.
 */
#include "devkit/lib/DemoMovie.h"

#include "devkit/lib/ToneWriter.h"
#include "host/movie/MovieWriter.h"

namespace devkit {
namespace {

// Eight blocks hold 0..255; a picture 256 would read back as 0.
constexpr int CounterBits = 8;
constexpr std::uint8_t White = 235;
constexpr std::uint8_t Black = 16;
constexpr double ToneFrequency = 440.0;
constexpr double ToneAmplitude = 0.3;

void Fill(std::vector<std::uint8_t>& image, int x, int y, int w, int h, std::uint8_t b,
          std::uint8_t g, std::uint8_t r) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            // Four bytes a pixel in the order blue, green, red, alpha, with no padding between
            // rows; nothing is clipped.
            std::uint8_t* pixel =
                &image[(static_cast<std::size_t>(row) * DemoMovieWidth + column) * 4];
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
            pixel[3] = 255;
        }
}

}  // namespace

std::vector<std::uint8_t> DrawDemoMovieFrame(int index) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(DemoMovieWidth) * DemoMovieHeight * 4);
    Fill(image, 0, 0, DemoMovieWidth, DemoMovieHeight, DemoMovieGround[0], DemoMovieGround[1],
         DemoMovieGround[2]);
    for (int bit = 0; bit < CounterBits; ++bit) {
        // The highest bit is leftmost: picture 5 is 00000101, so the sixth and the eighth block
        // are white.
        std::uint8_t level = (index >> (CounterBits - 1 - bit)) & 1 ? White : Black;
        Fill(image, bit * DemoMovieBlockWidth, 0, DemoMovieBlockWidth, DemoMovieBlockHeight, level,
             level, level);
    }
    int travel = DemoMovieWidth - DemoMovieBarWidth;
    // Multiplying before dividing keeps the steps even and puts the bar exactly at the right edge
    // in the last picture. A movie of one picture would otherwise divide by zero.
    int barX = DemoMovieFrames > 1 ? index * travel / (DemoMovieFrames - 1) : 0;
    if (barX > travel) barX = travel;
    Fill(image, barX, DemoMovieBarTop, DemoMovieBarWidth, DemoMovieBarHeight, White, White, White);
    return image;
}

int ReadDemoMovieCounter(const std::uint8_t* bgra, int pitch, int width, int height) {
    if (!bgra || width < DemoMovieBlockWidth * CounterBits || height < DemoMovieBlockHeight ||
        pitch < width * 4)
        return -1;
    int value = 0;
    for (int bit = 0; bit < CounterBits; ++bit) {
        // The middle of the block is read, well away from the edges that video compression smears.
        const std::uint8_t* pixel = bgra + (DemoMovieBlockHeight / 2) * pitch +
                                    (bit * DemoMovieBlockWidth + DemoMovieBlockWidth / 2) * 4;
        int luma = (pixel[0] + pixel[1] + pixel[2]) / 3;
        // Anything far from both black and white is not a counter block.
        if (luma > 64 && luma < 192) return -1;
        // Black is drawn as 16 and white as 235, which leaves 48 and 43 levels of drift before a
        // block is refused.
        value = value * 2 + (luma >= 192 ? 1 : 0);
    }
    return value;
}

bool WriteDemoMovie(const char* path, std::string* error) {
    // Always returns false, so that a failing step can report and leave in one statement.
    auto fail = [&](const char* why) {
        if (error) *error = std::string(why) + ": " + (path ? path : "");
        return false;
    };
    host::MovieWriterSettings settings;
    settings.width = DemoMovieWidth;
    settings.height = DemoMovieHeight;
    settings.framesPerSecond = DemoMovieFramesPerSecond;
    settings.sampleRate = DemoMovieSampleRate;
    settings.channels = 2;
    host::MovieWriter writer;
    if (!writer.Open(path, settings)) return fail("cannot start the movie");

    double seconds = static_cast<double>(DemoMovieFrames) / DemoMovieFramesPerSecond;
    std::vector<std::int16_t> tone =
        ToneSamples(ToneFrequency, seconds, settings.channels, DemoMovieSampleRate, ToneAmplitude);
    // The samples of the channels are interleaved, so a sound frame is one sample for each
    // channel, and offsets into tone are multiplied by the channel count.
    std::size_t toneFrames = tone.size() / settings.channels;
    std::size_t written = 0;
    for (int index = 0; index < DemoMovieFrames; ++index) {
        std::vector<std::uint8_t> picture = DrawDemoMovieFrame(index);
        if (!writer.AddFrame(picture.data(), DemoMovieWidth * 4))
            return fail("cannot encode a picture");
        // The sound that belongs to this picture's time.
        std::size_t until = toneFrames * static_cast<std::size_t>(index + 1) / DemoMovieFrames;
        // Each end is worked out from the total, so rounding does not add up: 100 sound frames
        // over 3 pictures would end at 33, 66 and 100, and the last picture takes whatever is
        // left.
        if (until > written &&
            !writer.AddSound(tone.data() + written * settings.channels, until - written))
            return fail("cannot encode the sound");
        written = until;
    }
    if (!writer.Finish()) return fail("cannot write the movie");
    return true;
}

}  // namespace devkit
