#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/StaticSound.h"

// A sound effect: an Ogg Vorbis entry of the sound-effect archive, decoded whole into a WAVE
// image and held in a static buffer.
class SePlayer : public StaticSound {
  public:
    std::vector<std::uint8_t>* LoadImage(const char* dataPath, const char* indexPath,
                                         std::int32_t entry) override {
        return DecodeOgg(dataPath, indexPath, entry);
    }
    // Decodes the entry into the record's image (46-byte RIFF WAVE header, then the samples);
    // the image, or null.
    virtual std::vector<std::uint8_t>* DecodeOgg(const char* dataPath, const char* indexPath,
                                                 std::int32_t entry);

    // Writes the 46-byte WAVE header for `sampleBytes` bytes of samples in front of them.
    static void WriteImageHeader(std::vector<std::uint8_t>& image, int channels, int rate,
                                 std::uint32_t sampleBytes);

  private:
    std::uint32_t sliceSize_ = 0;
    std::uint32_t sliceStart_ = 0;
};
