#pragma once
#include <cstdint>
#include <memory>

namespace host {

class Event;

// What a sound buffer holds: 16-bit signed little-endian samples, channels interleaved.
struct SoundFormat {
    int channels = 2;  // 1 or 2
    int rate = 44100;  // samples a second per channel
    int BlockAlign() const { return channels * 2; }
};

// A position notification: `event` is set when the play cursor passes `offset` (a byte offset
// in the buffer), or, with offset NotifyAtStop, when the buffer stops.
struct SoundNotify {
    std::uint32_t offset;
    Event* event;
};
constexpr std::uint32_t NotifyAtStop = 0xffffffffu;

// One buffer of the software mixer, our stand-in for a secondary sound buffer: samples at any
// rate, resampled to the output rate; played once or looped from the current position; a stop
// keeps the position. Releases itself when it goes away.
class SoundBuffer {
  public:
    SoundBuffer();
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Creates a silent buffer of `bytes` bytes (a whole number of sample frames). Fails (-1)
    // when no audio device exists, for a format other than 16-bit mono or stereo, or for an
    // empty buffer. Any buffer held before is released first.
    int Create(const SoundFormat& format, std::uint32_t bytes);
    void Release();
    bool IsCreated() const { return voice_ != nullptr; }

    std::uint32_t Size() const;
    SoundFormat Format() const;

    // Copies `count` bytes in at `offset`, wrapping at the end of the buffer. -1 without a
    // buffer.
    int Write(std::uint32_t offset, const void* bytes, std::uint32_t count);
    // Sets the first `count` bytes to `value`.
    int Fill(std::uint8_t value, std::uint32_t count);

    // Plays from the current position; a notification at that very position fires at once.
    int Play(bool looping);
    // Stops and keeps the position; fires the stop notification when it was playing.
    int Stop();
    int SetPosition(std::uint32_t byteOffset);
    std::uint32_t Position() const;
    bool IsPlaying() const;

    // Attenuation in hundredths of a decibel, -10000 (silent) .. 0 (full level).
    int SetVolume(std::int32_t level);
    std::int32_t Volume() const;

    // Replaces the notifications (at most 4).
    int SetNotifications(const SoundNotify* notifications, int count);

    struct Voice;

  private:
    std::unique_ptr<Voice> voice_;
};

}  // namespace host
