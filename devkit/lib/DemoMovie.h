#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devkit {

// The demo opening movie: 640 x 480 at 25 pictures a second for 2.4 seconds, each picture
// showing its own number as eight blocks (bit 7 on the left, white for 1, black for 0) across
// the top, a bar that moves from left to right below them, on an orange ground; the sound is
// a 440 Hz tone.
constexpr int DemoMovieWidth = 640;
constexpr int DemoMovieHeight = 480;
constexpr int DemoMovieFramesPerSecond = 25;
constexpr int DemoMovieFrames = 60;
constexpr int DemoMovieSampleRate = 44100;
constexpr const char* DemoMovieName = "zerith_op.mpg";

// Where the counter blocks and the bar lie, and the ground's colour.
constexpr int DemoMovieBlockWidth = 80;
constexpr int DemoMovieBlockHeight = 64;
constexpr int DemoMovieBarTop = 96;
constexpr int DemoMovieBarHeight = 64;
constexpr int DemoMovieBarWidth = 32;
constexpr std::uint8_t DemoMovieGround[3] = {40, 120, 200};  // blue, green, red

// Picture `index` as 32-bit BGRA, rows 640 * 4 bytes apart.
std::vector<std::uint8_t> DrawDemoMovieFrame(int index);

// Reads the number back from a decoded 32-bit BGRA picture of the demo movie; -1 when the
// picture does not carry one.
int ReadDemoMovieCounter(const std::uint8_t* bgra, int pitch, int width, int height);

// Writes the demo movie as an MPEG-1 system stream.
bool WriteDemoMovie(const char* path, std::string* error);

}  // namespace devkit
