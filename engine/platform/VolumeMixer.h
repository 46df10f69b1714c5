#pragma once
#include <cstdint>
#include <memory>

namespace host {
class MasterVolume;
}

// Reads and sets the speakers' master volume in percent. It remembers the volume found when it
// was opened (the options screen can go back to it) but leaves the volume as last set when it
// closes. A mixer that cannot be opened only costs this feature.
class VolumeMixer {
  public:
    static constexpr std::int32_t MaxChannels = 10;

    // Works on the sound card's mixer.
    VolumeMixer();
    // Works on the given control (tests pass a fake).
    explicit VolumeMixer(std::unique_ptr<host::MasterVolume> control);
    virtual ~VolumeMixer();
    VolumeMixer(const VolumeMixer&) = delete;
    VolumeMixer& operator=(const VolumeMixer&) = delete;

    // 0 after trying (the mixer may still be closed), 1 when it was already open.
    virtual int Open();
    // 1 with the volume in percent, 0 when it cannot be read or the mixer is closed.
    virtual int GetVolume(std::int32_t& percent);
    // 1 when every channel was set, 0 otherwise; the balance between the channels is kept.
    virtual int SetVolume(std::uint32_t percent);
    virtual int Close();
    // The volume found when the mixer was opened.
    virtual std::int32_t GetSavedVolume();

    bool IsOpen() const { return controlId_ != -1; }

  private:
    std::unique_ptr<host::MasterVolume> control_;
    std::uint32_t minimum_ = 0;
    std::uint32_t maximum_ = 0;
    std::int32_t channelCount_ = 0;
    std::int32_t controlId_ = -1;
    // The balance between the channels, as last found with sound on them.
    std::uint32_t channelLevels_[MaxChannels] = {};
    std::uint32_t levelPeak_ = 0;
    std::int32_t savedVolume_ = 0;
};
