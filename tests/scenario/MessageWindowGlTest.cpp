// The message window drawn by the real GL device in a headless window: a typed message with
// its shadow, and the choice rows with the hover box, written to a PNG to look at.
#include <gtest/gtest.h>

#include <memory>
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
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "ui/UiServices.h"

namespace {

// A picture that only this test's archive holds. Its flat colour lies behind the window, so an
// untouched pixel reads exactly 0x304060.
constexpr std::int16_t BackdropPicture = 100;

// Runs the window through a real device and judges it by the pixels read back. The fixture owns
// the device and hands the drawing layer a plain pointer, so the layer has to stop before the
// device goes, and the device before its window.
class MessageWindowGl : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        ASSERT_TRUE(data_.Ok()) << data_.Error();
        ASSERT_EQ(gameWindow.CreateFont(), 0);
        ASSERT_TRUE(window_.Create("message window test", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        device_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(device_, nullptr);
        StartDrawingLayer(device_.get());
        gameState.ChooseTextureFormat(32);
        gameState.SetTextSpeed(1);
        gameState.SetTextShadow(1);
        gameState.SetTextAtOnce(0);
        gameState.SetReadSkip(0);
        gameState.SetSkipFlag(0);
        uiServices.playSe = nullptr;
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            // The pointer rests on choice row 1 for the whole test. Row 0 starts at y 99 and the
            // rows are 66 apart, so row 1 starts at 165 and y 170 is 5 pixels into it.
            x = 130;
            y = 99 + 66 + 5;
        };
    }
    void TearDown() override {
        messageWindow.Init();
        uiServices = UiServices::Game();
        StopDrawingLayer();
        gameState.ClearBacklog();
        device_.reset();
        window_.Destroy();
    }
    void Render() {
        // Draws the present state without running any task, so rendering does not move the typing
        // on.
        modelLayer.RenderFrame();
        frame_.resize(640 * 480);
        renderDevice->ReadBackBuffer(frame_.data());
    }
    std::uint32_t Pixel(int x, int y) const {
        // The top byte is masked off, so a comparison is on red, green and blue alone.
        return frame_[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF;
    }
    // Pixels of a rectangle brighter than the backdrop in every channel.
    int BrightPixels(int x1, int y1, int x2, int y2) const {
        // Red and blue alone decide, each above 0xC0. White text passes, while the wait cursor
        // fails on its blue of 0x40 and the choice box on its red of 0x60. The right and lower
        // edges are not included.
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (((Pixel(x, y) >> 16) & 0xFF) > 0xC0 && (Pixel(x, y) & 0xFF) > 0xC0) ++n;
        return n;
    }
    static std::string Sjis(const char* utf8) {
        std::string out;
        EXPECT_EQ(host::Utf8ToShiftJis(utf8, out), host::TextOk);
        return out;
    }

    // Colours are alpha, red, green, blue. The cursor and the backdrop are opaque and can be
    // compared exactly, but the choice box has alpha 0xC0 and mixes with what lies behind it.
    TestData data_{{{WaitCursorPicture, {32, 32, 0xFFFFE040u}},
                    {ChoiceBoxPicture, {64, 48, 0xC06080FFu}},
                    {BackdropPicture, {640, 480, 0xFF304060u}}}};
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> device_;
    std::vector<std::uint32_t> frame_;
};

}  // namespace

TEST_F(MessageWindowGl, TypedMessageAndChoicesAppearOnScreen) {
    std::int16_t backdrop = modelLayer.NewSpriteFromPicture(BackdropPicture);
    modelLayer.SetPosition(backdrop, 0, 0, 0);
    ASSERT_GE(messageWindow.Create(32, 400, 576, 3), 0);
    messageWindow.MoveTo(32, 400);

    messageWindow.PushLine(Sjis("「ようこそ、ゼリスの地へ。」").c_str(), 0);
    messageWindow.PushLine(Sjis("文字は一字ずつ現れる。").c_str(), 1);
    messageWindow.Show();
    // Halfway through the first line: its start is opaque, its end not yet drawn.
    for (int i = 0; i < 8; ++i) taskScheduler.RunFrame();
    Render();
    // After 8 frames the three characters in x 32 to 92 have taken 8, 7 and 6 fade steps, and six
    // make a character opaque. The newest is character 7, which ends at x 192, so nothing may show
    // from 232 on.
    EXPECT_GT(BrightPixels(32, 400, 92, 420), 20) << "the first characters show";
    EXPECT_EQ(BrightPixels(232, 400, 332, 420), 0) << "the rest is still to come";

    // The first line has no stop, so the wait comes only after the second. The limit of 60 frames
    // keeps a window that never waits from hanging the test.
    for (int i = 0; i < 60 && !messageWindow.IsWaiting(); ++i) taskScheduler.RunFrame();
    ASSERT_EQ(messageWindow.IsWaiting(), 1);
    messageWindow.StartWaitCursor();
    taskScheduler.RunFrame();

    messageWindow.PushChoice(Sjis("森へ向かう").c_str());
    messageWindow.PushChoice(Sjis("街に残る").c_str());
    // These 28 characters exceed the 20 of a choice line, so the row needs a second line.
    messageWindow.PushChoice(
        Sjis("二十字を超える長い選択肢は次の行へと折り返して表示される").c_str());
    messageWindow.ShowChoices();
    messageWindow.MoveChoiceWindow(120, 77);
    messageWindow.SetChoiceAlpha(255);
    messageWindow.StartChoiceInput();
    taskScheduler.RunFrame();
    taskScheduler.RunFrame();  // the pointer rests on row 1
    Render();
    WriteFramePng(TestPicturePath("message-window.png"), 640, 480, frame_.data());

    EXPECT_GT(BrightPixels(32, 400, 332, 420), 200) << "the first line in full";
    EXPECT_GT(BrightPixels(32, 422, 232, 442), 100) << "the second line";
    EXPECT_GT(BrightPixels(120, 99, 220, 119), 50) << "choice row 0";
    EXPECT_GT(BrightPixels(120, 253, 320, 273), 50) << "row 2 wraps onto a second line";
    // y 168 is 3 pixels into row 1, while 140 lies below the text of row 0 and above the start of
    // row 1 at 165.
    EXPECT_NE(Pixel(125, 168), 0x304060u) << "the hover box lies on row 1";
    EXPECT_EQ(Pixel(125, 140), 0x304060u) << "and not between the rows";
    EXPECT_EQ(Pixel(620, 20), 0x304060u);
    // The cursor picture starts at x 32 + 560 = 592 and near y 444, so this point is well inside
    // its 32 by 32 pixels.
    EXPECT_EQ(Pixel(600, 455), 0xFFE040u) << "the wait cursor";
}

// A box after a box: the second, shorter message shows nothing of the first one's text, in
// the cells past its own characters nor on the lines it does not use.
TEST_F(MessageWindowGl, ASecondBoxShowsNothingOfTheFirst) {
    std::int16_t backdrop = modelLayer.NewSpriteFromPicture(BackdropPicture);
    modelLayer.SetPosition(backdrop, 0, 0, 0);
    ASSERT_GE(messageWindow.Create(32, 400, 576, 3), 0);
    messageWindow.MoveTo(32, 400);
    const auto typeOut = [&] {
        for (int i = 0; i < 400 && !messageWindow.IsIdle(); ++i) taskScheduler.RunFrame();
        // A failed assertion here leaves only the lambda, and the test itself goes on.
        ASSERT_EQ(messageWindow.IsIdle(), 1);
    };
    messageWindow.PushLine(Sjis("一行目は長く、窓の端まで文字が並んでいる。").c_str(), 0);
    messageWindow.PushLine(Sjis("二行目にも文字がたくさん書かれている。").c_str(), 0);
    messageWindow.PushLine(Sjis("三行目も同じように埋まっている。").c_str(), 0);
    messageWindow.Show();
    typeOut();
    Render();
    ASSERT_GT(BrightPixels(32, 444, 332, 464), 100) << "the first box's third line";

    // No Clear comes between the boxes, so Show alone has to get rid of the first box's text.
    messageWindow.PushLine(Sjis("短い。").c_str(), 0);
    messageWindow.Show();
    typeOut();
    Render();
    // The backlog opened over it and closed again.
    messageWindow.OpenBacklog();
    taskScheduler.RunFrame();
    Render();
    messageWindow.CloseBacklog();
    taskScheduler.RunFrame();
    Render();
    // The checks below read only the picture taken after the backlog closed, as each Render
    // overwrites frame_.
    WriteFramePng(TestPicturePath("message-window-second-box.png"), 640, 480, frame_.data());
    EXPECT_GT(BrightPixels(32, 400, 92, 420), 20) << "the second box's text";
    // Three characters end at x 32 + 3 * 20 = 92, so the rest of the line up to the window's right
    // edge at 608 must be bare.
    EXPECT_EQ(BrightPixels(100, 398, 608, 422), 0) << "past its characters";
    EXPECT_EQ(BrightPixels(32, 422, 608, 470), 0) << "the lines it does not use";
}
