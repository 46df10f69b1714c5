#pragma once
#include <array>

#include "scenario/AdvInterpreter.h"
#include "scenario/OpcodeTable.h"

// The handler of every ADV opcode, by opcode number.
extern const std::array<AdvOpcodeHandler, AdvOpcodeCount> AdvOpcodeHandlers;

// A record with no effect: the interpreter moves past its operands.
void AdvSkipOperands(AdvInterpreter& scene, const std::int16_t* operands);
// MESSAGE and CHOICE records whose handlers only pass over the text run that follows them.
void AdvSkipMessageBlock(AdvInterpreter& scene, const std::int16_t* operands);
void AdvSkipChoiceBlock(AdvInterpreter& scene, const std::int16_t* operands);
