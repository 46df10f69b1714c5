// The story scene's colour overlays, their timed alpha changes and pulse, the pulse kept
// through the save block, and the status popup.
#include <cstring>
#include <functional>
#include <vector>

#include "AdvEffectsFixture.h"
#include "host/os/LittleEndian.h"

namespace {

using OverlaysTest = AdvEffectsTest;

int PulseTasks() {
    int n = 0;
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == OverlayPulseTaskProc) ++n;
    return n;
}

TEST_F(OverlaysTest, TimedAlphaChangesStepAndEndOnTheirTarget) {
    AdvScene& s = StartStill();
    struct Case {
        const char* name;
        std::int16_t overlay;
        int startAlpha;
        std::function<bool(AdvScene&)> start;
        std::vector<int> alphas;  // after each frame
    };
    std::vector<int> fadeIn;
    for (int f = 1; f < 30; ++f) fadeIn.push_back(6 * f);
    fadeIn.push_back(200);  // set exactly in the last frame
    const Case cases[] = {
        // The fade in starts from 0 whatever the overlay had.
        {"fade in to 200 over 30", 1, 90,
         [](AdvScene& a) { return a.Overlays().FadeIn(1, 200, 30); }, fadeIn},
        {"fade to 0 over 4",
         0,
         255,
         [](AdvScene& a) { return a.Overlays().FadeTo(0, 0, 4); },
         {192, 129, 66, 0}},
        {"fade to 100 over 3",
         0,
         10,
         [](AdvScene& a) { return a.Overlays().FadeTo(0, 100, 3); },
         {40, 70, 100}},
        {"step -20 x 3",
         1,
         50,
         [](AdvScene& a) { return a.Overlays().StepAlpha(1, -20, 3); },
         {30, 10, 0}},
        {"fade in over 0", 0, 0, [](AdvScene& a) { return a.Overlays().FadeIn(0, 77, 0); }, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Overlays().SetAlpha(c.overlay, static_cast<std::uint8_t>(c.startAlpha));
        Timed(c.start(s));
        for (std::size_t f = 0; f < c.alphas.size(); ++f) {
            if (f + 1 < c.alphas.size()) ExpectRunning();
            Frame();
            EXPECT_EQ(Alpha(s.Overlays().Node(c.overlay)), c.alphas[f]) << "frame " << f + 1;
            EXPECT_EQ(s.SaveBlock().overlays[c.overlay].alpha, c.alphas[f]);
        }
        ExpectReported();
    }

    // In skip mode a fade ends in one frame and a step adds all its steps at once.
    gameState.SetSkipFlag(1);
    Timed(s.Overlays().FadeIn(1, 200, 30));
    Frame();
    EXPECT_EQ(Alpha(s.Overlays().Node(1)), 200);
    ExpectReported();
    s.Overlays().SetAlpha(0, 0);
    Timed(s.Overlays().StepAlpha(0, 10, 5));
    Frame();
    EXPECT_EQ(Alpha(s.Overlays().Node(0)), 50);
    ExpectReported();
}

TEST_F(OverlaysTest, OperationsSetNodeAndRecordAndIgnoreBadOverlays) {
    AdvScene& s = StartStill();
    // Overlay 0 lies below the portraits, overlay 1 above them (both made after the scene
    // here, so only their own order shows).
    const std::int16_t node = s.Overlays().Node(1);
    EXPECT_FALSE(Node(node).visible);
    EXPECT_EQ(Node(node).alpha, 0);
    EXPECT_EQ(Node(node).blendMode, 2);
    EXPECT_EQ(Node(node).colorOp, 2);
    s.Overlays().Show(1, 1);
    s.Overlays().SetColor(1, 10, 20, 30);
    s.Overlays().SetBlend(1, 3);
    s.Overlays().AddAlpha(1, 300);
    EXPECT_TRUE(Node(node).visible);
    EXPECT_EQ(Node(node).green, 20);
    EXPECT_EQ(Node(node).blendMode, 3);
    EXPECT_EQ(Node(node).alpha, 255);
    const ColorOverlay& o = s.SaveBlock().overlays[1];
    EXPECT_EQ(o.shown, 1);
    EXPECT_EQ(o.blue, 30);
    EXPECT_EQ(o.blendMode, 3);
    EXPECT_EQ(o.alpha, 255);
    s.Overlays().AddAlpha(1, -400);
    EXPECT_EQ(o.alpha, 0);

    const int base = Tasks();
    for (std::int16_t n : {std::int16_t{-1}, std::int16_t{2}}) {
        s.Overlays().Show(n, 1);
        s.Overlays().SetAlpha(n, 9);
        EXPECT_FALSE(s.Overlays().StepAlpha(n, 1, 1));
        EXPECT_FALSE(s.Overlays().FadeIn(n, 1, 1));
        EXPECT_FALSE(s.Overlays().FadeTo(n, 1, 1));
        s.Overlays().StartPulse(n, 0, 10, 1);
    }
    EXPECT_EQ(Tasks(), base);
    EXPECT_EQ(s.SaveBlock().pulseRunning, 0);
}

TEST_F(OverlaysTest, PulseSwingsEndlesslyUncountedAndAStopHidesTheOverlay) {
    AdvScene& s = StartStill();
    const int base = Tasks();
    s.Overlays().Show(0, 1);
    s.Overlays().StartPulse(0, 0, 100, 10);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_EQ(s.SaveBlock().pulseRunning, 1);
    // Steps of 10; each sweep takes 11 frames: 0 .. 110 and back.
    std::vector<int> expected;
    for (int i = 1; i <= 11; ++i) expected.push_back(10 * i);
    for (int i = 10; i >= 0; --i) expected.push_back(10 * i);
    expected.push_back(10);
    for (std::size_t f = 0; f < expected.size(); ++f) {
        Frame();
        EXPECT_EQ(Alpha(s.Overlays().Node(0)), expected[f]) << "frame " << f + 1;
    }
    // A second start replaces the first pulse rather than adding one.
    s.Overlays().StartPulse(0, 200, 0, 2);
    EXPECT_EQ(Tasks(), base + 1);
    Frames(2);
    EXPECT_EQ(Alpha(s.Overlays().Node(0)), 0);  // 200 - 2 x 100
    s.Overlays().StopPulse();
    EXPECT_EQ(Tasks(), base);
    EXPECT_EQ(s.SaveBlock().pulseRunning, 0);
    EXPECT_FALSE(Node(s.Overlays().Node(0)).visible);
    EXPECT_EQ(s.SaveBlock().overlays[0].shown, 0);
    Frames(3);
    EXPECT_EQ(Alpha(s.Overlays().Node(0)), 0);
    s.Overlays().StopPulse();  // nothing runs: nothing happens

    // A swing past 255 stops at 255; a half period of 0 turns every frame.
    s.Overlays().StartPulse(1, 200, 300, 1);
    Frames(2);
    EXPECT_EQ(Alpha(s.Overlays().Node(1)), 255);
    s.Overlays().StartPulse(1, 0, 40, 0);
    const int zeroPeriod[] = {40, 0, 40, 0};
    for (int a : zeroPeriod) {
        Frame();
        EXPECT_EQ(Alpha(s.Overlays().Node(1)), a);
    }
}

TEST_F(OverlaysTest, OverlaysAndThePulseComeBackFromTheSaveBlock) {
    AdvScene& s = StartStill();
    s.Overlays().Show(1, 1);
    s.Overlays().SetColor(1, 10, 20, 30);
    s.Overlays().SetBlend(1, 3);
    s.Overlays().SetColor(0, 1, 2, 3);
    s.Overlays().SetAlpha(0, 99);
    s.Overlays().StartPulse(1, 20, 80, 3);
    Frames(2);
    // The block is copied byte for byte into a save slot: the fields at their stored offsets.
    std::array<std::uint8_t, sizeof(AdvSaveBlock)> saved;
    std::memcpy(saved.data(), &s.SaveBlock(), saved.size());
    host::LeReader in(saved.data(), saved.size());
    EXPECT_EQ(in.I16(44), 1);
    EXPECT_EQ(in.I16(46), 1);
    EXPECT_EQ(in.I16(48), 20);
    EXPECT_EQ(in.I16(50), 80);
    EXPECT_EQ(in.I16(52), 3);
    EXPECT_EQ(in.U8(152 + 1), 2);
    EXPECT_EQ(in.U8(152 + 3), 99);
    EXPECT_EQ(in.I16(152 + 4), 2);
    EXPECT_EQ(in.U8(160 + 0), 10);
    EXPECT_EQ(in.U8(160 + 3), 60);  // 20 + 2 x 20
    EXPECT_EQ(in.I16(160 + 4), 3);
    EXPECT_EQ(in.I16(160 + 6), 1);

    // A game resumed from the block shows the overlays again and starts the pulse again from
    // its start.
    gameState.StoreAdvSaveBlock(&s.SaveBlock());
    EndRun();
    NewRun();
    gameState.SetResumeTextBlock(1);
    archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("あ"), 1).Rec(33).bytes;
    AdvScene& r = Start(1);
    Frame();
    EXPECT_EQ(PulseTasks(), 1);
    const DisplayNode& n1 = Node(r.Overlays().Node(1));
    EXPECT_TRUE(n1.visible);
    EXPECT_EQ(n1.blue, 30);
    EXPECT_EQ(n1.blendMode, 3);
    const DisplayNode& n0 = Node(r.Overlays().Node(0));
    EXPECT_FALSE(n0.visible);
    EXPECT_EQ(n0.alpha, 99);
    EXPECT_EQ(n0.green, 2);
    EXPECT_EQ(r.SaveBlock().pulseRunning, 1);
    // The restarted pulse takes its first step in the frame the scene is resumed in.
    EXPECT_EQ(Alpha(r.Overlays().Node(1)), 40);
    for (int a : {60, 80, 100, 80}) {
        Frame();
        EXPECT_EQ(Alpha(r.Overlays().Node(1)), a);
    }
    r.Overlays().StopPulse();
    EXPECT_EQ(PulseTasks(), 0);
    gameState.SetResumeTextBlock(0);
}

TEST_F(OverlaysTest, StatusPopupShowsTheChangeAndSlidesInStaysAndOut) {
    AdvScene& s = StartStill();
    const auto nodes = [&s](int i) { return s.Overlays().PopupNode(i); };
    // The labels and signs come from their picture, below the icon.
    EXPECT_EQ(Pixel(s.Overlays().PopupTexture(), 10, 70), FxWhite);
    EXPECT_EQ(Pixel(s.Overlays().PopupSource(), 50, 90), FxWhite);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Node(nodes(i)).visible);

    s.Overlays().FillStatusPopup(0, 1, -3);
    EXPECT_EQ(Pixel(s.Overlays().PopupTexture(), 5, 5), FxYellow);
    EXPECT_TRUE(Node(nodes(0)).visible);
    EXPECT_FALSE(Node(nodes(1)).visible);
    EXPECT_TRUE(Node(nodes(2)).visible);
    EXPECT_FALSE(Node(nodes(3)).visible);
    EXPECT_FALSE(Node(nodes(4)).visible);  // plus
    EXPECT_TRUE(Node(nodes(5)).visible);   // minus
    const DigitLabel* label = panelManager.LabelAt(s.Overlays().PopupLabel());
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->count, 1);
    EXPECT_EQ(panelManager.GlyphAt(label->glyphs[0])->code, PanelManager::GlyphCode('3'));

    const int base = Tasks();
    s.Overlays().ShowStatusPopup();
    EXPECT_TRUE(s.Overlays().StatusPopupRunning());
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    // The icon's x after each frame: in over 20 frames, still until 160, out over 20.
    int x = 688;
    for (int f = 1; f <= 181; ++f) {
        const int c = f - 1;
        if (c < 20) x -= 19 - c;
        if (c >= 160 && c < 180) x += c - 159;
        Frame();
        ASSERT_FLOAT_EQ(Position(nodes(0))[0], static_cast<float>(x)) << "frame " << f;
        if (f == 1) {
            EXPECT_EQ(x, 669);
        }
        if (f == 20) {
            EXPECT_EQ(x, 498);
        }
    }
    EXPECT_EQ(x, 708);
    EXPECT_FALSE(s.Overlays().StatusPopupRunning());
    EXPECT_EQ(Tasks(), base);
    EXPECT_FLOAT_EQ(Position(nodes(0))[1], 32);
    EXPECT_FLOAT_EQ(Position(nodes(3))[0], 728);
    EXPECT_FLOAT_EQ(Position(nodes(5))[1], 56);
    EXPECT_FLOAT_EQ(label->x, 808);
    EXPECT_FLOAT_EQ(label->y, 58);
    EXPECT_TRUE(label->visible);

    // A second popup within the first's time replaces it at once.
    s.Overlays().FillStatusPopup(11, 0, 12);
    EXPECT_EQ(Pixel(s.Overlays().PopupTexture(), 5, 5), FxCyan);
    EXPECT_TRUE(Node(nodes(4)).visible);
    EXPECT_FALSE(Node(nodes(5)).visible);
    s.Overlays().ShowStatusPopup();
    Frames(50);
    s.Overlays().ShowStatusPopup();
    EXPECT_EQ(Tasks(), base + 1);
    Frame();
    EXPECT_FLOAT_EQ(Position(nodes(0))[0], 669);
    // A character outside the icon table shows no icon.
    s.Overlays().FillStatusPopup(40, 7, 1);
    EXPECT_FALSE(Node(nodes(0)).visible);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Node(nodes(k)).visible);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
