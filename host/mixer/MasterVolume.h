#pragma once
#include <cstdint>
#include <memory>

namespace host {

// Results of MasterVolume::OpenDevice.
constexpr int MixerOk = 0;
constexpr int MixerNoDevice = -1;  // no mixer device could be opened
constexpr int MixerNoInfo = -2;    // the device opened but its controls could not be read

// The speakers' master volume control of the sound card.
struct MasterVolumeInfo {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    std::int32_t channelCount = 0;
    std::int32_t controlId = -1;
};

// The sound card's mixer, reduced to the one control the game uses. Tests put a fake in its
// place so that they never touch the machine's real volume.
class MasterVolume {
  public:
    virtual ~MasterVolume() = default;

    // Opens the mixer device of the default card: MixerOk, MixerNoDevice or MixerNoInfo.
    virtual int OpenDevice() = 0;
    virtual bool IsDeviceOpen() const = 0;
    virtual void CloseDevice() = 0;

    // Finds the speakers' volume control; false when the card has none.
    virtual bool FindControl(MasterVolumeInfo& info) = 0;
    // Reads or writes `count` channels of the control found last (values within its bounds).
    virtual bool ReadChannels(std::uint32_t* values, std::int32_t count) = 0;
    virtual bool WriteChannels(const std::uint32_t* values, std::int32_t count) = 0;
};

// The real control: the "Master" element of the default ALSA card, "PCM" when there is no
// Master.
std::unique_ptr<MasterVolume> CreateSystemMasterVolume();

}  // namespace host
