#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/audio/OggDecoder.h"

namespace host {

// Brings a decoded stream of any sample rate to the rate its buffer plays at. A stream that is
// already at that rate passes through untouched, byte for byte; any other is interpolated
// linearly between neighbouring sample frames, stepping in whole fractions of the two rates so
// that no drift builds up however long it plays.
class StreamResampler {
  public:
    // Prepares for a stream of `channels` at `sourceRate` played at `targetRate`.
    void Reset(int channels, int sourceRate, int targetRate);
    // Forgets what was read ahead, as after a seek of the decoder.
    void Restart();
    bool PassesThrough() const { return sourceRate_ == targetRate_; }

    // Up to `count` bytes of 16-bit interleaved frames at the target rate, read from the
    // decoder: the bytes written (whole frames unless passing through), 0 at the end of the
    // stream, negative on a decoding error.
    int Read(OggDecoder& decoder, void* out, int count);

  private:
    // Makes source frames i and i + 1 available; false when the stream has ended before i + 1
    // (frame i may still be there). A decoding error is left in `error`.
    bool Fill(OggDecoder& decoder, std::size_t i, int& error);

    int channels_ = 2;
    int sourceRate_ = 44100;
    int targetRate_ = 44100;
    std::vector<std::int16_t> frames_;  // source samples read ahead
    std::size_t position_ = 0;          // the frame of frames_ the next output lies after
    std::uint32_t phase_ = 0;           // in 1 / targetRate of a source frame
    bool ended_ = false;
};

}  // namespace host
