#pragma once
#include <cstdint>

#include "engine/platform/Application.h"
#include "engine/platform/SePlayer.h"
#include "engine/platform/SoundObject.h"
#include "engine/platform/SoundStream.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/SoundBuffer.h"

// Owns the sound output for the whole program: the device, a silent buffer that keeps it
// playing, and the four pools of sounds addressed by record index: 100 sound effects (first
// free record), 300 music streams, 100 voices and 100 system voices (each the next record of a
// ring). A sound is named by its entry in the pool's archive pair. Main thread only.
class SoundManager : public SoundObject {
  public:
    static constexpr int SeCount = 100;
    static constexpr int BgmCount = 300;
    static constexpr int VoiceCount = 100;
    static constexpr int SystemVoiceCount = 100;
    // The silent buffer: a quarter second of 44,100 Hz 16-bit stereo.
    static constexpr std::uint32_t SilentBufferBytes = 44100;

    // The archive pairs of the pools.
    static constexpr const char* SeDataPath = "DATA\\data03.gd";
    static constexpr const char* SeIndexPath = "DATA\\data03.dll";
    static constexpr const char* BgmDataPath = "DATA\\data02.gd";
    static constexpr const char* BgmIndexPath = "DATA\\data02.dll";
    static constexpr const char* VoiceDataPath = "DATA\\data04.gd";
    static constexpr const char* VoiceIndexPath = "DATA\\data04.dll";
    static constexpr const char* SystemVoiceDataPath = "DATA\\data10.gd";
    static constexpr const char* SystemVoiceIndexPath = "DATA\\data10.dll";

    SoundManager() = default;
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // 0, or -2 when the buffer cannot be created.
    virtual int CreateSilentBuffer(host::SoundBuffer& buffer);
    // Opens the device and starts the silent buffer; 0, or -1 after an error box.
    virtual int Init(WindowHandle mainWindow);
    // Kind 0: the first free sound-effect player, or -1.
    virtual std::int32_t FindFree(std::int16_t kind);
    // A free player loads the entry; its index, or -1 when all are in use.
    virtual std::int32_t OpenSe(std::int32_t entry);
    // Bit 15 of flags set plays once, clear loops.
    virtual void PlaySe(std::int32_t index, std::int16_t flags);
    virtual void StopSe(std::int32_t index);
    virtual double SetSeVolume(std::int32_t index, double v);
    virtual void ReleaseSe(std::int32_t index);
    virtual std::int32_t OpenBgm(std::int32_t entry, std::int16_t flags);
    virtual int StopBgm(std::int32_t index);
    virtual double SetBgmVolume(std::int32_t index, double v);
    virtual void SetBgmLoopPoint(std::int32_t index, std::int32_t sample);
    virtual std::int32_t OpenVoice(std::int32_t entry, std::int16_t flags);
    virtual void StopVoice(std::int32_t index);
    virtual void SetVoiceVolume(std::int32_t index, double v);
    virtual int IsVoicePlaying(std::int32_t index);
    virtual std::int32_t OpenSystemVoice(std::int32_t entry, std::int16_t flags);
    virtual void StopSystemVoice(std::int32_t index);
    virtual void SetSystemVoiceVolume(std::int32_t index, double v);
    virtual int IsSystemVoicePlaying(std::int32_t index);
    virtual int AllVoicesIdle();
    virtual int AllBgmIdle();
    virtual int AllSeIdle();
    // Stops every sound, waits (pumping window messages) until every stream has closed, and
    // closes the device; 0, or -1 when there is no device.
    virtual int Shutdown();

    // Direct access for the game's tests.
    SePlayer& Se(std::int32_t index) { return sePlayers_[index]; }
    SoundStream& Bgm(std::int32_t index) { return bgm_[index]; }
    SoundStream& Voice(std::int32_t index) { return voices_[index]; }
    SoundStream& SystemVoice(std::int32_t index) { return systemVoices_[index]; }

  private:
    std::int32_t RingOpen(SoundStream* pool, std::int32_t count, std::int32_t& counter,
                          const char* dataPath, const char* indexPath, std::int32_t entry,
                          std::int16_t flags);
    static bool AllClosed(SoundStream* pool, std::int32_t count);
    void StopAllStreams();
    // Releases the effects and the silent buffer, closes the device and lets every streaming
    // thread end.
    void CloseDevice();

    host::AudioDevice device_;
    host::SoundBuffer silentBuffer_;
    std::int32_t bgmCounter_ = 0;
    std::int32_t voiceCounter_ = 0;
    std::int32_t systemVoiceCounter_ = 0;
    SePlayer sePlayers_[SeCount];
    SoundStream bgm_[BgmCount];
    SoundStream voices_[VoiceCount];
    SoundStream systemVoices_[SystemVoiceCount];
};
