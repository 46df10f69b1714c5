#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

class ArchiveManager;

// The program keeps much of its state process-wide: the game object, the scheduler, the
// display nodes, the caches, the platform objects and their pointers, input, the clock, the
// message-box recorder, the working folder and the environment. A test binary runs all its
// tests in one process, in any order, so a test that touches any of it starts from and leaves
// behind the state the binary started with.

// Takes the picture of the start state; the test main calls it before the first test.
void RecordStartState();
// Puts every process-wide object back as it was at the start: objects built by default are
// built afresh, tables filled at start-up get their start values back, the platform pointers
// are cleared, the clock is real, no key is held, the recorder is on and empty, and the
// working folder and the environment are the start ones.
void ResetProcessState();
// What differs from the start, one line per object; empty when nothing does.
std::vector<std::string> ProcessStateChanges();

// The fixture of every test that touches process-wide state: a fresh start before the test,
// and the same after it, whatever the test left behind. The start comes before a derived
// fixture's members are built and the end after they are gone, so that members which take
// process-wide objects up and down (a harness, a data folder) do so inside the clean span.
// The test runs in an empty working folder of its own, so that the files the game writes
// where it stands (the save file, the display configuration) are the test's alone.
class CleanProcessTest : public ::testing::Test {
  protected:
    CleanProcessTest();
    ~CleanProcessTest() override;
    const std::string& ScratchFolder() const { return scratch_; }
    // Opens archives from `folder` as the program does, which makes it the working folder, and
    // comes back to the test's own: the data folder may be shared with other tests and
    // processes, and the files the game writes belong in the test's folder. As Open returns.
    int OpenArchives(ArchiveManager& archives, const std::string& folder);

  private:
    std::string scratch_;
};
