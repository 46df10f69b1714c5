// The main of every test binary: message boxes are recorded, never shown, and every test is
// checked for process-wide state it leaves behind.
#include <gtest/gtest.h>

#include "host/os/MessageBox.h"
#include "support/ProcessState.h"

namespace {

// A test that leaves anything process-wide changed fails, naming what; the state is then put
// back so that the tests after it do not fail in its place.
class LeftStateCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::vector<std::string> changes = ProcessStateChanges();
        if (changes.empty()) return;
        std::string list;
        for (const std::string& c : changes) list += (list.empty() ? "" : ", ") + c;
        ADD_FAILURE() << "the test left process-wide state changed: " << list
                      << " (use CleanProcessTest)";
        ResetProcessState();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    host::RecordMessageBoxes(true);
    RecordStartState();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftStateCheck);
    return RUN_ALL_TESTS();
}
