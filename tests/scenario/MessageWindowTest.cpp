/*
 * Checks the message window by stepping the scheduler a known number of frames and comparing
 * vertex alphas, node state and glyph pixels. Most expected values follow from one timetable at
 * speed 1: character k takes its first step on frame k + 1, and each step adds 64 to its corners,
 * with corners 1 and 2 one step behind corner 0 and corner 3 two behind. Six steps make a
 * character opaque. A line followed by another ends after its length + 1 frames, but one that
 * stops or comes last ends after its length + 7, when the fade is over.
 */
#include <algorithm>
#include <iterator>

#include "game/Backlog.h"
#include "tests/scenario/MessageWindowFixture.h"

namespace {

using MessageWindowTest = MessageWindowFixture;
using Alphas = std::vector<int>;

// Walks the task slots and counts those in use that run the wait cursor's procedure, which shows a
// second cursor task that the window's single waitCursorTask field could not.
int WaitCursorTasks() {
    int n = 0;
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == WaitCursorTaskProc) ++n;
    return n;
}

}  // namespace

TEST_F(MessageWindowTest, LinesAreLaidOutAtTheOriginAndThenAtMoveTo) {
    EXPECT_EQ(task->cellsPerLine, 28);
    // Line 1, quad 2 at the origin (32, 400): one pixel larger than a cell, shadow one lower right.
    std::int16_t text = task->lineNodes[1][1], shadow = task->lineNodes[1][0];
    // The left edge is 32 + 2 * 20 - 1 = 71. Lines are 22 apart, so the top is 400 + 22 - 1 = 421,
    // and corner 0, the lower left, lies 21 below it at 442.
    EXPECT_EQ(Position(text, 2, 0), std::make_pair(71.0f, 442.0f));
    EXPECT_EQ(Position(text, 2, 3), std::make_pair(92.0f, 421.0f));
    EXPECT_EQ(Position(shadow, 2, 0), std::make_pair(72.0f, 443.0f));
    // Its glyph cell is 1 x 28 + 2 = 30: column 6, row 2.
    EXPECT_EQ(Uv(text, 2, 1), std::make_pair(120.0f / 256, 40.0f / 256));
    EXPECT_EQ(Uv(text, 2, 2), std::make_pair(140.0f / 256, 60.0f / 256));
    EXPECT_EQ(Colour(shadow, 0, 0) & 0xFFFFFF, 0x0A0A0Au);
    EXPECT_EQ(Colour(text, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    const DisplayNode* node = modelLayer.NodeFromId(text);
    EXPECT_EQ(node->blendMode, 2);
    EXPECT_EQ(node->colorOp, 5);
    EXPECT_EQ(node->texture, task->videoTextures[0]);

    messageWindow.MoveTo(40, 300);
    std::int16_t line2 = task->lineNodes[2][1];
    // MoveTo places quads differently from Create: half a pixel up and left, and exactly 20 pixels
    // wide. Here that is 40 + 3 * 20 - 0.5 = 99.5 and 300 + 2 * 22 - 0.5 = 343.5.
    EXPECT_EQ(Position(line2, 3, 1), std::make_pair(99.5f, 343.5f));
    EXPECT_EQ(Position(line2, 3, 2), std::make_pair(119.5f, 363.5f));
    EXPECT_EQ(Position(task->lineNodes[2][0], 3, 1), std::make_pair(100.5f, 344.5f));
    const DisplayNode* cursor = modelLayer.NodeFromId(task->waitCursorNode);
    // The cursor sits 560 right of and 52 below the window's origin.
    EXPECT_EQ(cursor->posX, 600.0f);
    EXPECT_EQ(cursor->posY, 352.0f);
    EXPECT_FALSE(Visible(task->waitCursorNode));

    // The battle's narrower window has 24 cells a line.
    messageWindow.Init();
    ASSERT_GE(messageWindow.Create(105, 400, 494, 3), 0);
    // 494 / 20 = 24.7 is cut to 24. The count is read through Task() because the fixture's pointer
    // is still that of the first window.
    EXPECT_EQ(messageWindow.Task()->cellsPerLine, 24);
}

TEST_F(MessageWindowTest, TypesOneGlyphAStepWithADiagonalFade) {
    messageWindow.PushLine(Line(5).c_str(), 0);
    messageWindow.PushLine(Line(5).c_str(), 0);
    messageWindow.Show();
    EXPECT_TRUE(Visible(task->lineNodes[0][1]));
    EXPECT_TRUE(Visible(task->lineNodes[0][0]));
    EXPECT_FALSE(Visible(task->lineNodes[1][1]));
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{0, 0, 0, 0}));

    Frame();
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{64, 0, 0, 0}));
    EXPECT_EQ(CharAlphas(0, 1), (Alphas{0, 0, 0, 0}));
    Frames(2);
    // After three frames characters 0, 1 and 2 have taken three, two and one steps. Corner 0 leads
    // and corner 3 trails, so each glyph appears from its lower left to its upper right.
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{192, 128, 128, 64}));
    EXPECT_EQ(CharAlphas(0, 1), (Alphas{128, 64, 64, 0}));
    EXPECT_EQ(CharAlphas(0, 2), (Alphas{64, 0, 0, 0}));
    EXPECT_EQ(Alpha(task->lineNodes[0][0], 1, 0), 128) << "the shadow fades alike";
    Frames(3);
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{255, 255, 255, 255}));
    EXPECT_EQ(CharAlphas(0, 1), (Alphas{255, 255, 255, 192}));
    // Six frames for five characters: the line is done although character 1 still has a corner at
    // 192.
    EXPECT_EQ(task->textState, TextLineDone) << "the head passed the end of a line that goes on";
}

TEST_F(MessageWindowTest, SpeedSpreadsAStepOverFramesAndSkipModeHurries) {
    struct Case {
        std::int16_t speed;
        std::int16_t skip;
        int frames;
        Alphas first;
    };
    // frac is the part of a step already covered: frames into the step * 64 / speed, plus 0.1. At
    // speed 4 the second frame gives 16.1, so corner 0 shows 64 + 16 = 80, corners 1 and 2 show
    // 16, and corner 3, which would be negative, stays 0.
    const Case cases[] = {
        {4, 0, 1, {64, 0, 0, 0}},     // frac 0.1
        {4, 0, 2, {80, 16, 16, 0}},   // frac 16.1
        {4, 0, 4, {112, 48, 48, 0}},  // frac 48.1
        {4, 0, 5, {128, 64, 64, 0}},  // the head moved on after four frames
        {0, 0, 2, {128, 64, 64, 0}},  // speed 0 is speed 1
        {-3, 0, 2, {128, 64, 64, 0}},
        {4, 1, 2, {128, 64, 64, 0}},  // skip mode: one character a frame
    };
    for (const Case& c : cases) {
        messageWindow.SetSpeed(c.speed);
        gameState.SetSkipFlag(c.skip);
        // Clear and a new Show start the typing afresh, so no case inherits the head or the alphas
        // of the one before.
        messageWindow.Clear();
        messageWindow.PushLine(Line(8).c_str(), 0);
        messageWindow.Show();
        Frames(c.frames);
        EXPECT_EQ(CharAlphas(0, 0), c.first)
            << "speed " << c.speed << " skip " << c.skip << " frames " << c.frames;
    }
    gameState.SetSkipFlag(0);
}

TEST_F(MessageWindowTest, VerySlowSpeedNeverWrapsAnAlphaPastOpaque) {
    // At speed 700 the last frame of a step has frac 64.009: step 3 would come to 256.
    messageWindow.SetSpeed(700);
    messageWindow.PushLine(Line(8).c_str(), 0);
    messageWindow.Show();
    // Four whole steps. In the last frame frac is 699 * 64 / 700 + 0.1 = 64.009, so corners 1 and
    // 2 come to 192 + 64.009 = 256.009. Kept in a byte without a limit, that would wrap to 0 and
    // the glyph would blink out.
    Frames(4 * 700);
    EXPECT_EQ(task->head, 4) << "moved on after drawing step 3 of character 0";
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{255, 255, 255, 192}));
}

TEST_F(MessageWindowTest, OneLineEndsSevenStepsPastItsEndThenGoesIdle) {
    messageWindow.PushLine(Line(3).c_str(), 0);
    messageWindow.Show();
    EXPECT_EQ(messageWindow.IsIdle(), 0);
    // Three characters and seven steps make 10 frames, so the ninth is still typing.
    Frames(9);
    EXPECT_EQ(task->textState, TextTyping);
    Frame();
    EXPECT_EQ(task->textState, TextLineDone);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CharAlphas(0, k), (Alphas{255, 255, 255, 255}));
    Frame();
    EXPECT_EQ(task->textState, TextComplete);
    // Complete is not yet idle: the state holds for one frame more, and a caller waiting on IsIdle
    // sees that frame.
    EXPECT_EQ(messageWindow.IsIdle(), 0);
    Frame();
    EXPECT_EQ(messageWindow.IsIdle(), 1);
    EXPECT_EQ(messageWindow.IsWaiting(), 0);
    EXPECT_EQ(CharAlphas(0, 3), (Alphas{0, 0, 0, 0})) << "cells past the text stay clear";
}

TEST_F(MessageWindowTest, StopLineWaitsOpaqueUntilContinue) {
    messageWindow.PushLine(Line(2).c_str(), 1);
    messageWindow.PushLine(Line(3).c_str(), 1);
    messageWindow.Show();
    // The line has 2 + 7 = 9 frames to run. IsWaiting must stay 0 until the last glyph is opaque,
    // not merely until the head has passed it.
    Frames(8);
    EXPECT_EQ(messageWindow.IsWaiting(), 0);
    Frame();
    EXPECT_EQ(messageWindow.IsWaiting(), 1);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(CharAlphas(0, k), (Alphas{255, 255, 255, 255}));
    Frames(20);
    EXPECT_EQ(messageWindow.IsWaiting(), 1) << "waits for the player";
    EXPECT_FALSE(Visible(task->lineNodes[1][1]));

    messageWindow.Continue();
    Frame();  // state 2
    Frame();  // the next line starts
    EXPECT_TRUE(Visible(task->lineNodes[1][1]));
    Frame();
    EXPECT_EQ(CharAlphas(1, 0), (Alphas{64, 0, 0, 0}));
    EXPECT_EQ(CharAlphas(0, 1), (Alphas{255, 255, 255, 255})) << "a stop line is not faded again";

    // A stop on the last line still waits before the window goes idle.
    Frames(9);
    EXPECT_EQ(messageWindow.IsWaiting(), 1);
    messageWindow.Continue();
    // Continue does not end the message at once: the line is left, then the text is complete, and
    // only the third frame finds the window idle.
    Frames(2);
    EXPECT_EQ(messageWindow.IsIdle(), 0);
    Frame();
    EXPECT_EQ(messageWindow.IsIdle(), 1);
}

TEST_F(MessageWindowTest, NextLineStartsAtOnceAndFinishesTheFadeOfTheLineBefore) {
    messageWindow.PushLine(Line(3).c_str(), 0);
    messageWindow.PushLine(Line(5).c_str(), 0);
    messageWindow.Show();
    Frames(4);
    EXPECT_EQ(task->textState, TextLineDone) << "a line that is not the last ends at chars + 1";
    EXPECT_EQ(CharAlphas(0, 2), (Alphas{128, 64, 64, 0}));
    Frame();
    // This frame only changes lines and draws no step.
    EXPECT_EQ(task->currentLine, 1);
    Frame();
    EXPECT_EQ(CharAlphas(1, 0), (Alphas{64, 0, 0, 0}));
    // Character 2 had two steps on frame 4 and has three now, because the line before fades on in
    // the same frames as the new one.
    EXPECT_EQ(CharAlphas(0, 2), (Alphas{192, 128, 128, 64}));
    EXPECT_EQ(CharAlphas(0, 1), (Alphas{255, 192, 192, 128}));
    Frames(3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CharAlphas(0, k), (Alphas{255, 255, 255, 255})) << k;
}

TEST_F(MessageWindowTest, InstantTextAndShowAllShowEveryLineWithoutWaiting) {
    for (int mode = 0; mode < 2; ++mode) {
        messageWindow.Clear();
        // Mode 0 has instant text on before Show; mode 1 types for one frame and then asks for
        // everything. Both must end in the same state.
        messageWindow.SetInstantText(mode == 0 ? 1 : 0);
        // The stop on a line that is not the last would hold a typed message here, so reaching
        // idle shows that it was passed over.
        messageWindow.PushLine(Line(4).c_str(), 1);
        messageWindow.PushLine(Line(6).c_str(), 0);
        messageWindow.Show();
        if (mode == 1) {
            Frame();
            messageWindow.RequestShowAll();
        }
        Frame();
        EXPECT_EQ(task->textState, TextComplete) << mode;
        EXPECT_EQ(CharAlphas(1, 5), (Alphas{255, 255, 255, 255}));
        EXPECT_EQ(CharAlphas(1, 6), (Alphas{0, 0, 0, 0}));
        EXPECT_TRUE(Visible(task->lineNodes[1][1]));
        EXPECT_TRUE(Visible(task->lineNodes[1][0]));
        Frame();
        EXPECT_EQ(messageWindow.IsIdle(), 1) << "no wait at the stop line";
        // The request is used up, so it does not carry over to the next message.
        EXPECT_EQ(task->showAllRequest, 0);
    }
    EXPECT_EQ(messageWindow.InstantText(), 0);
}

TEST_F(MessageWindowTest, QueueTakesThreeLinesOfAtMostFiftyCharacters) {
    // Two full-width characters with two NULs between them. The caller's count of 3 is kept as
    // given, while the copied text ends at the first NUL.
    const std::uint8_t withNul[] = {0x82, 0xA0, 0x00, 0x00, 0x82, 0xA0};
    EXPECT_EQ(messageWindow.PushLine(withNul, 6, 0, 3), 1);
    EXPECT_EQ(messageWindow.Queued().lines[0].chars, 3);
    EXPECT_EQ(messageWindow.Queued().lines[0].text[1], 0xA0);
    EXPECT_EQ(messageWindow.Queued().lines[0].text[4], 0) << "nothing past the NUL";
    EXPECT_EQ(messageWindow.PushLine(Sjis("漢字").c_str(), 1), 2);
    EXPECT_EQ(messageWindow.Queued().lines[1].chars, 2) << "-1 takes the byte length";
    EXPECT_EQ(messageWindow.Queued().lines[1].stop, 1);
    // The given count of 60 is cut to 50, the most a queued line takes.
    EXPECT_EQ(messageWindow.PushLine(Line(60).c_str(), 0, 60), 3);
    EXPECT_EQ(messageWindow.Queued().lines[2].chars, 50);
    // The return value is the number of queued lines, so a full queue shows as a count that stays
    // at 3.
    EXPECT_EQ(messageWindow.PushLine(Line(1).c_str(), 0), 3) << "a fourth line is dropped";

    messageWindow.SetVoice(17);
    messageWindow.Clear();
    EXPECT_EQ(messageWindow.PendingLines(), 0);
    EXPECT_EQ(messageWindow.Queued().lines[1].chars, 0);
    EXPECT_EQ(messageWindow.Queued().voice, 17) << "the voice stays";
}

// A box after a box: the shorter second one holds, shows and keeps in the backlog nothing of
// the first one's text.
TEST_F(MessageWindowTest, ASecondBoxCarriesNothingOfTheFirst) {
    for (const char* text : {"一行目の長い文章", "二行目の文章", "三行目"})
        messageWindow.PushLine(Sjis(text).c_str(), 0);
    messageWindow.Show();
    // The first box must run to its end before the second is pushed, and 60 frames leave room for
    // all three lines.
    Frames(60);
    messageWindow.PushLine(Sjis("短い").c_str(), 0);
    messageWindow.Show();
    Frames(20);
    ASSERT_EQ(messageWindow.IsIdle(), 1);
    const MessageRecord& shown = task->current;
    const Backlog& backlog = *gameState.GetBacklog();
    // Head is one past the newest entry, so the box just shown is at Head() - 1.
    const MessageRecord& kept = backlog.Entry(backlog.Head() - 1);
    for (const MessageRecord* r : {&shown, &kept}) {
        EXPECT_EQ(r->lineCount, 1);
        for (int j = 1; j < MessageRecordLines; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(r->lines[j].chars, 0);
            // The whole text buffer must be zero, not just the count, or old bytes would lie
            // behind a count of 0.
            EXPECT_TRUE(std::all_of(std::begin(r->lines[j].text), std::end(r->lines[j].text),
                                    [](std::uint8_t b) { return b == 0; }));
        }
    }
    const std::int16_t sys = task->systemTextures[0];
    // The new text fills cells 0 and 1. Cell 2 held a glyph of the first box, so it has to be
    // blanked and not just left undrawn.
    EXPECT_EQ(CellInk(sys, 2), 0) << "past the second box's characters";
    for (int j = 1; j < MessageRecordLines; ++j) {
        EXPECT_EQ(CharAlphas(j, 0), (Alphas{0, 0, 0, 0})) << "line " << j << " shows nothing";
    }
}

TEST_F(MessageWindowTest, LongLineTypesOnlyTheCellsTheWindowHas) {
    messageWindow.PushLine(Line(40).c_str(), 0);
    messageWindow.Show();
    // The timing follows the 28 cells of the window, not the 40 characters queued, which would
    // take 47 frames.
    Frames(28 + 7);
    EXPECT_EQ(task->textState, TextLineDone);
    EXPECT_EQ(CharAlphas(0, 27), (Alphas{255, 255, 255, 255}));
    Frames(2);
    EXPECT_EQ(messageWindow.IsIdle(), 1);
}

TEST_F(MessageWindowTest, GlyphsAreDrawnIntoTheirCellsAndCopiedToVideo) {
    messageWindow.PushLine(Sjis("漢字").c_str(), 0);
    messageWindow.PushLine(Sjis("あ").c_str(), 0);
    messageWindow.Show();
    std::int16_t sys = task->systemTextures[0];
    EXPECT_GT(CellInk(sys, 0), 0);
    EXPECT_GT(CellInk(sys, 1), 0);
    EXPECT_EQ(CellInk(sys, 2), 0) << "the blank after the text";
    EXPECT_GT(CellInk(sys, 28), 0) << "line 1 starts at cell 28";
    EXPECT_EQ(CellInk(sys, 29), 0);
    // The glyphs are drawn in the system texture, but the text nodes show the video texture, so
    // the two must match once Show returns.
    EXPECT_EQ(TextureBytes(task->videoTextures[0]), TextureBytes(sys));
}

TEST_F(MessageWindowTest, ReadSkipRecordsTheMessageButLeavesTheGlyphs) {
    messageWindow.PushLine(Sjis("漢").c_str(), 0);
    messageWindow.Show();
    // One character is idle after 1 + 7 + 2 = 10 frames, so the bytes taken next belong to a
    // finished message.
    Frames(10);
    const auto before = TextureBytes(task->videoTextures[0]);

    gameState.SetReadSkip(1);
    messageWindow.Clear();
    messageWindow.PushLine(Sjis("ああああ").c_str(), 0);
    messageWindow.Show();
    EXPECT_EQ(task->current.lines[0].chars, 4);
    // SetUp emptied the backlog, so 2 means the skipped message was logged as well as the first.
    EXPECT_EQ(gameState.GetBacklog()->Head(), 2);
    EXPECT_EQ(TextureBytes(task->videoTextures[0]), before);

    gameState.SetReadSkip(0);
    messageWindow.Reset();
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{0, 0, 0, 0}));
    // Redraw makes the glyphs from the record that Show kept while skipping. Reset has set the
    // alphas to 0, so ShowAllNow is needed to make them visible.
    messageWindow.Redraw();
    messageWindow.ShowAllNow();
    EXPECT_NE(TextureBytes(task->videoTextures[0]), before);
    EXPECT_EQ(CharAlphas(0, 3), (Alphas{255, 255, 255, 255}));
}

TEST_F(MessageWindowTest, ResetClearsTheTextAndShowsShadowsOnlyWhenOn) {
    messageWindow.PushLine(Line(3).c_str(), 0);
    messageWindow.Show();
    Frames(12);
    messageWindow.SetShadow(0);
    messageWindow.Reset();
    for (int j = 0; j < 3; ++j) {
        // The text nodes are visible but fully transparent after Reset, so visibility alone does
        // not mean that text shows.
        EXPECT_TRUE(Visible(task->lineNodes[j][1]));
        EXPECT_FALSE(Visible(task->lineNodes[j][0]));
    }
    EXPECT_EQ(CharAlphas(0, 0), (Alphas{0, 0, 0, 0}));
    EXPECT_EQ(Alpha(task->lineNodes[0][0], 0, 0), 0);
    EXPECT_EQ(messageWindow.IsIdle(), 1);

    messageWindow.PushLine(Line(3).c_str(), 0);
    messageWindow.Show();
    EXPECT_FALSE(Visible(task->lineNodes[0][0])) << "no shadow while it is off";
}

TEST_F(MessageWindowTest, WaitCursorBobsAndRunsOnce) {
    messageWindow.MoveTo(32, 400);
    messageWindow.StartWaitCursor();
    EXPECT_TRUE(Visible(task->waitCursorNode));
    EXPECT_EQ(WaitCursorTasks(), 1);
    const DisplayNode* cursor = modelLayer.NodeFromId(task->waitCursorNode);
    Frame();
    // On the first frame the cursor stands 8 above its resting y of 452. It then moves half a
    // pixel a frame at first, and frame 17 finds it back at 444.
    EXPECT_EQ(cursor->posX, 32.0f + 560);
    EXPECT_EQ(cursor->posY, 400.0f + 52 - 8);
    Frame();
    EXPECT_EQ(cursor->posY, 444.5f);
    Frames(15);
    EXPECT_EQ(cursor->posY, 444.0f) << "a 16-frame bob";

    // A second stop line starts it again while it runs.
    messageWindow.StartWaitCursor();
    // Starting again must replace the running task: a second one would move the same node too.
    EXPECT_EQ(WaitCursorTasks(), 1);
    messageWindow.StopWaitCursor();
    EXPECT_EQ(WaitCursorTasks(), 0);
    EXPECT_FALSE(Visible(task->waitCursorNode));
    EXPECT_EQ(task->waitCursorTask, -1);
}

TEST_F(MessageWindowTest, WithoutAWindowTaskNothingHappens) {
    // Init takes away the window that SetUp made, so the fixture's task pointer is not used from
    // here on. The calls below must return their neutral values, and TearDown adds that no message
    // box came up.
    messageWindow.Init();
    messageWindow.PushLine(Line(2).c_str(), 1);
    messageWindow.Show();
    messageWindow.SetSpeed(3);
    messageWindow.StartWaitCursor();
    EXPECT_EQ(messageWindow.IsIdle(), 1);
    EXPECT_EQ(messageWindow.IsWaiting(), 0);
    EXPECT_EQ(messageWindow.GetChoice(), 0);
    EXPECT_EQ(messageWindow.BacklogRowEntry(0), -1);
    EXPECT_EQ(WaitCursorTasks(), 0);
}
