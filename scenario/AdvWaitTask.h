#pragma once
#include <cstdint>

class AdvInterpreter;

// The data block of the wait timer that the WAIT opcode starts: it ends after its frames or at
// a left click and then lets the script go on.
struct AdvWaitTask {
    AdvInterpreter* owner;
    std::int16_t counter;
    std::int16_t frames;
};

// Creates the wait task (a child of the running task); its id, or -1 when none could be made.
std::int16_t StartAdvWaitTask(AdvInterpreter& owner, std::int16_t frames);
void AdvWaitTaskProc();
