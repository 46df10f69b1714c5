#pragma once
// Playing animation scripts as the battle does: the drawing layer on a recording device, the
// demo archives (the demo's animation scripts, speech and voices) with solid test pictures,
// scripts of a test's own on top of them, a recording sound manager, and the animation manager
// started and its pool task run once. Frames are stepped through the task scheduler.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/AnimCommandTasks.h"
#include "battle/AnimPlayer.h"
#include "battle/AnimationManager.h"
#include "battle/BattleStageBackground.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/MessageWindow.h"
#include "support/DrawingLayer.h"
#include "support/ProcessState.h"
#include "support/TestData.h"

namespace animtest {

// One command as the assembler writes it: opcode, frame, operands.
using Command = std::vector<int>;

// Packed script bytes: a count, then each command's words.
inline std::vector<std::uint8_t> Packed(const std::vector<Command>& commands) {
    std::vector<std::uint8_t> bytes;
    auto word = [&](int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    word(static_cast<int>(commands.size()));
    for (const Command& c : commands)
        for (int v : c) word(v);
    return bytes;
}

constexpr int Op(AnimOpcode op) {
    return AnimOpcodeNumber(op);
}

// The test pictures: 699..702 64 x 64, 703..713 128 x 128, 720 32 x 32, the one picture of
// stage 29, each one colour; and 1000..1256, 4 x 4, enough to overflow a player's picture list.
constexpr int FirstSmall = 1000;
constexpr int SmallCount = 257;
inline std::map<int, TestData::Solid> Pictures() {
    std::map<int, TestData::Solid> pictures;
    const std::uint32_t colours[] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, 0xFFFFFF40u};
    for (int n = 699; n <= 702; ++n) pictures[n] = {64, 64, colours[n % 4]};
    for (int n = 703; n <= 713; ++n) pictures[n] = {128, 128, colours[n % 4]};
    pictures[720] = {32, 32, 0xFFFFFFFFu};
    pictures[BattleStageBackground::NoPicture] = {64, 64, 0xFF306030u};  // all of stage 29
    for (int n = FirstSmall; n < FirstSmall + SmallCount; ++n) pictures[n] = {4, 4, 0xFF808080u};
    return pictures;
}

// The demo archives, with scripts of the test's own put over entries of data06.
class ScriptArchive : public ArchiveManager {
  public:
    std::map<int, std::vector<std::uint8_t>> scripts;

    std::uint32_t LoadAnimationScript(std::int16_t entry, ArchiveBuffer& out) override {
        auto it = scripts.find(entry);
        if (it == scripts.end()) return ArchiveManager::LoadAnimationScript(entry, out);
        out.Reset();
        if (!out.Allocate(static_cast<std::uint32_t>(it->second.size()))) return 0;
        std::memcpy(out.Data(), it->second.data(), it->second.size());
        return out.Size();
    }
};

// Counts the device resets that come before the boxes.
class CountingDevice : public GraphicsDevice {
  public:
    int resets = 0;
    int Reset(int flag) override {
        if (flag) ++resets;
        return 0;
    }
};

class AnimTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(Pictures());
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        host::TakeRecordedBoxes();
        StartDrawingLayer(Device());
        savedArchive_ = archiveManager;
        savedDevice_ = graphicsDevice;
        savedSound_ = soundManager;
        cwd_ = host::WorkingFolder();
        ASSERT_EQ(OpenArchives(archive_, data_->Folder()), 0);
        archiveManager = &archive_;
        graphicsDevice = &device_;
        soundManager = &sound_;
        gameState.FreeAllSe();
        sound_.Take();
        messageWindow.Init();
        messageWindow.Clear();
        animationManager.Init(-1, -1);
        taskScheduler.RunFrame();
        ASSERT_TRUE(animationManager.Loaded());
    }
    void TearDown() override {
        animationManager.StopAll();
        animationManager.SetPortraitCall(nullptr);
        gameState.FreeAllSe();
        messageWindow.Clear();
        StopDrawingLayer();
        archiveManager = savedArchive_;
        graphicsDevice = savedDevice_;
        soundManager = savedSound_;
        archive_.Close();
        host::SetWorkingFolder(cwd_.c_str());
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }
    virtual host::gpu::Device* Device() { return &recorder_; }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // Puts a script of the test's own at entry `number` and plays it on a free channel; the
    // channel, or -1.
    std::int16_t Play(const std::vector<Command>& commands, std::int16_t number = 9000, float x = 0,
                      float y = 0, float z = 0) {
        archive_.scripts[number] = Packed(commands);
        return animationManager.PlayScript(number, 0, -1, x, y, z);
    }
    // Frames until the channel's script has ended (and the channel is freed); the number of
    // frames stepped, or -1 when it did not end within `limit`.
    static int FramesUntilDone(std::int16_t channel, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            taskScheduler.RunFrame();
            if (animationManager.IsChannelDone(channel)) return n;
        }
        return -1;
    }

    static AnimPlayer& PlayerOf(std::int16_t channel) { return *animationManager.Player(channel); }
    static AnimObject& ObjectOf(std::int16_t channel, int object) {
        return PlayerOf(channel).Object(static_cast<std::int16_t>(object));
    }
    static DisplayNode& Node(std::int16_t id) { return *modelLayer.NodeFromId(id); }
    // The archive picture a sprite shows (its video texture's source), or -1.
    static int PictureShown(std::int16_t node) {
        const std::int16_t texture = modelLayer.GetTexture(node);
        if (texture < 0) return -1;
        const TextureSlot* source = pictureCache.SlotOf(pictureCache.GetRestoreSource(texture));
        return source ? source->picture : -1;
    }
    // Tasks running a procedure.
    static int TasksRunning(TaskProc proc) {
        int n = 0;
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (taskScheduler.ProcOf(id) == proc) ++n;
        return n;
    }

    static inline std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice recorder_;
    ScriptArchive archive_;
    CountingDevice device_;
    soundtest::RecordingSoundManager sound_;
    ArchiveManager* savedArchive_ = nullptr;
    GraphicsDevice* savedDevice_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    std::string cwd_;
};

}  // namespace animtest
