/*
 * Turns a WAVE image held in memory into a filled sound buffer and plays, stops and frees that
 * buffer. LoadEntry gets the image from LoadImage, hands it to CreateBuffer and then drops it, so
 * that just the buffer keeps the samples. Playing and stopping need a created buffer and answer -1
 * without one.
 */
#include "engine/platform/StaticSound.h"

#include <cstring>

#include "engine/platform/Application.h"
#include "host/os/LittleEndian.h"

namespace {

// Where the image's tag is looked for.
constexpr std::size_t DataTagSearchBytes = 128;

}  // namespace

int StaticSound::ResetFields() {
    volume_ = 200.0;
    idle_ = 1;
    inUse_ = 0;
    entry_ = -1;
    image_.clear();
    image_.shrink_to_fit();
    return 0;
}

// This base has no source of images: LoadEntry ends in the load error unless a derived class
// overrides this.
std::vector<std::uint8_t>* StaticSound::LoadImage(const char*, const char*, std::int32_t) {
    return nullptr;
}

int StaticSound::CreateBuffer(std::vector<std::uint8_t>& image) {
    if (!SoundDeviceExists()) return -1;
    std::size_t tag = 0;
    bool found = false;
    // The bound keeps the 4-byte length after the tag inside the image. With a 46-byte header the
    // tag lies at 38, its length at 42 and the samples at 46.
    for (; tag < DataTagSearchBytes && tag + 8 <= image.size(); ++tag) {
        if (std::memcmp(image.data() + tag, "data", 4) == 0) {
            found = true;
            break;
        }
    }
    // The format fields read below end at byte 35, so 38 bytes cover them.
    if (!found || image.size() < 38) return -2;
    host::LeReader reader(image.data(), image.size());
    std::uint32_t length = reader.U32(tag + 4);
    // The samples are cut to what the image really holds.
    std::size_t available = image.size() - (tag + 8);
    if (length > available) length = static_cast<std::uint32_t>(available);
    host::SoundFormat format;
    std::uint16_t formatTag = reader.U16(20);
    format.channels = reader.U16(22);
    format.rate = static_cast<int>(reader.U32(24));
    std::uint16_t bits = reader.U16(34);
    // Format tag 1 is plain PCM; the zero written by FillSilence is silence for its 16-bit
    // samples.
    if (formatTag != 1 || bits != 16 || CreateDirectSoundBuffer(buffer_, format, length) == 0) {
        return -1;
    }
    FillSilence(&buffer_, buffer_.Size());
    {
        host::LockGuard g(lock_);
        buffer_.Write(0, image.data() + tag + 8, buffer_.Size());
    }
    image.clear();
    image.shrink_to_fit();
    ApplyVolume(&buffer_, 200.0);
    return 0;
}

int StaticSound::LoadEntry(const char* dataPath, const char* indexPath, std::int32_t entry) {
    if (!SoundDeviceExists()) return -1;
    std::vector<std::uint8_t>* image = LoadImage(dataPath, indexPath, entry);
    if (!image) {
        application.ShowLoadError(dataPath);
        return -1;
    }
    int result = CreateBuffer(*image);
    // Set whatever CreateBuffer answered; ResetFields clears it again.
    inUse_ = 1;
    // A failed creation leaves the image behind; it is of no further use.
    image->clear();
    image->shrink_to_fit();
    return result;
}

int StaticSound::Play(std::int16_t flags) {
    if (!SoundDeviceExists() || !buffer_.IsCreated()) return -1;
    // Stopped and rewound first, so that a sound still playing starts over.
    buffer_.Stop();
    buffer_.SetPosition(0);
    idle_ = 0;
    buffer_.Play((flags & 0x8000) == 0);
    return 0;
}

int StaticSound::Stop() {
    if (!SoundDeviceExists() || !buffer_.IsCreated()) return -1;
    // idle_ stays 1 from a reset until the first Play, so there is nothing to stop yet.
    if (idle_) return 0;
    buffer_.Stop();
    buffer_.SetPosition(0);
    return 0;
}

int StaticSound::Release() {
    if (!SoundDeviceExists()) return -1;
    Stop();
    buffer_.Release();
    return 0;
}

int StaticSound::ReleaseAll() {
    if (!SoundDeviceExists()) return -1;
    Release();
    // Must follow Release: with idle_ already 1, the Stop in there would return before stopping
    // the buffer.
    ResetFields();
    return 0;
}

double StaticSound::SetVolume(double v) {
    volume_ = v;
    if (buffer_.IsCreated()) ApplyVolume(&buffer_, v);
    return v;
}
