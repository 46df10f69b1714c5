#pragma once
// Reads a loaded script the way the interpreters do: every text block found by the resume
// search, read as a message and as a choice, and lines and words at every offset near the
// start. Each read is bounds-checked by the script; the walk only has to reach them.
#include <cstdint>

#include "scenario/ScenarioScript.h"

namespace fuzz {

inline void WalkScript(const ScenarioScript& script) {
    int lines = 0;
    auto sink = [&lines](const ScriptLine&) { ++lines; };
    for (std::int16_t n = 1; n <= 64; ++n) {
        std::int32_t at = 0;
        if (script.SeekTextBlock(0, n, at) != ScriptError::None) break;
        std::int32_t next = 0;
        script.ReadMessageBlock(at, sink, next);
        script.ReadMessageBlock(at + 1, sink, next);
        script.ReadChoiceBlock(at, sink, next);
        script.ReadChoiceBlock(at + 3, sink, next);
    }
    const std::int32_t end = script.Size() < 2048 ? script.Size() + 2 : 2048;
    for (std::int32_t at = -1; at < end; ++at) {
        ScriptLine line;
        script.ReadLine(at, line);
        std::int16_t word = 0;
        script.WordAt(at, word);
    }
}

}  // namespace fuzz
