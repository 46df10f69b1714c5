/*
 * Drives the global taskScheduler with small scripted tasks and compares the order in which they
 * ran with an expected log. A task's procedure appends its id to walkLog and then looks up an
 * action for that id in behaviour, which may create, kill or remove tasks in the middle of a walk.
 * The fixture empties the scheduler and this shared state around each test, and its Walk runs
 * frames and counts them in walkNumber. Further tests cover the limit of the pool, typed task data
 * and failed allocation, and a last one checks the game's random numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "host/os/MessageBox.h"

namespace {

// Every scripted task logs its id when it runs, then does what its case asks in that walk.
std::string walkLog;
// Number of the walk in progress, from 0. It goes up after the frame has run, so an action that
// asks for walk 0 acts in the first one, and it carries on over repeated Walk calls.
int walkNumber = 0;
// Keyed by task id, not by task: a new scripted task on a reused id would take over the action of
// the old one. An id without an entry just logs.
std::map<int, std::function<void(int walk)>> behaviour;

// Puts a space between ids but none at the start of a walk, so two walks over tasks 0 and 1 give
// "0 1|0 1". The tests also count spaces to learn how many tasks ran.
void Log() {
    if (!walkLog.empty() && walkLog.back() != '|') walkLog += ' ';
    walkLog += std::to_string(taskScheduler.CurrentIndex());
}

// Logs before acting, so a task that removes itself still appears in the walk in which it did so.
void ScriptedProc() {
    Log();
    auto it = behaviour.find(taskScheduler.CurrentIndex());
    if (it != behaviour.end()) it->second(walkNumber);
}

// Tasks that tests create from inside a procedure only log, so a reused id does not repeat
// its predecessor's script.
void LogOnlyProc() {
    Log();
}
// The star tells this procedure from the others in the log: task 0 shows as "0*" once it has been
// switched over.
void OtherLogProc() {
    Log();
    walkLog += '*';
}

// Gives the new task's id, or -1 when the scheduler cannot create one.
std::int16_t Spawn(std::size_t size = 0) {
    return taskScheduler.Create(&ScriptedProc, size);
}

class TaskSchedulerTest : public ::testing::Test {
  protected:
    // Message boxes are recorded for the tests to inspect, and taking the list once discards what
    // an earlier test left there.
    void SetUp() override {
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        taskScheduler.Init();
        taskScheduler.Reset();
        behaviour.clear();
        walkLog.clear();
        walkNumber = 0;
    }
    // Some actions hold references to locals of the test that just ended, so they must not survive
    // into the next one.
    void TearDown() override {
        taskScheduler.RemoveAll();
        taskScheduler.Reset();
        behaviour.clear();
    }
    // Runs the walks and returns their logs separated by '|'. Walks are numbered on from the
    // last reset of walkNumber.
    std::string Walk(int walks) {
        walkLog.clear();
        for (int i = 0; i < walks; ++i) {
            // The bar goes in before the walk, so a walk in which nothing runs still shows: "0
            // 1|0|" ends with an empty third walk.
            if (i > 0) walkLog += '|';
            taskScheduler.RunFrame();
            ++walkNumber;
        }
        return walkLog;
    }
};

}  // namespace

// Each row builds its tree outside the walk, runs some walks, then compares the log and the number
// of tasks left. The expected ids rely on numbering from 0 in creation order.
TEST_F(TaskSchedulerTest, WalkOrderAndRemovalCases) {
    struct Case {
        const char* name;
        std::function<void()> build;  // runs outside the walk, like a scene's start function
        int walks;
        const char* expectedLog;
        int expectedCount;
    };
    const Case cases[] = {
        {"parents before children, children in creation order",
         [] {
             Spawn();  // 0
             Spawn();  // 1
             // The child gets id 2 but is visited ahead of sibling 1, already in the walk that
             // created it: 0 2 1.
             behaviour[0] = [](int walk) {
                 if (walk == 0) taskScheduler.Create(&LogOnlyProc, 0);  // 2, child of 0
             };
         },
         2, "0 2 1|0 2 1", 3},
        {"a task created by the last task of the walk runs in the same walk",
         [] {
             Spawn();
             Spawn();
             // Task 1 has no successor when its procedure starts. The walk must look for a child
             // after the procedure returns, or task 2 would first run one walk later.
             behaviour[1] = [](int walk) {
                 if (walk == 0) taskScheduler.Create(&LogOnlyProc, 0);
             };
         },
         1, "0 1 2", 3},
        {"kill with a new child: later siblings run, the child never does",
         [] {
             Spawn();  // 0
             Spawn();  // 1
             // The child hangs under the killed task and goes with it before its first visit. Walk
             // 0 still reaches sibling 1, and walk 1 finds that one alone.
             behaviour[0] = [](int) {
                 taskScheduler.Create(&LogOnlyProc, 16);  // 2
                 taskScheduler.KillCurrent();
             };
         },
         2, "0 1|1", 1},
        {"a killed task's subtree goes with it",
         [] {
             Spawn();  // 0
             behaviour[0] = [](int walk) {
                 if (walk == 0) taskScheduler.Create(&LogOnlyProc, 0);  // 1 under 0
                 // Child 1 ran in walk 0 but is skipped in walk 1, since its parent dies just
                 // before its turn. Walk 2 has nothing to run.
                 if (walk == 1) taskScheduler.KillCurrent();
             };
         },
         3, "0 1|0|", 0},
        {"a sibling ahead removed during the walk is not visited",
         [] {
             Spawn();
             Spawn();
             Spawn();
             // Task 1 is the next in line when it is removed. A successor picked before the
             // procedure ran would be stale here; the walk has to go on to 2.
             behaviour[0] = [](int walk) {
                 if (walk == 0) taskScheduler.RemoveAt(1);
             };
         },
         2, "0 2|0 2", 2},
        {"removing an ancestor ends the branch",
         [] {
             Spawn();  // 0
             Spawn();  // 1
             behaviour[0] = [](int walk) {
                 if (walk == 0) taskScheduler.Create(&ScriptedProc, 0);  // 2 under 0
             };
             // Removing 0 also removes 2, the task that is running. The walk stops there, so
             // sibling 1 misses walk 1 and runs again in walk 2.
             behaviour[2] = [](int walk) {
                 if (walk == 1) taskScheduler.RemoveAt(0);
             };
         },
         3, "0 2 1|0 2|1", 1},
        {"a killed task removed by a later sibling is removed once",
         [] {
             Spawn();
             Spawn();
             behaviour[0] = [](int) { taskScheduler.KillCurrent(); };
             // The kill and the removal by id both name task 0 within one walk, yet the count may
             // drop by one only, from 2 to 1.
             behaviour[1] = [](int walk) {
                 if (walk == 0) taskScheduler.RemoveAt(0);
             };
         },
         2, "0 1|1", 1},
        {"removing the children keeps the task",
         [] {
             Spawn();  // 0
             behaviour[0] = [](int walk) {
                 if (walk == 0) {
                     taskScheduler.Create(&LogOnlyProc, 8);  // 1
                     taskScheduler.Create(&LogOnlyProc, 8);  // 2
                 }
                 // Both children go before their turn, so walk 1 logs 0 alone, and the task itself
                 // stays for walk 2.
                 if (walk == 1) taskScheduler.RemoveCurrentChildren();
             };
         },
         3, "0 1 2|0|0", 1},
        {"a new procedure runs from the next visit",
         [] {
             Spawn();
             behaviour[0] = [](int) { taskScheduler.SetCurrentProc(&OtherLogProc); };
         },
         2, "0|0*", 1},
        {"removing a free id or a bad id does nothing",
         [] {
             Spawn();
             // Id 5 is in range but free, while -1 and 256 lie just outside the ids 0 to 255.
             behaviour[0] = [](int) {
                 taskScheduler.RemoveAt(5);
                 taskScheduler.RemoveAt(-1);
                 taskScheduler.RemoveAt(256);
             };
         },
         1, "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from an empty tree, so ids begin at 0 again and walk numbers match the
        // conditions in the actions.
        taskScheduler.RemoveAll();
        taskScheduler.Reset();
        behaviour.clear();
        walkNumber = 0;
        c.build();
        EXPECT_EQ(Walk(c.walks), c.expectedLog);
        EXPECT_EQ(taskScheduler.NodeCount(), c.expectedCount);
        // None of the rows exhausts the pool or memory, so a box here means that a create failed.
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }
}

TEST_F(TaskSchedulerTest, CreatesUnderTheRunningTaskInsideTheWalkAndUnderTheRootOutside) {
    const std::int16_t parent = Spawn();
    std::int16_t child = -1;
    behaviour[parent] = [&](int walk) {
        if (walk == 0) child = taskScheduler.Create(&LogOnlyProc, 0);
    };
    Walk(1);
    EXPECT_EQ(taskScheduler.ParentOf(child), parent);
    // A parent of -1 stands for the root.
    EXPECT_EQ(taskScheduler.ParentOf(parent), -1);
    EXPECT_FALSE(taskScheduler.InsideWalk());
    // Outside the walk the current task is the last one run, but new tasks hang at the root.
    const std::int16_t outside = taskScheduler.Create(&LogOnlyProc, 0);
    EXPECT_EQ(taskScheduler.ParentOf(outside), -1);
    // This is walk 1, so the parent creates no second child. Child 1 comes right after its parent,
    // and task 2 follows at the root.
    EXPECT_EQ(Walk(1), "0 1 2");
}

TEST_F(TaskSchedulerTest, TakesTheLowestFreeIdAndBoxesWhenAll256AreInUse) {
    // Stops at the first wrong id, since the rest of the test needs a full pool with ids 0 to 255.
    for (int i = 0; i < TaskScheduler::Capacity; ++i) ASSERT_EQ(Spawn(), i);
    EXPECT_EQ(Spawn(), -1);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
    EXPECT_EQ(boxes[0].text, "タスク確保失敗！");
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::YesNo);
    EXPECT_EQ(taskScheduler.NodeCount(), 256);

    // Freed in the order 200, 17 but handed out as 17, 200, so the choice goes by the lowest
    // number and not by the order of release.
    taskScheduler.RemoveAt(200);
    taskScheduler.RemoveAt(17);
    EXPECT_EQ(Spawn(), 17);
    EXPECT_EQ(Spawn(), 200);
    // All 256 run in one walk.
    Walk(1);
    // 256 ids in one walk have 255 spaces between them.
    EXPECT_EQ(std::count(walkLog.begin(), walkLog.end(), ' '), 255);
}

TEST_F(TaskSchedulerTest, TypedDataIsValueInitialisedWithSpareBytesAndFoundOnlyAsItsType) {
    struct Block {
        unsigned char bytes[100];
    };
    const std::int16_t none = Spawn(0);
    EXPECT_EQ(taskScheduler.Data<Block>(none), nullptr);
    // The block has the right size but was requested as plain bytes. Typed access must refuse it,
    // because the type is known just for tasks made with CreateTask.
    const std::int16_t raw = Spawn(sizeof(Block));
    EXPECT_EQ(taskScheduler.Data<Block>(raw), nullptr);

    const std::int16_t id = taskScheduler.CreateTask<Block>(&ScriptedProc);
    Block* block = taskScheduler.Data<Block>(id);
    ASSERT_NE(block, nullptr);
    // The whole block, spare bytes included, is there and zeroed.
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    // Reads on past the end of Block into the DataSlack bytes that the scheduler adds to a task's
    // data.
    for (std::size_t i = 0; i < sizeof(Block) + TaskScheduler::DataSlack; ++i)
        ASSERT_EQ(bytes[i], 0);
    EXPECT_EQ(taskScheduler.Data<int>(id), nullptr);
    EXPECT_EQ(taskScheduler.Data<Block>(-1), nullptr);
    EXPECT_EQ(taskScheduler.Data<Block>(256), nullptr);

    Block* seen = nullptr;
    // Starts as a non-null pointer so that the null expected at the end proves the procedure
    // really asked for the wrong type.
    int* seenAsInt = &walkNumber;
    behaviour[id] = [&](int) {
        seen = taskScheduler.CurrentData<Block>();
        seenAsInt = taskScheduler.CurrentData<int>();
    };
    Walk(1);
    EXPECT_EQ(seen, block);
    EXPECT_EQ(seenAsInt, nullptr);
}

// The data of a task goes with it, whichever way the task goes, and its destructor runs once.
TEST_F(TaskSchedulerTest, TypedDataIsDestroyedWithItsTask) {
    // Counts destructor calls through a pointer to a variable outside the task, which can still be
    // read once the object is gone.
    struct Counted {
        explicit Counted(int* c) : count(c) {}
        ~Counted() { ++*count; }
        int* count;
    };
    struct Case {
        const char* name;
        std::function<void(std::int16_t id)> remove;
    };
    const Case cases[] = {
        {"removed by id", [](std::int16_t id) { taskScheduler.RemoveAt(id); }},
        {"killed by itself",
         [&](std::int16_t id) {
             // KillCurrent acts on the running task, so this way of removal needs one more walk to
             // reach it.
             behaviour[id] = [](int) { taskScheduler.KillCurrent(); };
             Walk(1);
         }},
        {"with its parent",
         [&](std::int16_t id) { taskScheduler.RemoveAt(taskScheduler.ParentOf(id)); }},
        {"with every task", [](std::int16_t) { taskScheduler.RemoveAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taskScheduler.RemoveAll();
        taskScheduler.Reset();
        behaviour.clear();
        int destroyed = 0;
        std::int16_t id = -1;
        const std::int16_t parent = Spawn();
        behaviour[parent] = [&](int) {
            // Guarded by the id and not by the walk number, which is not reset between the rows.
            // It also keeps the extra walk of the "killed by itself" row from creating a second
            // object.
            if (id < 0) id = taskScheduler.CreateTask<Counted>(&ScriptedProc, &destroyed);
        };
        Walk(1);
        ASSERT_GE(id, 0);
        ASSERT_NE(taskScheduler.Data<Counted>(id), nullptr);
        // Still zero after creation: no temporary copy of the object was made and destroyed along
        // the way.
        EXPECT_EQ(destroyed, 0);
        c.remove(id);
        EXPECT_FALSE(taskScheduler.InUse(id));
        EXPECT_EQ(destroyed, 1);
        // Nothing is destroyed twice when the rest goes.
        behaviour.clear();
        taskScheduler.RemoveAll();
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(TaskSchedulerTest, AFailedBlockLeavesThePoolAsItWas) {
    Spawn();
    // A size this close to the top of the range cannot be allocated. The create must fail with its
    // own message and give back the slot it would have used, which is id 1; the next Spawn gets
    // exactly that id.
    EXPECT_EQ(taskScheduler.Create(&LogOnlyProc, SIZE_MAX - 10), -1);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "タスク用バッファ確保失敗！");
    EXPECT_EQ(taskScheduler.NodeCount(), 1);
    EXPECT_FALSE(taskScheduler.InUse(1));
    EXPECT_EQ(Spawn(), 1);
    EXPECT_EQ(Walk(1), "0 1");
}

TEST_F(TaskSchedulerTest, SetCurrentProcLeavesATaskWithoutProcedureAlone) {
    const std::int16_t id = taskScheduler.Create(nullptr, 0);
    Walk(1);  // the task without procedure is the last one visited
    EXPECT_EQ(taskScheduler.CurrentIndex(), id);
    // Called outside the walk, this addresses the task visited last. Had the procedure been set,
    // the next walk would log "0" instead of nothing.
    taskScheduler.SetCurrentProc(&LogOnlyProc);
    EXPECT_EQ(Walk(1), "");
}

// A procedure that removes its own task (or an ancestor) and then creates one must not hang the
// new task under the freed node, which the new task may even be itself.
TEST_F(TaskSchedulerTest, ATaskCreatedAfterTheCreatorWasRemovedGoesToTheRoot) {
    struct Case {
        const char* name;
        bool removeParent;
    };
    // In the first case the running task alone is gone when it creates another; in the second its
    // parent goes too.
    for (const Case c : {Case{"removes itself", false}, Case{"removes its parent", true}}) {
        SCOPED_TRACE(c.name);
        taskScheduler.RemoveAll();
        taskScheduler.Reset();
        behaviour.clear();
        walkNumber = 0;
        const std::int16_t parent = Spawn();  // 0
        Spawn();                              // 1, a sibling of the parent
        std::int16_t child = -1, created = -1;
        behaviour[parent] = [&](int walk) {
            if (walk == 0) child = taskScheduler.Create(&ScriptedProc, 0);  // 2
        };
        // The child is sure to get id 2, after parent 0 and sibling 1. It already runs in walk 0,
        // right after its creation, so it waits for walk 1 to act.
        behaviour[2] = [&](int walk) {
            if (walk != 1) return;
            taskScheduler.RemoveAt(c.removeParent ? parent : child);
            created = taskScheduler.Create(&LogOnlyProc, 32);
            // The current task was removed above, so this must not hit the new task, even if that
            // one took over the freed id.
            taskScheduler.KillCurrent();  // nothing left to kill
        };
        Walk(2);
        ASSERT_GE(created, 0);
        EXPECT_TRUE(taskScheduler.InUse(created));
        EXPECT_EQ(taskScheduler.ParentOf(created), -1);
        // Removing the parent takes the child along and leaves sibling 1 and the new task, 2 in
        // all. When the child removes just itself, the parent stays as well, which makes 3.
        EXPECT_EQ(taskScheduler.NodeCount(), c.removeParent ? 2 : 3);
        // The tree stays whole: every live task runs once a walk, the new one included.
        const std::string next = Walk(1);
        // Ids in the log number one more than the spaces, so this compares runs with live tasks. A
        // task cut off from the tree would be counted but not run.
        EXPECT_EQ(std::count(next.begin(), next.end(), ' ') + 1, taskScheduler.NodeCount());
        EXPECT_NE(next.find(std::to_string(created)), std::string::npos);
    }
}

// Both tasks own a data block and one is the child of the other, so the whole tree has to go.
// Afterwards the old id gives no data, a walk logs nothing and numbering starts again at 0.
TEST_F(TaskSchedulerTest, RemoveAllDropsEveryTaskWithoutRunningIt) {
    Spawn(64);
    behaviour[0] = [](int walk) {
        if (walk == 0) taskScheduler.Create(&LogOnlyProc, 64);
    };
    Walk(1);
    taskScheduler.RemoveAll();
    taskScheduler.Reset();
    EXPECT_EQ(taskScheduler.NodeCount(), 0);
    EXPECT_FALSE(taskScheduler.InUse(0));
    EXPECT_EQ(taskScheduler.Data<int>(0), nullptr);
    EXPECT_EQ(Walk(1), "");
    EXPECT_EQ(Spawn(), 0);
}

TEST(GameRandom, DrawsFrom0To32767AndRepeatsForASeed) {
    SeedGameRand(12345);
    std::vector<std::int32_t> first;
    // Each starts at the opposite end of the range, so the first draws pull them apart.
    std::int32_t lowest = GameRandMax, highest = 0;
    // About three draws for each of the 32768 possible values, enough to expect both ends to turn
    // up. The fixed seed makes the result the same on every run.
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t r = GameRand();
        if (i < 16) first.push_back(r);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    SeedGameRand(12345);
    for (std::int32_t r : first) EXPECT_EQ(GameRand(), r);
    SeedGameRand(12346);
    bool differs = false;
    // All 16 draws are compared with the first sequence, and a single difference is enough, since
    // two seeds may agree on some values by chance.
    for (std::int32_t r : first) differs |= GameRand() != r;
    EXPECT_TRUE(differs);
}
