/*
 * Makes sine tones as 16-bit samples and compresses them to Ogg Vorbis in memory. The tone writers
 * turn a number into one or more pitches, ToneSamples computes each note, Notes joins them where
 * there are several, and EncodeOggVorbis packs the result. Nothing is random or kept between
 * calls.
 */
#include "devkit/lib/ToneWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace devkit {
namespace {

// The page points into memory owned by the stream, so its bytes are copied out before the stream
// is used again.
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOggVorbis(const std::int16_t* samples, std::uint32_t frames, int channels, int rate,
                     std::vector<std::uint8_t>& out) {
    out.clear();
    // Null samples are accepted only together with zero frames.
    if (channels < 1 || channels > 2 || rate <= 0 || (frames > 0 && !samples)) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        // Only `info` has been set up at this point, so it alone is cleared.
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the output the same from run to run.
    ogg_stream_init(&stream, 0x5a3e7101);

    ogg_packet header, headerComment, headerCode;
    // A Vorbis stream opens with these three packets in this order; a decoder needs them before
    // any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing closes the header pages even when they are not full, so that audio starts on a
    // fresh page as the format requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

    constexpr std::uint32_t Chunk = 1024;
    std::uint32_t done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452, then one more round gets n = 0.
        std::uint32_t n = frames - done < Chunk ? frames - done : Chunk;
        if (n == 0) {
            // A count of zero tells the encoder that the input is over, so it can mark the last
            // packet and its end position.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::uint32_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // A chunk may complete no block or several, so blocks are drained until none is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                // Pages come out only once enough data has gathered; the rest stays in the stream
                // for later packets or the final flush.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Ends the loop even if the last page has not come out yet; the flush below writes it.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

    // Torn down in reverse order of setup: the block refers to the dsp state, and that to `info`,
    // which must go last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out.empty();
}

std::vector<std::int16_t> ToneSamples(double frequency, double seconds, int channels, int rate,
                                      double amplitude) {
    std::vector<std::int16_t> samples;
    if (channels < 1 || rate <= 0 || seconds <= 0) return samples;
    auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    samples.resize(static_cast<std::size_t>(frames) * channels);
    // Five milliseconds, or 220.5 frames at 44100 Hz.
    double fadeFrames = rate * 0.005;
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Distance to the nearer end, so the first and last frames are silent. A tone shorter than
        // two fades never reaches its full amplitude.
        double edge = std::min<double>(i, frames - 1 - i);
        double fade = edge < fadeFrames ? edge / fadeFrames : 1.0;
        double v = std::sin(2.0 * std::numbers::pi * frequency * i / rate) * amplitude * fade;
        // Amplitude must lie within 0..1 to fit 16 bits; 0.4 peaks near 13107.
        auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) samples[static_cast<std::size_t>(i) * channels + c] = s;
    }
    return samples;
}

bool WriteToneOgg(double frequency, double seconds, int channels, int rate, double amplitude,
                  std::vector<std::uint8_t>& out) {
    std::vector<std::int16_t> samples = ToneSamples(frequency, seconds, channels, rate, amplitude);
    // Also catches a channel count below 1, for which ToneSamples returns nothing, before the
    // division below.
    if (samples.empty()) {
        out.clear();
        return false;
    }
    return EncodeOggVorbis(samples.data(), static_cast<std::uint32_t>(samples.size() / channels),
                           channels, rate, out);
}

namespace {

// A run of notes (each with its own short fades), mixed to `channels` channels.
std::vector<std::int16_t> Notes(const std::vector<double>& frequencies, double noteSeconds,
                                int channels, int rate, double amplitude) {
    std::vector<std::int16_t> all;
    for (double f : frequencies) {
        std::vector<std::int16_t> note = ToneSamples(f, noteSeconds, channels, rate, amplitude);
        // Each note begins and ends at silence, so notes can be joined without a click.
        all.insert(all.end(), note.begin(), note.end());
    }
    return all;
}

// Twelve steps double the frequency, and negative steps lower it: 220 Hz with -3 gives about 185
// Hz.
double Semitones(double base, int steps) {
    return base * std::pow(2.0, steps / 12.0);
}

}  // namespace

bool WriteEffectTone(int n, std::vector<std::uint8_t>& out) {
    // Pitches run from 330 Hz at n = 0 to about 2492 Hz at 35, then repeat from 36.
    double frequency = Semitones(330.0, n % 36);
    return WriteToneOgg(frequency, 0.12, 1, 22050, 0.4, out);
}

bool WriteMusicTone(int track, std::uint32_t loopPoint, std::vector<std::uint8_t>& out) {
    constexpr int Rate = 44100;
    constexpr double NoteSeconds = 0.5;
    // The loop point counts frames: 441000 is 10 seconds, which makes 14 seconds or 28 notes. Zero
    // falls back to 6 seconds, 12 notes.
    double seconds = std::max(6.0, loopPoint / static_cast<double>(Rate) + 4.0);
    // Rounded up to whole notes, so the track is never shorter than `seconds`.
    int noteCount = static_cast<int>(std::ceil(seconds / NoteSeconds));
    // A major arpeggio on a root that moves with the track number.
    const int steps[4] = {0, 4, 7, 12};
    double root = Semitones(196.0, track % 12);
    std::vector<double> frequencies;
    // Track 0 cycles through about 196, 247, 294 and 392 Hz.
    for (int i = 0; i < noteCount; ++i) frequencies.push_back(Semitones(root, steps[i % 4]));
    std::vector<std::int16_t> samples = Notes(frequencies, NoteSeconds, 2, Rate, 0.3);
    return EncodeOggVorbis(samples.data(), static_cast<std::uint32_t>(samples.size() / 2), 2, Rate,
                           out);
}

bool WriteVoiceTone(int id, std::vector<std::uint8_t>& out) {
    double base = Semitones(220.0, id % 24);
    // Three quarter-second notes of 11025 frames each; id 0 gives about 220, 247 and 185 Hz. With
    // one channel, the sample count is also the frame count.
    std::vector<std::int16_t> samples =
        Notes({base, Semitones(base, 2), Semitones(base, -3)}, 0.25, 1, 44100, 0.4);
    return EncodeOggVorbis(samples.data(), static_cast<std::uint32_t>(samples.size()), 1, 44100,
                           out);
}

}  // namespace devkit
