/*
 * Plays 16-bit movie sound by pushing it into an SDL audio device's queue. Start opens the device,
 * Queue appends to it, and Stop releases both the device and SDL's audio subsystem.
 */
#include "host/movie/MovieAudio.h"

#include <SDL.h>

namespace host {
namespace {

class SdlMovieAudio final : public MovieAudioOutput {
  public:
    ~SdlMovieAudio() override { Stop(); }

    bool Start(int sampleRate, int channels) override {
        // MovieDecoder calls Start before each block of sound, so unchanged settings must keep the
        // device and its queue.
        if (device_ && sampleRate == rate_ && channels == channels_) return true;
        Stop();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
        // Set before the device is opened, so that Stop also balances the subsystem's start when
        // opening fails.
        subsystemUp_ = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts whatever the device wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            Stop();
            return false;
        }
        rate_ = sampleRate;
        channels_ = channels;
        // SDL opens devices paused; this starts playback.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Queue(const std::int16_t* samples, std::size_t frames) override {
        if (!device_ || frames == 0) return;
        // SDL wants bytes: 1024 stereo frames are 1024 * 2 * 2 = 4096.
        SDL_QueueAudio(device_, samples,
                       static_cast<Uint32>(frames * static_cast<std::size_t>(channels_) * 2));
    }

    void Stop() override {
        if (device_) {
            SDL_ClearQueuedAudio(device_);
            SDL_CloseAudioDevice(device_);
        }
        device_ = 0;
        rate_ = channels_ = 0;
        // SDL counts subsystem starts, so only one made here may be undone.
        if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
    }

  private:
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    bool subsystemUp_ = false;
};

}  // namespace

std::unique_ptr<MovieAudioOutput> CreateSystemMovieAudio() {
    return std::make_unique<SdlMovieAudio>();
}

}  // namespace host
