/*
 * Gives each test a live message window whose results are read back as numbers. A test sets the
 * static script, which the calls handed to uiServices read, then Frame runs the scheduler once and
 * drops the input that lasts one frame. The vertex readers decode positions, colours and texture
 * coordinates from a node's vertex buffer, and the texture readers sum or copy the pixels kept by
 * the recording device. The task pointer belongs to the window made in SetUp, so a test that calls
 * Init must not go on using it.
 */
#pragma once
// The message window on the recording device: the drawing layer and the task scheduler set up
// as a scene would, the game font open, the window's two pictures in a test archive, and the
// game object's input and sound replaced by scripted values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/font/ShiftJis.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"
#include "ui/UiServices.h"

// Scripted input and recorded sound for the window's calls.
struct ScriptedInput {
    // Static because the lambdas in Calls capture nothing and so can reach no instance. At -1 the
    // pointer lies outside the screen until a test or the window moves it.
    static inline std::int32_t mouseX = -1, mouseY = -1;
    static inline std::set<int> typed, released;
    static inline bool leftClick = false;
    static inline std::vector<std::pair<int, int>> mouseMoves;
    static inline std::vector<int> effects;
    static inline std::vector<std::pair<int, int>> voices;

    static void Clear() {
        mouseX = mouseY = -1;
        typed.clear();
        released.clear();
        leftClick = false;
        mouseMoves.clear();
        effects.clear();
        voices.clear();
    }
    // Input lasts one frame, as the input manager's edges do.
    static void EndFrame() {
        // The pointer position and the recorded moves, effects and voices stay, so a test can
        // check them after many frames.
        typed.clear();
        released.clear();
        leftClick = false;
    }
    static UiServices Calls() {
        UiServices calls{};
        calls.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = mouseX;
            y = mouseY;
        };
        calls.setMousePosition = [](std::int16_t x, std::int16_t y) {
            // A move made by the window is recorded and also takes effect, so the next
            // getMousePosition returns it.
            mouseMoves.emplace_back(x, y);
            mouseX = x;
            mouseY = y;
        };
        calls.isKeyTyped = [](std::uint8_t code) { return typed.count(code) ? 1 : 0; };
        calls.isKeyReleased = [](std::uint8_t code) { return released.count(code) ? 1 : 0; };
        calls.isButtonClicked = [](std::uint8_t button) {
            return button == 0 && leftClick ? 1 : 0;
        };
        calls.playSe = [](std::int16_t n) { effects.push_back(n); };
        calls.playVoice = [](std::int16_t id, std::int16_t system) {
            voices.emplace_back(id, system);
        };
        return calls;
    }
};

class MessageWindowFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        // The wait cursor and the choice box.
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{
            {WaitCursorPicture, {32, 32, 0xFFFFFF00u}}, {ChoiceBoxPicture, {64, 48, 0xC08080FFu}}});
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        ASSERT_EQ(gameWindow.CreateFont(), 0) << "no game font";
        // Drops the boxes recorded so far, so that the check in TearDown speaks for this test and
        // not for an earlier one.
        host::TakeRecordedBoxes();
        StartDrawingLayer(&device);
        gameState.ChooseTextureFormat(32);
        gameState.SetTextSpeed(1);
        gameState.SetTextAtOnce(0);
        gameState.SetTextShadow(1);
        gameState.SetReadSkip(0);
        gameState.SetSkipFlag(0);
        gameState.ClearBacklog();
        ScriptedInput::Clear();
        uiServices = ScriptedInput::Calls();
        // Init leaves the window without a task, and Create then makes a fresh one. At 20 pixels a
        // cell the width of 576 gives 28 cells a line, since 28.8 is cut down.
        messageWindow.Init();
        messageWindow.Clear();
        ASSERT_GE(messageWindow.Create(32, 400, 576, 3), 0);
        task = messageWindow.Task();
        ASSERT_NE(task, nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(host::TakeRecordedBoxes().empty()) << "no message box";
        // The window lets go of its task while the drawing layer still stands.
        messageWindow.Init();
        uiServices = UiServices::Game();
        StopDrawingLayer();
        gameState.ClearBacklog();
    }

    // One step of the task walk; the scripted input is consumed with it.
    void Frame() {
        taskScheduler.RunFrame();
        ScriptedInput::EndFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // A quad is four vertices of 28 bytes, with the position at byte 0, the colour at 16 and the
    // texture coordinates at 20. Quad 2, corner 3 starts at (8 + 3) * 28 = 308. The corners run
    // lower left, upper left, lower right, upper right. The node must have a vertex buffer and the
    // indices must lie within it, as nothing is checked here.
    static const std::uint8_t* Vertex(std::int16_t node, int quad, int corner) {
        const VertexBufferSlot* slot = meshManager.SlotOf(modelLayer.GetVertexBuffer(node));
        return static_cast<const std::uint8_t*>(slot->data) + (4 * quad + corner) * 28;
    }
    static std::uint32_t Colour(std::int16_t node, int quad, int corner) {
        std::uint32_t c;
        std::memcpy(&c, Vertex(node, quad, corner) + 16, 4);
        return c;
    }
    static int Alpha(std::int16_t node, int quad, int corner) {
        return Colour(node, quad, corner) >> 24;
    }
    static std::pair<float, float> Position(std::int16_t node, int quad, int corner) {
        float xy[2];
        std::memcpy(xy, Vertex(node, quad, corner), 8);
        return {xy[0], xy[1]};
    }
    static std::pair<float, float> Uv(std::int16_t node, int quad, int corner) {
        float uv[2];
        std::memcpy(uv, Vertex(node, quad, corner) + 20, 8);
        return {uv[0], uv[1]};
    }
    // The four vertex alphas of character k of a message line, text layer.
    std::vector<int> CharAlphas(int line, int k) const {
        std::vector<int> out;
        for (int v = 0; v < 4; ++v) out.push_back(Alpha(task->lineNodes[line][1], k, v));
        return out;
    }
    static bool Visible(std::int16_t node) { return modelLayer.NodeFromId(node)->visible != 0; }

    // The summed alpha of one glyph cell of a glyph texture (32-bit textures).
    int CellInk(std::int16_t texture, int cell) {
        const auto* pixels = device.TexturePixels(pictureCache.SlotOf(texture)->texture);
        // -1 keeps a texture without pixels apart from a blank cell, so it passes neither a check
        // for ink nor one for 0.
        if (!pixels) return -1;
        // Twelve cells take 240 of the 256 pixels in a row. Cell 30 is column 6 of row 2 and
        // starts at (120, 40).
        const int x0 = 20 * (cell % 12), y0 = 20 * (cell / 12);
        int sum = 0;
        for (int y = y0; y < y0 + 20; ++y)
            for (int x = x0; x < x0 + 20; ++x)
                sum += (*pixels)[static_cast<size_t>(y * 256 + x) * 4 + 3];
        return sum;
    }
    std::vector<std::uint8_t> TextureBytes(std::int16_t texture) {
        const auto* pixels = device.TexturePixels(pictureCache.SlotOf(texture)->texture);
        return pixels ? *pixels : std::vector<std::uint8_t>{};
    }

    // Shift-JIS of UTF-8 text.
    static std::string Sjis(const char* utf8) {
        std::string out;
        EXPECT_EQ(host::Utf8ToShiftJis(utf8, out), host::TextOk);
        return out;
    }
    // A line of n full-width characters.
    static std::string Line(int n) {
        std::string out;
        // The character is two bytes in Shift-JIS, so Line(5) is 10 bytes long but counts as 5
        // characters.
        for (int i = 0; i < n; ++i) out += Sjis("あ");
        return out;
    }

    host::gpu::RecordingDevice device;
    MessageWindowTask* task = nullptr;
    // One archive serves the whole suite and is published again in each SetUp.
    static inline std::unique_ptr<TestData> data_;
};
