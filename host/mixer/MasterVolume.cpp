/*
 * Drives the speakers' volume through ALSA's simple mixer interface. OpenDevice attaches to the
 * default card and loads its elements, FindControl picks one element and records its lower bound
 * and channels, and ReadChannels and WriteChannels work on that choice. The calls are needed in
 * that order, and reads and writes fail until a control is found. Callers see volumes that start
 * at 0, while ALSA's own range may start elsewhere.
 */
#include "host/mixer/MasterVolume.h"

#include <alsa/asoundlib.h>

#include <array>

namespace host {
namespace {

// ALSA's channel ids in the order the control's channels are counted.
constexpr std::array<snd_mixer_selem_channel_id_t, 9> ChannelIds = {
    SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT,  SND_MIXER_SCHN_REAR_LEFT,
    SND_MIXER_SCHN_REAR_RIGHT, SND_MIXER_SCHN_FRONT_CENTER, SND_MIXER_SCHN_WOOFER,
    SND_MIXER_SCHN_SIDE_LEFT,  SND_MIXER_SCHN_SIDE_RIGHT,   SND_MIXER_SCHN_REAR_CENTER,
};

// Elements that stand for the speakers, in order of preference.
constexpr const char* ElementNames[] = {"Master", "PCM"};

// ALSA reports a missing card on stderr besides its return code; the code is enough here.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class AlsaMasterVolume final : public MasterVolume {
  public:
    ~AlsaMasterVolume() override { CloseDevice(); }

    int OpenDevice() override {
        // A second call keeps the open mixer and the control already found.
        if (mixer_) return MixerOk;
        snd_mixer_t* mixer = nullptr;
        if (snd_mixer_open(&mixer, 0) < 0) return MixerNoDevice;
        // The handler is global to the library, so it is replaced only around the attach; nullptr
        // then restores the default.
        snd_lib_error_set_handler(QuietAlsaError);
        int attached = snd_mixer_attach(mixer, "default");
        snd_lib_error_set_handler(nullptr);
        if (attached < 0) {
            snd_mixer_close(mixer);
            return MixerNoDevice;
        }
        if (snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
            snd_mixer_close(mixer);
            return MixerNoInfo;
        }
        // Stored only after each step has succeeded, so a failed open leaves the object closed.
        mixer_ = mixer;
        return MixerOk;
    }

    bool IsDeviceOpen() const override { return mixer_ != nullptr; }

    void CloseDevice() override {
        if (mixer_) snd_mixer_close(mixer_);
        mixer_ = nullptr;
        // The element belongs to the mixer just closed, so the pointer must not outlive it.
        element_ = nullptr;
        channels_.clear();
    }

    bool FindControl(MasterVolumeInfo& info) override {
        // The previous choice is dropped first, so a failed search leaves no old control in use.
        element_ = nullptr;
        channels_.clear();
        if (!mixer_) return false;
        for (const char* name : ElementNames) {
            snd_mixer_selem_id_t* id = nullptr;
            // Allocated on the stack and released when the function returns, so there is nothing
            // to free.
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_index(id, 0);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t* element = snd_mixer_find_selem(mixer_, id);
            if (element && snd_mixer_selem_has_playback_volume(element)) {
                element_ = element;
                break;
            }
        }
        if (!element_) return false;

        long low = 0, high = 0;
        // On this failure the element stays set but the channel count is 0, so ReadChannels and
        // WriteChannels still refuse.
        if (snd_mixer_selem_get_playback_volume_range(element_, &low, &high) < 0 || high <= low)
            return false;
        rawMinimum_ = low;
        if (snd_mixer_selem_is_playback_mono(element_)) {
            channels_.count = 1;
            channels_.ids[0] = SND_MIXER_SCHN_MONO;
        } else {
            // The ids are packed without gaps: a control with only front left, front right and
            // woofer gets indexes 0, 1 and 2.
            for (auto channel : ChannelIds)
                if (snd_mixer_selem_has_playback_channel(element_, channel))
                    channels_.ids[channels_.count++] = channel;
        }
        if (channels_.count == 0) return false;

        // Values are handed out relative to the lower bound so that they fit unsigned.
        info.minimum = 0;
        // A raw range of -50 to 30 is reported as 0 to 80.
        info.maximum = static_cast<std::uint32_t>(high - low);
        info.channelCount = channels_.count;
        info.controlId = 0;
        return true;
    }

    bool ReadChannels(std::uint32_t* values, std::int32_t count) override {
        if (!element_ || count < 1 || count > channels_.count) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            long value = 0;
            if (snd_mixer_selem_get_playback_volume(element_, channels_.ids[i], &value) < 0)
                return false;
            // With a lower bound of -50, a raw -20 reads as 30; a raw value at or below the bound
            // reads as 0, since the subtraction must not wrap round.
            values[i] = value > rawMinimum_ ? static_cast<std::uint32_t>(value - rawMinimum_) : 0;
        }
        return true;
    }

    bool WriteChannels(const std::uint32_t* values, std::int32_t count) override {
        if (!element_ || count < 1 || count > channels_.count) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            // Reverses the shift made when reading: 30 goes back to -20. The value is not checked
            // against the maximum here.
            long value = rawMinimum_ + static_cast<long>(values[i]);
            // Channels are set one at a time, so a failure leaves the earlier ones changed.
            if (snd_mixer_selem_set_playback_volume(element_, channels_.ids[i], value) < 0)
                return false;
        }
        return true;
    }

  private:
    struct Channels {
        std::int32_t count = 0;
        std::array<snd_mixer_selem_channel_id_t, ChannelIds.size()> ids{};
        // The old ids can stay, because only the first count entries are read.
        void clear() { count = 0; }
    };

    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* element_ = nullptr;
    long rawMinimum_ = 0;
    Channels channels_;
};

}  // namespace

std::unique_ptr<MasterVolume> CreateSystemMasterVolume() {
    return std::make_unique<AlsaMasterVolume>();
}

}  // namespace host
