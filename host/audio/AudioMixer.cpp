/*
 * Mixes the playing voices into 16-bit stereo and signals events as their cursors pass set frames
 * or reach the end. MixLocked works in chunks: MixVoice adds each voice to a float accumulator and
 * advances it, then the sums are rounded and clipped. The voice list and the voices are guarded by
 * mixer::Mutex(), which MixLocked expects to be held already, while the flags and the write
 * counter are atomics that need no lock.
 */
#include "host/audio/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "host/audio/AudioDevice.h"
#include "host/audio/MixerCore.h"
#include "host/os/Thread.h"

namespace host {
namespace {

// Built on first use, so a voice can register even during static initialisation.
std::vector<SoundBuffer::Voice*>& Voices() {
    static std::vector<SoundBuffer::Voice*> voices;
    return voices;
}

std::atomic<bool> manualStepping{false};
std::atomic<bool> deviceExists{false};
std::atomic<std::uint64_t> writeCount{0};

// Frames mixed per pass; the accumulator lives on the stack.
constexpr int ChunkFrames = 512;

// The range excludes from and includes to, so a frame is not reported again by the next step. With
// from 98 and to 1 after wrapping in a 100-frame buffer, frames 99, 0 and 1 match.
bool Crosses(std::uint32_t n, std::uint32_t from, std::uint32_t to, bool wrapped) {
    return wrapped ? (n > from || n <= to) : (n > from && n <= to);
}

void FireCrossed(SoundBuffer::Voice& v, std::uint32_t from, std::uint32_t to, bool wrapped) {
    for (int i = 0; i < v.notifyCount; ++i) {
        const auto& n = v.notify[i];
        if (!n.atStop && n.event && Crosses(n.frame, from, to, wrapped)) n.event->Set();
    }
}

// Reads little-endian 16-bit samples; the cast restores the sign, so bytes FF FF give -1. A mono
// voice supplies the same sample to both sides.
std::int32_t SampleAt(const SoundBuffer::Voice& v, std::uint32_t frame, int channel) {
    std::size_t at = (static_cast<std::size_t>(frame) * v.format.channels +
                      (v.format.channels == 1 ? 0 : channel)) *
                     2;
    return static_cast<std::int16_t>(v.data[at] | v.data[at + 1] << 8);
}

// Needs at least one frame of data and a position inside it. The upper 32 bits of the position are
// the frame and the lower 32 the fraction: at 10.5, samples 100 and 200 blend to 150.
void MixVoice(SoundBuffer::Voice& v, float* acc, int frames) {
    for (int i = 0; i < frames && v.playing; ++i) {
        std::uint32_t f = static_cast<std::uint32_t>(v.position >> 32);
        std::uint32_t frac = static_cast<std::uint32_t>(v.position);
        for (int c = 0; c < 2; ++c) {
            float s = static_cast<float>(SampleAt(v, f, c));
            if (frac != 0) {
                // Linear interpolation towards the next frame (the first one when looping).
                std::uint32_t next = f + 1 < v.frames ? f + 1 : (v.looping ? 0 : f);
                float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
                s += (static_cast<float>(SampleAt(v, next, c)) - s) * t;
            }
            acc[i * 2 + c] += s * v.gain;
        }
        v.position += v.step;
        std::uint32_t to = static_cast<std::uint32_t>(v.position >> 32);
        if (to < v.frames) {
            FireCrossed(v, f, to, false);
            continue;
        }
        if (v.looping) {
            // The remainder keeps the fraction and any overshoot, so a loop does not drift in
            // pitch or timing.
            v.position %= static_cast<std::uint64_t>(v.frames) << 32;
            FireCrossed(v, f, static_cast<std::uint32_t>(v.position >> 32), true);
        } else {
            // Notifications up to the last real frame still fire when the step jumps past the end.
            // Clearing playing then ends the loop, and the voice adds nothing to the rest of the
            // chunk.
            FireCrossed(v, f, v.frames - 1, false);
            v.playing = false;
            v.position = 0;
            mixer::FireStop(v);
        }
    }
}

}  // namespace

namespace mixer {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// Takes no lock itself; the caller must hold Mutex(), since a push during mixing could move the
// list being walked.
void Register(SoundBuffer::Voice* voice) {
    Voices().push_back(voice);
}

void Unregister(SoundBuffer::Voice* voice) {
    auto& list = Voices();
    list.erase(std::remove(list.begin(), list.end(), voice), list.end());
}

void MixLocked(std::int16_t* out, int frames) {
    float acc[ChunkFrames * 2];
    while (frames > 0) {
        int n = std::min(frames, ChunkFrames);
        std::fill(acc, acc + n * 2, 0.0f);
        // A silent voice is mixed too: it still moves on and fires its notifications.
        for (SoundBuffer::Voice* v : Voices()) {
            if (v->playing) MixVoice(*v, acc, n);
        }
        // Clipping comes after all voices are summed: 30000 + 10000 becomes 32767 instead of
        // wrapping in the cast.
        for (int i = 0; i < n * 2; ++i) {
            float s = std::nearbyint(acc[i]);
            out[i] = static_cast<std::int16_t>(std::clamp(s, -32768.0f, 32767.0f));
        }
        out += n * 2;
        frames -= n;
    }
}

void FireStop(SoundBuffer::Voice& voice) {
    for (int i = 0; i < voice.notifyCount; ++i) {
        if (voice.notify[i].atStop && voice.notify[i].event) voice.notify[i].event->Set();
    }
}

void CountWrite() {
    writeCount.fetch_add(1);
}

bool DeviceExists() {
    return deviceExists.load();
}
void SetDeviceExists(bool exists) {
    deviceExists.store(exists);
}

}  // namespace mixer

void AudioMixer::SetManualStepping(bool on) {
    manualStepping.store(on);
}
bool AudioMixer::IsManualStepping() {
    return manualStepping.load();
}

// Locks the non-recursive mutex, so it must not be called by a thread that already holds it.
void AudioMixer::MixForTest(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> g(mixer::Mutex());
    mixer::MixLocked(out, frames);
}

int AudioMixer::PlayingCount() {
    std::lock_guard<std::mutex> g(mixer::Mutex());
    int n = 0;
    for (const SoundBuffer::Voice* v : Voices()) n += v->playing ? 1 : 0;
    return n;
}

std::uint64_t AudioMixer::WriteCount() {
    return writeCount.load();
}

}  // namespace host
