#pragma once
#include <atomic>
#include <cstdint>

#include "engine/platform/SoundObject.h"
#include "host/audio/OggDecoder.h"
#include "host/audio/SoundBuffer.h"
#include "host/audio/StreamResampler.h"
#include "host/os/Thread.h"

// A streamed sound: a buffer of two halves that a thread of its own refills block by block
// while the other half plays, woken by the buffer's notifications at its start, its middle and
// its stop. The record and all its operations; SoundStream supplies the source and the loop.
class WaveStream : public SoundObject {
  public:
    // Stream states.
    static constexpr std::int32_t StateClosed = -1;
    static constexpr std::int32_t StatePlaying = 0;
    static constexpr std::int32_t StateStopping = -2;
    // Bytes decoded and written at a time: a quarter second of stereo.
    static constexpr std::uint32_t BlockBytes = 44100;
    static constexpr std::uint32_t StreamRate = 44100;
    static constexpr int PathCapacity = 260;

    WaveStream() { ResetFields(); }
    ~WaveStream() override = default;
    WaveStream(const WaveStream&) = delete;
    WaveStream& operator=(const WaveStream&) = delete;

    virtual int ResetFields();
    // Starts the stream (state 0) on a thread of its own; the paths and entry were set by
    // SetSource. Bit 15 of flags set plays once, clear loops. 0, or -1 without a device or
    // while the record is still in use.
    virtual int Play(const char* dataPath, const char* indexPath, std::int32_t entry,
                     std::int16_t flags) = 0;
    // Starts the fade-out thread; -1 when the stream is closed or already stopping.
    virtual int FadeOutAsync() = 0;
    virtual int CloseHandles();
    virtual int OpenSource(const char* dataPath, const char* indexPath, std::int32_t entry) = 0;
    virtual int CreateBuffer(const host::SoundFormat& format);
    virtual int OpenAndCreate(const char* dataPath, const char* indexPath, std::int32_t entry);
    virtual void StreamThreadBody() = 0;
    virtual void FadeOut() = 0;
    virtual int Release();
    // 1 when the write position wrapped, 0 otherwise, -2 without a buffer.
    virtual int WriteBlock(const std::uint8_t* bytes, std::uint32_t count);

    std::int32_t GetState();
    double SetVolume(double v);
    void SetLoopPoint(std::int32_t sample);

    // Stored before the start by the sound manager.
    void SetSource(const char* dataPath, const char* indexPath, std::int32_t entry);
    double Volume();
    // Wakes the streaming thread (used when the device goes away at shutdown).
    void Wake() { events_[2].Set(); }

  protected:
    double volume_ = 200.0;
    std::int32_t lockPresent_ = 1;
    std::int32_t loopPoint_ = 0;
    std::int32_t looping_ = 0;
    std::int32_t entry_ = -1;
    std::atomic<std::int32_t> state_{StateClosed};
    std::uint32_t bufferBytes_ = 0;
    std::uint32_t writePosition_ = 0;
    std::uint32_t sliceSize_ = 0;
    std::uint32_t sliceStart_ = 0;
    host::SoundBuffer buffer_;
    host::SoundFormat format_;
    // Start of the buffer, its middle, playback stopped.
    host::Event events_[3];
    host::Lock lock_;
    char dataPath_[PathCapacity] = {};
    char indexPath_[PathCapacity] = {};
    host::OggDecoder decoder_;
    // The decoder's frames at the stream rate.
    host::StreamResampler resampler_;
    std::atomic<bool> fading_{false};
    // Declared last so that they are joined before the rest goes away.
    host::Thread fadeThread_;
    host::Thread streamThread_;
};
