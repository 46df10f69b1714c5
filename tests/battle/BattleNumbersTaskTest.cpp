// The battle's floating numbers: queued, then started one a frame as pop-up numbers.
#include <gtest/gtest.h>

#include "battle/BattleNumbersTask.h"
#include "engine/TaskScheduler.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"
#include "ui/PanelManager.h"

namespace {

class BattleNumbersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        StartDrawingLayer(&device_);
        panelManager.Init();
        StartBattleNumbersScene();
        numbers_ = taskScheduler.Data<BattleNumbersTask>(0);
        ASSERT_NE(numbers_, nullptr);
        host::TakeRecordedBoxes();  // the numeral fonts' pictures are not in this test
    }
    void TearDown() override {
        StopDrawingLayer();
        host::TakeRecordedBoxes();
    }
    // Tasks other than the numbers' own: the same few for every pop-up number started.
    static int PopUpTasks() {
        int n = 0;
        for (std::int16_t id = 1; id < 64; ++id) n += taskScheduler.InUse(id) ? 1 : 0;
        return n;
    }

    host::gpu::RecordingDevice device_;
    BattleNumbersTask* numbers_ = nullptr;
};

TEST_F(BattleNumbersTest, RequestsOfOneFrameStartOnConsecutiveFramesAndTheQueueStartsAgain) {
    EXPECT_EQ(numbers_->Request(120, 100.7f, 200.2f, 0x0000FFu), 0);
    EXPECT_EQ(numbers_->Request(35, 300, 200, 0x00FF00u), 0);
    EXPECT_EQ(numbers_->Entry(0).red, 255);
    EXPECT_EQ(numbers_->Entry(1).green, 255);
    taskScheduler.RunFrame();
    const int perNumber = PopUpTasks();
    ASSERT_GT(perNumber, 0);
    EXPECT_EQ(numbers_->Next(), 1);
    // Made while one still waits: appended and shown after it.
    EXPECT_EQ(numbers_->Request(7, 10, 10, 0), 1);
    taskScheduler.RunFrame();
    EXPECT_EQ(PopUpTasks(), 2 * perNumber);
    taskScheduler.RunFrame();
    EXPECT_EQ(PopUpTasks(), 3 * perNumber);
    EXPECT_EQ(numbers_->Count(), 0) << "emptied";
    taskScheduler.RunFrame();
    EXPECT_EQ(PopUpTasks(), 3 * perNumber) << "nothing more to start";
    EXPECT_EQ(numbers_->Next(), 0);
    EXPECT_EQ(numbers_->Request(9, 0, 0, 0), 0) << "the next request starts at index 0 again";
    EXPECT_EQ(numbers_->Entry(0).value, 9);
}

TEST_F(BattleNumbersTest, AFullQueueDropsFurtherRequests) {
    for (int i = 0; i < BattleNumbersTask::Capacity; ++i)
        ASSERT_EQ(numbers_->Request(i, 0, 0, 0), 0) << i;
    EXPECT_EQ(numbers_->Request(99, 0, 0, 0), -1);
    EXPECT_EQ(numbers_->Count(), BattleNumbersTask::Capacity);
    EXPECT_EQ(numbers_->Entry(BattleNumbersTask::Capacity - 1).value,
              BattleNumbersTask::Capacity - 1);
}

}  // namespace
