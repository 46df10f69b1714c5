// The sound front end: music by track, voices by id, system voices by number and effects by
// SE number, handed to the sound manager with the options' volumes.
#include "engine/platform/Platform.h"
#include "engine/platform/SoundManager.h"
#include "game/GameState.h"
#include "game/SoundTables.h"

namespace {

// Sound flags: bit 15 set plays once.
constexpr std::int16_t PlayOnce = -1;
constexpr std::int16_t PlayLooped = 0;
// Start-up empties this many entries of the effect list; only entries below the count are read.
constexpr int SeListClearedAtStart = 256;

bool IsSeNumber(std::int16_t n) {
    return n >= 0 && n < SeNumberCount;
}

}  // namespace

void GameState::ResetSound() {
    soundOff_ = 0;
    seVolume_ = 174;
    voiceVolume_ = 255;
    bgmVolume_ = 140;
    bgmVolumeOffset_ = 0;
    seCount_ = 0;
    seReleaseMark_ = 0;
    for (int i = 0; i < SeListClearedAtStart; ++i) seList_[i] = SeListEntry{};
    currentTrack_ = -1;
    bgmStream_ = -1;
    currentVoice_ = -1;
    voiceStream_ = -1;
    voicePool_ = 0;
}

void GameState::PlayBgm(std::int16_t track, std::int16_t, std::int16_t flags) {
    if (soundOff_) return;
    if (track == -1) {
        StopBgm();
        return;
    }
    // Only the tracks of the loop table exist; anything else leaves the music as it is.
    if (track < 0 || track >= BgmTrackCount) return;
    if (track == currentTrack_) return;
    if (!soundManager) return;
    if (bgmStream_ != -1) {
        // It fades out on its own thread while the new track starts.
        soundManager->StopBgm(bgmStream_);
        bgmStream_ = -1;
    }
    bgmStream_ = soundManager->OpenBgm(track, flags);
    soundManager->SetBgmLoopPoint(bgmStream_, static_cast<std::int32_t>(BgmLoopTable[track]));
    soundManager->SetBgmVolume(bgmStream_, bgmVolume_ + bgmVolumeOffset_);
    currentTrack_ = track;
}

void GameState::StopBgm() {
    if (bgmStream_ == -1) return;
    if (soundManager) soundManager->StopBgm(bgmStream_);
    currentTrack_ = -1;
    bgmStream_ = -1;
}

void GameState::SetBgmVolume(std::int16_t v) {
    if (bgmStream_ != -1 && soundManager) soundManager->SetBgmVolume(bgmStream_, v);
    bgmVolume_ = v;
}

void GameState::IgnoreBgmCommand(std::int32_t) {}

void GameState::PlayVoice(std::int16_t id, std::int16_t system) {
    if (soundOff_) return;
    StopVoice();
    if (id == -1 || !soundManager) return;
    // Voices always play once.
    if (system) {
        voiceStream_ = soundManager->OpenSystemVoice(id, PlayOnce);
        soundManager->SetSystemVoiceVolume(voiceStream_, voiceVolume_);
    } else {
        voiceStream_ = soundManager->OpenVoice(id, PlayOnce);
        soundManager->SetVoiceVolume(voiceStream_, voiceVolume_);
    }
    currentVoice_ = id;
    voicePool_ = system;
}

void GameState::PlaySystemVoice(std::int16_t n) {
    if (n < 0 || n >= SystemVoiceCount) return;
    PlayVoice(SystemVoiceTable[n], 1);
}

void GameState::StopVoice() {
    if (voiceStream_ == -1) return;
    if (IsVoicePlaying() == 1 && soundManager) {
        if (voicePool_) {
            soundManager->StopSystemVoice(voiceStream_);
        } else {
            soundManager->StopVoice(voiceStream_);
        }
    }
    currentVoice_ = -1;
    voiceStream_ = -1;
}

int GameState::IsVoicePlaying() {
    if (voiceStream_ == -1) return 0;
    int playing = 0;
    if (soundManager) {
        playing = voicePool_ ? soundManager->IsSystemVoicePlaying(voiceStream_)
                             : soundManager->IsVoicePlaying(voiceStream_);
    }
    // A closed stream is forgotten; the manager's "no such stream" counts as closed.
    if (playing != 1) {
        voiceStream_ = -1;
        return 0;
    }
    return 1;
}

void GameState::SetVoiceVolume(std::int16_t v) {
    if (voiceStream_ != -1 && soundManager) {
        if (voicePool_) {
            soundManager->SetSystemVoiceVolume(voiceStream_, v);
        } else {
            soundManager->SetVoiceVolume(voiceStream_, v);
        }
    }
    voiceVolume_ = v;
}

GameState::SeListEntry* GameState::FindSe(std::int16_t n) {
    for (int i = 0; i < seCount_; ++i) {
        if (seList_[i].number == n) return &seList_[i];
    }
    return nullptr;
}

void GameState::LoadSe(std::int16_t n) {
    // Numbers outside the effect table are refused, so the list (each number at most once)
    // never fills.
    if (!IsSeNumber(n) || FindSe(n) || seCount_ >= SeListLength) return;
    SeListEntry& entry = seList_[seCount_];
    entry.number = n;
    // A full effect pool lists the effect without a player.
    entry.player = soundManager ? soundManager->OpenSe(SeEntryOf(n)) : -1;
    ++seCount_;
}

void GameState::StartSe(std::int16_t n, std::int16_t flags) {
    if (soundOff_) return;
    LoadSe(n);
    const SeListEntry* entry = FindSe(n);
    if (!entry || entry->player == -1 || !soundManager) return;
    // Every play restarts the effect from its beginning.
    soundManager->SetSeVolume(entry->player, seVolume_);
    soundManager->PlaySe(entry->player, flags);
}

void GameState::PlaySe(std::int16_t n) {
    StartSe(n, PlayOnce);
}

void GameState::PlaySeLoop(std::int16_t n) {
    StartSe(n, PlayLooped);
}

void GameState::StopSe(std::int16_t n) {
    if (soundOff_) return;
    const SeListEntry* entry = FindSe(n);
    if (entry && entry->player != -1 && soundManager) soundManager->StopSe(entry->player);
}

void GameState::FreeSe(std::int16_t n) {
    if (n == -1) return;
    SeListEntry* entry = FindSe(n);
    if (!entry) return;
    if (entry->player != -1 && soundManager) soundManager->ReleaseSe(entry->player);
    // The entries behind it move one place forward.
    for (SeListEntry* e = entry; e + 1 < seList_ + seCount_; ++e) *e = *(e + 1);
    seList_[seCount_ - 1] = SeListEntry{};
    --seCount_;
}

void GameState::FreeAllSe() {
    const int count = seCount_;
    for (int i = 0; i < count && seCount_ > 0; ++i) FreeSe(seList_[0].number);
    seCount_ = 0;
}

void GameState::SetSeVolume(std::int16_t v) {
    if (soundManager) {
        for (int i = 0; i < seCount_; ++i) {
            if (seList_[i].player != -1) soundManager->SetSeVolume(seList_[i].player, v);
        }
    }
    seVolume_ = v;
}
