/*
 * Runs the battle's animation channels and serves the commands they play with pooled textures, the
 * stage background and speech. Init creates a pool task, whose first run makes a player for each
 * channel and whose later runs start queued scripts. PlayScript expands a script and QueuePlay
 * parks it on a free channel; StartQueued then hands it to the player, which plays it from storage
 * kept here. Playing needs loaded_, which is set once the players have been made. An ended script
 * keeps its channel until the player is reset, which IsChannelDone does.
 */
#include "battle/AnimationManager.h"

#include <cstdio>
#include <new>
#include <utility>

#include "battle/BattleStageBackground.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/os/MessageBox.h"
#include "scenario/MessageWindow.h"

// InitChannels and StartQueued run as task procedures without an object of their own, and work on
// this instance.
AnimationManager animationManager;

namespace {

constexpr const char* CheckCaption = "ゲームの終了確認";

// Reads line `line` (from 1) of a character's speech set; every row empty when it cannot be
// read.
void ReadSpeech(std::int16_t character, std::int16_t line,
                char (&rows)[SpeechRows][SpeechRowBytes]) {
    // Cleared first, so without an archive the caller sees an empty line and not leftover stack
    // bytes.
    for (auto& row : rows) row[0] = 0;
    if (!archiveManager) return;
    const std::int16_t set = gameState.CharacterSpeechSet(character);
    archiveManager->ReadSpeechLines(set, static_cast<std::int16_t>(line - 1), rows);
}

}  // namespace

// ---- life cycle ----

void AnimationManager::Init(std::int16_t backgroundTask, std::int16_t battleTask) {
    preloadHold_ = 0;
    backgroundTask_ = backgroundTask;
    battleTask_ = battleTask;
    textureCount_ = 0;
    for (AnimTextureEntry& entry : textures_) entry = AnimTextureEntry{};
    for (int c = 0; c < ChannelCount; ++c) {
        queuedScripts_[c].Reset();
        playingScripts_[c].Reset();
    }
    active_ = 1;
    loaded_ = 0;
    // Made last: InitChannels uses the emptied scripts and sets loaded_, so nothing after this may
    // clear them.
    poolTask_ = CreatePool();
}

std::int16_t AnimationManager::CreatePool() {
    const std::int16_t id = taskScheduler.CreateTask<AnimChannelPool>(InitChannels);
    // Without a pool task loaded_ stays 0, so plays are refused and IsChannelDone reports channels
    // as done.
    if (id < 0) return -1;
    return id;
}

void AnimationManager::InitChannels() {
    AnimationManager& m = animationManager;
    auto* pool = taskScheduler.CurrentData<AnimChannelPool>();
    if (!pool) return;
    for (int c = 0; c < ChannelCount; ++c) {
        AnimChannelPool::Channel& channel = pool->channels[c];
        channel = AnimChannelPool::Channel{0, 0, {}, -1};
        // A player that could not be made leaves its channel never free.
        const std::int16_t id = taskScheduler.CreateTask<AnimPlayer>(AnimPlayerTaskProc);
        if (id < 0) continue;
        auto* player = taskScheduler.Data<AnimPlayer>(id);
        // Player, queue slot and play slot share the number c. The player keeps only a pointer, so
        // playingScripts_ must outlive it.
        player->Init(&m.playingScripts_[c], static_cast<std::int16_t>(c));
        channel.playerTask = id;
        m.queuedScripts_[c].Reset();
    }
    // Set even when some players are missing; Player and ChannelFree deal with those channel by
    // channel.
    m.loaded_ = 1;
    // The setup runs once; from its next run on, the same task with the same data block starts
    // queued scripts.
    taskScheduler.SetCurrentProc(StartQueued);
}

void AnimationManager::StartQueued() {
    AnimationManager& m = animationManager;
    auto* pool = taskScheduler.CurrentData<AnimChannelPool>();
    if (!pool) return;
    for (int c = 0; c < ChannelCount; ++c) {
        AnimChannelPool::Channel& channel = pool->channels[c];
        if (!channel.queued) continue;
        if (AnimPlayer* player = AnimPlayer::FromTask(channel.playerTask))
            player->Start(m.queuedScripts_[c], channel.userValue, &channel.base);
        // Also drops the script of a channel whose player is gone, so the request does not linger.
        m.queuedScripts_[c].Reset();
        // Start has taken the player out of Idle, so the channel stays busy once this flag is
        // cleared.
        channel.queued = 0;
    }
}

void AnimationManager::StopAll() {
    // The players are reset while loaded_ is still 1, because Player returns null once it is 0.
    if (active_ && loaded_) {
        for (std::int16_t c = 0; c < ChannelCount; ++c)
            if (AnimPlayer* player = Player(c)) player->Reset();
    }
    for (int c = 0; c < ChannelCount; ++c) {
        queuedScripts_[c].Reset();
        playingScripts_[c].Reset();
    }
    // From here plays are refused until Init has made a new pool and that pool has run.
    active_ = 0;
    loaded_ = 0;
}

AnimChannelPool* AnimationManager::Pool() {
    const TaskProc proc = taskScheduler.ProcOf(poolTask_);
    // Either procedure can be current: InitChannels until the first run is over, StartQueued
    // afterwards. With any other, poolTask_ does not name the pool and its data must not be read
    // as one.
    if (proc != InitChannels && proc != StartQueued) return nullptr;
    return taskScheduler.Data<AnimChannelPool>(poolTask_);
}

// Null for a bad channel, an unfinished pool or a missing player. The per-channel calls below rely
// on this and then do nothing or return a neutral value.
AnimPlayer* AnimationManager::Player(std::int16_t channel) {
    if (!Valid(channel) || !loaded_) return nullptr;
    AnimChannelPool* pool = Pool();
    return pool ? AnimPlayer::FromTask(pool->channels[channel].playerTask) : nullptr;
}

// The queued flag covers the gap between QueuePlay and StartQueued, when the player still reads
// Idle and a second request would overwrite the first. A player in Ended is not free either.
bool AnimationManager::ChannelFree(AnimChannelPool& pool, int channel) {
    const AnimPlayer* player = AnimPlayer::FromTask(pool.channels[channel].playerTask);
    return player && player->State() == AnimPlayer::Idle && !pool.channels[channel].queued;
}

// ---- playing ----

std::int16_t AnimationManager::PlayScript(std::int16_t script, std::int16_t userValue,
                                          std::int16_t channel, float x, float y, float z) {
    if (script < 0 || !loaded_) return -1;
    AnimationScript expanded;
    AnimScriptFault fault;
    if (expanded.Load(archiveManager, script, &fault) != AnimScriptError::None) {
        // A missing or broken entry plays nothing; the battle goes on without it.
        char text[192];
        DescribeAnimScriptFault(script, fault, text, sizeof text);
        DebugTrace("%s: not played\n", text);
        return -1;
    }
    // Load can succeed and still report a fault: the commands before the faulty place then play as
    // a shorter script.
    if (fault.error != AnimScriptError::None) {
        char text[192];
        DescribeAnimScriptFault(script, fault, text, sizeof text);
        DebugTrace("%s: the script ends there\n", text);
    }
    // The caller gets the channel number for the later per-channel calls, or -1 when the request
    // is refused.
    return QueuePlay(std::move(expanded), userValue, channel, x, y, z);
}

std::int16_t AnimationManager::QueuePlay(AnimationScript&& expanded, std::int16_t userValue,
                                         std::int16_t channel, float x, float y, float z) {
    // A refused request's script goes with `expanded`'s owner.
    AnimChannelPool* pool = loaded_ ? Pool() : nullptr;
    if (!pool) return -1;
    // With -1 the lowest free channel is taken: if 0 and 1 are busy and 2 is free, the request
    // gets 2.
    if (channel == -1) {
        for (int c = 0; c < ChannelCount; ++c) {
            if (ChannelFree(*pool, c)) {
                channel = static_cast<std::int16_t>(c);
                break;
            }
        }
        if (channel == -1) return -1;
    } else if (!Valid(channel) || !ChannelFree(*pool, channel)) {
        // A busy channel is refused outright: its number would lead the caller to another
        // request's script.
        return -1;
    }
    AnimChannelPool::Channel& entry = pool->channels[channel];
    queuedScripts_[channel] = std::move(expanded);
    expanded.Reset();
    // From here on ChannelFree refuses the channel, and StartQueued picks the request up when the
    // pool task runs.
    entry.queued = 1;
    entry.userValue = userValue;
    entry.base = AnimVector{x, y, z};
    return channel;
}

// ---- per channel ----

std::int16_t AnimationManager::ChannelState(std::int16_t channel) {
    const AnimPlayer* player = Player(channel);
    // Idle also stands for a channel without a player, and for one whose script is queued but not
    // yet started.
    return player ? player->State() : static_cast<std::int16_t>(AnimPlayer::Idle);
}

std::int16_t AnimationManager::IsChannelDone(std::int16_t channel) {
    // A refused play returns -1, so a caller waiting on that number is not held up.
    if (channel == -1 || !loaded_) return 1;
    AnimPlayer* player = Player(channel);
    if (!player) return 1;
    if (player->State() != AnimPlayer::Ended) return 0;
    // The query itself frees the channel, and so it answers 1 only once for an ended script: the
    // reset player is Idle, and the next call returns 0.
    player->Reset();
    return 1;
}

// Only a request: the player stops in its own next Update, and a playing channel stays busy until
// then.
void AnimationManager::StopChannel(std::int16_t channel) {
    if (AnimPlayer* player = Player(channel)) player->RequestStop();
}

// After a PAUSE the script goes on with the following frame, after a preload hold with frame 0.
void AnimationManager::ResumeChannel(std::int16_t channel) {
    if (AnimPlayer* player = Player(channel)) player->Resume();
}

void AnimationManager::RestartChannel(std::int16_t channel) {
    if (AnimPlayer* player = Player(channel)) player->ResetTransforms();
}

void AnimationManager::SetChannelBasePosition(std::int16_t channel, const AnimVector* position) {
    if (AnimPlayer* player = Player(channel)) player->SetBasePosition(position);
}

// The moves run as child tasks of the caller, so an END in the channel's script does not cut them
// short unless the player itself made the call.
void AnimationManager::MoveChannel(std::int16_t channel, const AnimVector* vector) {
    if (AnimPlayer* player = Player(channel)) player->MoveAll(vector);
}

void AnimationManager::GetChannelObjectPosition(std::int16_t channel, std::int16_t object,
                                                AnimVector* out) {
    if (AnimPlayer* player = Player(channel)) player->GetObjectPosition(object, out);
}

// A result of 0 means no event or no player, and the output point is then left untouched.
std::int16_t AnimationManager::PollChannelEffect(std::int16_t channel, AnimVector* out) {
    AnimPlayer* player = Player(channel);
    return player ? player->PollEffectEvent(out) : 0;
}

// ---- stage forwarders ----

void AnimationManager::ShowPortrait(std::int16_t unit) {
    if (!portraitCall_) {
        DebugTrace("animation manager: no portrait operation registered for unit %d\n", unit);
        return;
    }
    // The operation is a registered callback and receives the battle task given to Init.
    portraitCall_(battleTask_, unit);
}

void AnimationManager::SetBackgroundScrollSpeed(std::int16_t x, std::int16_t y) {
    // The background is looked up by its task id on each call, and without one the call does
    // nothing. The other background calls work the same way.
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_))
        background->SetScrollSpeed(x, y);
}

void AnimationManager::SetBackgroundScrollAcceleration(std::int16_t x, std::int16_t y) {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_))
        background->SetScrollAcceleration(x, y);
}

void AnimationManager::SetBackgroundScrollPosition(std::int16_t x, std::int16_t y) {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_))
        background->SetScrollPosition(x, y);
}

// Zeroes speed and acceleration together and does not set the position.
void AnimationManager::StopBackgroundScroll() {
    SetBackgroundScrollSpeed(0, 0);
    SetBackgroundScrollAcceleration(0, 0);
}

void AnimationManager::ShowBackground() {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_)) background->Show();
}

void AnimationManager::HideBackground() {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_)) background->Hide();
}

// BG_FADE_IN passes 500 as the frame limit, BG_FADE_IN_LIMIT its own operand; the fade out works
// alike.
void AnimationManager::FadeInBackground(std::int16_t step, std::int16_t frames) {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_))
        background->FadeIn(step, frames);
}

void AnimationManager::FadeOutBackground(std::int16_t step, std::int16_t frames) {
    if (auto* background = BattleStageBackground::FromTask(backgroundTask_))
        background->FadeOut(step, frames);
}

// ---- textures ----

std::int16_t AnimationManager::AcquireTexture(std::int16_t source) {
    // A picture the preload could not load has nothing to copy.
    const TextureSlot* slot = pictureCache.SlotOf(source);
    if (!slot || !slot->used) return -1;
    const std::int16_t size = pictureCache.Width(source);
    for (int i = 0; i < textureCount_; ++i) {
        AnimTextureEntry& entry = textures_[i];
        // A free entry of matching size is refilled by copying, so a new texture is made only when
        // none fits. Marking it in use keeps two holders from drawing on one texture.
        if (entry.inUse || entry.size != size) continue;
        pictureCache.CopyTexture(entry.vram, source);
        entry.inUse = 1;
        return entry.vram;
    }
    // Entries are reused but not removed, so the capacity bounds the textures made since Init, in
    // use or not.
    if (textureCount_ >= TextureCapacity) {
        ShowCheckBox("アニメでＶＲＡＭテクスチャはもう取れない！");
        return -1;
    }
    const std::int16_t vram = pictureCache.MakeVramCopy(source);
    if (vram < 0) return -1;  // the texture cache has shown its own box
    AnimTextureEntry& entry = textures_[textureCount_++];
    entry.vram = vram;
    entry.size = pictureCache.Height(vram);
    // The blank is kept for ReleaseTexture, which makes it the restore source once the entry is
    // free.
    entry.spare = pictureCache.CreateBlank(entry.size, entry.size, -1);
    entry.inUse = 1;
    return vram;
}

void AnimationManager::ReleaseTexture(std::int16_t vram) {
    for (int i = 0; i < textureCount_; ++i) {
        AnimTextureEntry& entry = textures_[i];
        if (entry.vram != vram) continue;
        // Frees the entry for reuse, not the texture itself, which stays in the list with its
        // size.
        entry.inUse = 0;
        // The picture it showed may now be released: a device reset refills the texture from
        // the blank instead.
        pictureCache.SetRestoreSource(vram, entry.spare);
        return;
    }
    ShowCheckBox("アニメで開放するべきＶＲＡＭテクスチャがみつかんない！");
}

// ---- checks ----

void AnimationManager::ShowCheckBox(const char* text) {
    ResetDeviceBeforeBox();
    // The answer is not used: the caller goes on whichever button is pressed.
    host::ShowMessageBox(CheckCaption, text, host::BoxButtons::YesNo, host::BoxIcon::Question);
}

// ---- speech ----

int AnimationManager::ShowSpeech(std::int16_t character, std::int16_t line, std::int16_t speed) {
    // A negative line clears the message window and counts as success.
    if (line < 0) {
        messageWindow.Reset();
        return 0;
    }
    char rows[SpeechRows][SpeechRowBytes];
    ReadSpeech(character, line, rows);
    // The result 1 tells the caller there was nothing to show; the window is left as it was.
    if (rows[0][0] == 0) return 1;
    for (const auto& row : rows) {
        // The text ends at the first empty row: with words in rows 1 and 3 only, just row 1 is
        // shown.
        if (row[0] == 0) break;
        messageWindow.PushLine(row, 0, -1);
    }
    messageWindow.ShowWithoutBacklog();
    messageWindow.SetSpeed(speed);
    return 0;
}

int AnimationManager::SpeechLineIsEmpty(std::int16_t character, std::int16_t line) {
    char rows[SpeechRows][SpeechRowBytes];
    ReadSpeech(character, line, rows);
    // Tests the first row as ShowSpeech does, so for a line from 1 up, 1 here means that
    // ShowSpeech would show nothing.
    return rows[0][0] == 0 ? 1 : 0;
}

void AnimationManager::PlaySpeechVoice(std::int16_t character, std::int16_t line) {
    if (!archiveManager) return;
    const std::int16_t set = gameState.CharacterSpeechSet(character);
    const std::int16_t voice = archiveManager->VoiceIdOf(set, static_cast<std::int16_t>(line - 1));
    if (voice != -1) gameState.PlayVoice(voice, 1);
}
