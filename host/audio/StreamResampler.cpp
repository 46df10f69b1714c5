/*
 * Pulls decoded samples in chunks into frames_ and blends neighbouring frames into output at the
 * target rate. Read asks Fill for the two frames around the current position, writes one output
 * frame, then advances position_ and phase_ by the ratio of the rates. Both carry over between
 * calls, so a stream can be read in pieces of any size; after the decoder is moved, Restart must
 * clear them along with the samples read ahead.
 */
#include "host/audio/StreamResampler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Source bytes asked of the decoder at a time.
constexpr int ReadAheadBytes = 4096;

}  // namespace

void StreamResampler::Reset(int channels, int sourceRate, int targetRate) {
    channels_ = channels > 0 ? channels : 1;
    targetRate_ = targetRate > 0 ? targetRate : 44100;
    // An unknown source rate is taken as the target rate, which makes the stream pass through.
    sourceRate_ = sourceRate > 0 ? sourceRate : targetRate_;
    Restart();
}

void StreamResampler::Restart() {
    frames_.clear();
    position_ = 0;
    phase_ = 0;
    ended_ = false;
}

bool StreamResampler::Fill(OggDecoder& decoder, std::size_t i, int& error) {
    // Counted in samples, not frames: for i = 0 in stereo, frames 0 and 1 need 4 samples.
    const std::size_t need = (i + 2) * static_cast<std::size_t>(channels_);
    std::uint8_t chunk[ReadAheadBytes];
    while (frames_.size() < need && !ended_) {
        const int n = decoder.Read(chunk, ReadAheadBytes);
        if (n < 0) {
            error = n;
            return false;
        }
        if (n == 0) {
            ended_ = true;
            break;
        }
        const std::size_t samples = static_cast<std::size_t>(n) / 2;
        const std::size_t at = frames_.size();
        frames_.resize(at + samples);
        std::memcpy(frames_.data() + at, chunk, samples * 2);
    }
    return frames_.size() >= need;
}

int StreamResampler::Read(OggDecoder& decoder, void* out, int count) {
    if (PassesThrough()) return decoder.Read(out, count);
    const int frameBytes = 2 * channels_;
    const int wanted = count / frameBytes;
    auto* samples = static_cast<std::int16_t*>(out);
    int written = 0;
    int error = 0;
    while (written < wanted) {
        const bool pair = Fill(decoder, position_, error);
        // Frames already produced are handed out first; the error is returned by a call that fails
        // before producing any.
        if (error < 0) return written > 0 ? written * frameBytes : error;
        const std::size_t have = frames_.size() / static_cast<std::size_t>(channels_);
        if (position_ >= have) break;  // the stream has ended and every frame was played
        const std::int16_t* a = frames_.data() + position_ * static_cast<std::size_t>(channels_);
        // The last frame of the stream is held instead of blended with what is not there.
        const std::int16_t* b = pair ? a + channels_ : a;
        for (int c = 0; c < channels_; ++c) {
            // The difference is widened to 64 bits because it is multiplied by phase_, which can
            // be nearly as large as the target rate. With a = 100, b = 200 and a phase of 22050
            // out of 44100, the output is 150.
            const std::int64_t d = static_cast<std::int64_t>(b[c]) - a[c];
            samples[written * channels_ + c] = static_cast<std::int16_t>(
                a[c] + d * phase_ / static_cast<std::uint32_t>(targetRate_));
        }
        ++written;
        phase_ += static_cast<std::uint32_t>(sourceRate_);
        position_ += phase_ / static_cast<std::uint32_t>(targetRate_);
        // The remainder is kept, so phase_ stays below targetRate_ and nothing is rounded away.
        // From 22050 to 44100 the phase goes 0, 22050, 0, and position_ moves on at every second
        // output frame.
        phase_ %= static_cast<std::uint32_t>(targetRate_);
        // Frames played over are dropped now and then, not on every frame.
        if (position_ >= 4096) {
            // When the source rate is higher, position_ can step past the frames read so far; the
            // excess stays in position_ and is skipped once more are read.
            const std::size_t drop = std::min(position_, have);
            frames_.erase(frames_.begin(),
                          frames_.begin() + static_cast<std::ptrdiff_t>(drop * channels_));
            position_ -= drop;
        }
    }
    return written * frameBytes;
}

}  // namespace host
