#include "engine/platform/SoundStream.h"

#include <cstring>
#include <vector>

#include "host/os/Clock.h"

SoundStream::~SoundStream() {
    JoinThreads();
}

void SoundStream::JoinThreads() {
    streamThread_.Join();
    fadeThread_.Join();
}

int SoundStream::Play(const char* dataPath, const char* indexPath, std::int32_t entry,
                      std::int16_t flags) {
    if (!SoundDeviceExists()) return -1;
    if (state_.load() != StateClosed) return -1;
    // The last stream of this record has closed; its threads are ending or gone.
    JoinThreads();
    SetSource(dataPath, indexPath, entry);
    {
        host::LockGuard g(lock_);
        state_.store(StatePlaying);
        looping_ = (flags & 0x8000) == 0 ? 1 : 0;
    }
    if (!streamThread_.Start([this] { StreamThreadBody(); })) {
        state_.store(StateClosed);
        return -1;
    }
    return 0;
}

int SoundStream::OpenSource(const char* dataPath, const char* indexPath, std::int32_t entry) {
    if (!SoundDeviceExists()) return -1;
    host::LockGuard g(lock_);
    entry_ = entry;
    SoundSlice slice;
    if (OpenSoundEntry(dataPath, indexPath, entry, decoder_, slice) != 0) return -1;
    sliceStart_ = slice.offset;
    sliceSize_ = slice.size;
    // The buffer always plays at the stream rate; an entry made at another rate is resampled
    // to it, so that it keeps its speed and pitch.
    format_.channels = decoder_.Channels();
    format_.rate = static_cast<int>(StreamRate);
    resampler_.Reset(format_.channels, decoder_.Rate(), format_.rate);
    return 0;
}

void SoundStream::StreamThreadBody() {
    if (!SoundDeviceExists()) return;
    std::vector<std::uint8_t> area(DecodeAreaBytes, 0);
    std::uint32_t filled = 0;
    int countdown = 2;
    bool started = false;

    if (OpenAndCreate(dataPath_, indexPath_, entry_) != 0) {
        {
            host::LockGuard g(lock_);
            if (buffer_.IsCreated()) buffer_.Stop();
            decoder_.Close();
        }
        state_.store(StateStopping);
        Release();
        return;
    }

    host::Event* events[3] = {&events_[0], &events_[1], &events_[2]};
    while (countdown != 0) {
        // The device went away at the very end of the program: leave the record as it is.
        if (!SoundDeviceExists()) return;
        std::int32_t state = state_.load();
        if (state == StateStopping || state == StateClosed) break;

        // Fill one block. A jump to the loop point that yields nothing (an empty source, or a
        // loop point past the end) ends the source as if it played once, instead of spinning.
        bool sinceSeekEmpty = false;
        for (;;) {
            int n = resampler_.Read(decoder_, area.data() + filled, static_cast<int>(ReadBytes));
            if (n > 0) {
                sinceSeekEmpty = false;
                filled += static_cast<std::uint32_t>(n);
                if (filled >= BlockBytes) break;
                continue;
            }
            if (n == 0) {
                if (looping_ && !sinceSeekEmpty) {
                    std::int32_t loopPoint;
                    {
                        host::LockGuard g(lock_);
                        loopPoint = loopPoint_;
                    }
                    if (decoder_.PcmSeek(loopPoint) == 0) {
                        resampler_.Restart();
                        sinceSeekEmpty = true;
                        continue;
                    }
                }
                std::memset(area.data() + filled, 0, BlockBytes - filled);
                filled = BlockBytes;
                --countdown;
                break;
            }
            // A decoding error: this block is still written, then the stream ends.
            state_.store(StateStopping);
            break;
        }

        if (WriteBlock(area.data(), BlockBytes) < 0) break;
        if (!started) {
            host::LockGuard g(lock_);
            buffer_.Stop();
            buffer_.SetPosition(0);
            buffer_.Play(true);
            started = true;
        }
        // Wait for a notification; now and then look whether the device has gone, which
        // fires none.
        while (host::WaitForAnyEvent(events, 3, DeviceCheckMs) == host::WaitTimedOut) {
            if (!SoundDeviceExists()) return;
        }
        if (filled < BlockBytes) break;
        filled -= BlockBytes;
        std::memmove(area.data(), area.data() + BlockBytes, filled);
    }

    {
        host::LockGuard g(lock_);
        if (buffer_.IsCreated()) buffer_.Stop();
        decoder_.Close();
    }
    state_.store(StateStopping);
    Release();
}

int SoundStream::FadeOutAsync() {
    if (!SoundDeviceExists()) return -1;
    if (state_.load() < 0) return -1;
    // One fade at a time: a second stop during a fade would only double its speed.
    if (fading_.exchange(true)) return 0;
    fadeThread_.Join();
    if (!fadeThread_.Start([this] { FadeOut(); })) {
        fading_.store(false);
        return -1;
    }
    return 0;
}

void SoundStream::FadeOut() {
    bool done = false;
    bool hasBuffer;
    {
        host::LockGuard g(lock_);
        hasBuffer = buffer_.IsCreated();
    }
    if (state_.load() == StatePlaying && hasBuffer) {
        std::uint32_t t = host::NowMs();
        for (;;) {
            std::int32_t state = state_.load();
            {
                host::LockGuard g(lock_);
                hasBuffer = buffer_.IsCreated();
            }
            if (state == StateStopping || state == StateClosed || !hasBuffer ||
                !SoundDeviceExists()) {
                break;
            }
            // The clock is read once a pass, so the next step counts from the moment this
            // one was due.
            std::uint32_t now = host::NowMs();
            if (now - t >= FadeStepMs) {
                double v = Volume() - FadeStep;
                if (v <= 0.0) {
                    host::LockGuard g(lock_);
                    volume_ = 0.0;
                    done = true;
                    break;
                }
                SetVolume(v);
                t = now;
            } else {
                host::SleepMs(1);
            }
        }
    } else if (state_.load() == StatePlaying) {
        // Stopped right after the start, while the thread still opens the entry.
        done = true;
    }
    if (done) {
        host::LockGuard g(lock_);
        if (state_.load() == StatePlaying) state_.store(StateStopping);
    }
    fading_.store(false);
}
