// The battle's playback: the computed actions shown one after another, each in up to three
// stages per unit, with the hits timed by the acting scripts' effect events.
#include "battle/AnimationManager.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"

namespace {

using enum BattleAction::Motion;
using enum BattleAction::Mode;

// Where units stand apart in a three-unit list, in world units.
constexpr float UnitSpacing = 128.0f;
// Screen height of the intro's unit marks.
constexpr float IntroLabelY = 200.0f;
// The HUD's fall mark: held 10 frames.
constexpr std::int16_t HudFallHold = 10, HudFallAmount = 2000;

// Word of a set, or no script for a word outside the set.
std::int16_t Word(const BattleAnimationSet* set, int w) {
    if (!set || w < 0 || w >= BattleAnimationSet::Words) return 0;
    return set->scripts[w];
}

}  // namespace

const BattleAction* BattleScene::Current() const {
    if (currentAction < 0 || currentAction >= rules.actionCount) return nullptr;
    return &rules.Action(currentAction);
}

void BattleScene::MotionScripts(std::int16_t c, std::int16_t motion, std::int16_t position,
                                std::int32_t fell, std::int16_t out[3]) const {
    out[0] = out[1] = out[2] = 0;
    const std::int16_t n = gameState.CharacterBattleAnimSet(c);
    const BattleAnimationSet* s =
        n >= 0 && n < BattleAnimationSetEntries ? animationSets[n] : nullptr;
    if (!s) return;
    switch (motion) {
        case MotionIntro:
            out[0] = Word(s, 1);
            out[1] = out[2] = Word(s, 0);
            break;
        case MotionHitPhysical:
        case MotionHitOther:
            out[0] = Word(s, 11);
            out[1] = Word(s, 12);
            out[2] = Word(s, fell ? 15 : 14);
            break;
        case MotionTouched:
            out[0] = Word(s, 11);
            out[1] = Word(s, 16);
            out[2] = Word(s, 17);
            break;
        case MotionPhysical:
            // Only attack positions 0..19 have a stage 2 of their own.
            out[0] = Word(s, 2);
            out[1] = Word(s, position < 16 ? 3 : 4);
            out[2] = position >= 0 && position < 20 ? Word(s, 18 + position) : 0;
            break;
        case MotionCounter:
            // The guard positions 30..49 name their stage 1 in words 38..57.
            out[0] = Word(s, 6);
            out[1] = position >= 30 && position < 50 ? Word(s, 8 + position) : 0;
            out[2] = Word(s, fell ? 15 : 17);
            break;
        case MotionOther:
            // Support positions 60..79 only: an attack group's skill of another kind, or a
            // position past 79, has no stage 2 in the set.
            out[0] = Word(s, 7);
            out[1] = Word(s, position - 60 <= 15 ? 8 : 9);
            out[2] = position >= 60 && position < 80 ? Word(s, position - 2) : 0;
            break;
        default:
            break;
    }
}

void BattleScene::StartPlayback() {
    currentAction = -1;
    endCounter = 0;
    playbackState = StateDone;
    hitMoves = 0;
    NextAction();
}

void BattleScene::NextAction() {
    if (currentAction != -1) {
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 3; ++i) {
                animationManager.StopChannel(actingChannels[s][i]);
                animationManager.StopChannel(targetChannels[s][i]);
            }
    }
    ++currentAction;
    actingCount = hitMoves = 0;
    for (AnimVector& p : hitPositions) p = AnimVector{};
    const BattleAction* a = Current();
    // A queue that ran out without its closing action ends the same way.
    if (!a || a->side == -1) {
        playbackState = StateClosing;
        endCounter = 0;
    } else {
        playbackState = StateSetUp;
    }
}

void BattleScene::SetupActionPlayback() {
    const BattleAction* a = Current();
    if (!a) {
        playbackState = StateClosing;
        return;
    }
    speech.BeginAction(*a);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 3; ++i) {
            actingChannels[s][i] = targetChannels[s][i] = -1;
            actingScripts[i][s] = targetScripts[i][s] = -1;
        }
    const int side = a->side == 1 ? 1 : 0;

    if (a->slot == 3) {
        for (int j = 0; j < 3; ++j)
            actingUnits[j] = a->fellAtStart[side * 3 + j] ? static_cast<std::int16_t>(-1)
                                                          : static_cast<std::int16_t>(side * 3 + j);
        actingCount = 3;
    } else {
        actingUnits[0] =
            static_cast<std::int16_t>(side * 3 + (a->slot >= 0 && a->slot < 3 ? a->slot : 0));
        actingUnits[1] = actingUnits[2] = -1;
        actingCount = 1;
    }
    if (a->targetSide != 0 && a->targetSide != 1) {
        targetCount = 0;
    } else if (a->targetSlot == 3) {
        for (int j = 0; j < 3; ++j)
            targetUnits[j] = static_cast<std::int16_t>(a->targetSide * 3 + j);
        targetCount = 3;
    } else if (a->targetSlot >= 0 && a->targetSlot < 3) {
        targetUnits[0] = static_cast<std::int16_t>(a->targetSide * 3 + a->targetSlot);
        targetUnits[1] = targetUnits[2] = -1;
        targetCount = 1;
    } else {
        targetCount = 0;
    }

    for (int i = 0; i < actingCount; ++i) {
        const int u = actingUnits[i];
        if (u < 0 || a->fellAtStart[u]) continue;
        MotionScripts(rules.unitCharacter[u], a->motion, a->skillPosition, 0, actingScripts[i]);
    }
    for (int i = 0; i < targetCount; ++i) {
        const int u = targetUnits[i];
        if (u < 0 || a->fellAtStart[u]) continue;
        MotionScripts(rules.unitCharacter[u], a->targetMotion[i], a->guardPosition, a->fellHere[u],
                      targetScripts[i]);
    }

    // An intro marks each standing unit of the side; a boss side shows its own mark.
    if (a->phase == 1) {
        const bool boss = rules.IsBossSide(static_cast<std::int16_t>(side)) != 0;
        for (int j = 0; j < 3; ++j) {
            if (a->fellAtStart[side * 3 + j]) continue;
            const float x = side == 0 ? 384.0f - 128.0f * static_cast<float>(j)
                                      : 128.0f + 128.0f * static_cast<float>(j);
            displays.ShowIconLabel(static_cast<std::int16_t>(boss ? 3 : j), x, IntroLabelY);
        }
    }

    // Targets first, then the acting units; a three-unit list stands spread out.
    auto queue = [&](std::int16_t(&scripts)[3][3], std::int16_t(&channels)[3][3],
                     const std::int16_t* units, int count, int listSide) {
        const float d = listSide == 0 ? 1.0f : -1.0f;
        const std::int16_t user = units[0] >= 0 ? rules.unitCharacter[units[0]] : 0;
        for (int i = 0; i < count; ++i) {
            if (units[i] < 0 || a->fellAtStart[units[i]]) continue;
            const float x = count == 1 ? 0.0f : UnitSpacing * d * static_cast<float>(1 - i);
            for (int s = 0; s < 3; ++s)
                channels[s][i] = animationManager.PlayScript(scripts[i][s], user, -1, x, 0, 0);
        }
    };
    queue(targetScripts, targetChannels, targetUnits, targetCount, a->targetSide);
    queue(actingScripts, actingChannels, actingUnits, actingCount, side);
    playbackState = StateStartActing;
}

void BattleScene::ReleaseStage(const std::int16_t (&channels)[3][3], std::int16_t stage) {
    if (stage < 0 || stage > 2) return;
    for (std::int16_t c : channels[stage])
        if (c != -1) animationManager.ResumeChannel(c);
}

void BattleScene::StartActingStage(std::int16_t stage) {
    ReleaseStage(actingChannels, stage);
}

void BattleScene::StartTargetStage(std::int16_t stage) {
    ReleaseStage(targetChannels, stage);
}

std::int16_t BattleScene::StageDone(std::int16_t (&channels)[3][3], std::int16_t stage,
                                    std::int16_t count) {
    if (stage < 0 || stage > 2) return 1;
    for (int i = 0; i < count && i < 3; ++i) {
        std::int16_t& c = channels[stage][i];
        if (c != -1 && animationManager.IsChannelDone(c)) {
            animationManager.StopChannel(c);
            c = -1;
        }
    }
    for (int i = 0; i < count && i < 3; ++i)
        if (channels[stage][i] != -1) return 0;
    return 1;
}

std::int16_t BattleScene::ActingStageDone(std::int16_t stage) {
    return StageDone(actingChannels, stage, actingCount);
}

std::int16_t BattleScene::TargetStageDone(std::int16_t stage) {
    return StageDone(targetChannels, stage, targetCount);
}

void BattleScene::RepositionTargets() {
    if (targetCount == 1) {
        const AnimVector& at = hitPositions[0];
        if (hitMoves == 0) {
            animationManager.StopChannel(targetChannels[0][0]);
            targetChannels[0][0] = -1;
            animationManager.MoveChannel(targetChannels[1][0], &at);
            StartTargetStage(1);
        } else {
            const std::int16_t c = targetChannels[1][0];
            animationManager.RestartChannel(c);
            AnimVector base{};
            animationManager.GetChannelObjectPosition(c, 0, &base);
            base.y = base.z = 0;
            animationManager.SetChannelBasePosition(c, &base);
            animationManager.MoveChannel(c, &at);
        }
    } else if (targetCount == 3) {
        if (hitMoves == 0) {
            StartTargetStage(1);
            for (int i = 0; i < 3; ++i) {
                animationManager.StopChannel(targetChannels[0][i]);
                targetChannels[0][i] = -1;
            }
        } else {
            for (int i = 0; i < 3; ++i) animationManager.RestartChannel(targetChannels[1][i]);
        }
    }
    ++hitMoves;
}

void BattleScene::HandleHit(int acting, const AnimVector& at) {
    const BattleAction* a = Current();
    if (!a) return;
    hitPositions[acting] = at;
    RepositionTargets();
    ++hitCounter;
    PresentHit(acting);
}

void BattleScene::StepAction() {
    const BattleAction* a = Current();
    switch (playbackState) {
        case StateSetUp:
            SetupActionPlayback();
            break;
        case StateStartActing:
            if (!a) break;
            if (a->mode == ModeResolvedAfterIntercept) {
                StartActingStage(2);
                StartTargetStage(0);
                hitCounter = bannerHidden = 0;
                // The interceptor that failed lets its plates fall.
                displays.DropPlates(static_cast<std::int16_t>((a->side == 1 ? 1 : 0) ^ 1));
                playbackState = StateHits;
            } else {
                StartActingStage(0);
                speech.Acting(*a, rules.unitCharacter, 0);
                ShowActionBanner();
                playbackState = StateActingStage0;
            }
            break;
        case StateActingStage0:
            if (!a) break;
            speech.ClickStopsVoice(true);
            if (!ActingStageDone(0) || speech.VoiceHolds()) break;
            speech.EndFollowUp();
            if (a->phase == 1) {
                NextAction();
                break;
            }
            StartActingStage(1);
            if (a->motion == MotionPhysical || a->motion == MotionOther)
                speech.Acting(*a, rules.unitCharacter, 1);
            hitCounter = 0;
            playbackState = StateActingStage1;
            break;
        case StateActingStage1:
            if (!a) break;
            speech.ClickStopsVoice(true);
            if (!ActingStageDone(1)) break;
            speech.EndFollowUp();
            // Shown without effect: the banner stays up for the action that answers it.
            if (a->mode == ModeShownOnly || a->mode == ModeInterceptorFailed) {
                NextAction();
                break;
            }
            StartActingStage(2);
            StartTargetStage(0);
            ShowCounterBanner();
            hitCounter = bannerHidden = 0;
            playbackState = StateHits;
            break;
        case StateHits: {
            if (!a) break;
            for (int i = 0; i < actingCount; ++i) {
                AnimVector at{};
                if (!animationManager.PollChannelEffect(actingChannels[2][i], &at)) continue;
                if (targetCount > 0)
                    HandleHit(i, at);
                else
                    PresentFieldSkill();
            }
            speech.ClickStopsVoice(false);
            if (!ActingStageDone(2)) break;
            if (!bannerHidden) {
                bannerHidden = 1;
                if (a->motion == MotionPhysical || a->motion == MotionOther)
                    displays.HideSkillBanner(static_cast<std::int16_t>(a->side == 1 ? 1 : 0));
            }
            if (speech.VoiceHolds()) break;
            for (int i = 0; i < targetCount; ++i) {
                AnimVector base{};
                animationManager.GetChannelObjectPosition(targetChannels[1][i], 0, &base);
                base.y = base.z = 0;
                animationManager.SetChannelBasePosition(targetChannels[2][i], &base);
                animationManager.StopChannel(targetChannels[1][i]);
                targetChannels[1][i] = -1;
            }
            StartTargetStage(2);
            // The target side's banner leaves: a counter's, or the skill an interceptor stopped.
            if (a->targetSide == 0 || a->targetSide == 1) displays.HideSkillBanner(a->targetSide);
            hitCounter = 0;
            playbackState = StateTargetsLast;
            break;
        }
        case StateTargetsLast:
            if (!a) break;
            speech.ClickStopsVoice(false);
            if (!TargetStageDone(2)) break;
            for (int i = 0; i < targetCount; ++i) {
                const int u = targetUnits[i];
                if (u >= 0 && a->fellHere[u])
                    displays.HudChange(BattleHud::PanelOfUnit(u), BattleHud::KindFall, HudFallHold,
                                       HudFallAmount);
            }
            NextAction();
            break;
        case StateClosing:
            if (++endCounter > ClosingFrames) playbackState = StateEnd;
            break;
        default:
            break;
    }
}
