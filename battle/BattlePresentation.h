#pragma once
#include <cstdint>

#include "battle/AnimationManager.h"
#include "battle/BattleAction.h"
#include "battle/BattleDisplays.h"
#include "battle/BattlePortraitPanel.h"
#include "battle/BattleSpeech.h"
#include "battle/StatModifiers.h"

class BattlePlayback;
class BattleRules;

// What the battle shows and plays around its playback: the stage, the HUD, the portraits, the
// music, the skill banners and other captions of the overlay, the HUD's value changes, floating
// numbers, status indicators, and who speaks.
class BattlePresentation {
  public:
    explicit BattlePresentation(const BattleRules& rules) : rules_(rules) {}
    BattlePresentation(const BattlePresentation&) = delete;
    BattlePresentation& operator=(const BattlePresentation&) = delete;

    // The status indicators of a modifier vector: their count, ids and lowering flags.
    static std::int16_t IndicatorList(const StatModifiers& m, std::int16_t ids[7],
                                      std::int16_t lowering[7]);
    // The phase word of a skill banner; -1 none.
    static std::int16_t BannerPhaseWord(std::int16_t phase, std::int16_t counter);

    // ---- set-up ----
    // Speech back to a new battle.
    void Reset() { speech_.Reset(); }
    // The stage background and the portrait panel, its blank portrait shown.
    void CreateStage();
    void PlayMusic();
    // The HUD, the animation manager on the battle task (portraits through `portraitCall`),
    // the speech window, the floating numbers and the overlay.
    void CreateDisplays(std::int16_t battleTask, AnimationManager::PortraitCall portraitCall);
    void ShowPortrait(std::int16_t unit) { portraits_.Show(unit); }
    const BattleDisplays& Displays() const { return displays_; }
    // Who speaks: the playback waits for its voices.
    BattleSpeech& Speech() { return speech_; }

    // ---- moments of the playback ----
    // An intro marks each standing unit of its side.
    void ShowIntroMarks(const BattleAction& a);
    // The acting unit's first stage: its line and its skill banner.
    void ActingBegins(const BattleAction& a);
    // An interceptor failed: its plates fall as the resolved skill's hits begin.
    void InterceptFailed(const BattleAction& a);
    // The hits begin after the acting unit's second stage, with a counter's banner.
    void HitsBegin(const BattleAction& a, std::int16_t targetCount);
    void PresentHit(const BattlePlayback& playback, int acting);
    void PresentFieldSkill(const BattleAction& a);
    // The acting stage of the hits is over: the acting side's skill banner leaves, once.
    void ActingHitsOver(const BattleAction& a);
    // The targets' last stage begins: the target side's banner leaves.
    void TargetsLastBegins(const BattleAction& a);
    // The targets that fell in the action mark their fall on the HUD.
    void ShowFalls(const BattleAction& a, const BattlePlayback& playback);

  private:
    void ShowIndicators(const BattleAction& a, float x, float raisingY, float loweringY,
                        std::int16_t row);
    void ShowActionBanner(const BattleAction& a);
    void ShowCounterBanner(const BattleAction& a, std::int16_t targetCount);
    void TargetSpeech(const BattlePlayback& playback);

    const BattleRules& rules_;
    std::int16_t bannerHidden_ = 0;
    BattleDisplays displays_;
    BattlePortraitPanel portraits_;
    BattleSpeech speech_;
};
