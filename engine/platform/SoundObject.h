#pragma once
#include <cstdint>

#include "host/audio/OggDecoder.h"
#include "host/audio/SoundBuffer.h"

// True while the sound device exists; every sound operation tests it first and answers -1
// without it.
bool SoundDeviceExists();

// Creates a secondary buffer of `size` bytes in `format`; 1 on success, 0 on failure.
int CreateDirectSoundBuffer(host::SoundBuffer& buffer, const host::SoundFormat& format,
                            std::uint32_t size);

// Where an entry of a sound archive lies in its data file.
struct SoundSlice {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Opens the data file, then reads the entry's index record and opens a decoder on the entry's
// slice. The data file missing or not Ogg Vorbis: -1 without a message; the index file missing:
// the load error with the index path, -1; an entry outside the index or the data file: -1.
int OpenSoundEntry(const char* dataPath, const char* indexPath, std::int32_t entry,
                   host::OggDecoder& decoder, SoundSlice& slice);

// The base of every sound class: silencing a buffer and setting its volume from the game's
// 0..255 scale.
class SoundObject {
  public:
    virtual ~SoundObject() = default;

    // Fills the first `byteCount` bytes of the buffer with silence; 0.
    virtual int FillSilence(host::SoundBuffer* buffer, std::uint32_t byteCount);
    // Sets the buffer's level from v (0..255, 255 full) and remembers v truncated; 0.
    virtual int ApplyVolume(host::SoundBuffer* buffer, double v);

    // The buffer level for v in hundredths of a decibel: 5,100 × log10(v ÷ 255), cut to
    // -10,000..0. Halving v lowers the level by about 15 dB.
    static std::int32_t VolumeLevel(double v);

    std::int32_t SilenceByte() const { return silenceByte_; }
    std::int32_t LastVolume() const { return lastVolume_; }

  protected:
    std::int32_t silenceByte_ = 0;
    std::int32_t lastVolume_ = 0;
};
