/*
 * Plays the actions computed by the rules one after another, as a state machine that moves on with
 * each Step. SetupAction works out the acting and target units, picks three scripts for each and
 * queues them all at once; the later states release them stage by stage, wait for the channels to
 * finish and tell the presentation when to show captions, hits and falls. Start has to precede
 * Step. NextAction stops the old channels and selects the next action, until a closing action or
 * the end of the list leads through a short countdown to StateEnd.
 */
#include "battle/BattlePlayback.h"

#include "battle/AnimationManager.h"
#include "battle/BattlePresentation.h"
#include "battle/BattleRules.h"
#include "game/GameState.h"

namespace {

using enum BattleAction::Motion;
using enum BattleAction::Mode;

// Where units stand apart in a three-unit list, in world units.
constexpr float UnitSpacing = 128.0f;

// Word of a set, or no script for a word outside the set.
std::int16_t Word(const BattleAnimationSet* set, int w) {
    if (!set || w < 0 || w >= BattleAnimationSet::Words) return 0;
    return set->scripts[w];
}

}  // namespace

const BattleAction* BattlePlayback::Current() const {
    // Null before the first action and past the last one; NextAction relies on the latter to end
    // the playback.
    if (currentAction_ < 0 || currentAction_ >= rules_.actionCount) return nullptr;
    return &rules_.Action(currentAction_);
}

void BattlePlayback::LoadAnimationSets() {
    // MotionScripts picks from these cached sets, so they have to be loaded before the first
    // action is set up.
    for (int n = 0; n < BattleAnimationSetEntries; ++n)
        animationSets_[n] = BattleAnimationSetEntry(n);
}

std::int16_t BattlePlayback::TargetUnit(int k) const {
    return k >= 0 && k < 3 ? targetUnits_[k] : static_cast<std::int16_t>(-1);
}

std::int16_t BattlePlayback::ActingUnit(int i) const {
    return i >= 0 && i < 3 ? actingUnits_[i] : static_cast<std::int16_t>(-1);
}

AnimVector BattlePlayback::TargetPosition(int k) const {
    AnimVector p{};
    // Stage 1 is the channel that hits move about, so this follows a target while it is being
    // struck. An index outside 0..2 gives the zero vector.
    if (k >= 0 && k < 3) animationManager.GetChannelObjectPosition(targetChannels_[1][k], 0, &p);
    return p;
}

AnimVector BattlePlayback::ActingPosition(int i) const {
    AnimVector p{};
    // Acting units are read from stage 2, the stage whose effects land the hits.
    if (i >= 0 && i < 3) animationManager.GetChannelObjectPosition(actingChannels_[2][i], 0, &p);
    return p;
}

void BattlePlayback::MotionScripts(std::int16_t c, std::int16_t motion, std::int16_t position,
                                   std::int32_t fell, std::int16_t out[3]) const {
    // One script per stage, with 0 meaning none. The zeros stand when the character has no set or
    // the motion is not listed.
    out[0] = out[1] = out[2] = 0;
    const std::int16_t n = gameState.CharacterBattleAnimSet(c);
    const BattleAnimationSet* s =
        n >= 0 && n < BattleAnimationSetEntries ? animationSets_[n] : nullptr;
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
            // A unit that falls in this action ends on word 15, a survivor on word 14.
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
            // Position 0 gives word 18 and position 19 gives word 37, right below the guard block
            // that starts at 38.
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
            // The test also holds for positions below 60, so only 76 and above take word 9.
            out[1] = Word(s, position - 60 <= 15 ? 8 : 9);
            // Support words follow the guard block: position 60 gives word 58 and 79 gives word
            // 77.
            out[2] = position >= 60 && position < 80 ? Word(s, position - 2) : 0;
            break;
        default:
            break;
    }
}

void BattlePlayback::Start() {
    // With -1 here, NextAction skips stopping channels and its increment lands on action 0.
    currentAction_ = -1;
    endCounter_ = 0;
    state_ = StateDone;
    hitMoves_ = 0;
    NextAction();
}

void BattlePlayback::NextAction() {
    // All three stages are stopped, released or not: an action shown without effect ends after
    // stage 1 with its stage 2 still queued.
    if (currentAction_ != -1) {
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 3; ++i) {
                animationManager.StopChannel(actingChannels_[s][i]);
                animationManager.StopChannel(targetChannels_[s][i]);
            }
    }
    ++currentAction_;
    actingCount_ = hitMoves_ = 0;
    for (AnimVector& p : hitPositions_) p = AnimVector{};
    const BattleAction* a = Current();
    // A queue that ran out without its closing action ends the same way.
    if (!a || a->side == -1) {
        state_ = StateClosing;
        endCounter_ = 0;
    } else {
        state_ = StateSetUp;
    }
}

void BattlePlayback::SetupAction() {
    const BattleAction* a = Current();
    if (!a) {
        state_ = StateClosing;
        return;
    }
    presentation_.Speech().BeginAction(*a);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 3; ++i) {
            // Channels are indexed by stage and then unit, scripts by unit and then stage. The -1
            // marks an entry without a channel, which releasing and waiting both pass over.
            actingChannels_[s][i] = targetChannels_[s][i] = -1;
            actingScripts_[i][s] = targetScripts_[i][s] = -1;
        }
    const int side = a->side == 1 ? 1 : 0;

    // Slot 3 stands for the whole side. Units are numbered side * 3 + slot, so side 1, slot 2 is
    // unit 5. A fallen unit becomes -1 but keeps its place, so the others keep their positions in
    // the line.
    if (a->slot == 3) {
        for (int j = 0; j < 3; ++j)
            actingUnits_[j] = a->fellAtStart[side * 3 + j]
                                  ? static_cast<std::int16_t>(-1)
                                  : static_cast<std::int16_t>(side * 3 + j);
        actingCount_ = 3;
    } else {
        // A slot outside 0..3 falls back to the side's first unit.
        actingUnits_[0] =
            static_cast<std::int16_t>(side * 3 + (a->slot >= 0 && a->slot < 3 ? a->slot : 0));
        actingUnits_[1] = actingUnits_[2] = -1;
        actingCount_ = 1;
    }
    // An action without a valid target side has no targets; its effects are then presented as a
    // field skill in StateHits.
    if (a->targetSide != 0 && a->targetSide != 1) {
        targetCount_ = 0;
    } else if (a->targetSlot == 3) {
        // Fallen targets stay in this list, unlike in the acting one; the fellAtStart checks below
        // pass over them.
        for (int j = 0; j < 3; ++j)
            targetUnits_[j] = static_cast<std::int16_t>(a->targetSide * 3 + j);
        targetCount_ = 3;
    } else if (a->targetSlot >= 0 && a->targetSlot < 3) {
        targetUnits_[0] = static_cast<std::int16_t>(a->targetSide * 3 + a->targetSlot);
        targetUnits_[1] = targetUnits_[2] = -1;
        targetCount_ = 1;
    } else {
        targetCount_ = 0;
    }

    for (int i = 0; i < actingCount_; ++i) {
        const int u = actingUnits_[i];
        if (u < 0 || a->fellAtStart[u]) continue;
        MotionScripts(rules_.unitCharacter[u], a->motion, a->skillPosition, 0, actingScripts_[i]);
    }
    for (int i = 0; i < targetCount_; ++i) {
        const int u = targetUnits_[i];
        if (u < 0 || a->fellAtStart[u]) continue;
        // fellHere lets a target that goes down in this very action get the falling script, while
        // fellAtStart above excludes those already down.
        MotionScripts(rules_.unitCharacter[u], a->targetMotion[i], a->guardPosition, a->fellHere[u],
                      targetScripts_[i]);
    }

    if (a->phase == 1) presentation_.ShowIntroMarks(*a);

    // Targets first, then the acting units; a three-unit list stands spread out.
    auto queue = [&](std::int16_t(&scripts)[3][3], std::int16_t(&channels)[3][3],
                     const std::int16_t* units, int count, int listSide) {
        const float d = listSide == 0 ? 1.0f : -1.0f;
        const std::int16_t user = units[0] >= 0 ? rules_.unitCharacter[units[0]] : 0;
        for (int i = 0; i < count; ++i) {
            if (units[i] < 0 || a->fellAtStart[units[i]]) continue;
            // Side 0 stands at 128, 0, -128 and side 1 mirrored at -128, 0, 128; a single unit
            // stands at 0.
            const float x = count == 1 ? 0.0f : UnitSpacing * d * static_cast<float>(1 - i);
            // All three stages are queued now; ReleaseStage resumes the channels of one stage when
            // its turn comes.
            for (int s = 0; s < 3; ++s)
                channels[s][i] = animationManager.PlayScript(scripts[i][s], user, -1, x, 0, 0);
        }
    };
    queue(targetScripts_, targetChannels_, targetUnits_, targetCount_, a->targetSide);
    queue(actingScripts_, actingChannels_, actingUnits_, actingCount_, side);
    state_ = StateStartActing;
}

void BattlePlayback::ReleaseStage(const std::int16_t (&channels)[3][3], std::int16_t stage) {
    if (stage < 0 || stage > 2) return;
    for (std::int16_t c : channels[stage])
        if (c != -1) animationManager.ResumeChannel(c);
}

void BattlePlayback::StartActingStage(std::int16_t stage) {
    ReleaseStage(actingChannels_, stage);
}

void BattlePlayback::StartTargetStage(std::int16_t stage) {
    ReleaseStage(targetChannels_, stage);
}

std::int16_t BattlePlayback::StageDone(std::int16_t (&channels)[3][3], std::int16_t stage,
                                       std::int16_t count) {
    // Polling has a side effect: each finished channel is stopped and set to -1, and the stage is
    // done once none is left. Units without a channel therefore never hold it up, and a count of 0
    // or a stage outside 0..2 is done at once.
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

std::int16_t BattlePlayback::ActingStageDone(std::int16_t stage) {
    return StageDone(actingChannels_, stage, actingCount_);
}

std::int16_t BattlePlayback::TargetStageDone(std::int16_t stage) {
    return StageDone(targetChannels_, stage, targetCount_);
}

void BattlePlayback::RepositionTargets() {
    // The first hit of an action takes the targets from stage 0 to stage 1, and later hits restart
    // stage 1. hitMoves_ tells the two apart and is cleared by NextAction.
    if (targetCount_ == 1) {
        const AnimVector& at = hitPositions_[0];
        if (hitMoves_ == 0) {
            animationManager.StopChannel(targetChannels_[0][0]);
            targetChannels_[0][0] = -1;
            animationManager.MoveChannel(targetChannels_[1][0], &at);
            StartTargetStage(1);
        } else {
            const std::int16_t c = targetChannels_[1][0];
            animationManager.RestartChannel(c);
            AnimVector base{};
            animationManager.GetChannelObjectPosition(c, 0, &base);
            // Only x survives into the new base, so height and depth gained in the previous hit do
            // not add up over a series of hits.
            base.y = base.z = 0;
            animationManager.SetChannelBasePosition(c, &base);
            animationManager.MoveChannel(c, &at);
        }
    } else if (targetCount_ == 3) {
        // Three targets keep their places in the line: the hit position is not used, and the
        // channels are only started or restarted.
        if (hitMoves_ == 0) {
            StartTargetStage(1);
            for (int i = 0; i < 3; ++i) {
                animationManager.StopChannel(targetChannels_[0][i]);
                targetChannels_[0][i] = -1;
            }
        } else {
            for (int i = 0; i < 3; ++i) animationManager.RestartChannel(targetChannels_[1][i]);
        }
    }
    ++hitMoves_;
}

void BattlePlayback::HandleHit(int acting, const AnimVector& at) {
    const BattleAction* a = Current();
    if (!a) return;
    // The position is stored first because RepositionTargets reads it, and the presentation is
    // called last so that it finds the targets already moved and the hit counted.
    hitPositions_[acting] = at;
    RepositionTargets();
    ++hitCounter_;
    presentation_.PresentHit(*this, acting);
}

void BattlePlayback::Step() {
    // Fetched once per call, so it still points at the old action after NextAction; the branches
    // that call it leave at once.
    const BattleAction* a = Current();
    switch (state_) {
        case StateSetUp:
            SetupAction();
            break;
        case StateStartActing:
            if (!a) break;
            // The answer to a failed intercept begins at the hits: stages 0 and 1 of the acting
            // units are never released.
            if (a->mode == ModeResolvedAfterIntercept) {
                StartActingStage(2);
                StartTargetStage(0);
                hitCounter_ = 0;
                presentation_.InterceptFailed(*a);
                state_ = StateHits;
            } else {
                StartActingStage(0);
                presentation_.ActingBegins(*a);
                state_ = StateActingStage0;
            }
            break;
        case StateActingStage0:
            if (!a) break;
            presentation_.Speech().ClickStopsVoice(true);
            // Stage 0 waits for the animation and the voice, whereas stage 1 below waits for the
            // animation alone.
            if (!ActingStageDone(0) || presentation_.Speech().VoiceHolds()) break;
            presentation_.Speech().EndFollowUp();
            // A phase 1 action consists of stage 0 only; NextAction stops the other two stages,
            // which were queued with it.
            if (a->phase == 1) {
                NextAction();
                break;
            }
            StartActingStage(1);
            if (a->motion == MotionPhysical || a->motion == MotionOther)
                presentation_.Speech().Acting(*a, rules_.unitCharacter, 1);
            hitCounter_ = 0;
            state_ = StateActingStage1;
            break;
        case StateActingStage1:
            if (!a) break;
            presentation_.Speech().ClickStopsVoice(true);
            if (!ActingStageDone(1)) break;
            presentation_.Speech().EndFollowUp();
            // Shown without effect: the banner stays up for the action that answers it.
            if (a->mode == ModeShownOnly || a->mode == ModeInterceptorFailed) {
                NextAction();
                break;
            }
            StartActingStage(2);
            // The targets start stage 0 together with the acting units' stage 2; their stage 1
            // waits for the first hit in RepositionTargets.
            StartTargetStage(0);
            presentation_.HitsBegin(*a, targetCount_);
            hitCounter_ = 0;
            state_ = StateHits;
            break;
        case StateHits: {
            if (!a) break;
            for (int i = 0; i < actingCount_; ++i) {
                AnimVector at{};
                // Each reported effect counts as one hit, so several acting units can land theirs
                // in the same frame. Polling has to precede ActingStageDone, which gives up
                // finished channels and with them an effect from their last frame.
                if (!animationManager.PollChannelEffect(actingChannels_[2][i], &at)) continue;
                if (targetCount_ > 0)
                    HandleHit(i, at);
                else
                    presentation_.PresentFieldSkill(*a);
            }
            presentation_.Speech().ClickStopsVoice(false);
            if (!ActingStageDone(2)) break;
            // While a voice holds, the state stays here and this call is repeated on each Step.
            presentation_.ActingHitsOver(*a);
            if (presentation_.Speech().VoiceHolds()) break;
            for (int i = 0; i < targetCount_; ++i) {
                AnimVector base{};
                // Stage 2 takes over where the hits left the target: a stage 1 position of (40,
                // 12, 5) becomes the base (40, 0, 0). The position has to be read before the
                // channel is stopped, and the base set before stage 2 is released.
                animationManager.GetChannelObjectPosition(targetChannels_[1][i], 0, &base);
                base.y = base.z = 0;
                animationManager.SetChannelBasePosition(targetChannels_[2][i], &base);
                animationManager.StopChannel(targetChannels_[1][i]);
                targetChannels_[1][i] = -1;
            }
            StartTargetStage(2);
            presentation_.TargetsLastBegins(*a);
            hitCounter_ = 0;
            state_ = StateTargetsLast;
            break;
        }
        case StateTargetsLast:
            if (!a) break;
            presentation_.Speech().ClickStopsVoice(false);
            if (!TargetStageDone(2)) break;
            // The falls belong to the current action, so they are shown before NextAction moves on
            // and clears the hit positions.
            presentation_.ShowFalls(*a, *this);
            NextAction();
            break;
        case StateClosing:
            // The counter is raised before the comparison, so the end comes one call after
            // ClosingFrames calls have passed. StateEnd has no case here, and further calls do
            // nothing.
            if (++endCounter_ > ClosingFrames) state_ = StateEnd;
            break;
        default:
            break;
    }
}
