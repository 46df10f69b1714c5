/*
 * Keeps one mixer voice for the buffer and turns the public calls into edits of it. Create fills a
 * new voice completely before registering it with the mixer, and Release unregisters it before
 * freeing it; Create and the destructor both go through Release. State shared with playback, such
 * as the position and the playing flag, is touched under the mixer's mutex, while Size and Format
 * take no lock and read what this code sets only in Create. Without a voice, Write, Play and the
 * other int calls after Create return -1, and the getters return defaults.
 */
#include "host/audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/audio/AudioDevice.h"
#include "host/audio/MixerCore.h"
#include "host/os/Thread.h"

namespace host {

using Guard = std::lock_guard<std::mutex>;

SoundBuffer::SoundBuffer() = default;

SoundBuffer::~SoundBuffer() {
    Release();
}

int SoundBuffer::Create(const SoundFormat& format, std::uint32_t bytes) {
    Release();
    if (!mixer::DeviceExists()) return -1;
    if (format.channels < 1 || format.channels > 2) return -1;
    if (format.rate < 1000 || format.rate > 192000) return -1;
    std::uint32_t align = static_cast<std::uint32_t>(format.BlockAlign());
    if (bytes < align) return -1;
    auto voice = std::make_unique<Voice>();
    // Bytes past the last whole frame are cut off: 10 bytes of stereo (4 bytes a frame) give 8
    // bytes of data and 2 frames. The check above leaves at least one frame, which Write needs for
    // its modulo.
    voice->data.assign(bytes - bytes % align, 0);
    voice->format = format;
    voice->frames = bytes / align;
    // Source frames per output frame in 32.32 fixed point. At an output rate of 44100, a 22050
    // source would step by 0x80000000, half a frame.
    voice->step = (static_cast<std::uint64_t>(format.rate) << 32) / AudioDevice::OutputRate;
    {
        Guard g(mixer::Mutex());
        mixer::Register(voice.get());
    }
    voice_ = std::move(voice);
    return 0;
}

void SoundBuffer::Release() {
    if (!voice_) return;
    {
        Guard g(mixer::Mutex());
        // The voice leaves the mixer under the lock and is freed afterwards, so the mixer is not
        // left holding a pointer to freed memory.
        mixer::Unregister(voice_.get());
    }
    voice_.reset();
}

std::uint32_t SoundBuffer::Size() const {
    return voice_ ? static_cast<std::uint32_t>(voice_->data.size()) : 0;
}

SoundFormat SoundBuffer::Format() const {
    return voice_ ? voice_->format : SoundFormat{};
}

int SoundBuffer::Write(std::uint32_t offset, const void* bytes, std::uint32_t count) {
    if (!voice_) return -1;
    Guard g(mixer::Mutex());
    auto& data = voice_->data;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::size_t size = data.size();
    std::size_t at = offset % size;
    // Input beyond one full buffer is ignored. With 8 bytes of data, a write of 5 at offset 6 puts
    // 2 bytes at 6 and the other 3 at 0.
    std::size_t left = std::min<std::size_t>(count, size);
    while (left > 0) {
        std::size_t n = std::min(left, size - at);
        std::memcpy(data.data() + at, in, n);
        in += n;
        left -= n;
        at = 0;
    }
    mixer::CountWrite();
    return 0;
}

int SoundBuffer::Fill(std::uint8_t value, std::uint32_t count) {
    if (!voice_) return -1;
    Guard g(mixer::Mutex());
    std::size_t n = std::min<std::size_t>(count, voice_->data.size());
    std::memset(voice_->data.data(), value, n);
    return 0;
}

int SoundBuffer::Play(bool looping) {
    if (!voice_) return -1;
    Guard g(mixer::Mutex());
    Voice& v = *voice_;
    v.looping = looping;
    // A call while already playing can still switch looping on or off, but fires no notification
    // again.
    if (v.playing) return 0;
    v.playing = true;
    std::uint32_t frame = static_cast<std::uint32_t>(v.position >> 32);
    // The low half is the fraction of a frame; a notification fires here only when the cursor lies
    // exactly on its frame.
    if (static_cast<std::uint32_t>(v.position) == 0) {
        for (int i = 0; i < v.notifyCount; ++i) {
            if (!v.notify[i].atStop && v.notify[i].frame == frame && v.notify[i].event) {
                v.notify[i].event->Set();
            }
        }
    }
    return 0;
}

int SoundBuffer::Stop() {
    if (!voice_) return -1;
    Guard g(mixer::Mutex());
    if (!voice_->playing) return 0;
    voice_->playing = false;
    mixer::FireStop(*voice_);
    return 0;
}

int SoundBuffer::SetPosition(std::uint32_t byteOffset) {
    if (!voice_) return -1;
    Guard g(mixer::Mutex());
    std::uint32_t frame = byteOffset / static_cast<std::uint32_t>(voice_->format.BlockAlign());
    // A position past the end goes back to the start, and the fraction is cleared with it.
    if (frame >= voice_->frames) frame = 0;
    voice_->position = static_cast<std::uint64_t>(frame) << 32;
    return 0;
}

std::uint32_t SoundBuffer::Position() const {
    if (!voice_) return 0;
    Guard g(mixer::Mutex());
    return static_cast<std::uint32_t>(voice_->position >> 32) *
           static_cast<std::uint32_t>(voice_->format.BlockAlign());
}

bool SoundBuffer::IsPlaying() const {
    if (!voice_) return false;
    Guard g(mixer::Mutex());
    return voice_->playing;
}

int SoundBuffer::SetVolume(std::int32_t level) {
    if (!voice_) return -1;
    level = std::clamp<std::int32_t>(level, -10000, 0);
    Guard g(mixer::Mutex());
    // The clamped level is kept for Volume, the linear gain for mixing: -2000 gives 10^-1 = 0.1.
    voice_->level = level;
    // Hundredths of a decibel of attenuation; the bottom of the scale is silence.
    voice_->gain = level <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, level / 2000.0));
    return 0;
}

std::int32_t SoundBuffer::Volume() const {
    if (!voice_) return -10000;
    Guard g(mixer::Mutex());
    return voice_->level;
}

int SoundBuffer::SetNotifications(const SoundNotify* notifications, int count) {
    if (!voice_ || count < 0 || count > Voice::MaxNotify) return -1;
    Guard g(mixer::Mutex());
    Voice& v = *voice_;
    std::uint32_t align = static_cast<std::uint32_t>(v.format.BlockAlign());
    // All offsets are checked before anything is stored, so a failed call leaves the old
    // notifications as they were.
    for (int i = 0; i < count; ++i) {
        const SoundNotify& n = notifications[i];
        if (n.offset != NotifyAtStop && n.offset >= v.data.size()) return -1;
    }
    v.notifyCount = count;
    for (int i = 0; i < count; ++i) {
        const SoundNotify& n = notifications[i];
        v.notify[i].atStop = n.offset == NotifyAtStop;
        v.notify[i].frame = v.notify[i].atStop ? 0 : n.offset / align;
        v.notify[i].event = n.event;
    }
    return 0;
}

}  // namespace host
