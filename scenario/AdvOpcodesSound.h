#pragma once
#include <cstdint>

class AdvInterpreter;

// The ADV opcodes that play music, sound effects and voices, make the script wait, and choose
// the scene that follows the story scene. Operands are int16 in script order.
void AdvOpPlayBgm(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPlaySe(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetEffectWait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWaitEffects(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopBgm(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPlaySeLoop(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopSeLoop(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPlayVoice(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopVoice(AdvInterpreter& s, const std::int16_t* op);
void AdvOpEndReplay(AdvInterpreter& s, const std::int16_t* op);
void AdvOpBgmOption(AdvInterpreter& s, const std::int16_t* op);
void AdvOpCharacterScreen(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFormationScreen(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPlayMovie(AdvInterpreter& s, const std::int16_t* op);
void AdvOpToTitle(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowEnding(AdvInterpreter& s, const std::int16_t* op);
