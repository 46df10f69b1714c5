// The ending's states, driven by the system clock as the scene table starts it: the whole
// timeline within its work textures, the epilogues by heroine and survivor, the tracks' values
// by elapsed time, the cast pictures and telop, the cast, staff and chronology rolls, the
// monologue and the photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/EndingSequence.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"

namespace {

// State starts on the timeline.
constexpr std::int32_t TelopAt = 72000, Epilogue1At = 85500, CastTelopAt = 158500, CastAt = 159500,
                       Epilogue2At = 216500, StaffAt = 243500, MonologueAt = 309000,
                       PhotoAt = 316000, ExitAt = 334000;
// Indices into EndingSequence::Sprites(), used with the Node, Alpha and Picture helpers.
constexpr int Full = 4, Caption = 5, NameCaption = 6, Detail = 7, Telop = 2;

// Runs the ending against a recording device, a recording sound manager and a manual clock, so a
// test decides the exact millisecond of each frame. Tests call Start once per run and then At with
// rising times. The globals set in SetUp point at members of the fixture, so TearDown has to
// detach them before those members are destroyed.
class EndingStatesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Boxes are collected instead of waiting for a click; TearDown expects none, so an error
        // box raised by the code under test fails that test.
        host::RecordMessageBoxes(true);
        // Every picture of the ending in a colour of its own, at its work texture's size.
        std::map<int, TestData::Solid> pictures;
        auto add = [&pictures](int n, int size) {
            // The number sits in the low bits under a full alpha byte: picture 6015 is 0x177F and
            // becomes 0xFF00177F, so no two pictures share a colour.
            pictures[n] = {size, size, 0xFF000000u | static_cast<std::uint32_t>(n)};
        };
        for (int n = 6015; n <= 6020; ++n) add(n, 512);
        for (int n = 6062; n <= 6085; ++n) add(n, 512);
        for (int n = 6021; n <= 6051; n += 3) add(n, 1024);
        for (int n : {6014, 6058, 6059, 6061}) add(n, 1024);
        data_ = std::make_unique<TestData>(pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        StartDrawingLayer(&device_);
        gameState.EnterScene(SceneNone);  // no scene left pending by an earlier test
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        // The scene starts at a clock reading of 5000, not 0, so the tests' times are right only
        // if the ending counts from its own start.
        host::UseManualClock(5000);
        gameState.ClearFlags();
        soundManager = &sound_;
        // Drops boxes recorded before this point, so the check in TearDown covers this test alone.
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        // The voice is stopped while soundManager still points at the recorder; the next line
        // clears the pointer.
        gameState.StopVoice();
        soundManager = nullptr;
        gameState.EnterScene(SceneNone);  // no scene pending for the next test
        StopDrawingLayer();
        host::UseRealClock();
        gameState.ClearFlags();
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }

    // Starts a fresh ending with just the given flags set. The old flags go first, so a test can
    // call it in a loop without one case leaking into the next. The scheduler is emptied because
    // the ending's data is then read from task 0. The returned reference belongs to that task:
    // take a new one after each call and don't use it once the task has ended.
    EndingSequence& Start(std::initializer_list<int> flags = {}) {
        gameState.ClearFlags();
        for (int f : flags) gameState.SetFlag(f);
        taskScheduler.RemoveAll();
        StartEndingScene();
        ending_ = taskScheduler.Data<EndingSequence>(0);
        return *ending_;
    }
    // One frame at the given time since the start.
    void At(std::int32_t ms) {
        // Moves the clock by the difference to the time already elapsed, so a test names absolute
        // times: At(1250) after At(1000) adds 250 ms. Times must not go backwards, since a
        // negative difference cast to unsigned becomes a step of nearly 2^32 ms. The probe tables
        // are therefore in rising order.
        host::AdvanceManualClock(static_cast<std::uint32_t>(ms - ending_->Elapsed()));
        taskScheduler.RunFrame();
    }
    const DisplayNode& Node(int sprite) {
        return *modelLayer.NodeFromId(ending_->Sprites()[sprite].node);
    }
    bool Shown(int sprite) { return Node(sprite).visible != 0; }
    int Alpha(int sprite) { return Node(sprite).alpha; }
    std::uint16_t Picture(int sprite) { return ending_->Sprites()[sprite].picture; }
    bool HasVram(int sprite) { return ending_->Sprites()[sprite].vramTexture >= 0; }
    // The top of the sprite's texture rectangle, in pixels of its work texture.
    float TextureTop(int sprite) {
        const EndingSprite& s = ending_->Sprites()[sprite];
        // Reads the locked vertices as raw bytes: four vertices of 28 bytes, with the vertical
        // texture coordinate in the last float, at offset 24. The smallest of the four is the top
        // edge; 0.5 in a 1024 texture gives 512. If the lock yields null the loop is skipped and
        // the start value of 2 remains, giving 2048 there, which no test expects.
        const auto* v = static_cast<const char*>(meshManager.Lock(s.vertexBuffer));
        float top = 2;
        for (int i = 0; v && i < 4; ++i) {
            float tv = 0;
            std::memcpy(&tv, v + 28 * i + 24, sizeof tv);
            top = std::min(top, tv);
        }
        meshManager.Unlock(s.vertexBuffer);
        return top * static_cast<float>(s.sizeClass);
    }
    int SmallSlotsInUse() {
        int n = 0;
        // Counting begins at slot 2, leaving out the first two work textures. An owner of 0xffff
        // marks a free slot.
        for (int i = 2; i < EndingSequence::WorkTextureCount; ++i)
            n += ending_->WorkTextures()[i].owner != 0xffff;
        return n;
    }
    int VoicesOpened(int id) {
        const std::string call = "OpenSystemVoice " + std::to_string(id);
        // Matches only the start of each recorded call, so whatever follows the id in the record
        // is ignored. Pass a full id, because a shorter one would also match longer ids that begin
        // with it.
        return static_cast<int>(
            std::count_if(sound_.calls.begin(), sound_.calls.end(),
                          [&call](const std::string& c) { return c.rfind(call, 0) == 0; }));
    }

    // Built once for the suite and published again by each SetUp; the reset in TearDownTestSuite
    // frees it before static destruction.
    static std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice device_;
    soundtest::RecordingSoundManager sound_;
    EndingSequence* ending_ = nullptr;
};
std::unique_ptr<TestData> EndingStatesTest::data_;

// What must hold on every frame: whatever shows on the screen shows its picture from a work
// texture, every work texture in use belongs to a sprite that shows its picture, and the roll
// items hold video copies just while they are on the screen (all the cast's names while it
// rolls).
void CheckFrame(EndingSequence& e, std::int32_t ms) {
    // Sprite 0 is left out, since it may stand as a plain colour, like the white beneath the sky
    // in the staff roll. Sprites without a node have nothing to check.
    for (int i = 1; i < EndingSequence::SpriteCount; ++i) {
        const EndingSprite& s = e.Sprites()[i];
        if (s.node < 0) continue;
        const DisplayNode& n = *modelLayer.NodeFromId(s.node);
        // Strict overlap with the 640 by 480 screen: a node whose top is exactly at 480, or whose
        // bottom is exactly at 0, shows no pixel and needs no picture.
        const bool onScreen = n.posX < 640 && n.posX + n.width > 0 && n.posY < 480 &&
                              n.posY + n.height > 0 && n.width > 0 && n.height > 0;
        if (n.visible && n.alpha > 0 && onScreen) {
            ASSERT_GE(n.texture, 0) << ms << " ms, sprite " << i << " shows no picture";
            ASSERT_EQ(n.texture, s.vramTexture) << ms << " ms, sprite " << i;
        }
    }
    for (const EndingWorkTexture& slot : e.WorkTextures()) {
        if (slot.owner == 0xffff) continue;
        // The sprite must both point at this very slot and carry the picture that the slot names.
        // Slots are compared by address, so the loop has to take them by reference. Several
        // sprites may hold the same slot.
        const bool held = std::any_of(std::begin(e.Sprites()), std::end(e.Sprites()),
                                      [&slot](const EndingSprite& s) {
                                          return s.workSlot == &slot && s.picture == slot.owner;
                                      });
        ASSERT_TRUE(held) << ms << " ms: picture " << slot.owner << " left in a work texture";
    }
    // The opposite direction: a sprite may not keep pointing at a slot that has been freed.
    for (const EndingSprite& s : e.Sprites()) {
        if (s.workSlot) {
            ASSERT_NE(s.workSlot->owner, 0xffffu) << ms << " ms";
        }
    }
    // The states with a roll: 1 is the chronology, 5 the cast and 7 the staff.
    if (e.State() == 1 || e.State() == 5 || e.State() == 7) {
        for (std::uint32_t i = 0; i < e.Scroll().itemCount; ++i) {
            const int sprite = EndingSequence::FirstScrollSprite + static_cast<int>(i);
            const float y = modelLayer.NodeFromId(e.Sprites()[sprite].node)->posY;
            // Unlike the test above, this one includes the edges: an item 50 pixels high at y -50
            // still has to hold its video copy, though none of it shows.
            const bool onScreen = y <= 480 && y >= -static_cast<float>(e.Scroll().items[i].height);
            ASSERT_EQ(e.Sprites()[sprite].vramTexture >= 0, e.State() == 5 || onScreen)
                << ms << " ms, roll item " << i << " at " << y;
        }
    }
}

TEST_F(EndingStatesTest, TheWholeTimelinePlaysWithinItsWorkTexturesAndHandsOverToTheStory) {
    gameState.SetEndingNumber(11);
    EndingSequence& e = Start({6});
    std::uint32_t lastState = 0;
    int smallSlotsInCast = 0;
    // 16 ms steps make 20,875 frames, the last at 333,984 ms, so the frame at ExitAt comes exactly
    // one step later. The voice is due at 311,000 ms, which falls between the frames at 310,992
    // and 311,008; the count has to turn to 1 on the latter and stay there.
    for (std::int32_t ms = 0; ms < ExitAt; ms += 16) {
        At(ms);
        // A fatal assertion returns only from CheckFrame, so this wrapper is what stops the loop
        // at the first bad frame.
        ASSERT_NO_FATAL_FAILURE(CheckFrame(e, ms));
        if (e.State() != lastState) {
            // Every state is entered in turn, none skipped.
            EXPECT_EQ(e.State(), lastState + 1) << ms;
            lastState = e.State();
        }
        if (e.State() == 5) smallSlotsInCast = std::max(smallSlotsInCast, SmallSlotsInUse());
        // The monologue's voice, once, two seconds into it.
        EXPECT_EQ(VoicesOpened(2071), ms >= MonologueAt + 2000 ? 1 : 0) << ms;
    }
    EXPECT_EQ(lastState, 9u);
    // The names' two sheets, the telop and a cast picture, or the two cast pictures: never a
    // fifth small picture.
    EXPECT_EQ(smallSlotsInCast, 4);
    // One frame before the end the next scene must not have been requested yet.
    EXPECT_EQ(gameState.PendingScene(), -1);
    At(ExitAt);
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
    EXPECT_EQ(gameState.AdvScript(), 11);
    EXPECT_FALSE(taskScheduler.InUse(0)) << "the ending's task ended";
}

TEST_F(EndingStatesTest, EpilogueScenesFollowTheHeroineAndTheSurvivor) {
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t scenes[4];  // the pictures of scenes 1..4
        std::uint16_t seventh;
        float nameTop;  // the heroine's name in the last scene
    };
    // Scenes 1 to 4 take the five pictures 6021, 6024, 6027, 6030 and 6033 in order, leaving out
    // the heroine's own, 6021 + 3 * index: heroine 2 skips 6027. Her name's row starts at 562 + 50
    // * index, so heroine 2 is at 662. The seventh scene's picture changes only in the case where
    // the hero fell.
    const Case cases[] = {
        {{6}, {6021, 6024, 6030, 6033}, 6042, 662},     // heroine 2
        {{}, {6021, 6024, 6027, 6033}, 6042, 712},      // no heroine flag: index 3
        {{4, 2}, {6024, 6027, 6030, 6033}, 6045, 562},  // heroine 0; the hero fell
        {{7}, {6021, 6024, 6027, 6030}, 6042, 762},     // heroine 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags.size() << " first "
                                        << (c.flags.size() ? *c.flags.begin() : -1));
        Start(c.flags);
        At(0);
        At(Epilogue1At);
        for (int scene = 0; scene < 4; ++scene) {
            // Five seconds into each scene, with scenes 12 s apart: the fourth is probed at 85,500
            // + 41,000 = 126,500 ms.
            At(Epilogue1At + 5000 + 12000 * scene);
            // The backdrop, the full picture, both captions and the detail are all cut from the
            // scene's one picture.
            for (int sprite : {0, Full, Caption, NameCaption, Detail}) {
                EXPECT_EQ(Picture(sprite), c.scenes[scene]) << "scene " << scene + 1;
                EXPECT_TRUE(Shown(sprite));
            }
            // The two-line caption is the one of Sendrea's epilogue.
            EXPECT_EQ(Node(Caption).height, c.scenes[scene] == 6033 ? 90 : 50);
        }
        At(Epilogue2At);
        At(Epilogue2At + 5000);
        EXPECT_EQ(Picture(Full), c.seventh);
        At(Epilogue2At + 22000);
        EXPECT_EQ(Picture(Full), 6051);
        EXPECT_EQ(TextureTop(NameCaption), c.nameTop);
        EXPECT_EQ(Alpha(NameCaption), 255);
        EXPECT_EQ(Node(NameCaption).posY, 146);
    }
}

TEST_F(EndingStatesTest, EpilogueTracksByElapsedTime) {
    EndingSequence& e = Start({6});
    struct Probe {
        std::int32_t ms;
        int grey, full, caption, name, detail;
        float captionY, captionHeight;
    };
    // Fades are linear and cut to whole numbers: halfway through the first second 255 / 2 gives
    // 127. The probe at 72,000 ms lies 1,000 ms before the cast telop's state begins. The caption
    // sits at 134 in the first epilogue and at 100 in the second, where its height also changes
    // from 90 to 50 for the named scene.
    const Probe probes[] = {
        {Epilogue1At, 0, 0, 0, 0, 0, 134, 50},  // from black
        {Epilogue1At + 500, 127, 127, 0, 0, 0, 134, 50},
        {Epilogue1At + 2500, 255, 255, 140, 0, 115, 134, 50},
        {Epilogue1At + 11450, 255, 127, 127, 0, 127, 134, 50},
        {Epilogue1At + 72000, 231, 0, 0, 0, 0, 134, 50},  // to black at the state's end
        {Epilogue2At + 2500, 255, 255, 140, 0, 115, 100, 90},
        {Epilogue2At + 20500, 255, 255, 140, 140, 115, 100, 50},  // the named scene
    };
    for (const Probe& p : probes) {
        // The first probe jumps from the scene's start to 85,500 ms in a single frame, so this
        // also checks that the states passed over are caught up with.
        At(p.ms);
        SCOPED_TRACE(p.ms);
        EXPECT_EQ(Node(0).red, p.grey);
        EXPECT_EQ(Node(0).blue, p.grey);
        EXPECT_EQ(Alpha(0), 255);
        EXPECT_EQ(Node(0).blendMode, host::gpu::BlendOpaque);
        EXPECT_EQ(Alpha(Full), p.full);
        EXPECT_EQ(Alpha(Caption), p.caption);
        EXPECT_EQ(Alpha(NameCaption), p.name);
        EXPECT_EQ(Alpha(Detail), p.detail);
        EXPECT_EQ(Node(Caption).posX, 19);
        EXPECT_EQ(Node(Caption).posY, p.captionY);
        EXPECT_EQ(Node(Caption).height, p.captionHeight);
        EXPECT_EQ(TextureTop(Caption), 512);
        EXPECT_EQ(TextureTop(Detail), 512);
    }
    EXPECT_EQ(e.State(), 6u);
}

TEST_F(EndingStatesTest, TelopsAndTheCastTelopFadeByTheirTracks) {
    EndingSequence& e = Start();
    struct Probe {
        std::int32_t ms;
        std::uint16_t picture;  // 0xffff: hidden, without a work texture
        int alpha;
    };
    // The cast telop crosses a state change. It rises from 500 to 1,000 ms after CastTelopAt, so
    // at 999 it has 255 * 499 / 500, cut to 254. It then holds into the cast's state and falls
    // between 3,000 and 4,000 ms there, with 127 at the middle.
    const Probe probes[] = {
        {TelopAt, 6017, 0},           {TelopAt + 1250, 6017, 127},
        {TelopAt + 3500, 6017, 255},  {TelopAt + 4500, 6018, 0},
        {TelopAt + 6500, 6018, 255},  {TelopAt + 9000, 6019, 255},
        {TelopAt + 11900, 6019, 0},   {TelopAt + 12000, 0xffff, 0},
        {CastTelopAt + 500, 6020, 0}, {CastTelopAt + 999, 6020, 254},
        {CastAt, 6020, 255},          {CastAt + 3000, 6020, 255},
        {CastAt + 3500, 6020, 127},   {CastAt + 4000, 0xffff, 0},
        {CastAt + 20000, 0xffff, 0},
    };
    for (const Probe& p : probes) {
        At(p.ms);
        SCOPED_TRACE(p.ms);
        const EndingSprite& telop = e.Sprites()[Telop];
        // Hidden is not enough: the telop must also have given up its work texture, which the cast
        // pictures need.
        if (p.picture == 0xffff) {
            EXPECT_FALSE(Shown(Telop));
            EXPECT_EQ(telop.workSlot, nullptr);
            for (const EndingWorkTexture& slot : e.WorkTextures()) EXPECT_NE(slot.owner, 6020u);
        } else {
            EXPECT_TRUE(Shown(Telop));
            EXPECT_EQ(telop.picture, p.picture);
            EXPECT_EQ(Alpha(Telop), p.alpha);
            ASSERT_NE(telop.workSlot, nullptr);
            EXPECT_EQ(telop.workSlot->owner, p.picture);
        }
    }
}

TEST_F(EndingStatesTest, CastPicturesTakeTurnsAndNoneNamesNoSprite) {
    EndingSequence& e = Start();
    At(0);
    // Cast picture k is sprite 9 + k; until the first fades in both columns are "none".
    auto shownCast = [this]() {
        std::vector<int> shown;
        for (int k = 0; k < 17; ++k)
            if (Shown(9 + k)) shown.push_back(k);
        return shown;
    };
    struct Probe {
        std::int32_t t;
        std::vector<int> shown;
        std::vector<int> alphas;
    };
    // Picture k is at half strength coming in at 4500 + 3000 * k ms and going out 3,000 ms later,
    // when k + 1 comes in. Picture 1 therefore crosses at 7,500 and 10,500, and the last, 16, goes
    // at 55,500. A picture that has just faded out still counts as shown with alpha 0, as picture
    // 0 does at 9,000.
    const Probe probes[] = {
        {100, {}, {}},
        {3999, {}, {}},
        {4500, {0}, {127}},
        {6000, {0}, {255}},
        {7500, {0, 1}, {127, 127}},
        {9000, {0, 1}, {0, 255}},
        {10500, {1, 2}, {127, 127}},
        {53500, {15, 16}, {0, 255}},
        {55500, {16}, {127}},
        {56500, {}, {}},
    };
    for (const Probe& p : probes) {
        At(CastAt + p.t);
        SCOPED_TRACE(p.t);
        EXPECT_EQ(e.State(), 5u);
        EXPECT_EQ(shownCast(), p.shown);
        for (size_t i = 0; i < p.shown.size(); ++i) {
            const int sprite = 9 + p.shown[i];
            EXPECT_EQ(Alpha(sprite), p.alphas[i]) << "cast picture " << p.shown[i];
            EXPECT_TRUE(HasVram(sprite));
            EXPECT_EQ(Picture(sprite), 6062 + p.shown[i]);
            EXPECT_EQ(Node(sprite).blendMode, host::gpu::BlendAdditive);
        }
        // The pictures off the screen wait in system memory only.
        for (int k = 0; k < 17; ++k) {
            if (std::find(p.shown.begin(), p.shown.end(), k) != p.shown.end()) continue;
            EXPECT_FALSE(HasVram(9 + k)) << k;
            EXPECT_GE(e.Sprites()[9 + k].systemTexture, 0) << k;
        }
    }
}

TEST_F(EndingStatesTest, TheCastRollRisesAfterItsLeadIn) {
    EndingSequence& e = Start();
    At(0);
    // 25 names, 2,400 pixels apart in all, and the screen: 2,880 pixels in 50 s after 5 s.
    struct Probe {
        std::int32_t t;
        float first;
    };
    // The speed is 2880 / 50 = 57.6 pixels a second, and the lead-in already moves at it: 624 - 5
    // * 57.6 = 336. At 30 s the first name is at 336 - 25 * 57.6 = -1104. After 55 s the roll
    // stands still.
    const Probe probes[] = {{0, 624}, {5000, 336}, {30000, -1104}, {55000, -2544}, {56000, -2544}};
    for (const Probe& p : probes) {
        At(CastAt + p.t);
        EXPECT_EQ(Node(EndingSequence::FirstScrollSprite).posY, p.first) << p.t;
        EXPECT_EQ(Node(EndingSequence::FirstScrollSprite + 24).posY, p.first + 2400) << p.t;
        EXPECT_EQ(Node(EndingSequence::FirstScrollSprite + 24).posX, 400) << p.t;
    }
    // The names come from two sheets; items 7 and 14 are probes on either sheet.
    EXPECT_EQ(e.Sprites()[EndingSequence::FirstScrollSprite + 7].picture, 6015);
    EXPECT_EQ(e.Sprites()[EndingSequence::FirstScrollSprite + 14].picture, 6016);
}

TEST_F(EndingStatesTest, StaffMonologueAndPhotoByElapsedTime) {
    EndingSequence& e = Start();
    At(0);
    struct Probe {
        std::int32_t ms;
        int sprite;
        int alpha;
        float y;  // checked unless `any`
        bool shown;
    };
    // A position no probe expects, so the exact float comparison below can tell it from a real
    // one.
    const float any = -1e9f;
    // Over the staff state's 65,500 ms the sky climbs 544 pixels, the 1024 of its picture less the
    // 480 of the screen, cut to whole pixels: 12 at 1,500 ms, 272 at half time and 543 in the last
    // millisecond. The final probe is 1 ms before ExitAt, while the ending's task still runs and
    // the sprites can be read after the loop.
    const Probe probes[] = {
        {StaffAt, 0, 255, any, true},  // white under the sky
        {StaffAt, 1, 0, 0, true},
        {StaffAt + 1500, 1, 127, -12, true},
        {StaffAt + 32750, 1, 255, -272, true},
        {StaffAt + 32750, Full, 0, any, false},
        {StaffAt + 64000, Full, 128, any, true},  // the monologue's picture comes up
        {StaffAt + 65499, 1, 255, -543, true},
        {MonologueAt + 1000, Full, 255, any, true},
        {MonologueAt + 6500, Full, 127, any, true},
        {PhotoAt + 1500, 3, 127, any, true},
        {PhotoAt + 4500, 3, 127, any, true},
        {PhotoAt + 4500, Full, 255, any, true},
        {PhotoAt + 8000, 8, 255, 400, true},
        {PhotoAt + 12500, Full, 127, any, true},
        {PhotoAt + 12500, 8, 127, any, true},
        {PhotoAt + 15000, Full, 0, any, true},
        {PhotoAt + 17999, 8, 0, any, true},
    };
    for (const Probe& p : probes) {
        At(p.ms);
        SCOPED_TRACE(testing::Message() << p.ms << " ms, sprite " << p.sprite);
        EXPECT_EQ(Shown(p.sprite), p.shown);
        EXPECT_EQ(Alpha(p.sprite), p.alpha);
        if (p.y != any) {
            EXPECT_EQ(Node(p.sprite).posY, p.y);
        }
        if (e.State() == 7) {
            EXPECT_EQ(Picture(1), 6014);
            EXPECT_EQ(Node(1).filterMode, host::gpu::FilterLinear);
        }
    }
    EXPECT_EQ(Picture(3), 6058);
    EXPECT_EQ(Picture(8), 6059);
    EXPECT_EQ(e.Sprites()[8].workSlot, e.Sprites()[Full].workSlot) << "one copy for both layers";
}

TEST_F(EndingStatesTest, TheChronologyRollsItsYearsUpTheScreen) {
    EndingSequence& e = Start();
    At(0);
    // 1,274 pixels of items and the screen in 72 s.
    At(36000);
    // Half of the 72 s has passed, so the roll has climbed half of 1274 + 480, which is 877, and
    // the first item is at 480 - 877 = -397. The others keep their offsets of 100, 612, 1124 and
    // 1274 from it.
    const float y[5] = {-397, -297, 215, 727, 877};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Node(EndingSequence::FirstScrollSprite + i).posY, y[i]) << i;
        EXPECT_EQ(Node(EndingSequence::FirstScrollSprite + i).posX, 64) << i;
    }
    EXPECT_EQ(Picture(EndingSequence::FirstScrollSprite + 2), 6080);
    // Item 1 starts at -297 and still reaches into the screen, and item 2 at 215 is in full view
    // of it; item 3 at 727 is below the 480 lines and must hold no video copy yet.
    EXPECT_TRUE(HasVram(EndingSequence::FirstScrollSprite + 1));
    EXPECT_TRUE(HasVram(EndingSequence::FirstScrollSprite + 2));
    EXPECT_FALSE(HasVram(EndingSequence::FirstScrollSprite + 3));
    EXPECT_EQ(e.State(), 1u);
}

}  // namespace
