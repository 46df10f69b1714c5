#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/SoundObject.h"
#include "host/os/Thread.h"

// A sound held whole in one static buffer: loaded from a decoded WAVE image, played once or
// looped, stopped and rewound, released so that its record becomes free again.
class StaticSound : public SoundObject {
  public:
    // Size of the WAVE image header in front of the samples.
    static constexpr std::uint32_t ImageHeaderBytes = 46;

    StaticSound() { ResetFields(); }
    ~StaticSound() override = default;
    StaticSound(const StaticSound&) = delete;
    StaticSound& operator=(const StaticSound&) = delete;

    virtual int ResetFields();
    // Decodes the entry into the record's image; the image, or null.
    virtual std::vector<std::uint8_t>* LoadImage(const char* dataPath, const char* indexPath,
                                                 std::int32_t entry);
    // 0; -1 when the buffer cannot be created; -2 for an image without a "data" tag.
    virtual int CreateBuffer(std::vector<std::uint8_t>& image);
    // The result of CreateBuffer, or -1 (with the load error) when nothing could be decoded.
    virtual int LoadEntry(const char* dataPath, const char* indexPath, std::int32_t entry);
    // Bit 15 of flags set plays once, clear loops.
    virtual int Play(std::int16_t flags);
    virtual int Stop();
    virtual int Release();
    virtual int ReleaseAll();

    // Stores v and applies it when there is a buffer; returns v.
    double SetVolume(double v);

    double Volume() const { return volume_; }
    std::int32_t IsIdle() const { return idle_; }
    std::int32_t IsInUse() const { return inUse_; }
    std::int32_t Entry() const { return entry_; }
    bool HasBuffer() const { return buffer_.IsCreated(); }
    bool IsPlaying() const { return buffer_.IsPlaying(); }

  protected:
    double volume_ = 200.0;
    std::int32_t idle_ = 1;
    std::int32_t lockPresent_ = 1;
    std::int32_t inUse_ = 0;
    std::int32_t entry_ = -1;
    // The decoded image, held only between decoding and buffer creation.
    std::vector<std::uint8_t> image_;
    host::SoundBuffer buffer_;
    host::Lock lock_;
};
