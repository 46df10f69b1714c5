/*
 * Chooses and presents the lines units speak during an action. BeginAction draws the variant bits
 * and counts the side's skills; Acting and Target then turn a motion into a line number through
 * LineOf, and Speak shows the text, portrait and voice. BeginAction has to come first for each
 * action, since both speakers rely on its bits and Acting on its count.
 */
#include "battle/BattleSpeech.h"

#include <cstdlib>

#include "battle/AnimationManager.h"
#include "engine/KeyCode.h"
#include "game/GameState.h"

namespace {

using enum BattleAction::Motion;

constexpr std::int16_t LineFell = 16;

}  // namespace

std::int16_t BattleSpeech::LineOf(std::int16_t motion, std::int16_t character, std::int32_t fell,
                                  std::int16_t bit, std::int16_t stage, std::int16_t position) {
    switch (motion) {
        case MotionIntro: {
            const auto line = static_cast<std::int16_t>(1 + std::rand() % 3);
            return animationManager.SpeechLineIsEmpty(character, line) ? std::int16_t{1} : line;
        }
        case MotionHitPhysical:
            return fell ? LineFell : std::int16_t{6};
        case MotionHitOther:
            return fell ? LineFell : static_cast<std::int16_t>(7 + std::rand() % 3);
        case MotionTouched:
            return static_cast<std::int16_t>(10 + 2 * (std::rand() % 2));
        case MotionPhysical:
            // Each position takes a block of six lines, in which the bit picks a pair and the
            // stage a line of it: bit 1, position 2, stage 1 gives 19 + 2 + 12 + 1 = 34.
            return static_cast<std::int16_t>(19 + 2 * bit + 6 * position + stage);
        case MotionCounter:
            return fell ? LineFell : static_cast<std::int16_t>(4 + std::rand() % 2);
        case MotionOther:
            return static_cast<std::int16_t>(19 + 2 * bit + 6 * (position - 30) + stage);
        case MotionStrengthened:
            return 13;
        case MotionWeakened:
        case MotionStopped:
            return 14;
        default:
            return 0;
    }
}

void BattleSpeech::Reset() {
    for (auto& side : motionCounters_)
        for (auto& c : side) c = 0;
    noFollowUp_ = 0;
}

void BattleSpeech::BeginAction(const BattleAction& a) {
    // Bit 0 serves the acting unit and bit 1 the target. They are drawn once per action, so later
    // stages stay with the same variant.
    speechBits_[0] = static_cast<std::int16_t>(std::rand() % 2);
    speechBits_[1] = static_cast<std::int16_t>(std::rand() % 2);
    const int side = a.side == 1 ? 1 : 0;
    if (a.motion == MotionPhysical) ++motionCounters_[side][0];
    if (a.motion == MotionOther) ++motionCounters_[side][2];
}

void BattleSpeech::Acting(const BattleAction& a,
                          const std::int16_t (&characters)[battle::UnitCount], std::int16_t stage) {
    const int side = a.side == 1 ? 1 : 0;
    std::int16_t slot = a.slot;
    if (slot == 3) {
        // Slot 3 stands for the whole side. Without this check the random draw below would never
        // end on a side with no characters.
        bool any = false;
        for (int j = 0; j < 3; ++j)
            if (characters[side * 3 + j] != 0) any = true;
        if (!any) return;
        do {
            slot = static_cast<std::int16_t>(std::rand() % 3);
        } while (characters[side * 3 + slot] == 0);
    }
    if (slot < 0 || slot > 2) return;
    const auto unit = static_cast<std::int16_t>(side * 3 + slot);
    const std::int16_t speaker = characters[unit];
    if (speaker == 0) return;
    const bool skill = a.motion == MotionPhysical || a.motion == MotionOther;
    // BeginAction has already counted this action, so a count above 1 means the side used this
    // kind of skill before.
    const bool repeated = skill && motionCounters_[side][a.motion == MotionPhysical ? 0 : 2] > 1;
    if (repeated && stage == 0) {
        animationManager.ShowPortrait(unit);
        animationManager.ShowSpeech(speaker, -1, 0);
        return;
    }
    const std::int16_t line = LineOf(
        a.motion, speaker, 0, repeated ? std::int16_t{0} : speechBits_[0], stage, a.skillPosition);
    Speak(unit, speaker, line);
    // The line after this one is the stage 1 line of the same pair, so its emptiness tells whether
    // a follow-up exists.
    if (stage == 0 && skill)
        noFollowUp_ = line >= 1 ? animationManager.SpeechLineIsEmpty(speaker, line + 1) : 1;
}

void BattleSpeech::Target(const BattleAction& a, std::int16_t unit, std::int16_t character,
                          std::int16_t motion) {
    Speak(unit, character,
          LineOf(motion, character, a.fellHere[unit], speechBits_[1], 0, a.skillPosition));
}

void BattleSpeech::Speak(std::int16_t unit, std::int16_t speaker, std::int16_t line) {
    // Line 0 names no line of the set: nothing is said.
    if (line < 1) return;
    // A nonzero answer ends the call before the portrait or voice is touched.
    if (animationManager.ShowSpeech(speaker, line, 0) != 0) return;
    animationManager.ShowPortrait(unit);
    if (!gameState.SkipFlag()) animationManager.PlaySpeechVoice(speaker, line);
}

bool BattleSpeech::VoiceHolds() {
    if (!gameState.IsVoicePlaying()) return false;
    if (gameState.IsButtonClicked(MouseLeft)) {
        gameState.StopVoice();
        return false;
    }
    return true;
}

void BattleSpeech::ClickStopsVoice(bool acting) {
    if (!gameState.IsButtonClicked(MouseLeft)) return;
    if (!acting || noFollowUp_ == 0) gameState.StopVoice();
}
