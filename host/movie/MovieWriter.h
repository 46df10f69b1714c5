#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

struct MovieWriterSettings {
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::int32_t framesPerSecond = 25;  // one the MPEG-1 video format knows (24, 25, 30 ...)
    std::int32_t videoBitRate = 3'000'000;
    std::int32_t sampleRate = 44100;  // 0: no sound track
    std::int32_t channels = 2;
    std::int32_t audioBitRate = 192'000;
};

// Writes an MPEG-1 system stream (.mpg): MPEG-1 video and, when asked for, MPEG-1 layer II
// sound. Used to build data, not by the game.
class MovieWriter {
  public:
    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    bool Open(const char* path, const MovieWriterSettings& settings);
    // One picture of width x height 32-bit BGRA pixels, rows `pitch` bytes apart.
    bool AddFrame(const std::uint8_t* bgra, std::int32_t pitch);
    // Interleaved 16-bit samples, `frames` per channel.
    bool AddSound(const std::int16_t* samples, std::size_t frames);
    // Writes what is pending and the file's end; false when anything failed on the way.
    bool Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
