#pragma once
// The story scene held still by its own ended script, with the presentation the timed effects
// work on, on the recording device. Effects are started as the
// opcodes start them and stepped one task walk a frame.
#include "AdvSceneFixture.h"
#include "scenario/AdvOverlays.h"
#include "scenario/AdvPortraitEffects.h"
#include "scenario/AdvTransitions.h"

inline constexpr std::uint32_t FxRed = 0xFFFF0000u, FxGreen = 0xFF00FF00u, FxBlue = 0xFF0000FFu,
                               FxYellow = 0xFFFFFF00u, FxCyan = 0xFF00FFFFu,
                               FxMagenta = 0xFFFF00FFu, FxWhite = 0xFFFFFFFFu;

class AdvEffectsTest : public AdvSceneTest {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        // The scene's own pictures, two backgrounds and an event picture, character 2's
        // portraits, and the status popup's labels and icons.
        std::map<int, TestData::Solid> pictures{
            {WaitCursorPicture, {32, 32, 0xFFFFFF00u}},
            {ChoiceBoxPicture, {64, 48, 0xC08080FFu}},
            {SaveLoadScreen::SheetPicture, {256, 256, 0xFF404080u}},
            {ConfirmDialog::MessagePicture(7), {256, 64, FxWhite}},
            {PanelManager::FramePicture, {128, 128, 0xFF808080u}},
            {PanelManager::BackgroundPicture, {32, 32, 0xFF202040u}},
            {AdvBackground::BackgroundPicture(0), {1024, 1024, FxRed}},
            {AdvBackground::BackgroundPicture(1), {1024, 1024, FxGreen}},
            {AdvBackground::EventPicture(5), {1024, 1024, FxBlue}},
            {AdvPortraits::NamePlatePicture(2), {256, 64, FxWhite}},
            {AdvPortraits::ExpressionPicture(2, 1), {512, 512, FxYellow}},
            {AdvPortraits::TwoPictureHalf(2, 0, 0), {512, 512, FxCyan}},
            {AdvPortraits::TwoPictureHalf(2, 0, 1), {512, 512, FxMagenta}},
            {169, {64, 64, FxWhite}},
            {117, {128, 64, FxYellow}},
            {122, {128, 64, FxCyan}},
        };
        data_ = std::make_unique<TestData>(pictures);
    }

    AdvScene& StartStill() {
        AdvScene& s = AdvSceneTest::StartStill();
        // Made by the scene's start once wired there; each is made only once.
        s.Transitions().CreateClockTriangles();
        s.Overlays().Create(0);
        s.Overlays().Create(1);
        s.Overlays().CreateStatusPopup();
        return s;
    }

    // An opcode that starts a timed effect: wait for it and count it when it started.
    void Timed(bool started) {
        ASSERT_TRUE(started);
        scene->Interpreter().BeginTimedEffect();
    }
    // The script's side of the end report: no longer held, no effect counted.
    void ExpectReported() {
        EXPECT_EQ(scene->Interpreter().TimedWait(), 0);
        EXPECT_EQ(scene->Interpreter().EffectCount(), 0);
    }
    void ExpectRunning() {
        EXPECT_EQ(scene->Interpreter().TimedWait(), 1);
        EXPECT_EQ(scene->Interpreter().EffectCount(), 1);
    }
    // Tasks alive now, the scene's own included.
    static int Tasks() { return taskScheduler.NodeCount(); }

    const PortraitSlot& Slot(int i) { return scene->SaveBlock().portraitSlots[i]; }
    static int Alpha(std::int16_t node) { return modelLayer.GetAlpha(node); }
    static std::array<float, 2> Position(std::int16_t node) {
        float p[3];
        modelLayer.GetPosition(p, node);
        return {p[0], p[1]};
    }
    // Vertex k's alpha byte of a node's screen vertices.
    static int VertexAlpha(std::int16_t node, int k) {
        const auto* v = static_cast<const std::uint8_t*>(
            meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->data);
        return v[28 * k + 16 + 3];
    }
};
