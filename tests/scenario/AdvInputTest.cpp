// The player's input in the story scene: clicks while typing and waiting, hiding the window,
// the message frame and its button bar (auto, skip, log).
#include <vector>

#include "AdvSceneFixture.h"
#include "game/RecordingSoundManager.h"

namespace {

// The bar's buttons on the shown frame: auto, skip, log.
constexpr int BarY = 385;
constexpr int AutoX = 530, SkipX = 565, LogX = 600;

class AdvInputTest : public AdvSceneTest {
  protected:
    void SetUp() override {
        AdvSceneTest::SetUp();
        soundManager = &sound;
        gameState.FreeAllSe();
        sound.Take();
    }
    void TearDown() override {
        gameState.StopVoice();
        gameState.FreeAllSe();
        soundManager = nullptr;
        AdvSceneTest::TearDown();
    }

    // A scene of `messages` one-line messages, each ending in a click wait, waiting on the
    // first.
    AdvScene& StartMessages(int messages, const char* text = "一行") {
        ScriptBytes script;
        for (int i = 0; i < messages; ++i) script.Rec(0).Line(Sjis(text), 1);
        archive.scripts[1] = script.Rec(33).bytes;
        AdvScene& s = Start(1);
        WaitForClick();
        return s;
    }
    std::int16_t Message() const { return scene->Interpreter().TextBlock(); }
    // A click that advances to the next message's click wait.
    void ClickOn() {
        const std::int16_t from = Message();
        Tap(VkLeftButton);
        for (int i = 0; i < 5 && Message() == from; ++i) Frame();
        ASSERT_EQ(Message(), from + 1);
        WaitForClick();
    }

    void PointAt(int x, int y) {
        pointerX = x;
        pointerY = y;
    }
    static bool Visible(std::int16_t node) { return Node(node).visible != 0; }

    soundtest::RecordingSoundManager sound;
};

TEST_F(AdvInputTest, AClickWhileTypingShowsTheMessageWholeAndTheNextOneAdvances) {
    AdvScene& s = StartMessages(2, "長い一行の文章がゆっくりと現れる");
    Tap(VkLeftButton);
    for (int i = 0; i < 5 && Message() < 2; ++i) Frame();
    ASSERT_EQ(Message(), 2);
    ASSERT_EQ(State(), AdvTyping);
    Tap(VkEnter);
    for (int i = 0; i < 3 && State() == AdvTyping; ++i) Frame();
    EXPECT_EQ(State(), AdvClickWait) << "the message shows whole at once";
    EXPECT_NE(messageWindow.IsIdle(), 0);
    EXPECT_EQ(Message(), 2) << "and does not advance";
    Tap(VkLeftButton);
    Frames(2);
    EXPECT_EQ(State(), AdvEnding);
    EXPECT_FALSE(s.Ended());
}

TEST_F(AdvInputTest, MiddleClickHidesTheWindowAndAnyClickBringsItBackWithoutAdvancing) {
    AdvScene& s = StartMessages(2);
    const std::int16_t fill = s.MessageFrame().Node(0);
    EXPECT_EQ(Node(fill).posY, 396);
    Tap(VkMiddleButton);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SePick});
    Frames(14);
    EXPECT_EQ(s.Interpreter().WindowShown(), 0);
    EXPECT_EQ(s.MessageFrame().Y(), 512);
    EXPECT_EQ(Node(fill).posY, 396 + 120) << "the frame's nodes go with it";

    for (int vk : {VkLeftButton, VkEnter}) {
        Tap(vk);
        EXPECT_EQ(s.Interpreter().WindowSliding(), 1) << vk;
        Tap(VkLeftButton);  // during the slide: ignored
        Frames(13);
        EXPECT_EQ(s.Interpreter().WindowShown(), 1) << vk;
        EXPECT_EQ(Node(fill).posY, 396);
        EXPECT_EQ(Message(), 1) << "bringing the window back does not advance";
        EXPECT_EQ(State(), AdvClickWait);
        if (vk == VkLeftButton) {
            Tap(VkMiddleButton);
            Frames(14);
        }
    }
}

TEST_F(AdvInputTest, TheFrameIsBuiltAtItsPlacesAndFollowsItsShake) {
    AdvScene& s = StartMessages(1);
    // Fill, tab top-right corner, the top edge stretched, the log button and its hover image.
    const struct {
        int node;
        float x, y, w, h;
        bool visible;
    } pieces[] = {
        {0, 4, 396, 632, 80, true},   {4, 621, 374, 19, 19, true},   {6, 19, 392, 621, 4, true},
        {14, 589, 378, 33, 15, true}, {17, 589, 378, 33, 15, false},
    };
    for (const auto& p : pieces) {
        const DisplayNode& n = Node(s.MessageFrame().Node(p.node));
        EXPECT_EQ(n.posX - n.originX, p.x) << p.node;
        EXPECT_EQ(n.posY - n.originY, p.y) << p.node;
        EXPECT_EQ(n.width, p.w) << p.node;
        EXPECT_EQ(n.height, p.h) << p.node;
        EXPECT_EQ(Visible(s.MessageFrame().Node(p.node)), p.visible) << p.node;
    }
    const DisplayNode& fill = Node(s.MessageFrame().Node(0));
    EXPECT_EQ(fill.colorOp, 2);
    EXPECT_EQ(fill.blendMode, 2);
    s.MessageFrame().SetShake(3, -2);
    EXPECT_EQ(Node(s.MessageFrame().Node(0)).posX, 7);
    EXPECT_EQ(Node(s.MessageFrame().Node(0)).posY, 394);
    EXPECT_EQ(s.MessageFrame().Y(), 392) << "the shake is not part of the stored position";
}

TEST_F(AdvInputTest, TheBarsHoverLightsOneButtonAndSoundsOnlyWhenItChanges) {
    AdvScene& s = StartMessages(1);
    sound.TakeEffects();
    // The bar's hover images follow its three buttons.
    const auto hovers = [&s](int b) { return s.MessageFrame().Node(15 + b); };
    PointAt(AutoX, BarY);
    Frames(2);
    EXPECT_EQ(s.MessageFrame().HoveredButton(), AdvMessageFrame::BarAuto);
    EXPECT_TRUE(Visible(hovers(0)));
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SeCursor}) << "once, on coming onto it";
    PointAt(SkipX, BarY);
    Frame();
    EXPECT_FALSE(Visible(hovers(0)));
    EXPECT_TRUE(Visible(hovers(1)));
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SeCursor});
    PointAt(300, 200);
    Frame();
    EXPECT_EQ(s.MessageFrame().HoveredButton(), -1);
    EXPECT_FALSE(Visible(hovers(1)));
    EXPECT_TRUE(sound.TakeEffects().empty()) << "leaving is silent";
    EXPECT_EQ(State(), AdvClickWait);
}

TEST_F(AdvInputTest, AutoModeAdvancesThirtyFramesIntoEachClickWaitAndALeftPressStopsIt) {
    AdvScene& s = StartMessages(4);
    PointAt(AutoX, BarY);
    Frame();
    Tap(VkLeftButton);
    ASSERT_EQ(s.Interpreter().AutoMode(), 1);
    EXPECT_EQ(Message(), 1) << "the click went to the button";
    EXPECT_EQ(sound.TakeEffects(), (std::vector<int>{SeCursor, SePick}));
    PointAt(300, 200);
    // The mode came on in message 1's click wait: 30 frames later it advances.
    int frames = 0;
    while (Message() < 2 && frames < 100) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Message(), 2);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    // The next click wait counts its own 30 frames (the frame that enters it counts 1).
    WaitForClick();
    for (int i = 0; i < 28; ++i) {
        Frame();
        ASSERT_EQ(Message(), 2) << i;
    }
    Frames(3);
    EXPECT_EQ(Message(), 3);

    host::HoldTestKey(VkLeftButton, true);
    Frame();
    host::HoldTestKey(VkLeftButton, false);
    EXPECT_EQ(s.Interpreter().AutoMode(), 0);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SeCancel});
    Frame();
    const std::int16_t stopped = Message();
    Frames(60);
    EXPECT_EQ(Message(), stopped) << "nothing runs on by itself";
}

TEST_F(AdvInputTest, SkipIsRefusedOnAnUnreadScriptAndRunsThroughARead) {
    {
        AdvScene& s = StartMessages(3);
        PointAt(SkipX, BarY);
        Frame();
        sound.TakeEffects();
        Tap(VkLeftButton);
        EXPECT_EQ(s.Interpreter().ReadSkip(), 0);
        EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SeUnavailable});
        EXPECT_EQ(Message(), 1);
        EndRun();
        NewRun();
    }
    gameState.ScriptsRead().Set(1);
    AdvScene& s = StartMessages(12);
    PointAt(SkipX, BarY);
    Frame();
    sound.TakeEffects();
    Tap(VkLeftButton);
    ASSERT_EQ(s.Interpreter().ReadSkip(), 1);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SePick});
    PointAt(300, 200);
    Frames(12);
    const std::int16_t reached = Message();
    EXPECT_GT(reached, 3) << "a message every few frames, no click asked";
    host::HoldTestKey(VkEnter, true);
    Frame();
    host::HoldTestKey(VkEnter, false);
    EXPECT_EQ(s.Interpreter().ReadSkip(), 0);
    gameState.SetSkipFlag(0);  // as the game's frame step does once the read-skip is off
    Frames(200);
    const std::int16_t stopped = Message();
    EXPECT_LT(stopped, 12) << "the skip stopped short of the end";
    Frames(100);
    EXPECT_EQ(Message(), stopped) << "and waits for clicks again";
    EXPECT_EQ(State(), AdvClickWait);
}

TEST_F(AdvInputTest, TheLogButtonOpensTheBacklogPanel) {
    AdvScene& s = StartMessages(2);
    ClickOn();
    PointAt(LogX, BarY);
    Frame();
    sound.TakeEffects();
    Tap(VkLeftButton);
    EXPECT_TRUE(s.Backlog().IsOpen());
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{SeOpen});
    Frames(16);
    EXPECT_EQ(s.Backlog().PanelY(), 0);
    const DisplayNode& background = Node(s.Backlog().FrameNode(0));
    EXPECT_EQ(background.visible, 1);
    EXPECT_EQ(background.posY, 4);
    EXPECT_TRUE(Visible(s.Backlog().Button(AdvBacklogView::CloseImage)));
    EXPECT_FALSE(Visible(s.Backlog().Button(AdvBacklogView::CloseHover)));
    EXPECT_EQ(Message(), 2) << "the log button does not advance";
}

}  // namespace

namespace {

// The demo story played with a bar button: the button is clicked whenever the scene waits for
// a click and the mode is off, and the choice is answered with its first row. Returns the
// button clicks it took; the scene has ended unless `limit` frames ran out.
class AdvDemoStoryTest : public AdvInputTest {
  protected:
    // The first choice takes row 0, later ones `laterRow`.
    int PlayWithButton(int buttonX, int laterRow = 0, int limit = 6000) {
        int clicks = 0, choices = 0;
        for (int frames = 0; !scene->Ended() && frames < limit; ++frames) {
            const AdvInterpreter& in = scene->Interpreter();
            // The game's frame step keeps the skip flag only while the read-skip runs.
            if (!in.ReadSkip()) gameState.SetSkipFlag(0);
            if (ClickWait() && !in.AutoMode() && !in.ReadSkip()) {
                PointAt(buttonX, BarY);
                Frame();
                Tap(VkLeftButton);
                PointAt(300, 200);
                ++clicks;
            } else if (ChoiceOpen()) {
                AnswerChoice(choices++ > 0 ? laterRow : 0);
            } else {
                Frame();
            }
        }
        return clicks;
    }
};

TEST_F(AdvDemoStoryTest, AutoModeReadsTheStoryWithoutClicksApartFromTheChoice) {
    LoadDemoScripts();
    AdvScene& s = Start(2);
    // Once at the start, and once after the choice, whose Enter stops auto mode.
    EXPECT_EQ(PlayWithButton(AutoX), 2);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(gameState.TestFlag(100), 1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvDemoStoryTest, TheReadSkipRunsThroughTheStoryOnceItWasRead) {
    LoadDemoScripts();
    for (int n : {2, 3, 4, 5, 6, 7, 20, 23}) gameState.ScriptsRead().Set(n);
    AdvScene& s = Start(2);
    WaitForClick();
    PointAt(SkipX, BarY);
    Frame();
    Tap(VkLeftButton);
    ASSERT_EQ(s.Interpreter().ReadSkip(), 1);
    PointAt(300, 200);
    // Up to the choice without a click wait; the choice ends the skip.
    for (int frames = 0; State() != AdvChoiceOpening && frames < 600; ++frames) {
        ASSERT_EQ(s.Interpreter().ReadSkip(), 1) << frames;
        ASSERT_FALSE(ClickWait() && s.Interpreter().ReadSkip() == 0) << frames;
        Frame();
    }
    ASSERT_EQ(State(), AdvChoiceOpening);
    EXPECT_EQ(s.Interpreter().ReadSkip(), 0);
    EXPECT_EQ(PlayWithButton(SkipX, GoOnRow), 2) << "after each choice, one click starts it again";
    EXPECT_TRUE(s.Ended());
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
