// The story scene played frame by frame to its end: text, choices, flags, broken scripts.
#include "AdvSceneFixture.h"
#include "FakeAdvServices.h"

TEST_F(AdvSceneTest, FirstMessageSlidesTheWindowInThenTypesAndWaitsForAClick) {
    archive.scripts[1] =
        ScriptBytes().Rec(0).Line(Sjis("一行目"), 3).Line(Sjis("二行目"), 1).Rec(33).bytes;
    AdvScene& s = Start(1);
    Frame();  // frame 1: the script is loaded, the frame parked below the screen
    EXPECT_EQ(s.Interpreter().ScriptNumber(), 1);
    EXPECT_EQ(s.Interpreter().WindowShown(), 0);
    EXPECT_EQ(s.MessageFrame().Y(), 512);
    Frames(31);  // the fade-in: nothing runs
    EXPECT_EQ(State(), AdvRun);
    Frame();  // frame 33: the message, and the frame starts to slide in
    EXPECT_EQ(State(), AdvWindowReturn);
    EXPECT_EQ(s.Interpreter().WindowSliding(), 1);
    EXPECT_EQ(s.Interpreter().TextBlock(), 1);
    Frames(15);  // the slide ends in the frame it started plus 14; the message then shows
    EXPECT_EQ(s.Interpreter().WindowShown(), 1);
    EXPECT_EQ(s.MessageFrame().Y(), 392);
    EXPECT_EQ(State(), AdvTyping);
    // The first line stops: the window waits for a click before the second line.
    for (int i = 0; i < 200 && State() != AdvClickWait; ++i) Frame();
    ASSERT_EQ(State(), AdvClickWait);
    EXPECT_NE(messageWindow.IsWaiting(), 0);
    Tap(VkEnter);
    Frame();  // the click is taken in the step after it: typing goes on
    EXPECT_EQ(State(), AdvTyping);
    for (int i = 0; i < 200 && State() != AdvClickWait; ++i) Frame();
    ASSERT_EQ(State(), AdvClickWait);
    EXPECT_NE(messageWindow.IsIdle(), 0);
    Frames(3);  // no click, no progress
    EXPECT_EQ(State(), AdvClickWait);
    Tap(VkLeftButton);
    Frames(2);  // the wait ends, then END_SCRIPT runs
    EXPECT_EQ(State(), AdvEnding);
    Frame();
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(gameState.ScriptRead(1), 1);
    ASSERT_EQ(gameState.GetBacklog()->Count(), 1);
    EXPECT_EQ(BacklogLine(0, 0), Sjis("一行目"));
    EXPECT_EQ(BacklogLine(0, 1), Sjis("二行目"));
    for (const auto& box : host::TakeRecordedBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(AdvSceneTest, DemoStoryPlaysToItsEndOnEitherChoice) {
    struct Case {
        int row;
        std::int32_t flag100;
        const char* lastLine;
    } cases[] = {{0, 1, "森を抜けてきた者は珍しい、と村人は笑った。"},
                 {1, 0, "川から来た旅人に、村人は温かい湯を勧めた。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EndRun();
        NewRun();
        LoadDemoScripts();
        Start(2);
        PlayToEnd(c.row, GoOnRow);  // at the village, on with the story
        EXPECT_TRUE(scene->Ended());
        EXPECT_EQ(choicesAnswered, 2);
        EXPECT_EQ(scene->Interpreter().ChoiceRow(), GoOnRow + 1);
        EXPECT_EQ(gameState.TestFlag(100), c.flag100);
        EXPECT_EQ(scene->NextScene(), SceneBattle);  // the village's event battle follows
        const Backlog& log = *gameState.GetBacklog();
        ASSERT_GE(log.Count(), 3);
        const MessageRecord& last = log.Entry(log.Count() - 1);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(last.lines[0].text), 2 * last.lines[0].chars),
            Sjis(c.lastLine));
        EXPECT_EQ(gameState.ScriptRead(2), 1);
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }
}

TEST_F(AdvSceneTest, AfterTheVillageBattleTheDemoStoryGoesOnToTheMapOrToTheEnding) {
    // The ending counts the game as cleared; later tests find the count as it was.
    const SaveCommonBlock common = gameState.CommonBlock();
    struct Case {
        std::int16_t script;
        int row;
        std::int16_t nextScene;  // -1: on to the strategy map
    } cases[] = {{9, 0, -1}, {9, 1, SceneEnding}, {13, 0, SceneTitle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "script " << c.script << " row " << c.row);
        EndRun();
        NewRun();
        LoadDemoScripts();
        Start(c.script);
        PlayToEnd(c.row);
        EXPECT_TRUE(scene->Ended());
        EXPECT_EQ(scene->NextScene(), c.nextScene);
        // The ending hands over to the script that closes the story on the title.
        if (c.nextScene == SceneEnding) {
            EXPECT_EQ(gameState.EndingNumber(), 13);
        }
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }
    gameState.SetCommonBlock(common);
}

TEST_F(AdvSceneTest, BrokenScriptsAreReportedAsBrokenDataAndEndTheScene) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool present;
    } cases[] = {
        {"message never ended", ScriptBytes().Rec(0).Line(Sjis("あ"), 2).bytes, true},
        {"choice not closed", ScriptBytes().Rec(31).Line(Sjis("あ"), 1).Rec(33).bytes, true},
        {"text at a record boundary", ScriptBytes().Raw(Sjis("あ")).Rec(33).bytes, true},
        {"no such script", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRun();
        NewRun();
        if (c.present) archive.scripts[1] = c.bytes;
        AdvScene& s = Start(1);
        Frames(40);
        const auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
        EXPECT_TRUE(s.Ended());
        // The quit is confirmed and no other scene is asked for.
        EXPECT_EQ(gameState.GetQuitDialog().State(), QuitDialog::Confirmed);
        EXPECT_EQ(gameState.FadeState(), 0);
        // Nothing of a broken block reached the window.
        EXPECT_EQ(messageWindow.PendingLines(), 0);
        EXPECT_EQ(messageWindow.PendingChoices(), 0);
    }
}

TEST_F(AdvSceneTest, DroppedMessageIsCountedButNotShownAndTheScriptRunsOn) {
    archive.scripts[1] =
        ScriptBytes().Rec(105).Rec(0).Line(Sjis("消える"), 1).Rec(46, {7, 1}).Rec(33).bytes;
    AdvScene& s = Start(1);
    Frames(33);
    // All in the first running frame: the block is consumed, the flag set, the script ended.
    EXPECT_EQ(State(), AdvEnding);
    EXPECT_EQ(s.Interpreter().TextBlock(), 1);
    EXPECT_EQ(gameState.TestFlag(7), 1);
    EXPECT_EQ(messageWindow.PendingLines(), 0);
    Frames(2);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(gameState.GetBacklog()->Count(), 0);
}

TEST_F(AdvSceneTest, WindowOpcodeSlidesOnlyWhenItChangesSomething) {
    // A fresh scene starts with the window hidden: WINDOW 2 does nothing, WINDOW 1 slides it in
    // and waits for the slide, the second WINDOW 1 does nothing.
    archive.scripts[1] = ScriptBytes().Rec(93, {2}).Rec(93, {1}).Rec(93, {1}).Rec(33).bytes;
    AdvScene& s = Start(1);
    Frames(33);
    EXPECT_EQ(State(), AdvTimedWait);
    EXPECT_EQ(s.Interpreter().EffectCount(), 1);
    Frames(14);
    EXPECT_EQ(s.Interpreter().WindowShown(), 1);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_EQ(State(), AdvTimedWait);
    Frames(2);
    EXPECT_EQ(State(), AdvEnding);
    Frame();
    EXPECT_TRUE(s.Ended());
}

TEST_F(AdvSceneTest, FlagOpcodesBranchAsTheListsSay) {
    AdvScene& s = Start(1);
    AdvInterpreter& in = s.Interpreter();
    auto jumpTargetOf = [](AdvInterpreter& by, auto handler, std::vector<std::int16_t> ops) {
        by.SetState(AdvRun);
        handler(by, ops.data());
        return by.State() == AdvLoad ? by.RequestedScript() : std::int16_t{-99};
    };
    auto jumpTarget = [&](auto handler, std::vector<std::int16_t> ops) {
        return jumpTargetOf(in, handler, std::move(ops));
    };
    gameState.SetFlag(10);
    gameState.SetFlag(12);
    gameState.SetFlag(65535);
    struct Case {
        const char* name;
        std::vector<std::int16_t> ops;
        std::int16_t target;
    } ifFlags[] = {
        {"any, one set", {0, 11, 12, -1, 0, 0, 0, 0, 100, 200}, 100},
        {"any, none set", {0, 11, 13, -1, 10, 0, 0, 0, 100, 200}, 200},
        {"all, all set", {1, 10, 12, -1, 11, 0, 0, 0, 100, 200}, 100},
        {"all, one clear", {1, 10, 11, 12, -1, 0, 0, 0, 100, 200}, 200},
        {"all, empty list", {1, -1, 10, 12, 0, 0, 0, 0, 100, 200}, 200},
        {"any, empty list", {0, -1, 10, 12, 0, 0, 0, 0, 100, 200}, 200},
        {"other mode", {2, 10, -1, 0, 0, 0, 0, 0, 100, 200}, 200},
    };
    for (const Case& c : ifFlags)
        EXPECT_EQ(jumpTarget(AdvOpJumpIfFlags, c.ops), c.target) << c.name;

    Case byFlags[] = {
        {"first set wins", {11, 12, 10, -1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 99}, 2},
        {"end of list", {11, -1, 10, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 99}, 99},
        {"none set", {11, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 99}, 99},
    };
    for (const Case& c : byFlags)
        EXPECT_EQ(jumpTarget(AdvOpJumpByFlags, c.ops), c.target) << c.name;

    // Flag numbers are unsigned: operand -1 of a single-flag jump is flag 65535.
    EXPECT_EQ(jumpTarget(AdvOpJumpIfFlag, {-1, 5, 6}), 5);
    EXPECT_EQ(jumpTarget(AdvOpJumpIfFlag, {11, 5, 6}), 6);

    std::vector<std::int16_t> notOps = {10, 20};
    AdvOpSetFlagNot(in, notOps.data());
    EXPECT_EQ(gameState.TestFlag(20), 0);
    notOps = {11, 20};
    AdvOpSetFlagNot(in, notOps.data());
    EXPECT_EQ(gameState.TestFlag(20), 1);

    // A relation that is not one of the three always clears the flag.
    gameState.SetFlag(30);
    std::vector<std::int16_t> test = {1, 1, 0, 3, 30};
    AdvOpTestParameter(in, test.data());
    EXPECT_EQ(gameState.TestFlag(30), 0);

    // No choice answered yet: JUMP_BY_CHOICE has no row to follow and the script runs on.
    FakeAdvServices answers;
    AdvInterpreter chooser(answers, AdvOpcodeHandlers.data());
    EXPECT_EQ(jumpTargetOf(chooser, AdvOpJumpByChoice, {1, 2, 3, 4}), -99);
    ChooseRow(chooser, answers, 3);
    EXPECT_EQ(jumpTargetOf(chooser, AdvOpJumpByChoice, {1, 2, 3, 4}), 3);
}

TEST_F(AdvSceneTest, JumpAndEndMarkScriptsReadAndFlagEightIsClearedAtTheEnd) {
    archive.scripts[1] = ScriptBytes().Rec(43, {2}).bytes;
    archive.scripts[2] = ScriptBytes().Rec(33).bytes;
    gameState.SetFlag(8);  // the end of the script stops every sound
    AdvScene& s = Start(1);
    Frames(33);
    EXPECT_EQ(gameState.ScriptRead(1), 1);
    EXPECT_EQ(gameState.ScriptRead(2), 0);
    Frames(3);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(gameState.ScriptRead(2), 1);
    EXPECT_EQ(gameState.TestFlag(8), 0);
}

TEST_F(AdvSceneTest, SavePromptAsksAndOpensTheSaveScreenOnlyOnYes) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        EndRun();
        NewRun();
        archive.scripts[1] = ScriptBytes().Rec(107).Rec(33).bytes;
        AdvScene& s = Start(1);
        // The scene's tasks in their order: scene, message window, save screen, dialog.
        ASSERT_NE(s.SaveScreen(), nullptr);
        EXPECT_EQ(s.SaveScreen()->TaskId(), 2);
        EXPECT_EQ(confirmDialog.TaskId(), 3);
        Frames(33);
        EXPECT_EQ(State(), AdvSavePrompt);
        EXPECT_EQ(s.Interpreter().TextBlock(), 1);
        EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateOpening);
        Frames(20);
        EXPECT_EQ(State(), AdvSavePrompt);
        if (yes) {
            Tap(0x25);  // Left: the pointer goes onto yes
            Tap(VkEnter);
            for (int i = 0; i < 60 && State() != AdvSaveScreen; ++i) Frame();
            ASSERT_EQ(State(), AdvSaveScreen);
            EXPECT_EQ(s.SaveScreen()->Mode(), SaveLoadScreen::ModeSave);
            EXPECT_EQ(gameState.RegisteredAdvSaveBlock(), &s.SaveBlock());
            EXPECT_EQ(gameState.SaveOrigin(), 1);
            // The block carries the resume point: the prompt's own block.
            EXPECT_EQ(s.SaveBlock().scriptNumber, 1);
            EXPECT_EQ(s.SaveBlock().textBlockCounter, 1);
            Frames(30);
            EXPECT_EQ(State(), AdvSaveScreen);  // the script waits for the screen
            EXPECT_EQ(s.SaveScreen()->IsActive(), 1);
            gameState.SetAdvSaveBlock(nullptr);
            continue;  // (leaving the screen is the screen's own business)
        }
        Tap(0x02);  // a right click answers no
        for (int i = 0; i < 60 && !s.Ended(); ++i) Frame();
        EXPECT_TRUE(s.Ended());
        EXPECT_EQ(s.SaveScreen()->IsActive(), 0);
        EXPECT_EQ(gameState.RegisteredAdvSaveBlock(), nullptr);
    }
}

TEST(AdvSceneScripts, SubstitutionAppliesToTheTableOnly) {
    const std::pair<int, int> cases[] = {{163, 892}, {190, 919}, {8, 920}, {200, 931},
                                         {221, 954}, {31, 891},  {2, 2},   {222, 222}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(SubstituteAdvScript(static_cast<std::int16_t>(from)), to) << from;
}
