#include "engine/platform/SoundManager.h"

#include <chrono>

#include "engine/platform/GameWindow.h"

namespace {

// How long the shutdown waits for the streams' fades (about a quarter second when sound plays).
constexpr std::chrono::seconds ShutdownWaitLimit{3};
// How long one look at the fades sleeps, unless a window event comes first: a fraction of a
// fade's 16 ms step, so that the end is seen soon after it comes.
constexpr std::chrono::milliseconds ShutdownLook{4};

bool InRange(std::int32_t index, std::int32_t count) {
    return index >= 0 && index < count;
}

}  // namespace

SoundManager::~SoundManager() {
    // Without a Shutdown first (an early exit), nothing waits: the device closes and every
    // stream's thread ends at its next pass.
    if (device_.IsOpen()) {
        for (auto& player : sePlayers_) player.Stop();
        CloseDevice();
    }
}

int SoundManager::CreateSilentBuffer(host::SoundBuffer& buffer) {
    if (buffer.IsCreated()) {
        buffer.Stop();
        buffer.Release();
    }
    host::SoundFormat format;
    format.channels = host::AudioDevice::OutputChannels;
    format.rate = host::AudioDevice::OutputRate;
    if (CreateDirectSoundBuffer(buffer, format, SilentBufferBytes) == 0) return -2;
    buffer.Fill(0, SilentBufferBytes);
    return 0;
}

int SoundManager::Init(WindowHandle) {
    const char* failure = nullptr;
    if (device_.Open() != 0) {
        failure = "DirectSoundの作成に失敗しました";
    } else if (device_.StartOutput() != 0) {
        // Our output device is created and set to its format in one step.
        failure = "プライマリーバッファーの設定に失敗しました";
    } else if (CreateSilentBuffer(silentBuffer_) != 0) {
        failure = "無音バッファーの設定に失敗しました";
    }
    if (failure) {
        application.ShowMessage("初期化エラー", failure);
        device_.Close();
        return -1;
    }
    silentBuffer_.Play(true);
    bgmCounter_ = 0;
    voiceCounter_ = 0;
    systemVoiceCounter_ = 0;
    return 0;
}

std::int32_t SoundManager::FindFree(std::int16_t kind) {
    if (!SoundDeviceExists()) return -1;
    if (kind != 0) return -1;
    for (std::int32_t i = 0; i < SeCount; ++i) {
        if (sePlayers_[i].IsInUse() == 0) return i;
    }
    return -1;
}

std::int32_t SoundManager::OpenSe(std::int32_t entry) {
    std::int32_t index = FindFree(0);
    if (index < 0) return -1;
    // The index is handed back whatever the load gave: a failed load leaves the player free.
    sePlayers_[index].LoadEntry(SeDataPath, SeIndexPath, entry);
    return index;
}

void SoundManager::PlaySe(std::int32_t index, std::int16_t flags) {
    if (InRange(index, SeCount)) sePlayers_[index].Play(flags);
}

void SoundManager::StopSe(std::int32_t index) {
    if (InRange(index, SeCount)) sePlayers_[index].Stop();
}

double SoundManager::SetSeVolume(std::int32_t index, double v) {
    if (!SoundDeviceExists() || !InRange(index, SeCount)) return -1;
    return sePlayers_[index].SetVolume(v);
}

void SoundManager::ReleaseSe(std::int32_t index) {
    if (InRange(index, SeCount)) sePlayers_[index].ReleaseAll();
}

std::int32_t SoundManager::RingOpen(SoundStream* pool, std::int32_t count, std::int32_t& counter,
                                    const char* dataPath, const char* indexPath, std::int32_t entry,
                                    std::int16_t flags) {
    if (!SoundDeviceExists()) return -1;
    // The callers stop a stream before they open the next, so the record in turn has long
    // closed; should it still play, the ring moves on to the next closed record.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        if (counter >= count) counter = 0;
        std::int32_t index = counter++;
        if (pool[index].GetState() != WaveStream::StateClosed) continue;
        if (pool[index].Play(dataPath, indexPath, entry, flags) != 0) return -1;
        return index;
    }
    return -1;
}

std::int32_t SoundManager::OpenBgm(std::int32_t entry, std::int16_t flags) {
    return RingOpen(bgm_, BgmCount, bgmCounter_, BgmDataPath, BgmIndexPath, entry, flags);
}

int SoundManager::StopBgm(std::int32_t index) {
    if (!SoundDeviceExists() || !InRange(index, BgmCount)) return -1;
    bgm_[index].FadeOutAsync();
    return 0;
}

double SoundManager::SetBgmVolume(std::int32_t index, double v) {
    if (!SoundDeviceExists() || !InRange(index, BgmCount)) return -1;
    return bgm_[index].SetVolume(v);
}

void SoundManager::SetBgmLoopPoint(std::int32_t index, std::int32_t sample) {
    if (SoundDeviceExists() && InRange(index, BgmCount)) bgm_[index].SetLoopPoint(sample);
}

std::int32_t SoundManager::OpenVoice(std::int32_t entry, std::int16_t flags) {
    return RingOpen(voices_, VoiceCount, voiceCounter_, VoiceDataPath, VoiceIndexPath, entry,
                    flags);
}

void SoundManager::StopVoice(std::int32_t index) {
    if (SoundDeviceExists() && InRange(index, VoiceCount)) voices_[index].FadeOutAsync();
}

void SoundManager::SetVoiceVolume(std::int32_t index, double v) {
    if (SoundDeviceExists() && InRange(index, VoiceCount)) voices_[index].SetVolume(v);
}

int SoundManager::IsVoicePlaying(std::int32_t index) {
    if (!SoundDeviceExists() || !InRange(index, VoiceCount)) return -1;
    return voices_[index].GetState() != WaveStream::StateClosed ? 1 : 0;
}

std::int32_t SoundManager::OpenSystemVoice(std::int32_t entry, std::int16_t flags) {
    return RingOpen(systemVoices_, SystemVoiceCount, systemVoiceCounter_, SystemVoiceDataPath,
                    SystemVoiceIndexPath, entry, flags);
}

void SoundManager::StopSystemVoice(std::int32_t index) {
    if (SoundDeviceExists() && InRange(index, SystemVoiceCount)) {
        systemVoices_[index].FadeOutAsync();
    }
}

void SoundManager::SetSystemVoiceVolume(std::int32_t index, double v) {
    if (SoundDeviceExists() && InRange(index, SystemVoiceCount)) {
        systemVoices_[index].SetVolume(v);
    }
}

int SoundManager::IsSystemVoicePlaying(std::int32_t index) {
    if (!SoundDeviceExists() || !InRange(index, SystemVoiceCount)) return -1;
    return systemVoices_[index].GetState() != WaveStream::StateClosed ? 1 : 0;
}

bool SoundManager::AllClosed(SoundStream* pool, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (pool[i].GetState() != WaveStream::StateClosed) return false;
    }
    return true;
}

int SoundManager::AllVoicesIdle() {
    if (!SoundDeviceExists()) return -1;
    return AllClosed(voices_, VoiceCount) && AllClosed(systemVoices_, SystemVoiceCount) ? 1 : 0;
}

int SoundManager::AllBgmIdle() {
    if (!SoundDeviceExists()) return -1;
    return AllClosed(bgm_, BgmCount) ? 1 : 0;
}

int SoundManager::AllSeIdle() {
    if (!SoundDeviceExists()) return -1;
    for (auto& player : sePlayers_) {
        if (player.IsIdle() == 0) return 0;
    }
    return 1;
}

void SoundManager::StopAllStreams() {
    for (auto& s : bgm_) s.FadeOutAsync();
    for (auto& s : voices_) s.FadeOutAsync();
    for (auto& s : systemVoices_) s.FadeOutAsync();
}

int SoundManager::Shutdown() {
    if (!device_.IsOpen()) return -1;
    for (auto& player : sePlayers_) player.Stop();
    StopAllStreams();
    // A sound effect that was played keeps its idle flag clear until it is released, so after
    // the stops above "no effect plays" is what the wait can count on; waiting for the flag
    // would never end while the window stays open. A device that was lost (unplugged, its
    // server gone) plays nothing more, so the fades never end: the wait has a limit.
    const auto giveUp = std::chrono::steady_clock::now() + ShutdownWaitLimit;
    for (;;) {
        if (gameWindow.PumpMessages() == 0) break;
        if (std::chrono::steady_clock::now() >= giveUp) break;
        bool effectsSilent = true;
        for (auto& player : sePlayers_) effectsSilent = effectsSilent && !player.IsPlaying();
        if (AllBgmIdle() == 1 && AllVoicesIdle() == 1 && effectsSilent) break;
        gameWindow.WaitForEvent(ShutdownLook);
    }
    CloseDevice();
    return 0;
}

void SoundManager::CloseDevice() {
    for (auto& player : sePlayers_) player.ReleaseAll();
    silentBuffer_.Release();
    device_.Close();
    // Threads still waiting (when the pump ended the wait) wake, find no device and end.
    auto wakeAndJoin = [](SoundStream* pool, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) pool[i].Wake();
        for (std::int32_t i = 0; i < count; ++i) pool[i].JoinThreads();
    };
    wakeAndJoin(bgm_, BgmCount);
    wakeAndJoin(voices_, VoiceCount);
    wakeAndJoin(systemVoices_, SystemVoiceCount);
}
