#pragma once
#include <cstdint>

#include "engine/platform/WaveStream.h"

// Music, a voice or a system voice: an Ogg Vorbis entry streamed by a thread of its own, with a
// loop point, and stopped by a fade-out.
class SoundStream : public WaveStream {
  public:
    // Bytes asked of the decoder per read; the decode area holds a block and one read more.
    static constexpr std::uint32_t ReadBytes = 4096;
    static constexpr std::uint32_t DecodeAreaBytes = BlockBytes + ReadBytes;
    // The fade lowers the volume by FadeStep every FadeStepMs.
    static constexpr double FadeStep = 16.0;
    static constexpr std::uint32_t FadeStepMs = 16;
    // How often a waiting streaming thread looks whether the device is still there.
    static constexpr std::uint32_t DeviceCheckMs = 250;

    ~SoundStream() override;

    int Play(const char* dataPath, const char* indexPath, std::int32_t entry,
             std::int16_t flags) override;
    int FadeOutAsync() override;
    int OpenSource(const char* dataPath, const char* indexPath, std::int32_t entry) override;
    void StreamThreadBody() override;
    void FadeOut() override;

    // Waits for the record's threads to end (the record must be closed or stopping).
    void JoinThreads();
};
