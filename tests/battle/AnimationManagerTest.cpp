// The battle's animation manager: channels handed out and started through the pool task, the
// channel life cycle, the shared texture registry with its pool exhaustion box, the stage
// forwarders reaching the background, the speech lines and broken scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/AnimationManager.h"
#include "battle/BattleStageBackground.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/QuitDialog.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/MessageWindow.h"
#include "support/DrawingLayer.h"
#include "support/Process.h"
#include "support/ProcessState.h"

namespace {

// Packed script bytes: a count, then each command's words.
std::vector<std::uint8_t> PackedScript(const std::vector<std::vector<int>>& commands) {
    // Every value, the leading count included, takes two bytes, and no command carries its own
    // length. `PackedScript({{End, 0}})` gives 01 00 06 00 00 00: one command, opcode 6, argument
    // 0. A caller must therefore list exactly the words the opcode expects, or the reader would
    // take the next command's words for arguments.
    std::vector<std::uint8_t> bytes;
    auto word = [&](int v) {
        // The low byte goes first and bits above the sixteenth are dropped, so 1000 (0x03E8) is
        // stored as E8 03.
        bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    word(static_cast<int>(commands.size()));
    for (const auto& c : commands)
        for (int v : c) word(v);
    return bytes;
}

// Opcode word of the command that closes a script. The word after it decides how long the script
// goes on: 0 ends it in its first frame, 1000 keeps the channel busy.
constexpr int End = 6;

// The quit dialog has no reset of its own outside the game object's start-up.
void ResetQuit() {
    // The game state hands the dialog out only as const, so the cast is what lets a test clear it.
    // Without the reset an answer confirmed in one test would still be set in the next.
    const_cast<QuitDialog&>(gameState.GetQuitDialog()).Reset();
}
bool QuitConfirmed() {
    return gameState.GetQuitDialog().State() == QuitDialog::Confirmed;
}

// Animation scripts, speech lines and voice ids held in memory; it remembers which voice
// lines were asked for.
class FakeArchive : public ArchiveManager {
  public:
    // Keyed by script number, the value passed as the first argument of PlayScript.
    std::map<int, std::vector<std::uint8_t>> scripts;
    // Keyed by speech set and line, with lines counted from 0 here, while the manager's callers
    // count from 1.
    std::map<std::pair<int, int>, std::vector<std::string>> speech;
    std::map<std::pair<int, int>, std::int16_t> voices;
    std::vector<std::pair<int, int>> voiceQueries;

    std::uint32_t LoadAnimationScript(std::int16_t entry, ArchiveBuffer& out) override {
        // The buffer is emptied before the lookup, so a failed load leaves none of the previous
        // script in it. A missing entry and a failed allocation both return 0; success returns the
        // byte count.
        out.Reset();
        auto it = scripts.find(entry);
        if (it == scripts.end() || !out.Allocate(static_cast<std::uint32_t>(it->second.size())))
            return 0;
        std::memcpy(out.Data(), it->second.data(), it->second.size());
        return out.Size();
    }
    int ReadSpeechLines(std::int16_t entry, std::int16_t line,
                        char (&rows)[SpeechRows][SpeechRowBytes]) override {
        // All rows are cleared first, so an entry with fewer lines than SpeechRows leaves the rest
        // empty, and an absent entry leaves them all empty besides returning -1.
        for (auto& row : rows) row[0] = 0;
        auto it = speech.find({entry, line});
        if (it == speech.end()) return -1;
        // Lines beyond SpeechRows are ignored, and snprintf cuts an overlong line to fit the row
        // with its closing zero.
        for (std::size_t r = 0; r < it->second.size() && r < SpeechRows; ++r)
            std::snprintf(rows[r], SpeechRowBytes, "%s", it->second[r].c_str());
        return 0;
    }
    std::int16_t VoiceIdOf(std::int16_t entry, std::int16_t line) override {
        // The query is noted before the lookup, so a request for a line without a voice is counted
        // as well.
        voiceQueries.emplace_back(entry, line);
        auto it = voices.find({entry, line});
        return it == voices.end() ? -1 : it->second;
    }
};

// Counts the device resets that come before the boxes.
class CountingDevice : public GraphicsDevice {
  public:
    int resets = 0;
    int Reset(int flag) override {
        // Only calls with a nonzero flag are counted; a call with 0 passes unnoticed.
        if (flag) ++resets;
        return 0;
    }
};

class AnimationManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Taken only to throw away boxes left over from earlier, so that each test sees just its
        // own.
        host::TakeRecordedBoxes();
        StartDrawingLayer(&recorder_);
        // The manager reaches the archive and the device through global pointers. The old values
        // are kept because the fakes are members of the fixture and die with it; TearDown has to
        // put the old pointers back before that.
        savedArchive_ = archiveManager;
        savedDevice_ = graphicsDevice;
        archiveManager = &archive_;
        graphicsDevice = &device_;
        // A script that runs long enough for every test; 1 ends at once.
        archive_.scripts[0] = PackedScript({{End, 1000}});
        archive_.scripts[1] = PackedScript({{End, 0}});
        messageWindow.Init();
        messageWindow.Clear();
        ResetQuit();
    }
    void TearDown() override {
        // The channels are stopped while the drawing layer and the fakes are still in place. The
        // manager is a global shared by the tests, so a channel left running would carry over into
        // the next one.
        animationManager.StopAll();
        StopDrawingLayer();
        archiveManager = savedArchive_;
        graphicsDevice = savedDevice_;
        messageWindow.Clear();
        ResetQuit();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // Starts the manager as the battle does and runs the pool task's first frame.
    void StartLoaded(std::int16_t background = -1) {
        // The second argument is the task number later handed to the portrait call; -1 is used
        // where a test shows no portraits. Init alone is not enough for playing: the channels come
        // with the frame that follows.
        animationManager.Init(background, -1);
        taskScheduler.RunFrame();
        // A failed ASSERT returns from this helper only, so the calling test would go on with a
        // manager that is not loaded.
        ASSERT_TRUE(animationManager.Loaded());
    }

    host::gpu::RecordingDevice recorder_;
    FakeArchive archive_;
    CountingDevice device_;
    ArchiveManager* savedArchive_ = nullptr;
    GraphicsDevice* savedDevice_ = nullptr;
};

TEST_F(AnimationManagerTest, RequestsWaitUntilThePoolHasMadeItsChannels) {
    animationManager.Init(-1, -1);
    EXPECT_TRUE(animationManager.Active());
    EXPECT_FALSE(animationManager.Loaded());
    // Between Init and the first frame the manager is active but has no channels. A play request
    // is refused with -1, yet IsChannelDone answers 1, so code that waits for a channel does not
    // wait on one that was never started.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), -1);
    EXPECT_EQ(animationManager.IsChannelDone(0), 1);

    taskScheduler.RunFrame();
    ASSERT_TRUE(animationManager.Loaded());
    // Sixteen players, children of the pool task, each knowing its channel.
    for (std::int16_t c = 0; c < AnimationManager::ChannelCount; ++c) {
        AnimPlayer* player = animationManager.Player(c);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->Channel(), c);
        EXPECT_EQ(player->State(), AnimPlayer::Idle);
    }
    EXPECT_EQ(animationManager.Player(-1), nullptr);
    EXPECT_EQ(animationManager.Player(16), nullptr);
    // A negative script number is refused without using up a channel, which is why the next
    // request still gets channel 0.
    EXPECT_EQ(animationManager.PlayScript(-1, 0, -1, 0, 0, 0), -1);
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);
}

TEST_F(AnimationManagerTest, SeventeenRequestsFillTheChannelsInOrderAndRefuseTheLast) {
    StartLoaded();
    // With -1 as the channel the lowest free one is given out, so request i lands on channel i.
    // The user value 100 + i lets the loop below check that each player got its own request and
    // not a neighbour's.
    for (int i = 0; i < AnimationManager::ChannelCount; ++i)
        EXPECT_EQ(animationManager.PlayScript(0, static_cast<std::int16_t>(100 + i), -1, 1, 2, 3),
                  i);
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), -1);

    // Queued requests start in the same frame: the pool runs before its players.
    taskScheduler.RunFrame();
    for (std::int16_t c = 0; c < AnimationManager::ChannelCount; ++c) {
        AnimPlayer* player = animationManager.Player(c);
        EXPECT_EQ(player->State(), AnimPlayer::Running);
        // A counter of 1 after a single frame shows that the request was both started and updated
        // in that frame.
        EXPECT_EQ(player->FrameCounter(), 1);
        EXPECT_EQ(player->UserValue(), 100 + c);
        EXPECT_EQ(player->BasePosition().x, 1);
        EXPECT_EQ(player->BasePosition().z, 3);
        ASSERT_NE(player->Script(), nullptr);
        EXPECT_EQ(player->Script()->Count(), 1);
    }
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), -1);
}

TEST_F(AnimationManagerTest, ANamedChannelIsTakenOnlyWhenFree) {
    StartLoaded();
    // The third argument names a channel. A named channel is either given as asked or refused with
    // -1; the manager does not fall back to another free one.
    EXPECT_EQ(animationManager.PlayScript(0, 0, 5, 0, 0, 0), 5);
    // Queued but not yet started: still busy.
    EXPECT_EQ(animationManager.PlayScript(0, 0, 5, 0, 0, 0), -1);
    // The automatic choice still begins at 0, since only channel 5 has been claimed.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.PlayScript(0, 0, 5, 0, 0, 0), -1);
    EXPECT_EQ(animationManager.PlayScript(0, 0, 16, 0, 0, 0), -1);
    // Only -1 stands for any channel. Other negative numbers are refused, like 16, which is one
    // past the last.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -2, 0, 0, 0), -1);
}

TEST_F(AnimationManagerTest, AnEndedChannelStaysBusyUntilAskedWhetherItIsDone) {
    StartLoaded();
    ASSERT_EQ(animationManager.PlayScript(1, 0, -1, 0, 0, 0), 0);
    taskScheduler.RunFrame();
    AnimPlayer* player = animationManager.Player(0);
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Ended);
    taskScheduler.RunFrame();
    // Script 1 has ended, but two frames have not freed channel 0, so the new request goes to
    // channel 1.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 1);
    EXPECT_EQ(animationManager.IsChannelDone(1), 0);

    // The question has a side effect: on an ended channel it answers 1, unloads the script and
    // sets the player to Idle. On a busy channel, as with channel 1 above, it answers 0 and
    // changes nothing the test can see. Reading ChannelState does not free the channel.
    EXPECT_EQ(animationManager.IsChannelDone(0), 1);
    EXPECT_EQ(player->State(), AnimPlayer::Idle);
    EXPECT_FALSE(player->Script()->Loaded());
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);
    EXPECT_EQ(animationManager.IsChannelDone(-1), 1);
}

TEST_F(AnimationManagerTest, PreloadHoldHoldsTheScriptUntilResumed) {
    StartLoaded();
    // The hold is set before the request. The script is then loaded and its player waits in Held
    // with the frame counter at 0, however many frames pass, until ResumeChannel lets it run.
    animationManager.SetPreloadHold(1);
    ASSERT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Held);
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.Player(0)->FrameCounter(), 0);

    animationManager.ResumeChannel(0);
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Running);
    EXPECT_EQ(animationManager.Player(0)->FrameCounter(), 1);

    // The counter drops to 0 at once, without waiting for a frame, unlike the stop request below.
    animationManager.RestartChannel(0);
    EXPECT_EQ(animationManager.Player(0)->FrameCounter(), 0);

    // A stop request frees the channel at the player's next update.
    animationManager.StopChannel(0);
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Running);
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Idle);
    // Channel 0 is given out again without a call to IsChannelDone: a stopped channel frees
    // itself, while one that ran to its end waits to be asked.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);
}

TEST_F(AnimationManagerTest, EffectEventsArePolledOnceAndStopAllClearsEverything) {
    StartLoaded();
    ASSERT_EQ(animationManager.PlayScript(0, 0, 3, 0, 0, 0), 3);
    taskScheduler.RunFrame();
    AnimPlayer* player = animationManager.Player(3);
    player->RaiseEffectEvent(2, 10, 20, 30);
    AnimVector point;
    // Polling takes the event away, so the second poll answers 0. The last three values raised
    // come back as the point, here y = 20.
    EXPECT_EQ(animationManager.PollChannelEffect(3, &point), 1);
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(animationManager.PollChannelEffect(3, &point), 0);
    player->RaiseEffectEvent(2, 10, 20, 30);
    // A null pointer is allowed and still uses up the event; the caller just does not learn the
    // point.
    EXPECT_EQ(animationManager.PollChannelEffect(3, nullptr), 1);
    EXPECT_EQ(animationManager.PollChannelEffect(3, nullptr), 0);

    AnimVector base{4, 5, 6};
    animationManager.SetChannelBasePosition(3, &base);
    EXPECT_EQ(player->BasePosition().y, 5);
    // A null position sets the base back to zero instead of leaving the old one: y goes from 5 to
    // 0.
    animationManager.SetChannelBasePosition(3, nullptr);
    EXPECT_EQ(player->BasePosition().y, 0);

    animationManager.StopAll();
    EXPECT_FALSE(animationManager.Active());
    EXPECT_FALSE(animationManager.Loaded());
    // The player is read through a pointer taken before StopAll, so the test relies on the player
    // objects outliving the stop.
    EXPECT_EQ(player->State(), AnimPlayer::Idle);
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), -1);
    EXPECT_EQ(animationManager.PollChannelEffect(3, &point), 0);
    EXPECT_EQ(animationManager.ChannelState(3), AnimPlayer::Idle);
}

TEST_F(AnimationManagerTest, MissingOrBrokenScriptsAreRefusedAndPlayGoesOn) {
    StartLoaded();
    // The count word reads 5, but only one byte follows, not even a whole word of the first
    // command.
    archive_.scripts[2] = {5, 0, 6};            // the count promises more than the bytes hold
    for (const std::int16_t script : {2, 7}) {  // broken, and no entry at all
        SCOPED_TRACE(script);
        ResetQuit();
        device_.resets = 0;
        // The script is checked when the request is made, so the caller learns of the failure from
        // the return value and not a frame later.
        EXPECT_EQ(animationManager.PlayScript(script, 0, -1, 0, 0, 0), -1);
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
        EXPECT_EQ(device_.resets, 0);
        EXPECT_FALSE(QuitConfirmed());
    }
    // Nothing was queued.
    EXPECT_EQ(animationManager.PlayScript(0, 0, -1, 0, 0, 0), 0);

    // An opcode that names no command ends the script where it stands: no box, and the
    // commands before it play.
    ResetQuit();
    // Three commands are promised, but reading stops at opcode 99. Only the one before it is kept,
    // so Count() is 1, and the valid command after it is lost too.
    archive_.scripts[3] = PackedScript({{2, 0, 0}, {99, 0}, {1, 0, 0}});
    // Channel 0 was taken by the request above, hence 1.
    EXPECT_EQ(animationManager.PlayScript(3, 0, -1, 0, 0, 0), 1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_FALSE(QuitConfirmed());
    taskScheduler.RunFrame();
    EXPECT_EQ(animationManager.Player(1)->Script()->Count(), 1);
}

TEST_F(AnimationManagerTest, ThePortraitGoesToTheOperationTheBattleRegistered) {
    // Static storage lets the lambda below use the list without capturing it. The list then
    // outlives the test body, so it is cleared in case the test runs again in the same process.
    static std::vector<std::pair<int, int>> shown;
    shown.clear();
    animationManager.ShowPortrait(2);  // none registered: nothing
    animationManager.SetPortraitCall(
        [](std::int16_t task, std::int16_t unit) { shown.emplace_back(task, unit); });
    // The call registered before Init stays registered. The 7 given here arrives as the first
    // value of each call, and the unit is passed on unchanged, even -1.
    animationManager.Init(-1, 7);
    animationManager.ShowPortrait(2);
    animationManager.ShowPortrait(-1);
    // Unregistered again, because the manager is global and later tests would otherwise reach this
    // call.
    animationManager.SetPortraitCall(nullptr);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{7, 2}, {7, -1}}));
}

TEST_F(AnimationManagerTest, TexturesOfOneSizeAreSharedAndReusedOnceGivenBack) {
    StartLoaded();
    const std::int16_t big = pictureCache.CreateBlank(128, 128, -1);
    const std::int16_t other = pictureCache.CreateBlank(128, 128, -1);
    const std::int16_t small = pictureCache.CreateBlank(64, 64, -1);

    const std::int16_t a = animationManager.AcquireTexture(big);
    const std::int16_t b = animationManager.AcquireTexture(other);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    // The texture is tied to the picture it was acquired for through its restore source. Two
    // pictures of one size get different textures as long as both are in use.
    EXPECT_EQ(pictureCache.GetRestoreSource(a), big);
    EXPECT_EQ(animationManager.TextureCount(), 2);
    const AnimTextureEntry& first = animationManager.TextureEntry(0);
    EXPECT_EQ(first.size, 128);
    EXPECT_EQ(pictureCache.Width(first.spare), 128);

    // Given back, the texture falls back to its blank and serves the next picture of its size.
    animationManager.ReleaseTexture(a);
    EXPECT_EQ(pictureCache.GetRestoreSource(a), first.spare);
    // The free texture is 128 wide and the request is for 64, so it is left alone and a third
    // entry is made.
    EXPECT_EQ(animationManager.AcquireTexture(small), animationManager.TextureEntry(2).vram);
    // The 128 request gets the returned texture back, now tied to the new picture, and the count
    // stays at 3.
    EXPECT_EQ(animationManager.AcquireTexture(other), a);
    EXPECT_EQ(pictureCache.GetRestoreSource(a), other);
    EXPECT_EQ(animationManager.TextureCount(), 3);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_EQ(animationManager.AcquireTexture(-1), -1);

    // The next battle starts with an empty registry.
    animationManager.StopAll();
    animationManager.Init(-1, -1);
    EXPECT_EQ(animationManager.TextureCount(), 0);
}

TEST_F(AnimationManagerTest, AFullRegistryReusesFreeEntriesAndElseShowsTheBox) {
    StartLoaded();
    const std::int16_t big = pictureCache.CreateBlank(128, 128, -1);
    const std::int16_t small = pictureCache.CreateBlank(64, 64, -1);
    std::vector<std::int16_t> taken;
    // The same picture is asked for each time. Every call still takes a new entry, because sharing
    // means reusing a texture that was given back, not handing out one in use.
    for (int i = 0; i < AnimationManager::TextureCapacity; ++i) {
        taken.push_back(animationManager.AcquireTexture(big));
        ASSERT_GE(taken.back(), 0) << i;
    }
    EXPECT_EQ(animationManager.TextureCount(), AnimationManager::TextureCapacity);
    // With the registry full this is the only free entry, so the next request of that size must
    // get exactly this texture.
    animationManager.ReleaseTexture(taken[10]);
    EXPECT_EQ(animationManager.AcquireTexture(big), taken[10]);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_EQ(device_.resets, 0);

    // No free entry of the size: the box, a device reset and no texture; play goes on.
    animationManager.ReleaseTexture(taken[3]);
    // Entry 3 is free, but its size is 128 and not 64. A full registry does not resize an entry,
    // so the request fails.
    EXPECT_EQ(animationManager.AcquireTexture(small), -1);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
    EXPECT_EQ(boxes[0].text, "アニメでＶＲＡＭテクスチャはもう取れない！");
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, host::BoxIcon::Question);
    EXPECT_EQ(device_.resets, 1);
    EXPECT_FALSE(QuitConfirmed());

    // A texture the registry never gave out.
    animationManager.ReleaseTexture(big);
    boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "アニメで開放するべきＶＲＡＭテクスチャがみつかんない！");
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::YesNo);
    // The counter runs on through the test: one reset for each of the two boxes.
    EXPECT_EQ(device_.resets, 2);
}

TEST_F(AnimationManagerTest, StageForwardersReachTheBackground) {
    // Stage 1's pictures are not in the archive; its nodes are made all the same.
    const std::int16_t background = BattleStageBackground::CreateTask(1);
    ASSERT_GE(background, 0);
    // Drops any boxes raised while the background was being made, so they are not mistaken for the
    // manager's.
    host::TakeRecordedBoxes();
    BattleStageBackground* stage = BattleStageBackground::FromTask(background);
    StartLoaded(background);
    EXPECT_EQ(animationManager.BackgroundTask(), background);

    // Scroll values are whole thousandths: 500 becomes 0.5, -250 becomes -0.25, and an
    // acceleration of 20 becomes 0.02. The position below follows the same scale, 250 giving u =
    // 0.25.
    animationManager.SetBackgroundScrollSpeed(500, -250);
    animationManager.SetBackgroundScrollAcceleration(10, 20);
    EXPECT_FLOAT_EQ(stage->SpeedX(), 0.5f);
    EXPECT_FLOAT_EQ(stage->SpeedY(), -0.25f);
    EXPECT_FLOAT_EQ(stage->AccelerationY(), 0.02f);
    // Clears the acceleration along with the speed; otherwise the scroll would pick up again in
    // the next frames.
    animationManager.StopBackgroundScroll();
    EXPECT_EQ(stage->SpeedX(), 0);
    EXPECT_EQ(stage->AccelerationX(), 0);
    Frames(1);  // the frame takes up what moved before
    EXPECT_EQ(stage->PositionChanged(), 0);
    animationManager.SetBackgroundScrollPosition(250, 0);
    EXPECT_FLOAT_EQ(stage->Strip(0).u, 0.25f);
    EXPECT_EQ(stage->PositionChanged(), 1);

    animationManager.FadeOutBackground(255, 2);
    EXPECT_EQ(stage->Fading(), 1);
    // The second argument is the length in frames: with 2, the second frame brings the brightness
    // to 0 and ends the fade.
    Frames(2);
    EXPECT_EQ(stage->Fading(), 0);
    EXPECT_EQ(stage->Brightness(), 0);
    animationManager.FadeInBackground(255, 2);
    Frames(2);
    EXPECT_EQ(stage->Brightness(), 255);
    // The sky node stands in for the whole background here. Hiding and showing change it at once,
    // with no frame in between.
    DisplayNode* sky = modelLayer.NodeFromId(stage->Node(BattleStageBackground::SkyNode));
    ASSERT_NE(sky, nullptr);
    animationManager.HideBackground();
    EXPECT_EQ(sky->visible, 0);
    animationManager.ShowBackground();
    EXPECT_EQ(sky->visible, 1);

    // With the background gone the forwarders do nothing.
    taskScheduler.RemoveAt(background);
    animationManager.SetBackgroundScrollSpeed(1, 1);
    animationManager.FadeInBackground(1, 1);
    animationManager.ShowPortrait(0);
}

TEST_F(AnimationManagerTest, SpeechLinesGoToTheWindowUpToTheFirstEmptyRow) {
    gameState.SetCharacterSpeechSet(4, 2);
    archive_.speech[{2, 0}] = {"line one", "", "line three"};
    archive_.speech[{2, 1}] = {"ab", "cd", "ef"};
    archive_.speech[{2, 2}] = {"", "hidden", ""};

    EXPECT_EQ(animationManager.ShowSpeech(4, 1, 2), 0);
    // The empty second row ends the speech, so "line three" is not queued.
    ASSERT_EQ(messageWindow.PendingLines(), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(messageWindow.Queued().lines[0].text), "line one");
    messageWindow.Clear();

    EXPECT_EQ(animationManager.ShowSpeech(4, 2, 2), 0);
    EXPECT_EQ(messageWindow.PendingLines(), 3);
    messageWindow.Clear();

    // An empty line, line 0 and a line that is not there show nothing.
    for (std::int16_t line : {3, 0, 9}) {
        EXPECT_EQ(animationManager.ShowSpeech(4, line, 2), 1) << line;
        EXPECT_EQ(animationManager.SpeechLineIsEmpty(4, line), 1) << line;
    }
    EXPECT_EQ(messageWindow.PendingLines(), 0);
    EXPECT_EQ(animationManager.SpeechLineIsEmpty(4, 2), 0);
    EXPECT_EQ(animationManager.ShowSpeech(4, -1, 2), 0);

    archive_.voices[{2, 1}] = 5;
    animationManager.PlaySpeechVoice(4, 2);
    ASSERT_EQ(archive_.voiceQueries.size(), 1u);
    EXPECT_EQ(archive_.voiceQueries[0], std::make_pair(2, 1));
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

// The demo data set of the build: its animation scripts all play, and its speech set 0 shows.
TEST_F(AnimationManagerTest, DemoScriptsAndSpeechLinesPlay) {
    // The working folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::string saved = host::WorkingFolder();
    ArchiveManager demo;
    ASSERT_EQ(OpenArchives(demo, BuildFolder()), 0);
    // Replaces the fake set in SetUp, so scripts 0 to 3 now come from the demo data and not from
    // the map. In the fake, script 0 is the long one.
    archiveManager = &demo;
    StartLoaded();
    // Channels fill from 0 upward, so each script number is also the channel it gets.
    for (std::int16_t script = 0; script <= 3; ++script)
        EXPECT_EQ(animationManager.PlayScript(script, 0, -1, 0, 0, 0), script);
    taskScheduler.RunFrame();
    // Script 0 is the one of no motion: it ends at once.
    EXPECT_EQ(animationManager.ChannelState(0), AnimPlayer::Ended);
    for (std::int16_t c = 1; c <= 3; ++c)
        EXPECT_GT(animationManager.Player(c)->Script()->Count(), 0) << c;

    gameState.SetCharacterSpeechSet(1, 0);
    EXPECT_EQ(animationManager.ShowSpeech(1, 2, 1), 0);
    EXPECT_EQ(messageWindow.PendingLines(), 3);
    EXPECT_EQ(animationManager.SpeechLineIsEmpty(1, 3), 1);
    animationManager.PlaySpeechVoice(1, 1);  // no voice: nothing plays
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());

    // The global pointer is moved off `demo` before the archive is closed and goes out of scope,
    // so that TearDown does not stop the channels with a dead archive behind it.
    archiveManager = &archive_;
    demo.Close();
    host::SetWorkingFolder(saved.c_str());
}

}  // namespace
