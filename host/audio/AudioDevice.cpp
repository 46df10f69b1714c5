#include "host/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

#include "host/audio/AudioMixer.h"
#include "host/audio/MixerCore.h"

namespace host {
namespace {

void SDLCALL PullMixer(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> g(mixer::Mutex());
    if (AudioMixer::IsManualStepping()) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    mixer::MixLocked(reinterpret_cast<std::int16_t*>(stream),
                     len / (2 * AudioDevice::OutputChannels));
}

}  // namespace

int AudioDevice::Open() {
    if (open_) return 0;
    if (mixer::DeviceExists()) return -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    open_ = true;
    mixer::SetDeviceExists(true);
    return 0;
}

int AudioDevice::StartOutput() {
    if (!open_) return -1;
    if (deviceId_ != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = OutputRate;
    want.format = AUDIO_S16LSB;
    want.channels = OutputChannels;
    // 46 ms a pull: the output thread wakes half as often as with 1024 (a sound server wakes it
    // several times a pull), at a latency a click's sound still keeps up with.
    want.samples = 2048;
    want.callback = PullMixer;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts for the hardware if it must.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) return -1;
    deviceId_ = id;
    SDL_PauseAudioDevice(id, 0);
    return 0;
}

void AudioDevice::Close() {
    if (!open_) return;
    if (deviceId_ != 0) {
        // Waits for a running callback to finish.
        SDL_CloseAudioDevice(deviceId_);
        deviceId_ = 0;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    mixer::SetDeviceExists(false);
}

bool AudioDevice::Exists() {
    return mixer::DeviceExists();
}

}  // namespace host
