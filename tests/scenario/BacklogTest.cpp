/*
 * Checks the message backlog at two levels: the ring of 400 records on its own, then the view that
 * the message window opens over it. The fixture tests append records straight to the game state's
 * store or type messages through the window, open the view, and read back row entries, scroll,
 * texture cells, node visibility and vertex colours. A page has six rows of three view lines. The
 * store outlives a single opening of the view, so a test that needs a known ring clears it before
 * filling.
 */
#include "tests/scenario/MessageWindowFixture.h"

namespace {

// A record of one line of `chars` characters, voiced or not.
MessageRecord Record(int chars, std::int16_t voice = -1, int lines = 1) {
    MessageRecord record;
    record.lineCount = static_cast<std::int16_t>(lines);
    record.voice = voice;
    for (int j = 0; j < lines; ++j) {
        record.lines[j].chars = static_cast<std::int16_t>(chars);
        // A character takes two Shift-JIS bytes, so character k lies at bytes 2k and 2k + 1.
        // Nothing checks the sizes here: `lines` and `chars` must fit the record's fixed arrays.
        for (int k = 0; k < chars; ++k) {
            record.lines[j].text[2 * k] = 0x82;
            record.lines[j].text[2 * k + 1] = 0xA0;  // あ
        }
    }
    return record;
}

// Works on the store held by the game state, the one the window under test reads, so records
// appended through Store() show up when the view opens.
class BacklogTest : public MessageWindowFixture {
  protected:
    Backlog& Store() { return *gameState.GetBacklog(); }
    // Appends to whatever the store already holds. Lengths cycle from 1 to 5 characters and every
    // third record has its own index as voice: i = 6 gives 2 characters and voice 6, i = 7 gives 3
    // characters and voice -1.
    void Fill(int n) {
        for (int i = 0; i < n; ++i)
            Store().Append(Record(1 + i % 5, static_cast<std::int16_t>(i % 3 == 0 ? i : -1)));
    }
    // Ring entries behind the six rows, top to bottom. They are slot numbers, not ages, so a page
    // can run from 399 on to 0.
    std::vector<int> Rows() {
        std::vector<int> out;
        for (std::int16_t r = 0; r < 6; ++r) out.push_back(messageWindow.BacklogRowEntry(r));
        return out;
    }
    std::int16_t Scroll() {
        std::int16_t scroll, head, wrapped;
        messageWindow.GetBacklogState(scroll, head, wrapped);
        return scroll;
    }
};

}  // namespace

TEST(BacklogStore, WrapsAfterFourHundredAndClearsToNoVoice) {
    auto store = std::make_unique<Backlog>();
    // Voice -1 stands for none, since the loop below stores 0 as an ordinary voice number.
    EXPECT_EQ(store->Entry(0).voice, -1);
    for (int i = 0; i < 400; ++i) store->Append(Record(1, static_cast<std::int16_t>(i)));
    // Head is the slot the next record goes to. After 400 appends it is back at 0, just as in an
    // empty store, and the wrapped flag is what tells the two apart.
    EXPECT_EQ(store->Head(), 0);
    EXPECT_EQ(store->Wrapped(), 1);
    EXPECT_EQ(store->Count(), 400);
    store->Append(Record(2, 400));
    EXPECT_EQ(store->Head(), 1);
    EXPECT_EQ(store->Entry(0).voice, 400) << "the 401st overwrites the oldest";
    EXPECT_EQ(store->Entry(1).voice, 1);
    EXPECT_EQ(store->Entry(-1).voice, 399) << "indices wrap";

    store->Clear();
    EXPECT_EQ(store->Head(), 0);
    EXPECT_EQ(store->Wrapped(), 0);
    EXPECT_FALSE(store->Exists(0));
    // Clearing must reset the records as well as the head: a leftover voice or line count would
    // still be readable through Entry.
    EXPECT_EQ(store->Entry(0).voice, -1);
    EXPECT_EQ(store->Entry(0).lineCount, 0);
    EXPECT_EQ(store->Entry(0).lines[0].chars, 0);
}

TEST_F(BacklogTest, OnlyShowEntersTheStore) {
    messageWindow.SetVoice(42);
    messageWindow.PushLine(Line(3).c_str(), 1);
    messageWindow.Show();
    EXPECT_EQ(Store().Head(), 1);
    EXPECT_EQ(Store().Entry(0).voice, 42);
    EXPECT_EQ(Store().Entry(0).lineCount, 1);
    EXPECT_EQ(Store().Entry(0).lines[0].stop, 1);
    messageWindow.Clear();
    messageWindow.PushLine(Line(3).c_str(), 0);
    // The head staying at 1 proves that this path draws the message without appending it.
    messageWindow.ShowWithoutBacklog();
    EXPECT_EQ(Store().Head(), 1);
}

TEST_F(BacklogTest, PagesShowSixEntriesNewestAtTheBottomWithinTheirScrollBounds) {
    // `olderBy` is the distance asked for and `scroll` the one granted. The limit is the number of
    // stored entries less the six on the page, and at least 0: 10 entries allow 4, a full ring
    // allows 394.
    struct Case {
        int entries;
        int olderBy;
        int scroll;
        std::vector<int> rows;
    };
    const std::vector<Case> cases = {
        {3, 0, 0, {0, 1, 2, 3, 4, 5}},
        {3, 1, 0, {0, 1, 2, 3, 4, 5}},  // nothing older to see
        {10, 0, 0, {4, 5, 6, 7, 8, 9}},
        {10, 100, 4, {0, 1, 2, 3, 4, 5}},  // the page starts at entry 0
        {400, 0, 0, {394, 395, 396, 397, 398, 399}},
        {400, 1000, 394, {0, 1, 2, 3, 4, 5}},
        {401, 0, 0, {395, 396, 397, 398, 399, 0}},  // the newest is entry 0 again
        {401, 394, 394, {1, 2, 3, 4, 5, 6}},
        {401, 3, 3, {392, 393, 394, 395, 396, 397}},
    };
    for (const Case& c : cases) {
        // Without this the entries of the case before would stay in the ring and shift every
        // expected slot.
        gameState.ClearBacklog();
        Fill(c.entries);
        messageWindow.OpenBacklog();
        ASSERT_EQ(messageWindow.IsBacklogOpen(), 1);
        // With 401 records the newest page starts at slot 395, so 3 older starts at 392. At the
        // limit of 394 it starts at slot 1, the oldest record left after slot 0 was overwritten.
        messageWindow.ScrollBacklogOlder(static_cast<std::int16_t>(c.olderBy));
        EXPECT_EQ(Scroll(), c.scroll) << c.entries << " older by " << c.olderBy;
        EXPECT_EQ(Rows(), c.rows) << c.entries << " older by " << c.olderBy;
        messageWindow.CloseBacklog();
    }

    // The ring still holds the 401 records of the last case, which is why the head is 1 and the
    // wrapped flag set further down.
    messageWindow.OpenBacklog();
    messageWindow.ScrollBacklogOlder(10);
    messageWindow.ScrollBacklogNewer(4);
    EXPECT_EQ(Scroll(), 6);
    messageWindow.ScrollBacklogNewer(100);
    EXPECT_EQ(Scroll(), 0);
    messageWindow.SetBacklogScroll(-1000);  // out of its bounds: still a page of the ring
    for (int e : Rows()) EXPECT_TRUE(e >= 0 && e < 400) << e;
    std::int16_t scroll, head, wrapped;
    messageWindow.GetBacklogState(scroll, head, wrapped);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(messageWindow.BacklogRowEntry(6), -1);
    EXPECT_EQ(messageWindow.BacklogRowEntry(-1), -1);
}

TEST_F(BacklogTest, ViewLinesGoFiveToATextureAndRowsPastTheNewestAreBlank) {
    Store().Append(Record(2, -1, 2));  // row 0: view lines 0 and 1
    Store().Append(Record(1, -1, 3));  // row 1: view lines 3, 4 (texture 0) and 5 (texture 1)
    Store().Append(Record(3));         // row 2: view line 6, texture 1 line 1
    messageWindow.OpenBacklog();
    const std::int16_t* sys = task->systemTextures;
    EXPECT_GT(CellInk(sys[0], 1), 0);
    EXPECT_EQ(CellInk(sys[0], 2), 0);
    EXPECT_GT(CellInk(sys[0], 28), 0);
    EXPECT_EQ(CellInk(sys[0], 56), 0) << "a line past the entry's lines is blank";
    EXPECT_GT(CellInk(sys[0], 84), 0);
    EXPECT_GT(CellInk(sys[1], 0), 0);
    EXPECT_GT(CellInk(sys[1], 28 + 2), 0);
    EXPECT_EQ(CellInk(sys[1], 28 + 3), 0);
    EXPECT_EQ(CellInk(sys[1], 84), 0) << "rows 3..5 are blank";
    EXPECT_EQ(CellInk(sys[3], 0), 0);
    EXPECT_EQ(TextureBytes(task->videoTextures[1]), TextureBytes(sys[1]));

    for (int j = 0; j < 3; ++j) EXPECT_FALSE(Visible(task->lineNodes[j][1]));
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(Visible(task->viewNodes[t][0]));
        EXPECT_TRUE(Visible(task->viewNodes[t][1]));
    }
    // Six rows of three make 18 view lines. Three textures take 15 of them, so the fourth has
    // three lines of 28 quads with 4 vertices each.
    EXPECT_EQ(meshManager.VertexCount(modelLayer.GetVertexBuffer(task->viewNodes[3][1])),
              3 * 28 * 4);

    // Row 1, line 2 is view line 5: texture 1, its first line.
    messageWindow.MoveBacklogView(32, 10);
    // Cell 3 starts 60 pixels right of the view's x: 32 + 60 = 92, less half a pixel for the text.
    // The shadow lies one pixel further right and down.
    EXPECT_EQ(Position(task->viewNodes[1][1], 3, 1), std::make_pair(91.5f, 127.5f));
    EXPECT_EQ(Position(task->viewNodes[1][0], 3, 1), std::make_pair(92.5f, 128.5f));
}

TEST_F(BacklogTest, VoicedRowsAreCyanAndReplayTheirVoice) {
    Store().Append(Record(2));
    Store().Append(Record(2, 77));
    messageWindow.OpenBacklog();
    // Two entries: rows 0 and 1, rows 2..5 empty.
    EXPECT_EQ(messageWindow.BacklogRowHasVoice(0), 0);
    EXPECT_EQ(messageWindow.BacklogRowHasVoice(1), 1);
    EXPECT_EQ(messageWindow.BacklogRowHasVoice(2), 0);
    EXPECT_EQ(messageWindow.BacklogRowHasVoice(6), 0);
    const std::int16_t text0 = task->viewNodes[0][1], text1 = task->viewNodes[1][1];
    EXPECT_EQ(Colour(text0, 2 * 28 + 27, 3), 0xFFFFFFFFu) << "row 0, line 2: white";
    EXPECT_EQ(Colour(text0, 3 * 28, 0), 0xFF00FFFFu) << "row 1, line 0: cyan";
    EXPECT_EQ(Colour(text1, 27, 2), 0xFF00FFFFu) << "row 1, line 2 in the next texture";
    EXPECT_EQ(Colour(text1, 28, 0), 0xFFFFFFFFu) << "row 2 has no entry";
    EXPECT_EQ(Colour(task->viewNodes[0][0], 3 * 28, 0) & 0xFFFFFF, 0x0A0A0Au)
        << "the shadow keeps its colour";

    // A row without a voice, an empty row and a row number out of range must all stay silent.
    messageWindow.ReplayBacklogVoice(0);
    messageWindow.ReplayBacklogVoice(2);
    messageWindow.ReplayBacklogVoice(-1);
    EXPECT_TRUE(ScriptedInput::voices.empty());
    messageWindow.ReplayBacklogVoice(1);
    EXPECT_EQ(ScriptedInput::voices, (std::vector<std::pair<int, int>>{{77, 0}}));

    // Scrolled older by one... nothing older exists: the page stays.
    messageWindow.ScrollBacklogOlder(1);
    EXPECT_EQ(messageWindow.BacklogRowHasVoice(1), 1);
}

TEST_F(BacklogTest, OpensOnlyBetweenMessagesAndClosingRestoresTheMessage) {
    Store().Append(Record(4));
    messageWindow.PushLine(Sjis("漢字かな").c_str(), 1);
    messageWindow.PushLine(Line(2).c_str(), 0);
    messageWindow.Show();
    Frame();
    messageWindow.OpenBacklog();
    EXPECT_EQ(messageWindow.IsBacklogOpen(), 0) << "not while typing";

    Frames(20);
    ASSERT_EQ(task->textState, TextWaiting);
    auto ink = [&] {
        std::vector<int> out;
        // The message's two lines; other cells have no quads in the window.
        for (int cell = 0; cell < 2 * 28; ++cell)
            out.push_back(CellInk(task->videoTextures[0], cell));
        return out;
    };
    const auto message = ink();
    messageWindow.OpenBacklog();
    ASSERT_EQ(messageWindow.IsBacklogOpen(), 1);
    EXPECT_EQ(messageWindow.IsWaiting(), 0) << "the story does not go on under the view";
    EXPECT_NE(ink(), message);

    // Switched off while the view covers the message: closing must follow the present setting and
    // bring back the text nodes without their shadows.
    messageWindow.SetShadow(0);
    messageWindow.CloseBacklog();
    EXPECT_EQ(messageWindow.IsBacklogOpen(), 0);
    EXPECT_EQ(messageWindow.IsWaiting(), 1);
    EXPECT_EQ(ink(), message);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(Visible(task->lineNodes[j][1]));
        EXPECT_FALSE(Visible(task->lineNodes[j][0]));
    }
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(Visible(task->viewNodes[t][1]));

    // Not while a choice is open.
    messageWindow.Continue();
    Frames(20);
    ASSERT_EQ(messageWindow.IsIdle(), 1);
    messageWindow.PushChoice(Line(2).c_str());
    messageWindow.ShowChoices();
    // The window counts as idle here, so idleness alone is not enough to let the view open; the
    // choice has to block it.
    messageWindow.OpenBacklog();
    EXPECT_EQ(messageWindow.IsBacklogOpen(), 0);
    EXPECT_EQ(messageWindow.IsIdle(), 1);
}
