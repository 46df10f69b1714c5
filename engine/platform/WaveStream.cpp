/*
 * Keeps the record of a streamed sound: its buffer, write position, state and source paths.
 * OpenAndCreate opens the source and then builds the buffer, WriteBlock feeds it in a circle, and
 * Release frees it and resets the fields. The methods share lock_ and call each other while
 * holding it, so the same thread must be able to lock it again.
 */
#include "engine/platform/WaveStream.h"

#include <cstdio>

int WaveStream::ResetFields() {
    volume_ = 200.0;
    loopPoint_ = 0;
    looping_ = 0;
    entry_ = -1;
    bufferBytes_ = 0;
    writePosition_ = 0;
    sliceSize_ = 0;
    sliceStart_ = 0;
    // Stored last, because a new Play takes StateClosed to mean that the record is free.
    state_.store(StateClosed);
    return 0;
}

int WaveStream::CloseHandles() {
    if (!SoundDeviceExists()) return -1;
    for (auto& e : events_) e.Reset();
    {
        host::LockGuard g(lock_);
        buffer_.Release();
    }
    ResetFields();
    return 0;
}

int WaveStream::CreateBuffer(const host::SoundFormat& format) {
    if (!SoundDeviceExists()) return -1;
    host::LockGuard g(lock_);
    // At 44,100 Hz this is 88,200 bytes, two blocks of BlockBytes, whatever the channel count.
    std::uint32_t bytes = 2 * static_cast<std::uint32_t>(format.rate);
    if (CreateDirectSoundBuffer(buffer_, format, bytes) == 0) return -1;
    FillSilence(&buffer_, bytes);
    // Carries over a volume that was set before there was a buffer.
    SetVolume(volume_);
    bufferBytes_ = bytes;
    writePosition_ = 0;
    // A signal left from an earlier stream would wake the thread too soon.
    for (auto& e : events_) e.Reset();
    host::SoundNotify notify[3] = {
        {0, &events_[0]}, {bytes / 2, &events_[1]}, {host::NotifyAtStop, &events_[2]}};
    if (buffer_.SetNotifications(notify, 3) != 0) return -1;
    return 0;
}

int WaveStream::OpenAndCreate(const char* dataPath, const char* indexPath, std::int32_t entry) {
    if (!SoundDeviceExists()) return -1;
    host::LockGuard g(lock_);
    // The source goes first: opening it fills in the format_ that the buffer is made with.
    if (OpenSource(dataPath, indexPath, entry) != 0) return -2;
    if (CreateBuffer(format_) != 0) return -2;
    return 0;
}

int WaveStream::Release() {
    if (!SoundDeviceExists()) return -1;
    CloseHandles();
    ResetFields();
    return 0;
}

int WaveStream::WriteBlock(const std::uint8_t* bytes, std::uint32_t count) {
    if (!SoundDeviceExists()) return -1;
    std::uint32_t size;
    {
        host::LockGuard g(lock_);
        if (!buffer_.IsCreated()) return -2;
        size = buffer_.Size();
        if (buffer_.Write(writePosition_, bytes, count) != 0) return -2;
    }
    // In a buffer of 88,200 bytes, a block of 44,100 written at 44,100 ends at 88,200: the
    // position returns to 0 and the result is 1.
    std::uint32_t next = writePosition_ + (count < size ? count : size);
    int wrapped = next >= size ? 1 : 0;
    writePosition_ = next % size;
    return wrapped;
}

std::int32_t WaveStream::GetState() {
    host::LockGuard g(lock_);
    return state_.load();
}

double WaveStream::SetVolume(double v) {
    host::LockGuard g(lock_);
    volume_ = v;
    if (buffer_.IsCreated()) ApplyVolume(&buffer_, v);
    return v;
}

void WaveStream::SetLoopPoint(std::int32_t sample) {
    host::LockGuard g(lock_);
    loopPoint_ = sample;
}

void WaveStream::SetSource(const char* dataPath, const char* indexPath, std::int32_t entry) {
    host::LockGuard g(lock_);
    // Copied, so that the streaming thread does not depend on the caller's strings; a longer path
    // is cut to fit.
    std::snprintf(dataPath_, sizeof(dataPath_), "%s", dataPath ? dataPath : "");
    std::snprintf(indexPath_, sizeof(indexPath_), "%s", indexPath ? indexPath : "");
    entry_ = entry;
}

double WaveStream::Volume() {
    host::LockGuard g(lock_);
    return volume_;
}
