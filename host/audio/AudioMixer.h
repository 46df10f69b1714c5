#pragma once
#include <cstdint>

namespace host {

// The software mixer behind the audio device. The device pulls it on its own thread; tests
// switch that off and step it by hand for exact, repeatable samples.
class AudioMixer {
  public:
    // While on, the device outputs silence without moving any buffer; only MixForTest mixes.
    static void SetManualStepping(bool on);
    static bool IsManualStepping();
    // Mixes `frames` stereo frames (interleaved left, right) into `out` and moves the playing
    // buffers on, firing their notifications, exactly as the device would.
    static void MixForTest(std::int16_t* out, int frames);
    // Buffers that play right now.
    static int PlayingCount();
    // How many times any buffer has been written (lets a test wait for a streaming thread).
    static std::uint64_t WriteCount();
};

}  // namespace host
