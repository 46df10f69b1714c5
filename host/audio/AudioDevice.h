#pragma once
#include <cstdint>

namespace host {

// The audio output: the audio system (Open) and the device playing the mixer's output at
// 44,100 Hz 16-bit stereo (StartOutput). One exists at a time; sound buffers can be created
// while it is open. Closes itself when it goes away.
class AudioDevice {
  public:
    static constexpr int OutputRate = 44100;
    static constexpr int OutputChannels = 2;

    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // 0, or -1 when the audio system cannot start or another device is open.
    int Open();
    // Opens the output device and starts pulling the mixer; 0 or -1.
    int StartOutput();
    void Close();
    bool IsOpen() const { return open_; }

    // True while some AudioDevice is open.
    static bool Exists();

  private:
    bool open_ = false;
    std::uint32_t deviceId_ = 0;
};

}  // namespace host
