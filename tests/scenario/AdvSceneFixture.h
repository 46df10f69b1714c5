#pragma once
// The story scene on the recording device, with real input: keys held through the test
// keyboard and read by the input manager, as the game reads them; scenario scripts served from
// memory, pictures from a test data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScriptArchives.h"
#include "ScriptBytes.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/font/ShiftJis.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/Clock.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Keyboard.h"
#include "scenario/AdvOpcodeHandlers.h"
#include "scenario/AdvOpcodesText.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "support/DrawingLayer.h"
#include "support/ProcessState.h"
#include "support/TestData.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

using host::VkDown;
using host::VkEnter;
using host::VkLeftButton;
using host::VkMiddleButton;
using host::VkRightButton;
using host::VkUp;

inline std::string Sjis(const char* utf8) {
    std::string out;
    EXPECT_EQ(host::Utf8ToShiftJis(utf8, out), host::TextOk);
    return out;
}

class AdvSceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SetUpData(false); }
    // The pictures the scene loads by number; the presentation's large ones only when asked.
    static void SetUpData(bool presentation,
                          const std::map<int, std::vector<std::uint8_t>>& encoded = {}) {
        host::RecordMessageBoxes(true);
        std::map<int, TestData::Solid> pictures{
            {WaitCursorPicture, {32, 32, 0xFFFFFF00u}},
            {ChoiceBoxPicture, {64, 48, 0xC08080FFu}},
            {SaveLoadScreen::SheetPicture, {256, 256, 0xFF404080u}},
            {SaveLoadScreen::RowPicture, {256, 256, 0xFFA06040u}},
            {ConfirmDialog::MessagePicture(7), {256, 64, 0xFFFFFFFFu}},
            {PanelManager::FramePicture, {128, 128, 0xFF808080u}},
            {PanelManager::BackgroundPicture, {32, 32, 0xFF202040u}},
            {169, {64, 64, 0xFFFFFFFFu}}};  // the status popup's labels
        if (presentation) {
            // Background 1, event picture 0, character 2's name plate and expressions (the
            // first smaller than a portrait), and its two-picture halves.
            pictures[AdvBackground::BackgroundPicture(1)] = {1024, 1024, 0xFFFF0000u};
            pictures[AdvBackground::EventPicture(0)] = {1024, 1024, 0xFF0000FFu};
            pictures[AdvPortraits::NamePlatePicture(2)] = {256, 64, 0xFFFFFFFFu};
            pictures[AdvPortraits::ExpressionPicture(2, 0)] = {400, 480, 0xFF00FF00u};
            pictures[AdvPortraits::ExpressionPicture(2, 1)] = {512, 512, 0xFFFFFF00u};
            pictures[AdvPortraits::TwoPictureHalf(2, 0, 0)] = {512, 512, 0xFF00FFFFu};
            pictures[AdvPortraits::TwoPictureHalf(2, 0, 1)] = {512, 512, 0xFFFF00FFu};
        }
        data_ = std::make_unique<TestData>(pictures, encoded);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        ASSERT_EQ(gameWindow.CreateFont(), 0) << "no game font";
        ASSERT_EQ(OpenArchives(archive, data_->Folder()), 0);
        archiveManager = &archive;
        host::TakeRecordedBoxes();
        host::UseManualClock(5000);
        host::ReleaseAllTestKeys();
        input.Init();
        input.SetWindow(&gameWindow);
        input.SetKeyboardSource(1);
        inputManager = &input;
        NewRun();
    }
    void TearDown() override {
        EndRun();
        inputManager = nullptr;
        host::ReleaseAllTestKeys();
        host::UseRealClock();
        archiveManager = nullptr;
        archive.Close();
    }

    // The engine as at a scene entry, and the game object's story state fresh.
    void NewRun() {
        archive.scripts.clear();
        host::TakeRecordedBoxes();
        StartDrawingLayer(drawingDevice);
        gameState.ChooseTextureFormat(32);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        panelManager.Init();

        gameState.SetTextSpeed(1);
        gameState.SetTextAtOnce(0);
        gameState.SetReadSkip(0);
        gameState.SetSkipFlag(0);
        gameState.SetReplayMode(0);
        gameState.SetResumeTextBlock(0);
        gameState.ClearFlags();
        gameState.ScriptsRead().ClearAll();
        gameState.ClearBacklog();
        // The pointer follows the game's own cursor moves, which the frame step would make.
        pointerX = pointerY = -1;
        uiServices = UiServices::Game();
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = pointerX;
            y = pointerY;
        };
        uiServices.setMousePosition = [](std::int16_t x, std::int16_t y) {
            pointerX = x;
            pointerY = y;
        };
        messageWindow.Init();
        messageWindow.Clear();
        confirmDialog.Reset();
    }
    void EndRun() {
        uiServices = UiServices::Game();
        messageWindow.Init();
        StopDrawingLayer();
        gameState.ClearFlags();
        gameState.ScriptsRead().ClearAll();
        gameState.ClearBacklog();
    }

    // The scene started on script n, as the scene table would start it.
    AdvScene& Start(std::int16_t n) {
        gameState.SetAdvScript(n);
        StartAdvScene();
        EXPECT_TRUE(taskScheduler.InUse(0));
        EXPECT_EQ(taskScheduler.ProcOf(0), AdvSceneTaskProc);
        EXPECT_EQ(taskScheduler.ProcOf(1), MessageWindowTaskProc);
        scene = taskScheduler.Data<AdvScene>(0);
        return *scene;
    }
    // One step: the clock, the input manager, the task walk.
    void Frame() {
        host::AdvanceManualClock(16);
        input.Update();
        taskScheduler.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The scene still: it has played its script, a lone END_SCRIPT, to the end, so its own steps
    // (script and input) no longer run while the tasks under it go on. Opcodes are then run by
    // hand with RunOpcode through the program's opcode table, and only what they report counts.
    AdvScene& StartStill() {
        archive.scripts[1] = ScriptBytes().Rec(33).bytes;
        AdvScene& s = Start(1);
        for (int i = 0; i < 300 && !s.Ended(); ++i) Frame();
        EXPECT_TRUE(s.Ended());
        host::TakeRecordedBoxes();
        s.Interpreter().SetState(AdvRun);
        return s;
    }
    void RunOpcode(int opcode, std::initializer_list<int> operands) {
        ASSERT_EQ(static_cast<int>(operands.size()), AdvOpcodeLengths[opcode]) << opcode;
        std::array<std::int16_t, MaxOperandCount> op{};
        int i = 0;
        for (int v : operands) op[i++] = static_cast<std::int16_t>(v);
        AdvOpcodeHandlers[opcode](scene->Interpreter(), op.data());
    }

    // A key or button down for one step and up in the next, where it counts as released.
    void Tap(int vk) {
        host::HoldTestKey(vk, true);
        Frame();
        host::HoldTestKey(vk, false);
        Frame();
    }
    std::int16_t State() const { return scene->Interpreter().State(); }
    bool ClickWait() const {
        return State() == AdvClickWait && !scene->Interpreter().WindowSliding();
    }
    // Steps until the scene waits for a click with its window at rest.
    void WaitForClick() {
        for (int i = 0; i < 300 && !ClickWait(); ++i) Frame();
        ASSERT_TRUE(ClickWait());
    }
    bool ChoiceOpen() const {
        return State() == AdvChoice && messageWindow.Task()->choiceState == ChoiceInputting;
    }

    // One pixel of a texture as 0xAARRGGBB (32-bit textures).
    std::uint32_t Pixel(std::int16_t texture, int x, int y) {
        const TextureSlot* slot = pictureCache.SlotOf(texture);
        if (!slot) return 0xDEADBEEFu;
        const auto* pixels = device.TexturePixels(slot->texture);
        if (!pixels) return 0xDEADBEEFu;
        const size_t at = (static_cast<size_t>(y) * slot->realWidth + x) * 4;
        if (at + 4 > pixels->size()) return 0xDEADBEEFu;
        std::uint32_t c;
        std::memcpy(&c, pixels->data() + at, 4);
        return c;
    }
    static const DisplayNode& Node(std::int16_t id) { return *modelLayer.NodeFromId(id); }
    // Vertex k of a node's screen quad: x, y, u, v.
    static std::array<float, 4> Vertex(std::int16_t node, int k) {
        const auto* v = static_cast<const std::uint8_t*>(
            meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->data);
        std::array<float, 4> out;
        std::memcpy(&out[0], v + 28 * k, 8);
        std::memcpy(&out[2], v + 28 * k + 20, 8);
        return out;
    }

    // The demo set's story scripts, assembled from their source, served as the archive's.
    void LoadDemoScripts() {
        std::vector<devkit::AssembledScript> scripts;
        std::string error;
        ASSERT_TRUE(devkit::ScriptAssembler().AssembleFile(
            devkit::DemoScriptSource("demo_scenario.zs"), scripts, &error))
            << error;
        for (const auto& script : scripts)
            archive.scripts[script.number] =
                std::vector<std::uint8_t>(script.bytes.begin(), script.bytes.end());
    }
    // Answers the open choice with row `row` (0-based): Down presses, then Enter.
    int AnswerChoice(int row) {
        int frames = 0;
        for (int i = 0; i <= row; ++i) {
            Tap(VkDown);
            Frames(16);  // a move to another row glides for a while
            frames += 18;
        }
        Tap(VkEnter);
        return frames + 2;
    }

    // The demo story's row "先へ進む" in the village's choice, which goes on with the story.
    static constexpr int GoOnRow = 2;

    // Plays the scene to its end: clicks through every click wait and answers the first choice
    // with the given row (0-based) by Down presses and Enter, later ones with `laterRow` where
    // it is given. Returns the frames it took.
    int PlayToEnd(int row, int laterRow = -1, int limit = 4000) {
        int frames = 0;
        int choices = 0;
        while (!scene->Ended() && frames < limit) {
            if (ClickWait()) {
                Tap(frames % 2 ? VkEnter : VkLeftButton);
                frames += 2;
            } else if (ChoiceOpen()) {
                frames += AnswerChoice(choices > 0 && laterRow >= 0 ? laterRow : row);
                ++choices;
            } else {
                Frame();
                ++frames;
            }
        }
        choicesAnswered = choices;
        return frames;
    }

    // The text of backlog entry i, line l, as Shift-JIS.
    static std::string BacklogLine(int i, int l) {
        const MessageLine& line = gameState.GetBacklog()->Entry(i).lines[l];
        return std::string(reinterpret_cast<const char*>(line.text), 2 * line.chars);
    }

    ScriptArchive archive;
    InputManager input;
    host::gpu::RecordingDevice device;
    // The device the drawing layer draws on: the recording one unless a test brings its own.
    host::gpu::Device* drawingDevice = &device;
    AdvScene* scene = nullptr;
    int choicesAnswered = 0;
    static inline std::int32_t pointerX = -1, pointerY = -1;
    static inline std::unique_ptr<TestData> data_;
};
