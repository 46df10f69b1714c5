/*
 * Counts up once per run of its task and, when the count reaches the frames or the left button is
 * clicked, removes the task and calls the owner's EndTimedWait.
 */
#include "scenario/AdvWaitTask.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvServices.h"

std::int16_t StartAdvWaitTask(AdvInterpreter& owner, std::int16_t frames) {
    const std::int16_t id =
        taskScheduler.CreateTask<AdvWaitTask>(AdvWaitTaskProc, AdvWaitTask{&owner, 0, frames});
    if (id < 0) return -1;
    return id;
}

void AdvWaitTaskProc() {
    auto* wait = taskScheduler.CurrentData<AdvWaitTask>();
    if (wait == nullptr) return;
    ++wait->counter;
    // Counted before the test, so 0 and 1 frames both end at the first run.
    if (wait->counter >= wait->frames || wait->owner->Services().IsButtonClicked(MouseLeft)) {
        AdvInterpreter* owner = wait->owner;
        taskScheduler.KillCurrent();
        owner->EndTimedWait();
    }
}
