#pragma once
#include <string>
#include <vector>

class ArchiveManager;

// The program keeps much of its state process-wide: the game object, the scheduler, the
// display nodes, the caches, the platform objects and their pointers, input, the clock, the
// message-box recorder, the working folder and the environment. A test binary runs all its
// tests in one process, in any order, so the test main puts all of it back to the start state
// before and after every test (before the fixture is built, after it is gone) and runs each
// test in an empty working folder of its own. A test needs nothing for this: a plain
// ::testing::Test fixture or TEST() starts clean and cannot leave anything to the next test.
//
// What a suite sets up once for all its tests (SetUpTestSuite) is therefore gone by the first
// test when it lives in a process-wide object: keep such things in the suite's own members
// (a TestData folder, say) and publish them to the process-wide pointers in SetUp.

// Takes the picture of the start state; the test main calls it before the first test.
void RecordStartState();
// Puts every process-wide object back as it was at the start: objects built by default are
// built afresh, tables filled at start-up get their start values back, the platform pointers
// are cleared, the clock is real, no key is held, the recorder is on and empty, and the
// working folder and the environment are the start ones.
void ResetProcessState();
// What differs from the start, one line per object; empty when nothing does.
std::vector<std::string> ProcessStateChanges();

// The running test's own empty working folder, where the files the game writes where it stands
// (the save file, the display configuration) go; removed after the test.
const std::string& TestScratchFolder();
// Opens archives from `folder` as the program does, which makes it the working folder, and
// comes back to the test's own: the data folder may be shared with other tests and processes.
// As ArchiveManager::Open returns.
int OpenArchives(ArchiveManager& archives, const std::string& folder);

// Before and after every test, as above; the test main installs it.
void InstallCleanProcessListener();
