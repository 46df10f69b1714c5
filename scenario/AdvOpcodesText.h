#pragma once
#include <cstdint>

class AdvInterpreter;

// The ADV opcodes that show text, ask choices, branch, end the script and read or write game
// flags and character parameters. Operands are int16 in script order; flag numbers unsigned.
void AdvOpMessage(AdvInterpreter& s, const std::int16_t* op);
void AdvOpChoice(AdvInterpreter& s, const std::int16_t* op);
void AdvOpEndScript(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJump(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJumpByChoice(AdvInterpreter& s, const std::int16_t* op);
void AdvOpChangeParameter(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetFlag(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJumpIfFlag(AdvInterpreter& s, const std::int16_t* op);
void AdvOpEndReadSkip(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWindow(AdvInterpreter& s, const std::int16_t* op);
void AdvOpClearWindow(AdvInterpreter& s, const std::int16_t* op);
void AdvOpTestParameter(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJumpIfFlags(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJumpByFlags(AdvInterpreter& s, const std::int16_t* op);
void AdvOpDropNextMessage(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSavePrompt(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetFlagNot(AdvInterpreter& s, const std::int16_t* op);
void AdvOpTestInPlay(AdvInterpreter& s, const std::int16_t* op);
void AdvOpChangeParameterQuiet(AdvInterpreter& s, const std::int16_t* op);
