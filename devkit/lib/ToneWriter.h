#pragma once
#include <cstdint>
#include <vector>

namespace devkit {

// Encodes 16-bit interleaved samples (1 or 2 channels) as an Ogg Vorbis stream. The stream
// keeps the exact frame count. False on failure.
bool EncodeOggVorbis(const std::int16_t* samples, std::uint32_t frames, int channels, int rate,
                     std::vector<std::uint8_t>& out);

// The samples of a sine tone with short fades at both ends (no clicks); every channel the same.
std::vector<std::int16_t> ToneSamples(double frequency, double seconds, int channels, int rate,
                                      double amplitude);

// A sine tone as Ogg Vorbis; for sound effects, music and voices of the demo data and tests.
bool WriteToneOgg(double frequency, double seconds, int channels, int rate, double amplitude,
                  std::vector<std::uint8_t>& out);

// The demo set's sounds, each told apart by its pitch.
// A sound effect: a short mono blip at 22,050 Hz whose pitch rises with n.
bool WriteEffectTone(int n, std::vector<std::uint8_t>& out);
// A music track: stereo at 44,100 Hz (streams play every entry at that rate), a slow
// arpeggio that runs 4 seconds past the loop point, and at least 6 seconds.
bool WriteMusicTone(int track, std::uint32_t loopPoint, std::vector<std::uint8_t>& out);
// A voice: a mono 44,100 Hz phrase of three short notes, under a second.
bool WriteVoiceTone(int id, std::vector<std::uint8_t>& out);

}  // namespace devkit
