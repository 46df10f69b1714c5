// The battle's presentation around the playback: the skill banners and other captions of the
// overlay, the HUD's value changes, floating numbers, status indicators, and who speaks.
#include <cstdlib>

#include "battle/AnimationManager.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "game/GameState.h"

namespace {

using enum BattleAction::Motion;
// The skill that marks every unit of both sides on the HUD when used on the field.
constexpr std::int16_t FieldMarkSkill = 376;
// The target kind whose hits bring a unit back.
constexpr std::int16_t ReturnTargetKind = 15;
constexpr std::int16_t HudHold = 4;
constexpr std::int32_t NumberY = 232;
// Indicator ids of the seven modifier words: raising, lowering.
constexpr std::int16_t RaisingIndicators[7] = {4, 3, 5, 6, 0, 1, 2};
constexpr std::int16_t LoweringIndicators[7] = {8, 7, 9, 10, 11, 12, 13};
// The share of an amount that hit `counter` of `hits` shows; the last hit carries the rest.
std::int32_t HitPart(std::int32_t amount, std::int32_t hits, std::int32_t counter) {
    const std::int32_t share = amount / hits;
    const std::int32_t part = counter == hits ? amount - share * (hits - 1) : share;
    return part < 0 ? -part : part;
}

}  // namespace

// ---- tables ----

std::int16_t BattleScene::IndicatorList(const StatModifiers& m, std::int16_t ids[7],
                                        std::int16_t lowering[7]) {
    std::int16_t count = 0;
    for (int w = 0; w < 7; ++w) {
        if (m[w] == 0) continue;
        lowering[count] = m[w] < 0 ? 1 : 0;
        ids[count] = m[w] < 0 ? LoweringIndicators[w] : RaisingIndicators[w];
        ++count;
    }
    return count;
}

std::int16_t BattleScene::BannerPhaseWord(std::int16_t phase, std::int16_t counter) {
    switch (phase) {
        case 2:
            return 0;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
            return counter ? 2 : 1;
        case 6:
            return 6;
        case 7:
            return 7;
        default:
            return -1;
    }
}

// ---- during the playback ----

void BattleScene::ShowActionBanner() {
    const BattleAction* a = Current();
    if (!a || (a->motion != MotionPhysical && a->motion != MotionOther)) return;
    const int side = a->side == 1 ? 1 : 0;
    const std::int16_t icon = rules.Skill(a->skill).icon;
    const std::int16_t k = rules.Skill(a->skill).targetKind;
    const int i = ((k - 1) % 5 + 5) % 5;
    const int other = a->targetSide != a->side ? 1 : 0;
    std::int16_t word = 0;
    if (i == 0)
        word = static_cast<std::int16_t>(a->targetSlot + 3 + 3 * other);
    else if (i <= 3)
        word = static_cast<std::int16_t>(i + 2 + 3 * other);
    else
        word = static_cast<std::int16_t>(1 + other);
    if (a->banner == 1)
        displays.ShowSkillBanner(icon, 8, 5, static_cast<std::int16_t>(side));
    else
        displays.ShowSkillBanner(icon, word, BannerPhaseWord(a->phase, 0),
                                 static_cast<std::int16_t>(side));
    if (a->banner == 1 || a->banner == 4)
        displays.ShowBanner(320.0f, 240.0f, static_cast<std::int16_t>(a->banner == 4));
}

void BattleScene::ShowCounterBanner() {
    const BattleAction* a = Current();
    if (!a || targetCount == 0 || a->targetMotion[0] != MotionCounter) return;
    displays.ShowSkillBanner(rules.Skill(a->guardSkill).icon, rules.Skill(a->guardSkill).targetKind,
                             BannerPhaseWord(a->phase, 1), a->targetSide);
}

void BattleScene::ShowIndicators(const BattleAction& a, float x, float raisingY, float loweringY,
                                 std::int16_t row) {
    std::int16_t ids[7], lowering[7];
    const std::int16_t n = IndicatorList(a.modifiers, ids, lowering);
    int raised = 0, lowered = 0;
    for (int i = 0; i < n; ++i) {
        const float y = lowering[i] ? loweringY + 24.0f * static_cast<float>(lowered++)
                                    : raisingY - 24.0f * static_cast<float>(raised++);
        displays.ShowFloatingLabel(row, ids[i], x, y);
    }
}

void BattleScene::PresentHit(int acting) {
    const BattleAction* a = Current();
    if (!a) return;
    const int side = a->side == 1 ? 1 : 0;
    const bool first = hitCounter == 1;
    const std::int32_t hits = a->hitCount;
    // Without a hit count the amounts cannot be split: the HUD takes them whole on the first
    // hit and no number is shown.
    if (hits <= 0 && !first) return;
    if (hits > 0 && hitCounter > hits) return;
    const std::int16_t targetKind = rules.Skill(a->skill).targetKind;
    const std::int16_t kind = targetKind == ReturnTargetKind ? BattleHud::KindReturn
                              : a->targetSide == a->side     ? BattleHud::KindRecovery
                                                             : BattleHud::KindDamage;
    for (int k = 0; k < targetCount; ++k) {
        const int u = targetUnits[k];
        if (u < 0 || a->fellAtStart[u]) continue;
        const std::int32_t part =
            hits > 0 ? HitPart(a->amount[k], hits, hitCounter) : std::abs(a->amount[k]);
        displays.HudChange(BattleHud::PanelOfUnit(u), kind, HudHold, part);
        AnimVector p{};
        animationManager.GetChannelObjectPosition(targetChannels[1][k], 0, &p);
        std::int32_t screen[2] = {0, 0};
        gameState.WorldToScreen(screen, p.x, p.y, p.z);
        if (a->power != 0 && hits > 0)
            displays.ShowNumber(part, screen[0], NumberY, a->targetSide == a->side ? 1 : 0);
        if (first) {
            ShowIndicators(*a, static_cast<float>(screen[0] + 16 * (a->targetSide == 0 ? -1 : 1)),
                           200, 224, static_cast<std::int16_t>(k));
            if (a->motion == MotionPhysical && a->targetMotion[0] == MotionHitPhysical)
                displays.ShowStampWord(side == 1 ? 192.0f : 320.0f, 240.0f);
        }
    }
    if (a->recoil > 0) {
        const std::int32_t part = hits > 0 ? HitPart(a->recoil, hits, hitCounter) : a->recoil;
        const int u = actingUnits[acting] >= 0 ? actingUnits[acting] : side * 3;
        displays.HudChange(BattleHud::PanelOfUnit(u), BattleHud::KindDamage, HudHold, part);
        AnimVector p{};
        animationManager.GetChannelObjectPosition(actingChannels[2][acting], 0, &p);
        std::int32_t screen[2] = {0, 0};
        gameState.WorldToScreen(screen, p.x, p.y, p.z);
        if (hits > 0)
            displays.ShowNumber(part, side == 0 ? screen[0] - 128 : screen[0] + 64, NumberY, 2);
    }
    if (first) TargetSpeech();
}

void BattleScene::TargetSpeech() {
    const BattleAction* a = Current();
    if (!a || targetCount == 0) return;
    int k = 0;
    if (a->targetSlot == 3) {
        k = 2;
        for (int j = 0; j < 3; ++j)
            if (!a->fellAtStart[a->targetSide * 3 + j]) {
                k = j;
                break;
            }
    }
    const int u = targetUnits[k];
    if (u < 0) return;
    if (a->banner == 1) displays.ShowPopWord(320.0f, 240.0f);
    std::int16_t motion = a->targetMotion[k];
    if (motion == MotionTouched) {
        std::int16_t ids[7], lowering[7];
        if (a->banner == 1)
            motion = BattleSpeech::MotionStopped;
        else if (a->targetSide == a->side)
            motion = BattleSpeech::MotionStrengthened;
        else if (a->amount[0] == 0 && IndicatorList(a->modifiers, ids, lowering) > 0)
            motion = BattleSpeech::MotionWeakened;
    }
    const std::int16_t c = rules.unitCharacter[u];
    if (c == 0) return;
    speech.Target(*a, static_cast<std::int16_t>(u), c, motion);
}

void BattleScene::PresentFieldSkill() {
    const BattleAction* a = Current();
    if (!a) return;
    if (a->skill == FieldMarkSkill) {
        for (int j = 0; j < 3; ++j) {
            displays.HudChange(static_cast<std::int16_t>(2 - j), BattleHud::KindRecovery, HudHold,
                               0);
            displays.HudChange(static_cast<std::int16_t>(j + 3), BattleHud::KindRecovery, HudHold,
                               0);
        }
        return;
    }
    ShowIndicators(*a, 320, 240, 264, 0);
}
