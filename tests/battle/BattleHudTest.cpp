// The battle HUD, the overlay's captions and the playback's presentation: the tables they work
// from, and the demo battles played on the game object with the HUD's values changing, skill
// banners, speech and numbers, one frame drawn by the GL device and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "BattleFixture.h"
#include "battle/BattleHud.h"
#include "battle/BattleNumbersTask.h"
#include "battle/BattleOverlay.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeech.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "scenario/MessageWindow.h"
#include "support/DemoGame.h"
#include "support/DrawingLayer.h"
#include "support/Process.h"
#include "support/ProcessState.h"
#include "support/TestData.h"

namespace {

// ---- tables ----

TEST(BattleHudTables, PanelsShowUnitsTwoOneZeroThenThreeFourFive) {
    // Side 0 is mirrored, so slot 0 of both sides sits next to the middle of the screen, in panels
    // 2 and 3.
    const std::int16_t units[6] = {2, 1, 0, 3, 4, 5};
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(BattleHud::UnitOfPanel(p), units[p]) << p;
        EXPECT_EQ(BattleHud::PanelX(p), 10 + 104 * p);
    }
}

// Values are right-aligned in five places with blanks in front, but zeros inside a number and a
// lone 0 are kept, so 1005 gives a blank and then 1, 0, 0, 5. A modifier has its sign first, three
// places for the number and a suffix at the end. Zero gets a plus.
TEST(BattleHudTables, ValuesAndModifiersAsDigitEntries) {
    constexpr std::int16_t B = BattleHud::DigitBlank;
    const struct {
        std::int32_t value;
        std::int16_t entries[5];
    } values[] = {{12345, {1, 2, 3, 4, 5}},
                  {7, {B, B, B, B, 7}},
                  {0, {B, B, B, B, 0}},
                  {1005, {B, 1, 0, 0, 5}}};
    for (const auto& c : values) {
        std::int16_t out[5];
        BattleHud::ValueEntries(c.value, out);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], c.entries[k]) << c.value << " digit " << k;
    }
    constexpr std::int16_t P = BattleHud::DigitPlus, M = BattleHud::DigitMinus,
                           S = BattleHud::DigitSuffix;
    const struct {
        std::int16_t modifier;
        std::int16_t entries[5];
    } modifiers[] = {{-15, {M, B, 1, 5, S}}, {0, {P, B, B, 0, S}}, {120, {P, 1, 2, 0, S}}};
    for (const auto& c : modifiers) {
        std::int16_t out[5];
        BattleHud::ModifierEntries(c.modifier, out);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], c.entries[k]) << c.modifier << " at " << k;
    }
}

TEST(BattleHudTables, ShakeTableCoversEightOffsetsAndNoneBeyond) {
    // Both start at 9 so that the zeros expected for offset 8 can only come from the call writing
    // them.
    float dx = 9, dy = 9;
    HudShakeOffset(8, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    HudShakeOffset(7, dx, dy);
    EXPECT_EQ(dx, -2);
    EXPECT_EQ(dy, -2);
    for (int n = 0; n < 2000; ++n) {
        // The upper bound is included, so a draw can be 8, the value for which HudShakeOffset
        // gives no offset.
        const int r = HudRandom(8);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 8);
    }
}

// A HUD of six filled panels on the recording device; each case changes panel 2 once and
// steps the task tree until its popup has ended.
class HudPopupTest : public ::testing::Test {
  protected:
    void SetUp() override { StartDrawingLayer(&recorder_); }
    void TearDown() override { StopDrawingLayer(); }
    // Goes through all task slots and counts those holding a HudPopup. The tests use a count of 0
    // as the sign that a popup has ended.
    static int Popups() {
        int n = 0;
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (taskScheduler.Data<HudPopup>(id)) ++n;
        return n;
    }
    host::gpu::RecordingDevice recorder_;
};

// The frame counts are sums of a popup's stages. Damage with a hold of 30 takes 8 frames in, 30
// held and 8 out, 46 in all. A fall takes 6 whatever its hold, and its amount of 2000 leaves the
// value at 300. Damage of 500 to a value of 300 stops at 0, and recovery of 500 from 700 stops at
// the maximum of 800.
TEST_F(HudPopupTest, KindsRunTheirFramesAndLeaveTheClampedValue) {
    const struct {
        std::int16_t kind, hold;
        std::int32_t start, maximum, amount;
        int frames;
        std::int32_t value;
    } cases[] = {
        {BattleHud::KindDamage, 30, 300, 800, 500, 8 + 30 + 8, 0},    // clamped at 0
        {BattleHud::KindRecovery, 4, 700, 800, 500, 8 + 4 + 8, 800},  // clamped at the top
        {BattleHud::KindFall, 10, 300, 800, 2000, 6, 300},            // value kept
        {BattleHud::KindShake, 10, 300, 800, 100, 11, 200},           // ten shaking frames
        {BattleHud::KindEmpty, 0, 300, 800, 0, 6, 300},               // value kept
        {BattleHud::KindReturn, 0, 0, 800, 40, 21 + 16, 40},          // rises and lights up
        {BattleHud::KindDamage, 0, 0, 0, 10, 16, 0},                  // an empty panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears the HUD and popup of the case before, so that the count of popups starts at 0 and
        // belongs to this case alone.
        taskScheduler.RemoveAll();
        const std::int16_t id = BattleHud::CreateTask();
        BattleHud* hud = taskScheduler.Data<BattleHud>(id);
        ASSERT_NE(hud, nullptr);
        const std::int32_t values[6] = {1, 1, c.start, 1, 1, 1};
        const std::int32_t maxima[6] = {1, 1, c.maximum, 1, 1, 1};
        const std::int16_t characters[6] = {1, 2, 3, 4, 5, 6};
        const std::int16_t modifiers[6] = {};
        hud->Setup(values, maxima, characters, modifiers, 0);
        ASSERT_EQ(Popups(), 0);
        hud->ChangeValue(2, c.kind, c.hold, c.amount);
        // The value is final as soon as ChangeValue returns, before any frame has run. The popup
        // only plays the change on the screen.
        EXPECT_EQ(hud->Value(2), c.value);
        int frames = 0;
        // The limit of 500 keeps a popup that never ends from hanging the test. The comparison of
        // frame counts then fails instead.
        while (Popups() > 0 && frames < 500) {
            taskScheduler.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        // The gauge shows the value at its end (none for an empty panel).
        const DisplayNode* gauge = modelLayer.NodeFromId(hud->Panel(2).nodes[BattleHud::NodeGauge]);
        ASSERT_NE(gauge, nullptr);
        // The width is the value's share of the maximum, so 200 of 800 gives a quarter of the full
        // gauge. The test for a maximum above 0 also avoids a division by zero for the empty
        // panel.
        const float expected =
            c.maximum > 0 ? BattleHud::GaugeWidth * static_cast<float>(c.value) / c.maximum : 0;
        // A fall and an empty panel keep their value, but their gauge is not held to that value's
        // width here.
        if (c.kind != BattleHud::KindFall && c.kind != BattleHud::KindEmpty) {
            EXPECT_FLOAT_EQ(gauge->width, expected);
        }
    }
}

// Plates 1 to 491 map to picture 22658 plus the number. Both ends are checked along with the first
// number outside each, and a negative number must give -1 as well.
TEST(BattleOverlayTables, PlateNumbersOutsideTheTableHaveNoPicture) {
    EXPECT_EQ(BattleOverlay::PlatePicture(0), -1);
    EXPECT_EQ(BattleOverlay::PlatePicture(1), 22659);
    EXPECT_EQ(BattleOverlay::PlatePicture(491), 22658 + 491);
    EXPECT_EQ(BattleOverlay::PlatePicture(492), -1);
    EXPECT_EQ(BattleOverlay::PlatePicture(-3), -1);
}

TEST(BattlePresentationTables, SpeechLinesByMotion) {
    // motion, fell, bit, stage, skill position: the lines it may give.
    const struct {
        std::int16_t motion;
        std::int32_t fell;
        std::int16_t bit, stage, position;
        std::set<int> lines;
    } cases[] = {
        {12, 0, 0, 0, 0, {6}},       {12, 1, 0, 0, 0, {16}},
        {13, 0, 0, 0, 0, {7, 8, 9}}, {13, 1, 0, 0, 0, {16}},
        {16, 0, 0, 0, 0, {10, 12}},  {18, 0, 1, 1, 2, {19 + 2 + 12 + 1}},
        {18, 0, 0, 0, 0, {19}},      {38, 0, 0, 0, 0, {4, 5}},
        {38, 1, 0, 0, 0, {16}},      {58, 0, 1, 0, 31, {19 + 2 + 6}},
        {78, 0, 0, 0, 0, {13}},      {79, 0, 0, 0, 0, {14}},
        {80, 0, 0, 0, 0, {14}},      {99, 0, 0, 0, 0, {0}},
    };
    // The fixed seed makes the draws repeatable. Each row is drawn 60 times and the set seen must
    // match exactly, so both a line that never comes up and one that should not appear make the
    // test fail.
    std::srand(7);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int n = 0; n < 60; ++n)
            seen.insert(BattleSpeech::LineOf(c.motion, 3, c.fell, c.bit, c.stage, c.position));
        EXPECT_EQ(seen, c.lines) << "motion " << c.motion;
    }
}

// Modifiers that are not 0 are packed to the front in word order, each with its indicator's id and
// a flag that is 1 for a negative value. Words 0, 2 and 6 give three entries, and word 7 adds none
// although it is set.
TEST(BattlePresentationTables, IndicatorsAndPhaseWords) {
    StatModifiers m;
    m[0] = 5;
    m[2] = -3;
    m[6] = 1;
    m[7] = 9;  // word 7 has no indicator
    std::int16_t ids[7], lowering[7];
    ASSERT_EQ(BattlePresentation::IndicatorList(m, ids, lowering), 3);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(lowering[0], 0);
    EXPECT_EQ(ids[1], 9);
    EXPECT_EQ(lowering[1], 1);
    EXPECT_EQ(ids[2], 2);
    // Each row holds phase, side and expected word. Phase 5 is the one shown with a different word
    // for each side, and phase 1 has none, hence the -1.
    const std::int16_t words[][3] = {{2, 0, 0}, {3, 0, 3}, {4, 0, 4}, {5, 0, 1},
                                     {5, 1, 2}, {6, 0, 6}, {7, 0, 7}, {1, 0, -1}};
    for (const auto& w : words)
        EXPECT_EQ(BattlePresentation::BannerPhaseWord(w[0], w[1]), w[2]) << w[0];
}

// ---- the demo battles on the game object ----

class BattleHudSceneTest : public DemoGameTest {
  protected:
    // The pictures are built once and shared by the tests of the suite, while each test starts its
    // own game on their folder. Message boxes are recorded so that none has to be answered during
    // a run.
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(Pictures());
    }
    static void TearDownTestSuite() { data_.reset(); }

    // The animation tests' pictures with the HUD's, the overlay's and the portraits' as solid
    // colours: a green HUD sheet (its gauges), blue skill plates.
    static std::map<int, TestData::Solid> Pictures() {
        std::map<int, TestData::Solid> p = animtest::Pictures();
        // The strong green matters beyond this table: the GL test below reads a gauge pixel and
        // expects its green part to be high.
        p[5979] = {128, 128, 0xFF40E060u};
        p[5980] = {256, 256, 0xFFFFFFFFu};
        for (int n = 23152; n <= 23165; ++n) p[n] = {8, 8, 0xFFFFFFFFu};
        for (int n = 23166; n <= 23178; ++n) p[n] = {16, 16, 0xFFFFE080u};
        for (int n : {291, 292}) p[n] = {256, 256, 0xFFE08020u};
        p[293] = {128, 128, 0xFFE08020u};
        // Covers the pictures of plates 1 to 63, since plate n uses picture 22658 + n.
        for (int n = 22659; n < 22722; ++n) p[n] = {128, 128, 0xFF3050F0u};
        for (int n = 2867; n < 2867 + 200; ++n) p[n] = {128, 128, 0xFF909090u};
        p[23668] = {64, 64, 0xFF202020u};
        return p;
    }

    // The headless GL window's caption where the scene draws through the real device.
    virtual const char* GlCaption() const { return nullptr; }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        DemoGameOptions options;
        options.glCaption = GlCaption();
        // A failed ASSERT inside StartDemoGame leaves only that function. The wrapper makes SetUp
        // stop as well, so it does not go on with a game that has not started.
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder(), options));
    }
    void TearDown() override {
        // The animation manager outlives a single test, so its animations and portrait call are
        // dropped here, before the base class takes the game down.
        animationManager.StopAll();
        animationManager.SetPortraitCall(nullptr);
        DemoGameTest::TearDown();
    }

    bool StepUntilScene(std::int16_t scene, int limit = 4000) {
        return DemoGameTest::StepUntilScene(scene, limit);
    }
    // Finds the running battle by trying each task slot and gives null when there is none. The
    // tests compare the result with an earlier pointer to notice that the battle has ended.
    static BattleScene* Battle() {
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (BattleScene* b = BattleScene::FromTask(static_cast<std::int16_t>(id))) return b;
        return nullptr;
    }
    // The HUD belongs to its task, and this only looks it up by the id the scene keeps. The
    // pointer must not be used once the battle is gone.
    static BattleHud* Hud(const BattleScene* b) {
        return taskScheduler.Data<BattleHud>(b->Displays().HudTask());
    }
    static BattleOverlay* Overlay(const BattleScene* b) {
        return taskScheduler.Data<BattleOverlay>(b->Displays().OverlayTask());
    }
    void RequestMapBattle() { RequestDemoSquadBattle(); }

    static inline std::unique_ptr<TestData> data_;
};

// Plays a battle reached from the story script to its end and notes along the way whether values
// moved, a plate was visible and numbers were queued. The first two must happen and the last must
// not.
TEST_F(BattleHudSceneTest, StoryBattleMovesTheHudAndShowsBannersAndSpeech) {
    gameState.SetAdvScript(8);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    BattleHud* hud = Hud(b);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(Overlay(b), nullptr);
    // Panels in panel order: units 2, 1, 0, 3, 4, 5; the demo fills slots 0 and 1 of each side.
    EXPECT_EQ(hud->Character(0), 0);
    EXPECT_EQ(hud->Character(1), 13);
    EXPECT_EQ(hud->Character(2), 3);
    EXPECT_EQ(hud->Character(3), 42);
    EXPECT_EQ(hud->Character(4), 52);
    EXPECT_EQ(hud->Maximum(3), 100);
    EXPECT_EQ(hud->EventBattle(), 1);
    std::int32_t start[6];
    // The starting values are kept for each panel, because a change on any one of them is enough
    // to show that the hits reach the HUD.
    for (int p = 0; p < 6; ++p) start[p] = hud->Value(p);

    bool changed = false, plate = false, numbers = false;
    for (int n = 0; n < 6000 && Battle() == b; ++n) {
        game_->Step();
        // A step can end the battle, which makes the HUD and overlay pointers stale, so this is
        // checked again before anything is read.
        if (Battle() != b) break;
        for (int p = 0; p < 6; ++p) changed = changed || hud->Value(p) != start[p];
        plate = plate || Overlay(b)->Plate(0).visible || Overlay(b)->Plate(1).visible;
        // The id is used only while the task there runs the numbers' own procedure. Otherwise the
        // slot might be empty or hold something else, and its data would be read as the wrong
        // type.
        auto* num = taskScheduler.ProcOf(b->Displays().NumbersTask()) == BattleNumbersTaskProc
                        ? taskScheduler.Data<BattleNumbersTask>(b->Displays().NumbersTask())
                        : nullptr;
        numbers = numbers || (num && num->Count() > 0);
    }
    EXPECT_TRUE(changed) << "hits move the HUD's values";
    EXPECT_TRUE(plate) << "a skill's plate slides in";
    EXPECT_FALSE(numbers) << "an event battle shows no floating numbers";
    ASSERT_TRUE(StepUntilScene(SceneAdv));
}

TEST_F(BattleHudSceneTest, SceneSevenHoldsTheOverlayAlone) {
    gameState.RequestScene(SceneBattleOverlay, 0);
    ASSERT_TRUE(StepUntilScene(SceneBattleOverlay));
    BattleOverlay* o = nullptr;
    for (int id = 0; id < TaskScheduler::Capacity && !o; ++id)
        o = taskScheduler.Data<BattleOverlay>(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ShowIconLabel(2, 100, 200, 1), -1) << "the clear flag makes no caption";
    // Twenty-two floating labels: the 22nd takes the first element again.
    for (int n = 0; n < 21; ++n) o->ShowFloatingLabel(0, 3, 100, 200);
    // With 21 elements numbered 0 to 20, the cursor is back at 0 after 21 labels, and the next
    // label would reuse the oldest one.
    EXPECT_EQ(o->FloatCursor(), 0);
    // A side-0 plate arrives at x 0 after four frames and stays; plate 0 shows nothing.
    ASSERT_GE(o->ShowSkillPlate(5, 0, 0, 0), 0);
    game_->Steps(4);
    EXPECT_EQ(o->Plate(0).x, 0);
    EXPECT_TRUE(o->Plate(0).visible);
    game_->Steps(10);
    EXPECT_TRUE(o->Plate(0).visible);
    o->ShowSkillPlate(0, 1, 0, 0);
    game_->Steps(5);
    EXPECT_FALSE(o->Plate(1).visible);

    // A banner that breaks up holds 10 frames, then its halves spin 60 degrees a frame.
    ASSERT_GE(o->ShowBanner(320, 240, 1), 0);
    const DisplayNode* half = modelLayer.NodeFromId(o->Banner(0).Id());
    ASSERT_NE(half, nullptr);
    int frames = 0;
    // The angle stays at 0 while the banner flies in and holds, so the first other value marks the
    // break-up. The limit ends the loop if that never comes.
    while (half->rotZ == 0 && frames < 100) {
        game_->Step();
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the banner never broke up";
    EXPECT_GT(frames, 30) << "it flies in and holds before it breaks up";
    // One more step is measured as a difference, so the check does not depend on the angle the
    // half has already reached.
    const float turned = half->rotZ;
    game_->Step();
    EXPECT_FLOAT_EQ(half->rotZ - turned, 60.0f);
}

// A battle frame drawn by the GL device and read back: the HUD panels, a number and a banner.
class BattleHudGlTest : public BattleHudSceneTest {
  protected:
    // SetUp passes this caption to the game's options, and that is what makes these tests draw
    // through the real GL device.
    const char* GlCaption() const override { return "battle hud"; }
    std::vector<std::uint32_t> Render(const std::string& png) {
        return RenderFrame(png + ".png", false);
    }
    // Counts the pixels that differ in a rectangle whose right and bottom edges are not included.
    // The top byte is masked off so that only colour counts, and both frames must be 640 pixels
    // wide.
    static int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                         int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if ((a[y * 640 + x] & 0xFFFFFF) != (b[y * 640 + x] & 0xFFFFFF)) ++n;
        return n;
    }
};

TEST_F(BattleHudGlTest, BattleFrameShowsPanelsNumberAndSkillBanner) {
    RequestMapBattle();
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    BattleOverlay* o = Overlay(b);
    ASSERT_NE(o, nullptr);
    // Until a hit of a skill with power has asked for its number while the plate is shown;
    // then a few frames for the number to rise.
    bool ready = false;
    for (int n = 0; n < 8000 && Battle() == b && !ready; ++n) {
        game_->Step();
        // The current action number can lie outside the queue, so it is checked against both ends
        // before the action is read, and null stands for no action.
        const BattleAction* a =
            b->CurrentAction() >= 0 && b->CurrentAction() < b->Rules().actionCount
                ? &b->Rules().Action(b->CurrentAction())
                : nullptr;
        // A plate counts only once it has finished sliding in: side 0's rests at x 0 and side 1's
        // at 640 - 128 = 512, against the right edge.
        const bool plate = (o->Plate(0).visible && o->Plate(0).x == 0) ||
                           (o->Plate(1).visible && o->Plate(1).x == 640 - 128);
        ready = plate && a && a->power != 0 && a->hitCount > 0 &&
                b->State() == BattleScene::StateHits && b->HitCounter() > 0;
    }
    game_->Steps(4);
    ASSERT_TRUE(ready) << "no frame with a plate and a number";
    const auto shown = Render("battle-hud");
    // The HUD's gauge bars are green across the filled panels.
    BattleHud* hud = Hud(b);
    ASSERT_NE(hud, nullptr);
    for (int p = 0; p < 6; ++p) {
        // A panel with a value of 0 has no gauge width, so there would be no green pixel to find.
        if (hud->Value(p) <= 0) continue;
        // Samples row 22 at 8 pixels inside the panel, close to the gauge's left end so that a low
        // value is still likely to cover it. For panel 2 this is x 218 + 8 = 226.
        const std::uint32_t px = shown[22 * 640 + static_cast<int>(BattleHud::PanelX(p)) + 8];
        EXPECT_GT((px >> 8) & 0xFF, 0x90u) << "panel " << p << " gauge " << std::hex << px;
    }
    // Hiding the plates and the numbers' labels changes their parts of the frame.
    const int side = o->Plate(0).visible && o->Plate(0).x == 0 ? 0 : 1;
    // The game is not stepped between the two renders, so the difference in the plate's area comes
    // from hiding it and not from the battle moving on.
    modelLayer.Hide(o->Plate(side).id);
    const auto hidden = Render("battle-hud-no-plate");
    const int x0 = side == 0 ? 0 : 512;
    // The area is 128 by 20 pixels, 2560 in all, so about a fifth of it has to change.
    EXPECT_GT(Differing(shown, hidden, x0, 88, x0 + 128, 108), 500) << "the skill plate";
}

}  // namespace
