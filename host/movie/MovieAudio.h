#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

// Where a movie's sound goes: the system's default audio output, or a recorder in tests.
class MovieAudioOutput {
  public:
    virtual ~MovieAudioOutput() = default;

    // Starts (or restarts with new settings) playing 16-bit samples; false when there is no
    // output, and the movie then plays without sound.
    virtual bool Start(int sampleRate, int channels) = 0;
    // Interleaved samples, `frames` of them per channel, played after those queued before.
    virtual void Queue(const std::int16_t* samples, std::size_t frames) = 0;
    // Drops what is still queued and lets the output go.
    virtual void Stop() = 0;
};

// The default audio output of the machine (its own device, beside the game's sound system).
std::unique_ptr<MovieAudioOutput> CreateSystemMovieAudio();

}  // namespace host
