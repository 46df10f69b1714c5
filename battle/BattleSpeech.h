#pragma once
#include <cstdint>

#include "battle/BattleAction.h"
#include "battle/BattleUnits.h"

// What the units say while an action plays: the acting unit's lines and the first target's,
// with its portrait and voice, and the click that cuts a voice short.
class BattleSpeech {
  public:
    // Speech-only motions of a touched target: strengthened, weakened, its skill stopped.
    static constexpr std::int16_t MotionStrengthened = 78, MotionWeakened = 79, MotionStopped = 80;

    // The speech line of a motion (0 none); variants are drawn with rand(). `position` is the
    // skill position of the action shown.
    static std::int16_t LineOf(std::int16_t motion, std::int16_t character, std::int32_t fell,
                               std::int16_t bit, std::int16_t stage, std::int16_t position);

    void Reset();
    // A new action: the variant bits of its lines, and its side's count of skill motions.
    void BeginAction(const BattleAction& a);
    // The acting unit's line at a stage of the action; a side's intro draws its speaker.
    void Acting(const BattleAction& a, const std::int16_t (&characters)[battle::UnitCount],
                std::int16_t stage);
    // A target's line for the motion it shows.
    void Target(const BattleAction& a, std::int16_t unit, std::int16_t character,
                std::int16_t motion);
    // True while a voice plays and no click stopped it.
    bool VoiceHolds();
    // A click stops the voice; the acting unit's first line only when no follow-up line waits.
    void ClickStopsVoice(bool acting);
    // The stage that followed up the acting unit's line is over.
    void EndFollowUp() { noFollowUp_ = 0; }

  private:
    void Speak(std::int16_t unit, std::int16_t speaker, std::int16_t line);

    std::int16_t motionCounters_[2][3] = {};
    std::int16_t speechBits_[2] = {};
    std::int32_t noFollowUp_ = 0;
};
