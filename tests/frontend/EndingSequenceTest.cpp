// The ending's engine on the recording device: its timeline on the system clock, the keyframe
// tracks, the six shared work textures, the scroll tracks and the hand-over to the story.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/EndingSequence.h"
#include "game/GameState.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"

namespace {

// Pictures of the test: four small ones for the cards and cast, two large ones.
constexpr std::uint32_t Card1Colour = 0xFF112233u, Large1Colour = 0xFF445566u,
                        Large2Colour = 0xFF778899u;

// Runs the ending on a recording device and a manual clock. There are two ways in: Start and At
// drive the object through the task scheduler, while Bare makes an engine without a task, so that
// a test can call its requests, loads and scroll steps by hand. The scene, flags, clock, recorded
// boxes and drawing layer are global, so SetUp and TearDown both put them in a known state.
class EndingSequenceTest : public ::testing::Test {
  protected:
    // The picture data is built once for the suite and shared; SetUp publishes it again for each
    // test.
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::map<int, TestData::Solid> pictures{
            {6017, {512, 512, Card1Colour}},    {6018, {512, 512, 0xFF203040u}},
            {6019, {512, 512, 0xFF203041u}},    {6020, {512, 512, 0xFF203042u}},
            {6021, {1024, 1024, Large1Colour}}, {6024, {1024, 1024, Large2Colour}},
            {6027, {1024, 1024, 0xFF010203u}}};
        // Pictures 6062 to 6066 get the colours 0xFF600000 to 0xFF600004, so one texel tells which
        // of them was loaded.
        for (int k = 0; k < 5; ++k) pictures[6062 + k] = {512, 512, 0xFF600000u + k};
        for (int k = 0; k < 3; ++k) pictures[6079 + k] = {512, 512, 0xFF006000u + k};
        data_ = std::make_unique<TestData>(pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        StartDrawingLayer(&device_);
        gameState.EnterScene(SceneNone);  // no scene left pending by an earlier test
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        // The engine counts from its own start, so this reading of 100000 is 0 ms to the tests.
        host::UseManualClock(100000);
        gameState.ClearFlags();
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        gameState.EnterScene(SceneNone);  // no scene pending for the next test
        StopDrawingLayer();
        host::UseRealClock();
        gameState.ClearFlags();
        host::TakeRecordedBoxes();
    }

    // The scene as the scene table starts it.
    EndingSequence& Start() {
        // Emptying the scheduler lets the ending take task 0, where the lines below look for it,
        // even when a test calls Start in a loop. A reference from an earlier Start must not be
        // used after this.
        taskScheduler.RemoveAll();
        StartEndingScene();
        EXPECT_EQ(taskScheduler.ProcOf(0), EndingSequenceTaskProc);
        ending_ = taskScheduler.Data<EndingSequence>(0);
        return *ending_;
    }
    // One frame at the given time since the start.
    void At(std::int32_t ms) {
        // Times are absolute, so the clock moves by the gap to what the engine has counted: going
        // from 16 to 71999 advances it by 71983. The time must not lie before Elapsed, since a
        // negative gap would become a huge unsigned step.
        host::AdvanceManualClock(static_cast<std::uint32_t>(ms - ending_->Elapsed()));
        taskScheduler.RunFrame();
    }
    // A bare engine object, set up but with no task.
    EndingSequence& Bare() {
        // The fixture owns the engine, so the reference holds until the next call of Bare or the
        // end of the test.
        bare_ = std::make_unique<EndingSequence>();
        bare_->Init(0, 1);
        return *bare_;
    }
    // The pictures are solid colours, so the texel at (0, 0) is enough to tell them apart. A
    // result of 0 means that the device holds no pixels.
    std::uint32_t FirstPixel(std::int16_t texture) {
        const auto* pixels = device_.TexturePixels(pictureCache.TextureOf(texture));
        if (!pixels || pixels->empty()) return 0;
        return host::gpu::ReadPixel(pictureCache.SlotOf(texture)->format, pixels->data());
    }
    // Tells only that the slot is in use. A freed slot can be handed out again, so a caller that
    // cares which picture it holds must check that as well.
    bool TextureAlive(std::int16_t texture) {
        const TextureSlot* slot = pictureCache.SlotOf(texture);
        return slot && slot->used;
    }
    int OwnedSlots(const EndingSequence& e) {
        int n = 0;
        // An owner of 0xffff marks a free work texture; otherwise the owner is the number of the
        // picture in it.
        for (const EndingWorkTexture& slot : e.WorkTextures()) n += slot.owner != 0xffff;
        return n;
    }
    // The id must name an existing node, as the result is dereferenced at once.
    const DisplayNode& Node(std::int16_t id) { return *modelLayer.NodeFromId(id); }

    static std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice device_;
    EndingSequence* ending_ = nullptr;
    std::unique_ptr<EndingSequence> bare_;
};
std::unique_ptr<TestData> EndingSequenceTest::data_;

TEST_F(EndingSequenceTest, TheSceneStartReadsTheHeroineAndTheSurvivorFromTheFlags) {
    struct Case {
        std::vector<int> flags;
        std::uint32_t heroine;
        std::uint8_t survive;
    };
    // The lowest of the flags 4 to 7 wins: 4 gives 0, 5 gives 1, 6 gives 2 and 7 gives 4, with 3
    // when none is set. Flag 2 turns survive to 0.
    const Case cases[] = {
        {{}, 3, 1}, {{4, 5}, 0, 1}, {{5, 7}, 1, 1}, {{6}, 2, 1}, {{7}, 4, 1}, {{2, 6, 7}, 2, 0},
    };
    for (const Case& c : cases) {
        gameState.ClearFlags();
        for (int f : c.flags) gameState.SetFlag(f);
        EndingSequence& e = Start();
        EXPECT_EQ(e.Heroine(), c.heroine) << c.flags.size();
        EXPECT_EQ(e.Survive(), c.survive) << c.flags.size();
        // Start runs no frame, so the timeline has not yet picked its first state, which is 1.
        EXPECT_EQ(e.State(), 0u);
        EXPECT_FALSE(e.IsStateEntered());
    }
}

TEST_F(EndingSequenceTest, InitBuildsTheWorkTexturesAndTheFirstSprites) {
    EndingSequence& e = Bare();
    for (int i = 0; i < EndingSequence::WorkTextureCount; ++i) {
        const EndingWorkTexture& slot = e.WorkTextures()[i];
        // Slots 0 and 1 form the large class and slots 2 to 5 the small one; later tests rely on
        // this order.
        const int size = i < 2 ? 1024 : 512;
        EXPECT_EQ(pictureCache.Width(slot.texture), size) << i;
        EXPECT_EQ(slot.owner, 0xffffu);
        // A free work texture restores from a source of its own, so a device reset can refill it
        // even when no picture owns it.
        EXPECT_EQ(pictureCache.GetRestoreSource(slot.texture), slot.restoreSource);
        EXPECT_GE(slot.restoreSource, 0);
    }
    for (int i = 0; i < EndingSequence::SpriteCount; ++i) {
        const EndingSprite& s = e.Sprites()[i];
        // Scroll sprites have no node until BuildScrollItems gives them one, hence the skip of
        // negative nodes below.
        EXPECT_EQ(s.node >= 0, i < EndingSequence::FirstScrollSprite) << i;
        EXPECT_EQ(s.picture, EndingSequence::NoPicture);
        EXPECT_EQ(s.vramTexture, -1);
        EXPECT_EQ(s.systemTexture, -1);
        if (s.node < 0) continue;
        EXPECT_EQ(Node(s.node).visible, 0) << i;
        EXPECT_EQ(Node(s.node).alpha, 0) << i;
    }
    // The background is a plain opaque quad; the cast pictures add, alternating sides.
    EXPECT_EQ(Node(e.Sprites()[0].node).texture, -1);
    EXPECT_EQ(Node(e.Sprites()[0].node).blendMode, 1);
    EXPECT_EQ(Node(e.Sprites()[0].node).colorOp, 2);
    EXPECT_EQ(Node(e.Sprites()[2].node).blendMode, 2);
    EXPECT_EQ(Node(e.Sprites()[2].node).colorOp, 3);
    EXPECT_EQ(Node(e.Sprites()[2].node).posX, 64);
    EXPECT_EQ(e.Sprites()[2].sizeClass, 512u);
    EXPECT_EQ(e.Sprites()[4].sizeClass, 1024u);
    EXPECT_EQ(Node(e.Sprites()[9].node).blendMode, 3);
    EXPECT_EQ(Node(e.Sprites()[9].node).posX, -50);
    EXPECT_EQ(Node(e.Sprites()[10].node).posX, 50);
    EXPECT_EQ(Node(e.Sprites()[6].node).posY, 146);
}

TEST_F(EndingSequenceTest, TheTimelinePicksTheStateByElapsedTimeAndMarksOnlyTheEntryFrame) {
    EndingSequence& e = Start();
    struct Step {
        std::int32_t ms;
        std::uint32_t state;
        bool entered;
        std::int32_t inState, duration;
    };
    // A state is marked as entered on the first frame that falls in it, however late that is. The
    // jump to 333999 lands in state 9, which began at 316000, so the frame is an entry frame with
    // 17999 ms already gone.
    const Step steps[] = {
        {0, 1, true, 0, 72000},          {16, 1, false, 16, 72000},
        {71999, 1, false, 71999, 72000}, {72000, 2, true, 0, 13500},
        {72016, 2, false, 16, 13500},    {158500, 4, true, 0, 1000},
        {159499, 4, false, 999, 1000},   {159500, 5, true, 0, 57000},
        {333999, 9, true, 17999, 18000},
    };
    for (const Step& s : steps) {
        At(s.ms);
        EXPECT_EQ(e.State(), s.state) << s.ms;
        EXPECT_EQ(e.IsStateEntered(), s.entered) << s.ms;
        EXPECT_EQ(e.TimeInState(), s.inState) << s.ms;
        EXPECT_EQ(e.StateDuration(), s.duration) << s.ms;
    }
    // A state number outside the timeline is refused and leaves the current state alone.
    EXPECT_FALSE(e.SetState(11));
    EXPECT_EQ(e.State(), 9u);
}

TEST_F(EndingSequenceTest, AClockThatWrapsAddsNothingForThatFrame) {
    host::UseManualClock(0xFFFFFFF0u);
    EndingSequence& e = Start();
    host::AdvanceManualClock(0x20);  // reads 0x10, below the last reading
    taskScheduler.RunFrame();
    // The wrapped frame adds nothing, but its reading becomes the new base, so the next 16 ms
    // count as exactly 16.
    EXPECT_EQ(e.Elapsed(), 0);
    host::AdvanceManualClock(16);
    taskScheduler.RunFrame();
    EXPECT_EQ(e.Elapsed(), 16);
}

TEST_F(EndingSequenceTest, ExitHandsOverToTheStoryWithTheEndingScriptAndEndsTheTask) {
    // The two numbers differ, so reading 812 from AdvScript at the end shows that the ending
    // number was handed over.
    gameState.SetEndingNumber(812);
    gameState.SetAdvScript(1);
    EndingSequence& e = Start();
    At(300000);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(e.State(), 7u);
    At(334500);  // past the last start: Exit, which ends the task and frees its object
    // The engine object is gone by now, so these checks ask gameState and the scheduler and must
    // not touch e.
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
    EXPECT_EQ(gameState.AdvScript(), 812);
    EXPECT_FALSE(taskScheduler.InUse(0)) << "the task ended";
}

TEST_F(EndingSequenceTest, KeyframesBelongToTheIntervalThatStartsAtThemAndInterpolateTruncated) {
    // Each key holds a start time, a picture and an alpha. The last key only closes the interval
    // before it: at its own time of 4500 the track has already ended.
    const EndingPictureAlphaKey track[] = {{0, 6017, 0},      {1000, 6017, 0}, {1500, 6017, 255},
                                           {3500, 6017, 255}, {4400, 6017, 0}, {4500, 6018, 0}};
    struct Case {
        std::int32_t t;
        int key;
        std::uint32_t picture;
        std::int32_t alpha;
    };
    // At 1250, halfway between keys 1 and 2, alpha is 127.5 and is cut to 127. At 3950 it falls
    // from 255 to 127.5 and is cut to 127 as well, so the final value is truncated and not the
    // change, which would give 255 - 127 = 128. The picture comes from the key that starts the
    // interval, so 4499 still shows 6017.
    const Case cases[] = {
        {-1, -1, 0xffff, 0},  {0, 0, 6017, 0},       {999, 0, 6017, 0},      {1000, 1, 6017, 0},
        {1250, 1, 6017, 127}, {1499, 1, 6017, 254},  {1500, 2, 6017, 255},   {3950, 3, 6017, 127},
        {4499, 4, 6017, 0},   {4500, -1, 0xffff, 0}, {99999, -1, 0xffff, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndingSequence::FindKeyframe(track, 6, c.t), c.key) << c.t;
        const EndingPictureAlphaKey v = EndingSequence::TrackValue(track, 6, c.t);
        EXPECT_EQ(v.picture, c.picture) << c.t;
        EXPECT_EQ(v.alpha, c.alpha) << c.t;
    }
    // A single key forms no interval, and a null track has no keys, so neither finds anything.
    EXPECT_EQ(EndingSequence::FindKeyframe(track, 1, 0), -1);
    EXPECT_EQ(EndingSequence::FindKeyframe<EndingPictureAlphaKey>(nullptr, 6, 0), -1);
    // Every interval of a longer table is found by the search.
    EXPECT_EQ(EndingSequence::FindKeyframe(EndingSequence::Timeline, 10, 216499), 4);
    // The entry at index 4 runs from 159500 for 57000 ms, so 216499 is its last millisecond;
    // 309000 is exactly where index 7 starts.
    EXPECT_EQ(EndingSequence::FindKeyframe(EndingSequence::Timeline, 10, 309000), 7);

    // Several interpolated values: the epilogue's fourth and fifth rows at 2100 and 2900.
    const EndingEpilogueKey epilogue[] = {{2100, 1, {255, 25, 0, 0}, 255},
                                          {2900, 1, {255, 255, 0, 230}, 255}};
    // 2500 is halfway from 2100 to 2900, so 25 to 255 gives 140 and 0 to 230 gives 115, each
    // channel on its own.
    const EndingEpilogueKey v = EndingSequence::TrackValue(epilogue, 2, 2500);
    EXPECT_EQ(v.scene, 1u);
    EXPECT_EQ(v.alpha[0], 255);
    EXPECT_EQ(v.alpha[1], 140);
    EXPECT_EQ(v.alpha[3], 115);
    EXPECT_EQ(v.grey, 255);
    const EndingTwoPictureKey cast[] = {{4000, 0, 0, 1, 255}, {5000, 0, 255, 1, 0}};
    // Three quarters of the way, 255 * 0.75 = 191.25 and 255 * 0.25 = 63.75 are cut to 191 and 63.
    const EndingTwoPictureKey c = EndingSequence::TrackValue(cast, 2, 4750);
    EXPECT_EQ(c.alphaA, 191);
    EXPECT_EQ(c.alphaB, 63);
    EXPECT_EQ(EndingSequence::TrackValue(cast, 2, 5000).pictureA, 0xffffu);
}

TEST_F(EndingSequenceTest, SpritesShowingOnePictureLoadItOnceAndShareOneWorkTexture) {
    EndingSequence& e = Bare();
    // The first flag asks for a work texture, the second for the system copy. LoadTextures carries
    // the requests out and clears them.
    for (int s : {3, 4, 7}) e.RequestImage(s, 6021, true, true);
    ASSERT_TRUE(e.LoadTextures());
    const std::int16_t system = e.Sprites()[3].systemTexture;
    ASSERT_GE(system, 0);
    // The cache counts one user although three sprites hold the id. The engine does the sharing
    // itself, so the picture may be released only when its last sprite lets go.
    EXPECT_EQ(pictureCache.SlotOf(system)->referenceCount, 1) << "loaded once";
    EXPECT_EQ(OwnedSlots(e), 1);
    EXPECT_EQ(e.WorkTextures()[0].owner, 6021u);
    for (int s : {3, 4, 7}) {
        EXPECT_EQ(e.Sprites()[s].systemTexture, system) << s;
        EXPECT_EQ(e.Sprites()[s].workSlot, &e.WorkTextures()[0]) << s;
        EXPECT_EQ(e.Sprites()[s].vramTexture, e.WorkTextures()[0].texture) << s;
        EXPECT_EQ(e.Sprites()[s].requests, 0u) << s;
    }
    // The picture is in the work texture, and comes back from it after a device reset.
    EXPECT_EQ(FirstPixel(e.WorkTextures()[0].texture), Large1Colour);
    // While a picture owns the slot, the restore source is that picture's system copy instead of
    // the slot's own.
    EXPECT_EQ(pictureCache.GetRestoreSource(e.WorkTextures()[0].texture), system);

    // A later sprite asking for the same picture in system memory only shares it too.
    e.RequestImage(8, 6021, false, true);
    ASSERT_TRUE(e.LoadTextures());
    EXPECT_EQ(e.Sprites()[8].systemTexture, system);
    EXPECT_EQ(pictureCache.SlotOf(system)->referenceCount, 1);

    // Released by some of its sprites, the picture stays for the others.
    e.RequestRelease(3, true, true);
    e.RequestRelease(4, true, true);
    e.RequestRelease(8, true, true);
    // Sprite 7 was not asked to let go, so it alone keeps the picture and slot 0 in use.
    e.ReleaseTextures();
    EXPECT_EQ(e.Sprites()[3].picture, EndingSequence::NoPicture);
    EXPECT_EQ(e.Sprites()[3].workSlot, nullptr);
    EXPECT_EQ(e.WorkTextures()[0].owner, 6021u);
    EXPECT_TRUE(TextureAlive(system));
    // The last one frees the slot, which takes back its own restore source.
    e.ReleaseAll();
    EXPECT_EQ(OwnedSlots(e), 0);
    EXPECT_FALSE(TextureAlive(system));
    EXPECT_EQ(pictureCache.GetRestoreSource(e.WorkTextures()[0].texture),
              e.WorkTextures()[0].restoreSource);
    // No box means that no cache call on the way complained, for example about a copy between
    // unequal sizes.
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(EndingSequenceTest, AFullSizeClassFailsTheLoadWithoutEvictingAnyPicture) {
    EndingSequence& e = Bare();
    // Four different small pictures take slots 2 to 5 in order, which fills the small class.
    for (int k = 0; k < 4; ++k) e.RequestImage(9 + k, 6062 + k, true, true);
    ASSERT_TRUE(e.LoadTextures());
    EXPECT_EQ(OwnedSlots(e), 4);
    e.RequestImage(13, 6066, true, true);
    // The fifth small picture finds no free slot. The load reports failure, the four owners stay
    // as they were, and sprite 13 gets no work texture.
    EXPECT_FALSE(e.LoadTextures());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e.WorkTextures()[2 + k].owner, 6062u + k);
        EXPECT_EQ(e.Sprites()[9 + k].workSlot, &e.WorkTextures()[2 + k]);
    }
    EXPECT_EQ(e.Sprites()[13].workSlot, nullptr);
    EXPECT_EQ(e.Sprites()[13].vramTexture, -1);
    e.ReleaseTextures();  // the failed request is dropped
    // The large slots are a class of their own.
    e.RequestImage(3, 6021, true, true);
    e.RequestImage(4, 6024, true, true);
    EXPECT_TRUE(e.LoadTextures());
    e.RequestImage(5, 6027, true, true);
    // Both large slots are owned by 6021 and 6024, so a third large picture fails in the same way.
    EXPECT_FALSE(e.LoadTextures());
    e.ReleaseTextures();
    // The size must match a class; a request for 256 is not given a larger slot.
    EXPECT_EQ(e.FindFreeWorkTexture(256), nullptr);
    // Once a small slot is given back, the waiting request goes through.
    e.RequestRelease(12, true, true);
    e.ReleaseTextures();
    e.RequestImage(13, 6066, true, true);
    EXPECT_TRUE(e.LoadTextures());
    // Sprite 12 had slot 5, the one slot freed, so sprite 13 gets it, and the texel is the colour
    // of picture 6066.
    EXPECT_EQ(e.Sprites()[13].workSlot, &e.WorkTextures()[5]);
    EXPECT_EQ(FirstPixel(e.WorkTextures()[5].texture), 0xFF600004u);
}

TEST_F(EndingSequenceTest, AMissingPictureFailsTheLoadAndTheSpriteHoldsNothing) {
    EndingSequence& e = Bare();
    // No picture 6099 is among those built for the suite.
    e.RequestImage(2, 6099, true, true);
    EXPECT_FALSE(e.LoadTextures());
    // Boxes from the failed load are dropped unchecked; the test is about what the sprite holds
    // afterwards.
    host::TakeRecordedBoxes();
    EXPECT_EQ(e.Sprites()[2].systemTexture, -1);
    EXPECT_EQ(e.Sprites()[2].workSlot, nullptr);
    EXPECT_EQ(OwnedSlots(e), 0);
    // A picture number that no picture can have is refused the same way.
    e.RequestImage(2, EndingSequence::NoPicture, true, true);
    EXPECT_FALSE(e.LoadTextures());
    host::TakeRecordedBoxes();
}

TEST_F(EndingSequenceTest, ASpriteThatMovesOnAloneLeavesItsSharersTheirPicture) {
    EndingSequence& e = Bare();
    e.RequestImage(3, 6021, true, true);
    e.RequestImage(4, 6021, true, true);
    ASSERT_TRUE(e.LoadTextures());
    const std::int16_t first = e.Sprites()[4].systemTexture;
    e.RequestImage(3, 6024, true, true);
    ASSERT_TRUE(e.LoadTextures());
    // Sprite 4 still shows the first picture from the first large slot.
    EXPECT_TRUE(TextureAlive(first));
    EXPECT_EQ(e.Sprites()[4].workSlot, &e.WorkTextures()[0]);
    EXPECT_EQ(e.WorkTextures()[0].owner, 6021u);
    EXPECT_EQ(FirstPixel(e.WorkTextures()[0].texture), Large1Colour);
    // Slot 0 still belongs to sprite 4, so the new picture goes to the other large slot.
    EXPECT_EQ(e.Sprites()[3].workSlot, &e.WorkTextures()[1]);
    EXPECT_EQ(FirstPixel(e.WorkTextures()[1].texture), Large2Colour);

    // Moving on together, the sprites give up the old picture and take one slot for the new.
    e.RequestImage(3, 6021, true, true);
    e.RequestImage(4, 6024, true, true);
    ASSERT_TRUE(e.LoadTextures());
    e.RequestImage(3, 6027, true, true);
    e.RequestImage(4, 6027, true, true);
    // Sprites 3 and 4 showed two different large pictures, so both large slots were owned. The
    // load can succeed only if the old pictures are given up before a free slot is looked for.
    ASSERT_TRUE(e.LoadTextures());
    EXPECT_EQ(OwnedSlots(e), 1);
    EXPECT_EQ(e.Sprites()[3].workSlot, e.Sprites()[4].workSlot);
    EXPECT_EQ(e.Sprites()[3].workSlot->owner, 6027u);
    EXPECT_EQ(pictureCache.SlotOf(e.Sprites()[3].systemTexture)->referenceCount, 1);
    e.ReleaseAll();
    EXPECT_EQ(OwnedSlots(e), 0);
    // Searches the whole pool for system copies left behind: the pictures requested here are all
    // numbered above 6000, so a used slot with such a number would be a leak.
    for (int i = 0; i < PictureCache::Capacity; ++i) {
        const TextureSlot* slot = pictureCache.SlotOf(static_cast<std::int16_t>(i));
        EXPECT_FALSE(slot->used && slot->picture >= 6000) << "picture " << slot->picture << " left";
    }
}

TEST_F(EndingSequenceTest, ScrollItemsRollUpAndHoldWorkTexturesOnlyOnTheScreen) {
    EndingSequence& e = Bare();
    // The first field is the gap from the top of the item before. With the first item at the lower
    // screen edge of 480, the three start at 480, 580 and 1180.
    const EndingScrollItem items[] = {{0, 64, 6079, 512, 512, 0, 0},
                                      {100, 64, 6079, 512, 200, 0, 0},
                                      {600, 64, 6080, 512, 100, 0, 0}};
    e.SetupScroll(items, 3, 480, 10000, 0);
    // The gaps 0 + 100 + 600 plus the screen height of 480 make 1180 pixels, covered in 10000 ms
    // at 118 a second. The last item thus ends with its top at 0.
    EXPECT_EQ(e.Scroll().totalDistance, 1180);
    EXPECT_FLOAT_EQ(e.Scroll().speed, 118.0f);
    e.BuildScrollItems(items, 3, 512, false);
    EXPECT_EQ(OwnedSlots(e), 0) << "built in system memory only";
    // The first two items show the same picture and share its system texture.
    EXPECT_EQ(e.Sprites()[26].systemTexture, e.Sprites()[27].systemTexture);
    EXPECT_EQ(Node(e.Sprites()[27].node).visible, 1);
    EXPECT_EQ(Node(e.Sprites()[27].node).alpha, 255);

    struct Frame {
        std::int32_t t;
        float y[3];
        bool onScreen[3];
        int slots;
    };
    // At 5000 the roll has moved 590 pixels: the first item, at -110 and 512 high, still reaches
    // down to 402, and the third, at 590, is below the screen. At 9000 the second item ends at
    // -482 + 200 = -282, so both users of 6079 are off and only 6080 needs a slot.
    const Frame frames[] = {
        {0, {480, 580, 1180}, {true, false, false}, 1},
        {5000, {-110, -10, 590}, {true, true, false}, 1},
        {9000, {-582, -482, 118}, {false, false, true}, 1},
        {10000, {-700, -600, 0}, {false, false, true}, 1},
    };
    for (const Frame& f : frames) {
        e.StepScroll(f.t);
        for (int i = 0; i < 3; ++i) {
            const EndingSprite& s = e.Sprites()[26 + i];
            EXPECT_EQ(Node(s.node).posY, f.y[i]) << f.t << " item " << i;
            EXPECT_EQ(Node(s.node).posX, 64);
            EXPECT_EQ(s.vramTexture >= 0, f.onScreen[i]) << f.t << " item " << i;
            // The node follows the sprite's work texture, so off the screen it shows -1 and not a
            // slot that another picture may own by then.
            EXPECT_EQ(Node(s.node).texture, s.vramTexture) << f.t << " item " << i;
        }
        EXPECT_EQ(OwnedSlots(e), f.slots) << f.t;
    }
    EXPECT_EQ(e.WorkTextures()[2].owner, 6080u) << "the first picture's slot was given back";

    // A lead-in: the roll covers its distance after it, and starts lower by half of it.
    std::vector<EndingScrollItem> cast(25, EndingScrollItem{100, 400, 6015, 196, 70, 0, 0});
    cast[0].gap = 0;
    e.SetupScroll(cast.data(), 25, 480, 55000, 5000);
    // 24 gaps of 100 plus 480 make 2880 pixels for the 50000 ms left after the lead-in, or 57.6 a
    // second. The lead-in of 5000 ms adds 288 at that speed, for 3168 in all.
    EXPECT_FLOAT_EQ(e.Scroll().speed, 57.6f);
    EXPECT_EQ(e.Scroll().leadInDistance, 288);
    EXPECT_EQ(e.Scroll().totalDistance, 3168);
    // No time to roll in: the track stands still instead of dividing by nothing.
    e.SetupScroll(items, 3, 480, 0, 0);
    EXPECT_EQ(e.Scroll().speed, 0.0f);
    // Nothing is checked after this step; it has only to return with a speed of 0.
    e.StepScroll(10000);
}

TEST_F(EndingSequenceTest, TheRunningEndingDrawsItsTelopFromAWorkTexture) {
    EndingSequence& e = Start();
    // A frame in state 1 comes first, so the frame at 72000 is a real change into state 2.
    At(0);
    At(72000);
    EXPECT_TRUE(e.IsStateEntered());
    At(73500);
    const EndingSprite& telop = e.Sprites()[2];
    ASSERT_NE(telop.workSlot, nullptr);
    EXPECT_EQ(telop.picture, 6017);
    EXPECT_EQ(Node(telop.node).visible, 1);
    EXPECT_EQ(Node(telop.node).alpha, 255);
    // Clearing the record leaves only the draws of the frame that follows.
    device_.ClearRecord();
    modelLayer.RenderFrame();
    const host::gpu::TextureHandle handle = pictureCache.TextureOf(telop.vramTexture);
    bool drawn = false;
    for (const host::gpu::RecordedDraw& d : device_.Draws())
        drawn = drawn || (d.drawn && d.state.texture == handle);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(FirstPixel(telop.vramTexture), Card1Colour);

    // The next telop gives the old picture up and comes in the same slot.
    const std::int16_t oldSystem = telop.systemTexture;
    // The telop is a reference and will show the sprite after the next frame, so the old texture
    // id and slot are copied before it.
    const EndingWorkTexture* slot = telop.workSlot;
    At(76500);
    // The cache may give the freed id to the next picture, so a used slot proves nothing by
    // itself; it must not still hold 6017.
    EXPECT_FALSE(TextureAlive(oldSystem) && pictureCache.SlotOf(oldSystem)->picture == 6017);
    EXPECT_EQ(telop.picture, 6018);
    EXPECT_EQ(telop.workSlot, slot);
    EXPECT_EQ(OwnedSlots(e), 1);
    // The new picture starts fully faded out, 4500 ms into the state.
    EXPECT_EQ(Node(telop.node).alpha, 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
