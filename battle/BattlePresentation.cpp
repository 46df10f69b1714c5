/*
 * Turns the moments of a battle action into banners, HUD changes, numbers, labels and speech.
 * CreateStage and CreateDisplays set up the screen, then the moment methods read the action and
 * the rules, both const here, and pass what they find to the displays and the speech. PresentHit
 * does the most: on each hit it shares the action's amounts out over the HUD and the floating
 * numbers, and on the first hit it adds the indicators and the target's line. The one state kept
 * between moments in this class itself is bannerHidden_, which lets the acting side's banner leave
 * once per run of hits.
 */
#include "battle/BattlePresentation.h"

#include <cstdlib>

#include "battle/AnimationManager.h"
#include "battle/BattleHud.h"
#include "battle/BattlePlayback.h"
#include "battle/BattleRules.h"
#include "game/GameState.h"
#include "scenario/MessageWindow.h"

namespace {

using enum BattleAction::Motion;
// The skill that marks every unit of both sides on the HUD when used on the field.
constexpr std::int16_t FieldMarkSkill = 376;
// The target kind whose hits bring a unit back.
constexpr std::int16_t ReturnTargetKind = 15;
constexpr std::int16_t HudHold = 4;
constexpr std::int32_t NumberY = 232;
// The HUD's fall mark: held 10 frames.
constexpr std::int16_t HudFallHold = 10, HudFallAmount = 2000;
// Screen height of the intro's unit marks.
constexpr float IntroLabelY = 200.0f;
// The message window of the battle's speech lines.
constexpr std::int16_t SpeechWindowX = 105, SpeechWindowY = 400, SpeechWindowWidth = 494,
                       SpeechWindowLines = 3;
// Music: the definition that always has its own track, and the tracks squads may ask for.
constexpr std::int16_t OwnTrackDefinition = 400;
constexpr std::int16_t OwnTrack = 20;
// Indicator ids of the seven modifier words: raising, lowering.
constexpr std::int16_t RaisingIndicators[7] = {4, 3, 5, 6, 0, 1, 2};
// Both tables are indexed by modifier word, so the two entries at one index must describe the same
// word.
constexpr std::int16_t LoweringIndicators[7] = {8, 7, 9, 10, 11, 12, 13};
// The share of an amount that hit `counter` of `hits` shows; the last hit carries the rest.
std::int32_t HitPart(std::int32_t amount, std::int32_t hits, std::int32_t counter) {
    // An amount of 100 in 3 hits shows 33, 33 and 34, so the parts add up to the whole. The sign
    // is dropped at the end, since heals can arrive as negative amounts. The count must not be
    // zero; callers check it first.
    const std::int32_t share = amount / hits;
    const std::int32_t part = counter == hits ? amount - share * (hits - 1) : share;
    return part < 0 ? -part : part;
}

}  // namespace

// ---- tables ----

std::int16_t BattlePresentation::IndicatorList(const StatModifiers& m, std::int16_t ids[7],
                                               std::int16_t lowering[7]) {
    std::int16_t count = 0;
    for (int w = 0; w < 7; ++w) {
        // Zero words are skipped and the rest packed to the front, so entries of ids and lowering
        // past the returned count are left unset.
        if (m[w] == 0) continue;
        lowering[count] = m[w] < 0 ? 1 : 0;
        ids[count] = m[w] < 0 ? LoweringIndicators[w] : RaisingIndicators[w];
        ++count;
    }
    return count;
}

std::int16_t BattlePresentation::BannerPhaseWord(std::int16_t phase, std::int16_t counter) {
    switch (phase) {
        case 2:
            return 0;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
            // Phase 5 is the one phase whose word differs between the acting side's banner and a
            // counter's.
            return counter ? 2 : 1;
        case 6:
            return 6;
        case 7:
            return 7;
        default:
            return -1;
    }
}

// ---- set-up ----

void BattlePresentation::CreateStage() {
    displays_.CreateStageBackground(rules_.stage);
    portraits_.Build(rules_.unitCharacter);
    portraits_.Show(-1);
}

void BattlePresentation::PlayMusic() {
    const BattleRequest& q = *gameState.GetBattleRequest();
    const std::int16_t e = q.enemySquad;
    std::int16_t track = 0;
    const std::int16_t squadTrack = gameState.SquadBattleBgm(e);
    // The squad's definition is asked first, then the squad's own track if it is 2 or 3, and
    // otherwise the general battle track, chosen by whether the enemy attacks.
    if (gameState.SquadDefinition(e) == OwnTrackDefinition)
        track = OwnTrack;
    else if (squadTrack == 3 || squadTrack == 2)
        track = squadTrack;
    else
        track = gameState.BattleBgm(q.enemyAttacks == 1 ? 1 : 0);
    gameState.PlayBgm(track, 0, 0);
}

void BattlePresentation::CreateDisplays(std::int16_t battleTask,
                                        AnimationManager::PortraitCall portraitCall) {
    displays_.CreateHud(rules_);
    // The manager is given the stage background's task, so CreateStage has to run before this.
    animationManager.Init(displays_.StageBackgroundTask(), battleTask);
    animationManager.SetPortraitCall(portraitCall);
    messageWindow.Create(SpeechWindowX, SpeechWindowY, SpeechWindowWidth, SpeechWindowLines);
    displays_.CreateNumbers();
    displays_.CreateOverlay();
}

// ---- moments of the playback ----

void BattlePresentation::ShowIntroMarks(const BattleAction& a) {
    // A boss side shows its own mark.
    const int side = a.side == 1 ? 1 : 0;
    const bool boss = rules_.IsBossSide(static_cast<std::int16_t>(side)) != 0;
    for (int j = 0; j < 3; ++j) {
        if (a.fellAtStart[side * 3 + j]) continue;
        // Side 0 runs from right to left at 384, 256 and 128, and side 1 from left to right at
        // 128, 256 and 384, so slot 0 of each side has the mirrored place.
        const float x = side == 0 ? 384.0f - 128.0f * static_cast<float>(j)
                                  : 128.0f + 128.0f * static_cast<float>(j);
        displays_.ShowIconLabel(static_cast<std::int16_t>(boss ? 3 : j), x, IntroLabelY);
    }
}

void BattlePresentation::ActingBegins(const BattleAction& a) {
    speech_.Acting(a, rules_.unitCharacter, 0);
    ShowActionBanner(a);
}

void BattlePresentation::InterceptFailed(const BattleAction& a) {
    // Rearms ActingHitsOver, so that the banner of the skill that now goes through can be hidden
    // in its turn.
    bannerHidden_ = 0;
    // The interceptor that failed lets its plates fall.
    displays_.DropPlates(static_cast<std::int16_t>((a.side == 1 ? 1 : 0) ^ 1));
}

void BattlePresentation::HitsBegin(const BattleAction& a, std::int16_t targetCount) {
    ShowCounterBanner(a, targetCount);
    bannerHidden_ = 0;
}

void BattlePresentation::ActingHitsOver(const BattleAction& a) {
    // The flag makes repeated calls harmless: the first one hides the banner, later ones return
    // until HitsBegin or InterceptFailed clears it.
    if (bannerHidden_) return;
    bannerHidden_ = 1;
    if (a.motion == MotionPhysical || a.motion == MotionOther)
        displays_.HideSkillBanner(static_cast<std::int16_t>(a.side == 1 ? 1 : 0));
}

void BattlePresentation::TargetsLastBegins(const BattleAction& a) {
    // A counter's banner, or the skill an interceptor stopped.
    if (a.targetSide == 0 || a.targetSide == 1) displays_.HideSkillBanner(a.targetSide);
}

void BattlePresentation::ShowFalls(const BattleAction& a, const BattlePlayback& playback) {
    for (int i = 0; i < playback.TargetCount(); ++i) {
        const int u = playback.TargetUnit(i);
        if (u >= 0 && a.fellHere[u])
            displays_.HudChange(BattleHud::PanelOfUnit(u), BattleHud::KindFall, HudFallHold,
                                HudFallAmount);
    }
}

void BattlePresentation::ShowActionBanner(const BattleAction& a) {
    if (a.motion != MotionPhysical && a.motion != MotionOther) return;
    const int side = a.side == 1 ? 1 : 0;
    const std::int16_t icon = rules_.Skill(a.skill).icon;
    const std::int16_t k = rules_.Skill(a.skill).targetKind;
    // Folds the target kind into 0 to 4. Kinds 1, 6 and 11 give 0, and kind 12 gives 1. The added
    // 5 keeps kind 0 from going negative: it gives 4.
    const int i = ((k - 1) % 5 + 5) % 5;
    // Words for the other side follow those for the own side. A single target in slot 2 gives word
    // 5 on the acting side and word 8 on the other.
    const int other = a.targetSide != a.side ? 1 : 0;
    std::int16_t word = 0;
    if (i == 0)
        word = static_cast<std::int16_t>(a.targetSlot + 3 + 3 * other);
    else if (i <= 3)
        word = static_cast<std::int16_t>(i + 2 + 3 * other);
    else
        word = static_cast<std::int16_t>(1 + other);
    // Banner 1 uses fixed words in place of those for the target and the phase.
    if (a.banner == 1)
        displays_.ShowSkillBanner(icon, 8, 5, static_cast<std::int16_t>(side));
    else
        displays_.ShowSkillBanner(icon, word, BannerPhaseWord(a.phase, 0),
                                  static_cast<std::int16_t>(side));
    if (a.banner == 1 || a.banner == 4)
        displays_.ShowBanner(320.0f, 240.0f, static_cast<std::int16_t>(a.banner == 4));
}

void BattlePresentation::ShowCounterBanner(const BattleAction& a, std::int16_t targetCount) {
    if (targetCount == 0 || a.targetMotion[0] != MotionCounter) return;
    // Shown on the target's side, with the guard skill's icon and target kind, because here the
    // target is the one using a skill.
    displays_.ShowSkillBanner(rules_.Skill(a.guardSkill).icon,
                              rules_.Skill(a.guardSkill).targetKind, BannerPhaseWord(a.phase, 1),
                              a.targetSide);
}

void BattlePresentation::ShowIndicators(const BattleAction& a, float x, float raisingY,
                                        float loweringY, std::int16_t row) {
    std::int16_t ids[7], lowering[7];
    const std::int16_t n = IndicatorList(a.modifiers, ids, lowering);
    int raised = 0, lowered = 0;
    // Raising labels climb from raisingY and lowering ones descend from loweringY, 24 pixels
    // apart. Each kind has its own count, so two raising labels at 200 stand at 200 and 176
    // however many lowering ones lie between them.
    for (int i = 0; i < n; ++i) {
        const float y = lowering[i] ? loweringY + 24.0f * static_cast<float>(lowered++)
                                    : raisingY - 24.0f * static_cast<float>(raised++);
        displays_.ShowFloatingLabel(row, ids[i], x, y);
    }
}

void BattlePresentation::PresentHit(const BattlePlayback& playback, int acting) {
    const BattleAction* a = playback.Current();
    if (!a) return;
    const std::int16_t hitCounter = playback.HitCounter();
    const int side = a->side == 1 ? 1 : 0;
    const bool first = hitCounter == 1;
    const std::int32_t hits = a->hitCount;
    // Without a hit count the amounts cannot be split: the HUD takes them whole on the first
    // hit and no number is shown.
    if (hits <= 0 && !first) return;
    // Hits are counted from 1, and by the last counted hit the parts already add up to the whole
    // amount. A further hit would show more than the action did.
    if (hits > 0 && hitCounter > hits) return;
    const std::int16_t targetKind = rules_.Skill(a->skill).targetKind;
    // The returning kind is tested first, because such a skill also targets its own side and would
    // otherwise count as a recovery.
    const std::int16_t kind = targetKind == ReturnTargetKind ? BattleHud::KindReturn
                              : a->targetSide == a->side     ? BattleHud::KindRecovery
                                                             : BattleHud::KindDamage;
    for (int k = 0; k < playback.TargetCount(); ++k) {
        const int u = playback.TargetUnit(k);
        // A unit already down when the action began takes no part in it. ReviveOrHeal clears this
        // mark for the unit it brings back.
        if (u < 0 || a->fellAtStart[u]) continue;
        const std::int32_t part =
            hits > 0 ? HitPart(a->amount[k], hits, hitCounter) : std::abs(a->amount[k]);
        displays_.HudChange(BattleHud::PanelOfUnit(u), kind, HudHold, part);
        const AnimVector p = playback.TargetPosition(k);
        std::int32_t screen[2] = {0, 0};
        // The sprite's position gives the number's x alone; the height is fixed.
        gameState.WorldToScreen(screen, p.x, p.y, p.z);
        if (a->power != 0 && hits > 0)
            displays_.ShowNumber(part, screen[0], NumberY, a->targetSide == a->side ? 1 : 0);
        if (first) {
            ShowIndicators(*a, static_cast<float>(screen[0] + 16 * (a->targetSide == 0 ? -1 : 1)),
                           200, 224, static_cast<std::int16_t>(k));
            if (a->motion == MotionPhysical && a->targetMotion[0] == MotionHitPhysical)
                displays_.ShowStampWord(side == 1 ? 192.0f : 320.0f, 240.0f);
        }
    }
    // Recoil is split over the hits in the same way as the amounts, so the attacker's panel moves
    // in step with the targets'.
    if (a->recoil > 0) {
        const std::int32_t part = hits > 0 ? HitPart(a->recoil, hits, hitCounter) : a->recoil;
        // Without a unit in the acting list the change goes to the side's slot 0.
        const int u = playback.ActingUnit(acting) >= 0 ? playback.ActingUnit(acting) : side * 3;
        displays_.HudChange(BattleHud::PanelOfUnit(u), BattleHud::KindDamage, HudHold, part);
        const AnimVector p = playback.ActingPosition(acting);
        std::int32_t screen[2] = {0, 0};
        gameState.WorldToScreen(screen, p.x, p.y, p.z);
        if (hits > 0)
            displays_.ShowNumber(part, side == 0 ? screen[0] - 128 : screen[0] + 64, NumberY, 2);
    }
    if (first) TargetSpeech(playback);
}

void BattlePresentation::TargetSpeech(const BattlePlayback& playback) {
    const BattleAction* a = playback.Current();
    if (!a || playback.TargetCount() == 0) return;
    int k = 0;
    // Slot 3 stands for the whole side, and the first unit that was standing speaks. For a single
    // target the list has its unit at place 0, whatever its slot.
    if (a->targetSlot == 3) {
        k = 2;
        for (int j = 0; j < 3; ++j)
            if (!a->fellAtStart[a->targetSide * 3 + j]) {
                k = j;
                break;
            }
    }
    const int u = playback.TargetUnit(k);
    if (u < 0) return;
    if (a->banner == 1) displays_.ShowPopWord(320.0f, 240.0f);
    std::int16_t motion = a->targetMotion[k];
    // A touched target's line depends on why it was touched. A stopped action comes first, then
    // help from its own side, and last a skill that took no hit points but changed modifiers.
    if (motion == MotionTouched) {
        std::int16_t ids[7], lowering[7];
        if (a->banner == 1)
            motion = BattleSpeech::MotionStopped;
        else if (a->targetSide == a->side)
            motion = BattleSpeech::MotionStrengthened;
        else if (a->amount[0] == 0 && IndicatorList(a->modifiers, ids, lowering) > 0)
            motion = BattleSpeech::MotionWeakened;
    }
    const std::int16_t c = rules_.unitCharacter[u];
    if (c == 0) return;
    speech_.Target(*a, static_cast<std::int16_t>(u), c, motion);
}

void BattlePresentation::PresentFieldSkill(const BattleAction& a) {
    if (a.skill == FieldMarkSkill) {
        for (int j = 0; j < 3; ++j) {
            // The two calls cover panels 2, 1, 0 and 3, 4, 5 over the loop. The amount is 0, so
            // the panels are marked without a change of value.
            displays_.HudChange(static_cast<std::int16_t>(2 - j), BattleHud::KindRecovery, HudHold,
                                0);
            displays_.HudChange(static_cast<std::int16_t>(j + 3), BattleHud::KindRecovery, HudHold,
                                0);
        }
        return;
    }
    // A field skill has no target sprite to stand over, so the labels are centred on the screen.
    ShowIndicators(a, 320, 240, 264, 0);
}
