// The animation player and its commands, played through the animation manager frame by frame:
// what the object commands leave on the sprites and shadows, pictures and picture cycles, the
// shadow, the script's flow, effect events, the preload's limits, the stage, camera, sound and
// speech commands, group moves and restarts, an exhausted task pool, and every demo script
// played to its end.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "AnimFixture.h"
#include "battle/AnimCommands.h"
#include "battle/BattleAnimationSets.h"
#include "battle/BattleStageBackground.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshManager.h"

namespace animtest {
namespace {

using O = AnimOpcode;

// The tasks of the object and stage commands.
constexpr TaskProc CommandTasks[] = {
    AnimMoveTaskProc,  AnimRotateTaskProc,       AnimScaleTaskProc,
    AnimAlphaTaskProc, AnimTextureCycleTaskProc, AnimTextureRepeatTaskProc,
    AnimSwayTaskProc,  AnimCameraTurnTaskProc,   AnimCameraMoveTaskProc,
    AnimShakeTaskProc, AnimGroupMoveTaskProc,
};

// Looks at every task slot once for each procedure in the list and adds the comparison's 0 or 1. A
// result of 0 therefore means that no object or stage command has left a task behind, which the
// tests check after a stop or an end.
int CommandTasksRunning() {
    int n = 0;
    for (TaskProc proc : CommandTasks)
        for (int id = 0; id < TaskScheduler::Capacity; ++id) n += taskScheduler.ProcOf(id) == proc;
    return n;
}

// Three node values read together, so that an expectation can be written as {x, y, z}. The three
// readers below copy the node's own fields as they stand and do not combine them with those of its
// parents.
struct Vec {
    float x, y, z;
};
Vec PositionOf(std::int16_t node) {
    const DisplayNode* n = modelLayer.NodeFromId(node);
    return {n->posX, n->posY, n->posZ};
}
Vec RotationOf(std::int16_t node) {
    const DisplayNode* n = modelLayer.NodeFromId(node);
    return {n->rotX, n->rotY, n->rotZ};
}
Vec ScaleOf(std::int16_t node) {
    const DisplayNode* n = modelLayer.NodeFromId(node);
    return {n->scaleX, n->scaleY, n->scaleZ};
}
// The tolerance is there because moves, turns and scalings are added up frame by frame in floating
// point: five steps of 0.1 on a scale of 1 need not give exactly 1.5. `what` names the node in a
// failure message.
void ExpectNear(const Vec& actual, const Vec& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

using AnimPlayerTest = AnimTest;

// A picture on object 0 and its shadow, which several commands act on.
const Command Picture = {Op(O::TEXTURE_CHANGE), 0, 0, 703};
// The scripts below place this after Picture, because the shadow takes on the texture that the
// sprite shows.
const Command Shadow = {Op(O::KAGE_ON), 0, 0};

// Runs a table of short scripts on one channel, each for a fixed number of frames, and then looks
// at object 0. The count operand of the continuing commands is one less than the number of steps:
// n = 9 makes ten, n = 0 makes one. The first step falls in the same frame as the command.
TEST_F(AnimPlayerTest, ObjectCommandsLeaveSpriteAndShadowWhereTheyShould) {
    struct Case {
        const char* name;
        std::vector<Command> script;
        int frames;
        std::function<void(const AnimObject&)> check;
        // Command tasks expected to be alive when the case is checked. Cases that stop in the
        // middle of a motion set it to 1; for the others the motion must have removed its own task
        // by then.
        int tasksLeft = 0;
    };
    const Case cases[] = {
        {"IDO with n = 0 moves once",
         {{Op(O::IDO), 0, 0, 3, 4, 5, 0}},
         5,
         [](const AnimObject& o) {
             ExpectNear(PositionOf(o.sprite), {3, 4, 5}, "sprite");
         }},
        {"IDO with n = 9 moves ten times",
         {{Op(O::IDO), 0, 0, 2, -1, 0, 9}},
         15,
         [](const AnimObject& o) {
             // Ten steps of (2, -1, 0). The case runs 15 frames, so the five extra frames show
             // that nothing moves after the last step.
             ExpectNear(PositionOf(o.sprite), {20, -10, 0}, "sprite");
         }},
        {"IDO still moving after four frames",
         {{Op(O::IDO), 0, 0, 2, 0, 0, 9}},
         4,
         [](const AnimObject& o) {
             // Four of the ten steps, 4 * 2 = 8, so the move's task is still running.
             ExpectNear(PositionOf(o.sprite), {8, 0, 0}, "sprite");
         },
         1},
        {"a negative count moves once and ends",
         {{Op(O::IDO), 0, 0, 2, 0, 0, -4}},
         5,
         [](const AnimObject& o) {
             // A count of -4 behaves like 0: one step of 2, and the task is gone.
             ExpectNear(PositionOf(o.sprite), {2, 0, 0}, "sprite");
         }},
        {"POS, then IDO from there, the shadow too",
         {Picture, Shadow, {Op(O::POS), 0, 0, 10, 20, 30}, {Op(O::IDO), 0, 0, 1, 0, 0, 2}},
         5,
         [](const AnimObject& o) {
             // POS sets x to 10 and n = 2 gives three steps of 1, so x ends at 13. Both commands
             // stand on frame 0, so their order in the script matters: POS sets the position
             // outright and the move adds to it.
             ExpectNear(PositionOf(o.sprite), {13, 20, 30}, "sprite");
             ExpectNear(PositionOf(o.shadow), {13, 20, 30}, "shadow");
         }},
        {"an object outside 0..19 is object 0",
         {{Op(O::POS), 0, 25, 7, 7, 7}},
         1,
         [](const AnimObject& o) {
             ExpectNear(PositionOf(o.sprite), {7, 7, 7}, "sprite");
         }},
        {"TOUMEIDO halves the shadow's alpha",
         {Picture, Shadow, {Op(O::TOUMEIDO), 0, 0, 255}},
         1,
         [](const AnimObject& o) {
             EXPECT_EQ(Node(o.sprite).alpha, 255);
             // Half of 255 in whole numbers, the fraction dropped.
             EXPECT_EQ(Node(o.shadow).alpha, 127);
         }},
        {"TOUMEIDO_KEIZOKU -32 halfway",
         {Picture, Shadow, {Op(O::TOUMEIDO), 0, 0, 255}, {Op(O::TOUMEIDO_KEIZOKU), 0, 0, -32, 7}},
         4,
         [](const AnimObject& o) {
             EXPECT_EQ(Node(o.sprite).alpha, 255 - 4 * 32);
             // The shadow's step is halved as well, -16 for the sprite's -32, so the two fade out
             // together: after four steps the sprite is at 127 and the shadow at 63.
             EXPECT_EQ(Node(o.shadow).alpha, 127 - 4 * 16);
         },
         1},
        {"TOUMEIDO_KEIZOKU -32 with n = 7 fades out in eight frames",
         {Picture, Shadow, {Op(O::TOUMEIDO), 0, 0, 255}, {Op(O::TOUMEIDO_KEIZOKU), 0, 0, -32, 7}},
         8,
         [](const AnimObject& o) {
             // Eight steps of 32 are 256, one more than the 255 to start from, and the shadow's 8
             // * 16 = 128 is one more than its 127. Both must stop at 0 instead of going below it
             // or wrapping round.
             EXPECT_EQ(Node(o.sprite).alpha, 0);
             EXPECT_EQ(Node(o.shadow).alpha, 0);
         }},
        {"ROTATE turns the shadow over",
         {Picture, Shadow, {Op(O::ROTATE), 0, 0, 0, 0, 0}},
         1,
         [](const AnimObject& o) {
             ExpectNear(RotationOf(o.sprite), {0, 0, 0}, "sprite");
             // Setting a rotation gives the shadow 270 about X where the sprite has 0. The next
             // case differs: a continuing turn adds the same step to both nodes and brings in no
             // such angle.
             ExpectNear(RotationOf(o.shadow), {270, 0, 0}, "shadow");
         }},
        {"ROTATE_KEIZOKU turns both by its step",
         {Picture, Shadow, {Op(O::ROTATE_KEIZOKU), 0, 0, 0, 10, 0, 4}},
         10,
         [](const AnimObject& o) {
             // n = 4 gives five steps of 10.
             ExpectNear(RotationOf(o.sprite), {0, 50, 0}, "sprite");
             ExpectNear(RotationOf(o.shadow), {0, 50, 0}, "shadow");
         }},
        {"SCALE in thousandths",
         {{Op(O::SCALE), 0, 0, 500, 250, 1000}},
         1,
         [](const AnimObject& o) {
             ExpectNear(ScaleOf(o.sprite), {0.5f, 0.25f, 1}, "sprite");
         }},
        {"SCALE_KEIZOKU adds its steps",
         {{Op(O::SCALE_KEIZOKU), 0, 0, 100, 0, -100, 4}},
         6,
         [](const AnimObject& o) {
             // Five steps of +0.1 and -0.1 from a scale of 1; the operands are thousandths, as for
             // SCALE.
             ExpectNear(ScaleOf(o.sprite), {1.5f, 1, 0.5f}, "sprite");
         }},
        {"SOUTAI_TRANSLATE places by another object",
         {{Op(O::POS), 0, 3, 10, 20, 30}, {Op(O::SOUTAI_TRANSLATE), 0, 0, 1, 2, 3, 3}},
         1,
         [](const AnimObject& o) {
             // The last operand names object 3, whose position is added to the offset: 10 + 1, 20
             // + 2, 30 + 3. Object 3 is placed first, on the same frame, so the later command
             // already sees it there.
             ExpectNear(PositionOf(o.sprite), {11, 22, 33}, "sprite");
         }},
        {"SOUTAI_TRANSLATE to an object that is not there does nothing",
         {{Op(O::POS), 0, 0, 5, 5, 5}, {Op(O::SOUTAI_TRANSLATE), 0, 0, 1, 2, 3, 20}},
         1,
         [](const AnimObject& o) {
             // Object 20 is just past the last one. Unlike the object a command acts on, the
             // object referred to is not replaced by object 0 when out of range; that would have
             // given (6, 7, 8) here.
             ExpectNear(PositionOf(o.sprite), {5, 5, 5}, "sprite");
         }},
        {"CENTER mirrors the shadow's origin",
         {Picture, Shadow, {Op(O::CENTER), 0, 0, 8, -4}},
         1,
         [](const AnimObject& o) {
             EXPECT_EQ(Node(o.sprite).originX, 8);
             EXPECT_EQ(Node(o.sprite).originY, -4);
             EXPECT_EQ(Node(o.shadow).originX, -8);
             EXPECT_EQ(Node(o.shadow).originY, 4);
         }},
        {"SHINPUKU travels X while a quarter wave rises",
         {{Op(O::SHINPUKU), 0, 0, 10, 1, 30, 3}},
         5,
         [](const AnimObject& o) {
             // One quarter wave of height 10 ends at its peak, sin 90 degrees * 10 = 10, while X
             // has covered its 30 units.
             ExpectNear(PositionOf(o.sprite), {30, 10, 0}, "sprite");
         }},
        {"SHINPUKU of no frames takes one",
         {{Op(O::SHINPUKU), 0, 0, 10, 2, 30, 0}},
         3,
         [](const AnimObject& o) {
             // Two quarter waves end back at height 0, since sin 180 degrees is 0. A frame count
             // of 0 still covers the whole 30 units of X, in a single step.
             ExpectNear(PositionOf(o.sprite), {30, 0, 0}, "sprite");
         }},
        {"DRAW_ON and DRAW_OFF",
         {{Op(O::DRAW_ON), 0, 1}, {Op(O::DRAW_ON), 0, 0}, {Op(O::DRAW_OFF), 1, 1}},
         2,
         [](const AnimObject& o) { EXPECT_EQ(Node(o.sprite).visible, 1); }},
        {"drawing modes set the sprite alone",
         {Picture,
          Shadow,
          {Op(O::DRAW_MODE), 0, 0, 3},
          {Op(O::COLOR_MODE), 0, 0, 7},
          {Op(O::FILTER_MODE), 0, 0, 2},
          {Op(O::ZBUFFER_MODE), 0, 0, 1}},
         1,
         [](const AnimObject& o) {
             // The four modes reach the sprite only. The shadow's values 2, 3 and 0 are those it
             // has from KAGE_ON, so a command that passed its mode on to the shadow would show up
             // here.
             const DisplayNode &sprite = Node(o.sprite), &shadow = Node(o.shadow);
             EXPECT_EQ(sprite.blendMode, 3);
             EXPECT_EQ(sprite.colorOp, 7);
             EXPECT_EQ(sprite.filterMode, 2);
             EXPECT_EQ(sprite.background, 1);
             EXPECT_EQ(shadow.blendMode, 2);
             EXPECT_EQ(shadow.colorOp, 3);
             EXPECT_EQ(shadow.background, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t channel = Play(c.script);
        // Channel 0 each time, which holds only if the case before has given its channel back.
        ASSERT_EQ(channel, 0);
        Frames(c.frames);
        c.check(ObjectOf(channel, 0));
        EXPECT_EQ(CommandTasksRunning(), c.tasksLeft);
        // The request alone frees nothing; the channel's next update carries it out, hence the
        // frame stepped after it. No task may survive it, or it would go on moving the objects of
        // the next case.
        animationManager.StopChannel(channel);
        Frames();
        EXPECT_EQ(CommandTasksRunning(), 0);
        EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Idle);
    }
    // Object 1 of the DRAW_ON case was hidden again in its second frame.
}

// Shows three pictures on one sprite, one per frame: 703 and 704 are both 128 x 128, 700 is 64 x
// 64. The texture id tells whether the sprite kept its texture, and the restore source tells which
// archive picture is in it.
TEST_F(AnimPlayerTest, APictureOfTheSameSizeIsCopiedAndAnotherSizeTakesItsOwnTexture) {
    const std::int16_t channel = Play({Picture,
                                       Shadow,
                                       {Op(O::TEXTURE_CHANGE), 1, 0, 704},
                                       {Op(O::TEXTURE_CHANGE), 2, 0, 700},
                                       {Op(O::END), 3}});
    Frames();
    const AnimObject& o = ObjectOf(channel, 0);
    const std::int16_t first = modelLayer.GetTexture(o.sprite);
    ASSERT_GE(first, 0);
    EXPECT_EQ(PictureShown(o.sprite), 703);
    EXPECT_EQ(modelLayer.GetTexture(o.shadow), first);

    // Same size: copied into the sprite's own texture, which the shadow shows as well.
    Frames();
    EXPECT_EQ(modelLayer.GetTexture(o.sprite), first);
    EXPECT_EQ(PictureShown(o.sprite), 704);
    EXPECT_EQ(modelLayer.GetTexture(o.shadow), first);

    // Another size: a texture of that size, a quad of that size; the shadow keeps the old one,
    // which the registry holds free again.
    Frames();
    const std::int16_t second = modelLayer.GetTexture(o.sprite);
    EXPECT_NE(second, first);
    EXPECT_EQ(PictureShown(o.sprite), 700);
    EXPECT_EQ(modelLayer.GetTexture(o.shadow), first);
    // Reads the first corner of the sprite's quad. It lies half of 64 plus half a unit from the
    // middle, 32.5 to the left and 32.5 up. The buffer is locked for the reading and must be
    // unlocked again.
    auto* v = static_cast<const float*>(meshManager.Lock(modelLayer.GetVertexBuffer(o.sprite)));
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0], -32.5f);
    EXPECT_FLOAT_EQ(v[1], 32.5f);
    meshManager.Unlock(modelLayer.GetVertexBuffer(o.sprite));
    // Pictures 703 and 704 shared one texture of 128, so exactly one entry of that size is free
    // once the sprite has moved on to a texture of 64.
    int free128 = 0;
    for (int i = 0; i < animationManager.TextureCount(); ++i) {
        const AnimTextureEntry& e = animationManager.TextureEntry(i);
        if (e.size == 128 && !e.inUse) ++free128;
    }
    EXPECT_EQ(free128, 1);

    // Ended and reset: every texture given back, the script's pictures released.
    Frames();
    // Asking is what resets an ended player and frees its channel, so the checks that follow hold
    // only after this call. Before it the channel is ended but still keeps its textures and
    // pictures.
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);
    EXPECT_EQ(modelLayer.GetTexture(o.sprite), -1);
    for (int i = 0; i < animationManager.TextureCount(); ++i)
        EXPECT_EQ(animationManager.TextureEntry(i).inUse, 0) << i;
    for (int id = 0; id < PictureCache::Capacity; ++id) {
        const TextureSlot* slot = pictureCache.SlotOf(static_cast<std::int16_t>(id));
        if (slot && slot->used) {
            EXPECT_NE(slot->picture, 700) << "released at the reset";
        }
    }
}

// Steps each cycle frame by frame and compares the picture on screen with a full list, then checks
// what the preload put into the player's picture list. For example 699, three pictures, two frames
// each gives 699 699 700 700 701 701, and the last picture then stays.
TEST_F(AnimPlayerTest, PictureCyclesLoadEachPictureOnceAndShowItInTurn) {
    struct Case {
        const char* name;
        std::vector<Command> script;
        std::vector<int> shown;  // the picture on each frame
        // The player's picture list in the order the preload filled it, which follows the script:
        // 700 comes first in the first case because the single picture is named before the cycle.
        // A picture named again gets no second entry.
        std::vector<int> loaded;
    };
    const Case cases[] = {
        // The picture shown alone is loaded once, however often the cycle names it.
        {"a cycle after a single picture",
         {{Op(O::TEXTURE_CHANGE), 0, 0, 700}, {Op(O::TEXTURE_CHANGE_KEIZOKU), 1, 0, 699, 3, 2}},
         {700, 699, 699, 700, 700, 701, 701, 701},
         {700, 699, 701}},
        {"two rounds of two pictures, two frames each",
         {{Op(O::TEXTURE_CHANGE_REPEAT), 0, 0, 699, 2, 2, 2}},
         {699, 699, 700, 700, 699, 699, 700, 700},
         {699, 700}},
        // Fewer than two pictures or no frames per picture: the one picture, no further.
        {"a cycle of one picture and no frames",
         {{Op(O::TEXTURE_CHANGE_KEIZOKU), 0, 0, 702, 1, 0}},
         {702, 702},
         {702}},
        {"no repeats is one round",
         {{Op(O::TEXTURE_CHANGE_REPEAT), 0, 0, 701, 2, 1, 0}},
         {701, 702, 702},
         {701, 702}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t channel = Play(c.script);
        std::vector<int> shown;
        for (std::size_t f = 0; f < c.shown.size(); ++f) {
            Frames();
            shown.push_back(PictureShown(ObjectOf(channel, 0).sprite));
        }
        EXPECT_EQ(shown, c.shown);
        const AnimPlayer& player = PlayerOf(channel);
        std::vector<int> loaded;
        for (int i = 0; i < player.TextureCount(); ++i) {
            loaded.push_back(player.PictureAt(i));
            // One reference for each listed picture, even when the script names it twice, as the
            // first case does with 700. One release at the reset is then enough to let it go.
            EXPECT_EQ(pictureCache.SlotOf(player.TextureAt(i))->referenceCount, 1);
        }
        EXPECT_EQ(loaded, c.loaded);
        // The second case steps exactly its 2 * 2 * 2 = 8 frames, so the cycle's task must be gone
        // in the very frame that completes its last picture.
        EXPECT_EQ(CommandTasksRunning(), 0) << "the cycle has ended";
        animationManager.StopChannel(channel);
        Frames();
    }
}

// Follows one shadow from KAGE_ON to KAGE_OFF and a second one to the reset: three nodes, one
// below the other under the object's parent, and a vertex buffer. All of them have to be given
// back.
TEST_F(AnimPlayerTest, TheShadowLiesUnderTheParentUntilItIsTakenAway) {
    const std::int16_t channel = Play({Picture,
                                       {Op(O::POS), 0, 0, 10, 20, 0},
                                       Shadow,
                                       {Op(O::KAGE_ON), 1, 0},
                                       {Op(O::KAGE_OFF), 2, 0},
                                       {Op(O::KAGE_OFF), 3, 0},
                                       {Op(O::KAGE_ON), 4, 0},
                                       {Op(O::END), 5}});
    Frames();
    AnimObject& o = ObjectOf(channel, 0);
    ASSERT_EQ(o.shadowOn, 1);
    // Kept aside because KAGE_OFF sets the object's fields to -1; the ids are needed later to see
    // that the nodes themselves were freed.
    const std::int16_t tilt = o.shadowTilt, offset = o.shadowOffset, shadow = o.shadow;
    // The chain is parent, tilt, offset, shadow. The tilt node carries the 270 degrees about X
    // that lay the picture down, so the shadow's own rotation stays free for the script's
    // commands.
    EXPECT_EQ(Node(tilt).parent, &Node(o.parent));
    EXPECT_EQ(Node(offset).parent, &Node(tilt));
    EXPECT_EQ(Node(shadow).parent, &Node(offset));
    ExpectNear(PositionOf(tilt), {0, -128, 0}, "tilt");
    ExpectNear(RotationOf(tilt), {270, 0, 0}, "tilt");
    ExpectNear(PositionOf(offset), {0, 64, 0}, "offset");
    // POS ran before KAGE_ON, so the new shadow has taken over the position the sprite already
    // had.
    ExpectNear(PositionOf(shadow), {10, 20, 0}, "shadow");
    const DisplayNode& s = Node(shadow);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(s.alpha, 128);
    EXPECT_EQ(s.red + s.green + s.blue, 0);
    EXPECT_EQ(s.blendMode, 2);
    EXPECT_EQ(s.colorOp, 3);
    EXPECT_EQ(s.filterMode, 2);
    EXPECT_EQ(s.indexBuffer, -2);
    EXPECT_EQ(s.texture, modelLayer.GetTexture(o.sprite));
    // Four world vertices around the parent's ground point, half the picture high.
    const std::int16_t buffer = s.vertexBuffer;
    // Read as bytes, 24 to a vertex: three floats of position in the first 12, then a colour of 4.
    // memcpy takes the values out without assuming an alignment or a struct layout.
    auto* v = static_cast<const unsigned char*>(meshManager.Lock(buffer));
    ASSERT_NE(v, nullptr);
    const float expected[4][3] = {{-64, 64, 1}, {-64, -64, 1}, {64, 64, 1}, {64, -64, 1}};
    for (int i = 0; i < 4; ++i) {
        float xyz[3];
        std::uint32_t colour;
        std::memcpy(xyz, v + 24 * i, 12);
        std::memcpy(&colour, v + 24 * i + 12, 4);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(xyz[k], expected[i][k]) << i;
        // Alpha 0x80 is 128 and the colour is black, the same values as the node's own alpha and
        // colour.
        EXPECT_EQ(colour, 0x80000000u) << i;
    }
    meshManager.Unlock(buffer);

    // A second KAGE_ON leaves the shadow as it is.
    Frames();
    EXPECT_EQ(o.shadow, shadow);
    // KAGE_OFF takes it away (twice is once).
    Frames(2);
    EXPECT_EQ(o.shadowOn, 0);
    EXPECT_EQ(o.shadow, -1);
    EXPECT_EQ(o.shadowTilt, -1);
    EXPECT_EQ(Node(shadow).used, 0);
    EXPECT_EQ(Node(tilt).used, 0);
    // The shadow's vertex buffer is its own, so it has to go with the nodes; otherwise every
    // KAGE_ON and KAGE_OFF pair would use up another mesh slot.
    EXPECT_EQ(meshManager.SlotOf(buffer)->used, 0);
    // Made again, then gone with the reset.
    Frames(2);
    // The two frames stepped are 4 and 5, so the shadow is made again and the script has ended,
    // but nothing is reset before the channel is asked whether it is done.
    ASSERT_EQ(o.shadowOn, 1);
    const std::int16_t again = o.shadow;
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);
    EXPECT_EQ(o.shadow, -1);
    EXPECT_EQ(Node(again).used, 0);
}

// Walks a channel through its states: ended and then idle once asked, held and resumed, sent back
// by REPEAT, and stopped from outside. Each part leaves the channel free for the next one.
TEST_F(AnimPlayerTest, EndPauseAndRepeatSteerTheScript) {
    // END alone ends in the update that starts the script; nothing was shown.
    std::int16_t channel = Play({{Op(O::END), 0}});
    Frames();
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Ended);
    EXPECT_EQ(Node(ObjectOf(channel, 0).sprite).visible, 0);
    EXPECT_EQ(animationManager.IsChannelDone(channel), 1);
    // No frame was stepped in between: the question itself turned the channel from ended to idle.
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Idle);

    // PAUSE and a command of the same frame both run; after the resume frame 4 follows.
    channel =
        Play({{Op(O::PAUSE), 3}, {Op(O::IDO), 3, 0, 1, 0, 0, 0}, {Op(O::POS), 4, 0, 50, 0, 0}});
    // Runs frames 0 to 3. The counter has already gone on to 4 when the script is held, which is
    // why the first frame after the resume plays the POS of frame 4.
    Frames(4);
    const AnimObject& o = ObjectOf(channel, 0);
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Held);
    EXPECT_EQ(PlayerOf(channel).FrameCounter(), 4);
    Frames(3);
    ExpectNear(PositionOf(o.sprite), {1, 0, 0}, "held");
    animationManager.ResumeChannel(channel);
    Frames();
    ExpectNear(PositionOf(o.sprite), {50, 0, 0}, "resumed");
    animationManager.StopChannel(channel);
    Frames();

    // REPEAT at frame 10: frame 0 runs again while the first move goes on.
    channel = Play({{Op(O::IDO), 0, 0, 1, 0, 0, 29}, {Op(O::REPEAT), 10}});
    // Frames 0 to 10 take eleven steps and the twelfth plays frame 0 again, so the counter stands
    // at 1. The first move has made twelve steps and the second one step: 12 + 1 = 13.
    Frames(12);
    EXPECT_EQ(PlayerOf(channel).FrameCounter(), 1);
    EXPECT_EQ(TasksRunning(AnimMoveTaskProc), 2);
    ExpectNear(PositionOf(ObjectOf(channel, 0).sprite), {13, 0, 0}, "repeated");

    // A stop request takes the moves away and frees the channel at the next update.
    animationManager.StopChannel(channel);
    Frames();
    EXPECT_EQ(TasksRunning(AnimMoveTaskProc), 0);
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Idle);
    ExpectNear(PositionOf(ObjectOf(channel, 0).sprite), {0, 0, 0}, "reset");
}

// Shows the two ways a shake ends. When END removes the task, the camera keeps the last random
// offset; when the shake runs out by itself, or CAMERA_RESET comes, the offset goes back to 0.
TEST_F(AnimPlayerTest, EndTakesARunningShakeAwayAndTheViewKeepsItsLastJolt) {
    // The jolts are random. A fixed seed makes them the same on every run, which the check for an
    // offset above 0 relies on.
    SeedGameRand(7);
    camera.Reset();
    std::int16_t channel = Play({{Op(O::GAMEN_YURASHI), 0, 50, 30}, {Op(O::END), 3}});
    Frames(3);
    EXPECT_EQ(TasksRunning(AnimShakeTaskProc), 1);
    // A copy, taken before the END frame, to compare with afterwards. Each offset lies from 0 up
    // to but not including the amplitude of 50.
    const host::gpu::Vec3 jolt = camera.shake;
    EXPECT_GT(jolt.x + jolt.y, 0.0f);
    for (float offset : {jolt.x, jolt.y}) {
        EXPECT_GE(offset, 0.0f);
        EXPECT_LT(offset, 50.0f);
    }
    Frames();
    EXPECT_EQ(TasksRunning(AnimShakeTaskProc), 0);
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Ended);
    EXPECT_EQ(camera.shake.x, jolt.x);
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);

    // A shake left to run its frames puts the view back the frame after; an amplitude of 0
    // shakes by nothing and no frame count keeps it going.
    channel =
        Play({{Op(O::GAMEN_YURASHI), 0, 4, 2}, {Op(O::GAMEN_YURASHI), 0, 0, -1}, {Op(O::END), 3}});
    Frames(2);
    // After two frames only the first shake is left. Its two frames are used up, but the task
    // stays one frame longer to put the view back; the one with a count of -1 has already gone.
    EXPECT_EQ(TasksRunning(AnimShakeTaskProc), 1);
    Frames(2);
    EXPECT_EQ(camera.shake.x, 0.0f);
    EXPECT_EQ(camera.shake.y, 0.0f);
    EXPECT_EQ(TasksRunning(AnimShakeTaskProc), 0);
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);

    // The shake has most of its 30 frames to go when the reset clears the offset. END on the same
    // frame takes its task away, so no further jolt can follow.
    channel = Play({{Op(O::GAMEN_YURASHI), 0, 50, 30}, {Op(O::CAMERA_RESET), 2}, {Op(O::END), 2}});
    Frames(3);
    EXPECT_EQ(camera.shake.x, 0.0f);
}

// Polls after every frame, as a caller waiting for the hit would. The event must be reported after
// frame 4 and not again on the frames that follow.
TEST_F(AnimPlayerTest, AnEffectEventIsPolledOnceAtItsFrame) {
    // The demo's single slash raises its event on frame 4, a push of 3 units a frame.
    const std::int16_t channel = animationManager.PlayScript(380, 0, -1, 0, 0, 0);
    ASSERT_GE(channel, 0);
    for (int frame = 0; frame < 12; ++frame) {
        Frames();
        // Starts at -1 so that the zero expected in y shows that the poll wrote it.
        AnimVector hit{-1, -1, -1};
        const std::int16_t pending = animationManager.PollChannelEffect(channel, &hit);
        EXPECT_EQ(pending, frame == 4 ? 1 : 0) << frame;
        if (pending) {
            EXPECT_EQ(hit.x, 3);
            EXPECT_EQ(hit.y, 0);
            EXPECT_EQ(PlayerOf(channel).Effect().object, 1);
        }
    }
}

// A player's picture list holds 256 entries. Each case fills 255 of them and then names two more
// pictures in one of three ways: the first still fits, the second must be refused with a question
// box. The commands stand on frame 100, so stepping one frame runs the preload but none of them.
TEST_F(AnimPlayerTest, ThePreloadRefusesWhatItsListsCannotHold) {
    struct Case {
        const char* name;
        std::vector<Command> cycle;  // what names pictures 256 and 257
        const char* box;
    };
    const Case cases[] = {
        {"pictures shown one by one",
         {{Op(O::TEXTURE_CHANGE), 100, 0, FirstSmall + 255},
          {Op(O::TEXTURE_CHANGE), 100, 0, FirstSmall + 256}},
         "アニメの最大テクスチャ超えた！　１"},
        {"a cycle",
         {{Op(O::TEXTURE_CHANGE_KEIZOKU), 100, 0, FirstSmall + 255, 2, 1}},
         "アニメの最大テクスチャ超えた！　２"},
        {"a repeated cycle",
         {{Op(O::TEXTURE_CHANGE_REPEAT), 100, 0, FirstSmall + 255, 2, 1, 1}},
         "アニメの最大テクスチャ超えた！　３"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Command> script;
        for (int p = 0; p < 255; ++p)
            script.push_back({Op(O::TEXTURE_CHANGE), 100, 0, FirstSmall + p});
        script.insert(script.end(), c.cycle.begin(), c.cycle.end());
        // The counter belongs to the fixture and is shared by the cases, so each case starts it
        // from 0.
        device_.resets = 0;
        const std::int16_t channel = Play(script);
        Frames();
        const AnimPlayer& player = PlayerOf(channel);
        EXPECT_EQ(player.TextureCount(), AnimPlayer::ListCapacity);
        EXPECT_EQ(player.TextureOfPicture(FirstSmall + 255) >= 0, true);
        EXPECT_EQ(player.TextureOfPicture(FirstSmall + 256), -1);
        // Only the case with two single commands has one command for the refused picture alone. It
        // is the 257th, index 256, and the preload marks it with -1 in place of its picture.
        if (c.cycle.size() == 2) {
            EXPECT_EQ(player.Script()->Commands()[256].w3, -1);
        }
        // Taking the boxes also empties the record. That gives each case its own count, and the
        // fixture expects none to be left when the test is torn down.
        const auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].buttons, host::BoxButtons::YesNo);
        EXPECT_EQ(device_.resets, 1);
        animationManager.StopChannel(channel);
        Frames();
    }

    // Sound effects: 256 are listed and loaded, the 257th is not listed.
    std::vector<Command> script;
    // Effects 31 and 30 in turn. Unlike pictures, effects are listed once per command and not once
    // per number, so 257 commands overflow the list of 256 although only two effects are opened.
    // The overflow raises no box.
    for (int i = 0; i < 257; ++i) script.push_back({Op(O::SE_PLAY), 100, i % 2 ? 30 : 31});
    const std::int16_t channel = Play(script);
    Frames();
    EXPECT_EQ(PlayerOf(channel).SoundEffectCount(), AnimPlayer::ListCapacity);
    EXPECT_EQ(gameState.SeCount(), 2);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AnimPlayerTest, StageCommandsReachTheBackground) {
    // Stage 29 shows picture 462 everywhere.
    const std::int16_t background = BattleStageBackground::CreateTask(29);
    BattleStageBackground* stage = BattleStageBackground::FromTask(background);
    ASSERT_NE(stage, nullptr);
    // The fixture started the manager without a background. It is stopped and started again with
    // this one, and the frame after it runs the pool task before a script is played.
    animationManager.StopAll();
    animationManager.Init(background, -1);
    Frames();

    std::int16_t channel = Play({{Op(O::BG_SCROLL_SPEED), 0, 500, -250},
                                 {Op(O::BG_SCROLL_KASOKU), 0, 10, 20},
                                 {Op(O::BG_SCROLL_ICHI), 0, 250, 0},
                                 {Op(O::BG_DRAW_OFF), 0},
                                 {Op(O::BG_SCROLL_STOP), 1},
                                 {Op(O::BG_DRAW_ON), 1},
                                 {Op(O::BG_FADE_OUT), 2, 64},
                                 {Op(O::BG_FADE_IN_LIMIT), 8, 8, 16},
                                 {Op(O::END), 40}});
    Frames();
    EXPECT_FLOAT_EQ(stage->SpeedX(), 0.5f);
    EXPECT_FLOAT_EQ(stage->SpeedY(), -0.25f);
    EXPECT_FLOAT_EQ(stage->AccelerationY(), 0.02f);
    EXPECT_EQ(stage->PositionChanged(), 1);
    EXPECT_EQ(Node(stage->Node(BattleStageBackground::SkyNode)).visible, 0);
    Frames();
    EXPECT_EQ(stage->SpeedX(), 0);
    EXPECT_EQ(stage->AccelerationY(), 0);
    EXPECT_EQ(Node(stage->Node(BattleStageBackground::SkyNode)).visible, 1);
    // Out by 64 a frame: dark on the fourth frame; then in by 8 for 16 frames.
    Frames(4);
    EXPECT_EQ(stage->Brightness(), 0);
    // Six frames have run, 0 to 5. Two more lead up to the fade-in on frame 8, sixteen steps of 8
    // bring the brightness to 128, and two are spare to see that the fade has finished.
    Frames(2 + 16 + 2);
    EXPECT_EQ(stage->Brightness(), 128);
    EXPECT_EQ(stage->Fading(), 0);
    // Only 26 frames have been stepped and END stands on frame 40, so the script is still playing
    // and has to be stopped here.
    animationManager.StopChannel(channel);
    Frames();
}

// One script drives the camera through its commands while the test steps from one command's frame
// to the next, so the frame counts here depend on the frame numbers in the script. They add up to
// 32 steps, frames 0 to 31.
TEST_F(AnimPlayerTest, CameraCommandsMoveAndTurnTheView) {
    camera.Reset();
    const std::int16_t channel = Play({{Op(O::CAMERA_AT_POS), 0, 10, 20, 30},
                                       {Op(O::CAMERA_EYE_KYORI), 0, 300},
                                       {Op(O::CAMERA_EYE_KAKUDO), 1, 270, 30, 99},
                                       {Op(O::CAMERA_KAKUDO_KEIZOKU), 2, 100, 0, 0, 9},
                                       {Op(O::CAMERA_IDO), 20, 0, 0, 500, 1},
                                       {Op(O::CAMERA_EYE_POS), 30, 1, 2, 3},
                                       {Op(O::CAMERA_AT_KYORI), 30, 100},
                                       {Op(O::CAMERA_RESET), 31},
                                       {Op(O::END), 31}});
    Frames();
    EXPECT_EQ(camera.target.x, 10);
    EXPECT_EQ(camera.target.z, 30);
    EXPECT_NEAR(camera.eye.z, 30 - 300, 1e-3) << "the eye orbits the target at its distance";
    Frames();
    EXPECT_EQ(camera.yaw, 270);
    EXPECT_EQ(camera.pitch, 30);
    // The eye is on a circle of 300 around the target, raised by the pitch: 20 + 300 * sin 30
    // degrees = 170.
    EXPECT_NEAR(camera.eye.y, 20 + 300 * std::sin(30 * 3.14159265 / 180), 1e-2);
    // One degree of pitch on each of ten frames; the yaw stays.
    Frames(10);
    // The turn operand is in hundredths of a degree: 100 is one degree, and a count of 9 gives ten
    // steps, 30 + 10 = 40.
    EXPECT_NEAR(camera.pitch, 40, 1e-3);
    EXPECT_NEAR(camera.yaw, 270, 1e-3);
    // Five units into the view on each of two frames: eye and target together.
    Frames(8);
    // Copied after frame 19, just before the move of frame 20 begins. The move operand is in
    // hundredths too, so 500 with a count of 1 is two steps of 5 units.
    const host::gpu::Vec3 eye = camera.eye, target = camera.target;
    Frames(2);
    // The length of the whole displacement is measured because the view is turned and pitched, so
    // the 10 units are spread over more than one axis.
    const double moved =
        std::hypot(camera.target.x - target.x,
                   std::hypot(camera.target.y - target.y, camera.target.z - target.z));
    EXPECT_NEAR(moved, 10, 1e-3);
    EXPECT_NEAR(camera.eye.y - eye.y, camera.target.y - target.y, 1e-3);
    Frames(9);
    EXPECT_EQ(camera.eye.x, 1);
    EXPECT_EQ(camera.eye.z, 3);
    const double reach =
        std::hypot(camera.target.x - 1, std::hypot(camera.target.y - 2, camera.target.z - 3));
    EXPECT_NEAR(reach, 100, 1e-2) << "the target placed from the eye at the distance";
    Frames();
    EXPECT_EQ(camera.eye.z, -600);
    EXPECT_EQ(camera.pitch, 0);
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);
}

TEST_F(AnimPlayerTest, SoundAndSpeechCommandsReachTheGameObjectAndTheMessageWindow) {
    gameState.SetCharacterSpeechSet(4, 0);
    // Queued as a finished script instead of through Play, which passes 0 as the user value. Here
    // it is 4, the character whose speech set was chosen above, and DRAW_MESSAGE finds its line by
    // it.
    const std::int16_t channel = animationManager.QueuePlay(
        [&] {
            AnimationScript s;
            const auto bytes = Packed({{Op(O::SE_PLAY), 0, 21},
                                       {Op(O::SE_PLAY_LOOP), 0, 24},
                                       {Op(O::SE_PLAY_STOP), 1, 24},
                                       {Op(O::BGM_PLAY), 1, 5},
                                       {Op(O::CHANGE_FACE), 1, 3},
                                       {Op(O::DRAW_MESSAGE), 2, 2, 1},
                                       {Op(O::DRAW_MESSAGE), 3, -1, 0},
                                       {Op(O::END), 3}});
            s.Expand(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            return s;
        }(),
        4, -1, 0, 0, 0);
    ASSERT_GE(channel, 0);
    Frames();
    // The preload opened both effects before the first frame played them.
    soundtest::Calls calls = sound_.Take();
    // Makes sure there are enough calls before the first two are read by index.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "OpenSe 21");
    EXPECT_EQ(calls[1], "OpenSe 24");
    // The play calls name the handle from opening, not the effect's number: 21 was opened first
    // and is 0, 24 is 1. The last value tells the single play, -1, from the loop, 0.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PlaySe 0 -1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PlaySe 1 0"), calls.end());
    Frames();
    calls = sound_.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopSe 1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenBgm 5 0"), calls.end());
    // The speech line of the animated character (the request's user value).
    Frames();
    EXPECT_EQ(messageWindow.PendingLines(), 3);
    Frames();
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);
    gameState.PlayBgm(-1, 0, 0);
}

// Moves all the objects of a channel together from outside the script, then restarts the script
// while its own move is still running.
TEST_F(AnimPlayerTest, GroupMovesAndRestartsActOnEveryObject) {
    const std::int16_t channel = Play({{Op(O::POS), 0, 0, 5, 0, 0},
                                       {Op(O::ROTATE), 0, 0, 0, 0, 45},
                                       {Op(O::SCALE), 0, 0, 2000, 2000, 1000},
                                       {Op(O::CENTER), 0, 0, 3, 3},
                                       {Op(O::IDO), 0, 0, 1, 0, 0, 99}},
                                      9000, 100, 0, 0);
    Frames(3);
    // Eleven moves of the vector truncated to whole units, by tasks of the caller's.
    const AnimVector push{3.7f, -2.2f, 0.9f};
    // The steps are truncated towards zero, (3, -2, 0), and eleven of them make (33, -22, 0). One
    // task is made for each object; the call with a null vector adds none, as the count below
    // shows.
    animationManager.MoveChannel(channel, &push);
    animationManager.MoveChannel(channel, nullptr);
    EXPECT_EQ(TasksRunning(AnimGroupMoveTaskProc), AnimPlayer::ObjectCount);
    Frames(10);
    EXPECT_EQ(TasksRunning(AnimGroupMoveTaskProc), AnimPlayer::ObjectCount);
    Frames();
    EXPECT_EQ(TasksRunning(AnimGroupMoveTaskProc), 0);
    AnimVector where;
    // The first and last object stand for all. Object 0 reports the same place as object 19
    // although its sprite has its own POS and IDO, so the position asked for is that of the
    // object's parent and not of the sprite.
    for (std::int16_t object : {0, 19}) {
        animationManager.GetChannelObjectPosition(channel, object, &where);
        EXPECT_EQ(where.x, 100 + 33) << object;
        EXPECT_EQ(where.y, -22) << object;
        EXPECT_EQ(where.z, 0) << object;
    }

    // A restart puts scale, rotation and origin back and plays frame 0 again.
    animationManager.RestartChannel(channel);
    // Checked without stepping a frame: the restart has put these values back by the time it
    // returns.
    const AnimObject& o = ObjectOf(channel, 0);
    ExpectNear(ScaleOf(o.sprite), {1, 1, 1}, "scale");
    ExpectNear(RotationOf(o.sprite), {0, 0, 0}, "rotation");
    EXPECT_EQ(Node(o.sprite).originX, 0);
    EXPECT_EQ(PlayerOf(channel).FrameCounter(), 0);
    Frames();
    // A restart does not take running tasks away. The first move of 100 steps goes on, and frame 0
    // has added a second one.
    EXPECT_EQ(TasksRunning(AnimMoveTaskProc), 2);
    ExpectNear(RotationOf(o.sprite), {0, 0, 45}, "rotation again");
}

// Fills the task pool but for one slot, then plays three commands that each need a task. The two
// that get none must ask their question and be skipped, while the script runs on to its END.
TEST_F(AnimPlayerTest, AnExhaustedTaskPoolAsksTheQuestionAndPlayGoesOn) {
    std::vector<std::int16_t> fillers;
    // Create gives a negative id when no slot is left, and that ends the loop. Any box raised by
    // that failed attempt is thrown away below, so that it is not counted as the script's.
    for (;;) {
        const std::int16_t id = taskScheduler.Create([] {}, 0);
        if (id < 0) break;
        fillers.push_back(id);
    }
    host::TakeRecordedBoxes();
    // Room for the move of frame 0 only.
    taskScheduler.RemoveAt(fillers.back());
    fillers.pop_back();
    device_.resets = 0;
    // The move has four steps, frames 0 to 3, so it still holds the only free slot when the shake
    // asks for one on frame 1. That makes two refusals: the wave on frame 0 and the shake.
    const std::int16_t channel = Play({{Op(O::IDO), 0, 0, 1, 0, 0, 3},
                                       {Op(O::SHINPUKU), 0, 0, 10, 1, 30, 3},
                                       {Op(O::GAMEN_YURASHI), 1, 4, 4},
                                       {Op(O::END), 6}});
    Frames(6);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "ゲームの終了確認");
        EXPECT_EQ(box.text, "タスク確保失敗！");
    }
    EXPECT_GE(device_.resets, 2);
    // Four steps of 1. The refused wave has added none of its 30 units of travel.
    ExpectNear(PositionOf(ObjectOf(channel, 0).sprite), {4, 0, 0}, "the move that got its task");
    Frames();
    EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Ended);
    // The scheduler is shared with the other tests; without this they would find the pool full.
    for (std::int16_t id : fillers) taskScheduler.RemoveAt(id);
}

// Every script the demo battles name, and the demo's own effect scripts, played as the battle
// plays them: held after the preload, resumed, stepped until the channel is done.
TEST_F(AnimPlayerTest, EveryDemoScriptPlaysToItsEnd) {
    // A set, because several battle entries can name the same script. Negative numbers in the
    // entries are skipped as unused places.
    std::set<int> scripts = {0, 1, 2, 3};
    for (int entry = 0; entry < 16; ++entry)
        for (std::int16_t s : BattleAnimationSetEntry(entry)->scripts)
            if (s >= 0) scripts.insert(s);
    // With the hold on, a channel loads its script and then waits in the held state until it is
    // resumed, so each script below needs its ResumeChannel.
    animationManager.SetPreloadHold(1);
    std::set<int> effects;
    int effectEvents = 0;
    for (int script : scripts) {
        SCOPED_TRACE(script);
        const std::int16_t channel =
            animationManager.PlayScript(static_cast<std::int16_t>(script), 1, -1, 0, 0, 0);
        ASSERT_GE(channel, 0);
        Frames();
        ASSERT_EQ(animationManager.ChannelState(channel), AnimPlayer::Held);
        animationManager.ResumeChannel(channel);
        // Looked up beforehand because a script with REPEAT never reaches an end and needs the
        // other ending below: it runs the full 200 frames and is then stopped.
        bool repeats = false;
        for (const AnimCommand& c : *PlayerOf(channel).Script())
            repeats = repeats || c.opcode == Op(O::REPEAT);
        int frames = 0;
        // The done question is asked before each frame and frees the channel when the script has
        // ended, so the channel is idle after the loop with no stop needed.
        for (; frames < 200 && !animationManager.IsChannelDone(channel); ++frames) {
            Frames();
            // No vector is wanted here; the result, 1 for a pending event and 0 otherwise, is
            // simply added up.
            effectEvents += animationManager.PollChannelEffect(channel, nullptr);
        }
        if (repeats) {
            // A unit waiting to be hit stands until the battle stops it.
            EXPECT_EQ(frames, 200);
            animationManager.StopChannel(channel);
            Frames();
        } else {
            EXPECT_LT(frames, 200);
        }
        EXPECT_EQ(animationManager.ChannelState(channel), AnimPlayer::Idle);
        EXPECT_EQ(CommandTasksRunning(), 0);
        for (int e : sound_.TakeEffects()) effects.insert(e);
    }
    // The exact set: an effect missing from the scripts' playing is caught as well as one that
    // should not be there.
    EXPECT_EQ(effects, (std::set<int>{20, 21, 22, 23, 24, 25}));
    EXPECT_GE(effectEvents, 10);
    camera.Reset();
}

// Checks the handler table at both ends. Numbers outside it, negative or large, must give null and
// not whatever lies beside the table, so a caller can test the result before using it.
TEST(AnimCommandTable, EveryCommandHasAHandlerAndNoneElse) {
    EXPECT_EQ(AnimHandlerOf(0), nullptr);
    for (int op = 1; op < AnimOpcodeCount; ++op) EXPECT_NE(AnimHandlerOf(op), nullptr) << op;
    for (int op : {-1, 53, 54, 0x7fff}) EXPECT_EQ(AnimHandlerOf(op), nullptr) << op;
}

}  // namespace
}  // namespace animtest
