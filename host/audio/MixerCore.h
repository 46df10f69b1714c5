#pragma once
// Shared state of the software mixer; only the audio sources include this.
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/audio/SoundBuffer.h"

namespace host {

struct SoundBuffer::Voice {
    static constexpr int MaxNotify = 4;
    struct Notify {
        std::uint32_t frame;  // frame the cursor passes; unused for a stop notification
        bool atStop;
        Event* event;
    };

    std::vector<std::uint8_t> data;
    SoundFormat format;
    std::uint32_t frames = 0;
    std::uint64_t position = 0;  // in frames, 32.32 fixed point
    std::uint64_t step = 0;      // source frames per output frame, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    std::int32_t level = 0;
    float gain = 1.0f;
    Notify notify[MaxNotify];
    int notifyCount = 0;
};

namespace mixer {

// Guards every voice and the list of voices.
std::mutex& Mutex();
void Register(SoundBuffer::Voice* voice);
void Unregister(SoundBuffer::Voice* voice);
// Mixes into `out` with the mutex held by the caller.
void MixLocked(std::int16_t* out, int frames);
void FireStop(SoundBuffer::Voice& voice);
void CountWrite();
bool DeviceExists();
void SetDeviceExists(bool exists);

}  // namespace mixer
}  // namespace host
