// The story scene's backlog view: its slide, the wheel, the scroll thumb and closing.
#include <cmath>

#include "AdvSceneFixture.h"

// Builds a story scene with a chosen number of backlog entries, opens its backlog view and drives
// it by wheel, keys and pointer, one frame at a time. Every test starts with StartWithLines, and
// most then call Open, which also waits out the slide. Input is written to the fixture's shared
// pointer and key state and takes effect in the next Frame or Tap. Results are read back from the
// view, from the message window, which holds the scroll and the entry count, and from the display
// nodes.
class AdvBacklogViewTest : public AdvSceneTest {
  protected:
    // A scene waiting on the last of `lines` messages, with the earlier ones in the backlog.
    AdvScene& StartWithLines(int lines) {
        // The script is one message record for each line and a closing record. The first message
        // is up after Start, so the taps below only have to bring the others.
        ScriptBytes script;
        for (int i = 0; i < lines; ++i) script.Rec(0).Line(Sjis("一行"), 1);
        archive.scripts[1] = script.Rec(33).bytes;
        AdvScene& s = Start(1);
        WaitForClick();
        // The guard bounds the taps, 48 for 12 lines, so a scene that stops adding entries fails
        // the count check below instead of looping forever.
        for (int guard = 0; Count() < lines && guard < 4 * lines; ++guard) {
            Tap(VkLeftButton);
            WaitForClick();
        }
        EXPECT_EQ(Count(), lines);
        return s;
    }
    void Open() {
        // The view is opened directly, not through a key or a script. The 16 frames cover the
        // whole slide, so callers meet a panel at rest.
        scene->Backlog().Open();
        Frames(16);
    }
    // One wheel message of n notches away from the user (older entries).
    void WheelOlder(int n) {
        // The wheel distance travels in the high 16 bits as a signed value, 120 for a notch.
        // Converting to unsigned before the shift keeps a negative n well defined. The product
        // must fit 16 bits, so n may not go beyond 273 either way; the tests' 100 gives 12000.
        input.OnMouseWheel(static_cast<std::uint32_t>(120 * n) << 16, 0);
        Frame();
    }
    // Scroll counts entries back from the newest page, which is 0. GetBacklogState fills three
    // values at once, so the other two are read and dropped.
    std::int16_t Scroll() {
        std::int16_t scroll = 0, count = 0, wrapped = 0;
        messageWindow.GetBacklogState(scroll, count, wrapped);
        return scroll;
    }
    std::int16_t Count() {
        std::int16_t scroll = 0, count = 0, wrapped = 0;
        messageWindow.GetBacklogState(scroll, count, wrapped);
        return count;
    }
};

TEST_F(AdvBacklogViewTest, OpeningSlidesThePanelInAndTheWindowOut) {
    AdvScene& s = StartWithLines(3);
    Open();
    EXPECT_EQ(s.Backlog().PanelY(), 0);
    EXPECT_EQ(s.Interpreter().WindowShown(), 0);
    EXPECT_EQ(s.Interpreter().WindowSliding(), 0);
    EXPECT_NE(messageWindow.IsBacklogOpen(), 0);
    EXPECT_EQ(s.Backlog().SelectedRow(), -1);
}

TEST_F(AdvBacklogViewTest, TheWheelScrollsAndTheThumbFollows) {
    AdvScene& s = StartWithLines(12);
    Open();
    const int count = Count();
    ASSERT_GT(count, 6);
    // Six rows fit the view, so 12 entries leave 6 scroll steps. The thumb is shorter than the 386
    // pixel track by that same number, 380, and so each step moves it one pixel: from 53 at the
    // newest page to 47 at the oldest.
    const int range = count - 6;
    const int height = 386 - range;
    EXPECT_EQ(s.Backlog().ThumbHeight(), height);
    EXPECT_EQ(s.Backlog().ThumbTop(), 433 - height)
        << "the newest page puts the thumb at the bottom";
    // Two of six steps leave two thirds of the 6 pixel travel: 6 * 2/3 + 47 = 51.
    WheelOlder(2);
    ASSERT_EQ(Scroll(), 2);
    EXPECT_EQ(s.Backlog().ThumbTop(),
              static_cast<int>(std::trunc((386.0f - height) * (1.0f - 2.0f / range) + 47)));
    // Far more notches than there are entries: the scroll has to stop at its range of 6, and at 0
    // on the way back.
    WheelOlder(100);
    EXPECT_EQ(Scroll(), range);
    EXPECT_EQ(s.Backlog().ThumbTop(), 47) << "the oldest page puts the thumb at the top";
    // The three parts: caps of 6 around a middle that takes the rest.
    EXPECT_EQ(Node(s.Backlog().ThumbNode(0)).posY, 47);
    // With a height of 380 the middle starts at 47 + 6 = 53 and is 368 high, and the lower cap
    // starts at 421. A gap or overlap between the parts would show here.
    EXPECT_EQ(Node(s.Backlog().ThumbNode(1)).posY, 53);
    EXPECT_EQ(Node(s.Backlog().ThumbNode(1)).height, height - 12);
    EXPECT_EQ(Node(s.Backlog().ThumbNode(2)).posY, 47 + height - 6);
    EXPECT_EQ(Node(s.Backlog().ThumbNode(2)).posX, 621);
    WheelOlder(-100);
    EXPECT_EQ(Scroll(), 0);
    EXPECT_EQ(s.Backlog().ThumbTop(), 433 - height);
    EXPECT_EQ(State(), AdvClickWait) << "scrolling does not advance";
}

TEST_F(AdvBacklogViewTest, AFewEntriesFillTheTrackAndDoNotScroll) {
    AdvScene& s = StartWithLines(3);
    Open();
    // Three entries are fewer than the six rows, so the range is not allowed to go negative and
    // the thumb does not outgrow the track.
    EXPECT_EQ(s.Backlog().ThumbHeight(), 386);
    EXPECT_EQ(s.Backlog().ThumbTop(), 47);
    WheelOlder(2);
    EXPECT_EQ(Scroll(), 0);
    EXPECT_EQ(s.Backlog().ThumbTop(), 47);
    // A thumb as long as the track stands for scroll 0 (no division by zero).
    s.Backlog().UpdateScrollFromThumb();
    EXPECT_EQ(Scroll(), 0);
    // Dragging a thumb that fills the track moves nothing.
    pointerX = 628;
    pointerY = 200;
    // The key is held across frames instead of tapped, because a drag lasts only while the button
    // is down.
    host::HoldTestKey(VkLeftButton, true);
    Frame();
    ASSERT_TRUE(s.Backlog().Dragging());
    pointerY = 300;
    Frame();
    EXPECT_EQ(s.Backlog().ThumbTop(), 47);
    EXPECT_EQ(Scroll(), 0);
    host::HoldTestKey(VkLeftButton, false);
    Frame();
    EXPECT_FALSE(s.Backlog().Dragging());
}

TEST_F(AdvBacklogViewTest, ThumbPlacementKeepsItOnTheTrack) {
    AdvScene& s = StartWithLines(1);
    s.Backlog().SetThumbHeight(5);
    EXPECT_EQ(s.Backlog().ThumbHeight(), 12) << "two caps at least";
    // The track runs from 47 to 433, so a thumb 12 high may start no lower than 421. 10 is raised
    // to 47, 430 is cut to 421 and 200 stays.
    const struct { int top, expected; } cases[] = {{10, 47}, {200, 200}, {430, 421}};
    for (const auto& c : cases) {
        s.Backlog().SetThumbTop(static_cast<std::int16_t>(c.top));
        EXPECT_EQ(s.Backlog().ThumbTop(), c.expected) << c.top;
    }
}

TEST_F(AdvBacklogViewTest, RightClickClosesAndReturnsToTheMessage) {
    AdvScene& s = StartWithLines(3);
    Open();
    Tap(VkRightButton);
    // The view counts as closed right after the click, while its panel still needs the 16 frames
    // below to slide away. Code that asks IsOpen therefore gets its answer before the message
    // window is back.
    EXPECT_FALSE(s.Backlog().IsOpen());
    Frames(16);
    EXPECT_EQ(s.Backlog().PanelY(), -512);
    EXPECT_EQ(s.Interpreter().WindowShown(), 1);
    EXPECT_EQ(s.Interpreter().WindowSliding(), 0);
    EXPECT_EQ(messageWindow.IsBacklogOpen(), 0);
    EXPECT_EQ(Node(s.Backlog().FrameNode(0)).visible, 0) << "the panel is put away";
    EXPECT_EQ(Node(s.Backlog().ThumbNode(0)).visible, 0);
    EXPECT_EQ(State(), AdvClickWait) << "closing does not advance";
    EXPECT_FALSE(s.SystemMenu().IsOpen()) << "the right click is the view's, not the menu's";
}

TEST_F(AdvBacklogViewTest, DraggingTheThumbScrollsAndOffTheTrackPutsItBack) {
    AdvScene& s = StartWithLines(12);
    Open();
    const int grabbed = s.Backlog().ThumbTop();  // the newest page: at the bottom
    ASSERT_EQ(grabbed, 53);
    pointerX = 628;
    // The thumb is grabbed 10 pixels below its top, and that distance has to hold during the drag.
    // The pointer at 57 therefore puts the top at 47, not at 57.
    pointerY = grabbed + 10;
    host::HoldTestKey(VkLeftButton, true);
    Frame();
    ASSERT_TRUE(s.Backlog().Dragging());
    pointerY = 47 + 10;  // the thumb to the top of the track: the oldest page
    Frame();
    EXPECT_EQ(s.Backlog().ThumbTop(), 47);
    EXPECT_EQ(Scroll(), 6);
    // Leaving the track undoes the drag. Merely limiting the thumb to the track would have left it
    // at 47 with a scroll of 6.
    pointerY = 20;  // above the track
    Frame();
    EXPECT_EQ(s.Backlog().ThumbTop(), grabbed);
    EXPECT_EQ(Scroll(), 0);
    host::HoldTestKey(VkLeftButton, false);
    Frame();
    EXPECT_FALSE(s.Backlog().Dragging());
    EXPECT_TRUE(s.Backlog().IsOpen());
}

TEST_F(AdvBacklogViewTest, TheViewsButtonsScrollAndClose) {
    AdvScene& s = StartWithLines(12);
    Open();
    const struct {
        int x, y, scroll;
    } scrolls[] = {
        {628, 22, 5}, {628, 38, 6}, {628, 453, 1}, {628, 438, 0}};  // older 5, 1, newer 5, 1
    // The cases build on each other: 0 + 5 = 5, then 6, which is the whole range, then 6 - 5 = 1
    // and back to 0. Reordering them changes the expected values.
    for (const auto& c : scrolls) {
        pointerX = c.x;
        pointerY = c.y;
        Tap(VkLeftButton);
        EXPECT_EQ(Scroll(), c.scroll) << c.y;
    }
    pointerX = 560;
    pointerY = 460;
    Tap(VkLeftButton);
    EXPECT_FALSE(s.Backlog().IsOpen());
    Frames(16);
    EXPECT_EQ(s.Interpreter().WindowShown(), 1);
    EXPECT_EQ(State(), AdvClickWait) << "the close button does not advance";
}

TEST_F(AdvBacklogViewTest, ClickingVoicedRowsSelectsGlidesAndReplays) {
    AdvScene& s = StartWithLines(1);
    // Three entries, the newest two voiced: rows 0, 1 and 2 of the view.
    gameState.ClearBacklog();
    // Appended oldest first, so the entry without a voice, marked by -1, lands in row 0 and voice
    // 41 in row 2.
    for (std::int16_t voice : {-1, 40, 41}) {
        MessageRecord record;
        record.lineCount = 1;
        record.voice = voice;
        // The length counts characters, not bytes: this one character takes the two bytes below.
        record.lines[0].chars = 1;
        record.lines[0].text[0] = 0x82;
        record.lines[0].text[1] = 0xA0;
        gameState.GetBacklog()->Append(record);
    }
    Open();
    ASSERT_EQ(messageWindow.BacklogRowHasVoice(0), 0);
    ASSERT_EQ(messageWindow.BacklogRowHasVoice(1), 1);
    pointerX = 100;
    // Rows are 74 high and begin at 6, so 74 r + 40 falls near the middle of row r.
    pointerY = 74 * 0 + 40;
    Tap(VkLeftButton);
    EXPECT_EQ(s.Backlog().SelectedRow(), -1) << "a row without a voice does nothing";
    pointerY = 74 * 1 + 40;
    Tap(VkLeftButton);
    EXPECT_EQ(s.Backlog().SelectedRow(), 1);
    EXPECT_EQ(s.Backlog().SelectedEntry(), messageWindow.BacklogRowEntry(1));
    // The highlight's fill sits 4 pixels inside its 592 x 74 box at (16, 74 r + 6).
    const DisplayNode& fill = Node(s.Backlog().RowHighlightNode(0));
    EXPECT_EQ(fill.visible, 1);
    EXPECT_EQ(fill.posX, 16 + 4);
    EXPECT_EQ(fill.posY, 74 + 6 + 4);
    // The first selection put the highlight straight on its row; moving from one row to another
    // takes 16 frames. After 8 of them it has gone 37 of the 74 pixels.
    pointerY = 74 * 2 + 40;
    Tap(VkLeftButton);
    EXPECT_EQ(s.Backlog().RowState(), 1) << "a second row glides";
    Frames(8);
    EXPECT_FLOAT_EQ(Node(s.Backlog().RowHighlightNode(0)).posY, 74 + 6 + 4 + 74 / 2.0f);
    Frames(7);
    EXPECT_EQ(s.Backlog().RowState(), 1);
    Frame();
    EXPECT_EQ(s.Backlog().RowState(), 2) << "16 frames";
    EXPECT_EQ(s.Backlog().SelectedRow(), 2);
    EXPECT_FLOAT_EQ(s.Backlog().RowHighlightY(), 74 * 2 + 6);
    // Static, so that the lambda can write to it without a capture.
    static std::int16_t played = -1;
    uiServices.playVoice = [](std::int16_t voice, std::int16_t) { played = voice; };
    Tap(VkLeftButton);
    EXPECT_EQ(played, 41) << "the selected row replays its voice";
    // Scrolled out of the view, the highlight goes; back in, it returns to its entry.
    const std::int16_t entry = s.Backlog().SelectedEntry();
    // Row 7 lies outside the six visible rows, so only the row and its highlight are cleared. The
    // entry is kept, and RefreshSelection finds row 2 from it again.
    s.Backlog().SelectRow(7);
    EXPECT_EQ(s.Backlog().SelectedRow(), -1);
    EXPECT_EQ(Node(s.Backlog().RowHighlightNode(0)).visible, 0);
    EXPECT_EQ(s.Backlog().SelectedEntry(), entry) << "the entry stays selected";
    s.Backlog().RefreshSelection();
    EXPECT_EQ(s.Backlog().SelectedRow(), 2);
    EXPECT_EQ(Node(s.Backlog().RowHighlightNode(0)).visible, 1);
}

TEST_F(AdvBacklogViewTest, HoverImagesLightUnderThePointer) {
    AdvScene& s = StartWithLines(3);
    Open();
    const struct {
        int x, y;
        std::int16_t lit;
    } cases[] = {{560, 460, AdvBacklogView::CloseHover},
                 {628, 22, AdvBacklogView::Older5Hover},
                 {628, 38, AdvBacklogView::Older1Hover},
                 {628, 453, AdvBacklogView::Newer5Hover},
                 {628, 438, AdvBacklogView::Newer1Hover},
                 {100, 460, AdvBacklogView::PlayHover},
                 {30, 460, -1},  // stop: only while a voice plays
                 {300, 200, -1}};
    for (const auto& c : cases) {
        pointerX = c.x;
        pointerY = c.y;
        Frame();
        // Every image is checked for every position, so a light left on from the previous case
        // fails too. A lit value of -1 matches no image and expects all of them dark.
        for (std::int16_t image : AdvBacklogView::HoverOrder)
            EXPECT_EQ(Node(s.Backlog().Button(image)).visible, image == c.lit ? 1 : 0)
                << c.x << "," << c.y << " image " << image;
    }
    EXPECT_EQ(Scroll(), 0) << "hovering clicks nothing";
}
