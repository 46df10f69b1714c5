// The picture gallery on the game object: its table, locked and open items, the categories and
// pages, the viewer's pictures and scrolling, and leaving.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "frontend/GalleryScreen.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"

namespace {

// Picture numbers in the gallery table count from here, while the seen marks count from 0: picture
// 3756 has mark 3756 - 3687 = 69.
constexpr std::int16_t FirstEvent = 3687;

const DisplayNode& Node(std::int16_t id) {
    return *modelLayer.NodeFromId(id);
}

// Takes picture numbers as the table holds them and turns each into its mark. It only adds marks,
// so a caller that needs the others unseen clears them first. A number below FirstEvent would give
// a negative mark.
void See(std::vector<std::int16_t> pictures) {
    for (std::int16_t p : pictures)
        gameState.SetEventPictureSeen(static_cast<std::int16_t>(p - FirstEvent));
}

// A point inside thumbnail slot k: four columns 77 pixels apart, rows 58 apart, 32 pixels in from
// the corner. Slot 17 is column 1 of row 4, so the point is (377, 359). k counts slots on the page
// shown, so item 24 on page 2 is slot 4.
std::pair<int, int> ThumbPoint(int k) {
    return {268 + 77 * (k % 4) + 32, 95 + 58 * (k / 4) + 32};
}
std::pair<int, int> TabPoint(int i) {
    return {117, 95 + 40 * i};
}
// EmptyPoint is where the tests park the pointer so that it lights nothing, and where they click
// to move the viewer on without touching a control.
constexpr std::pair<int, int> PreviousPoint{482, 415}, NextPoint{552, 415}, BackPoint{83, 405},
    EmptyPoint{620, 20};

// Holds the game and a recording sound manager that stands in as the global one. Tests call Start
// with the pictures to count as seen, then click and run each transition out with StepsWhile
// before the next click.
class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.EventPicturesSeen().ClearAll();
    }
    void TearDown() override {
        gameState.EventPicturesSeen().ClearAll();
        // The recorder is a member of the fixture and is destroyed after this, so the global
        // pointer must let go of it first.
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // The scene started as its scene start does, with these pictures seen, past its fade-in.
    GalleryScreen& Start(std::vector<std::int16_t> seen) {
        // Tests with several cases call Start once for each, so the tasks and marks of the case
        // before are dropped here. A case must use the reference its own call returns.
        taskScheduler.RemoveAll();
        gameState.EventPicturesSeen().ClearAll();
        gameState.EnterScene(19);
        // The marks are set before the screen starts, so they are in place when it first fills its
        // thumbnails.
        See(seen);
        StartGalleryScene();
        auto* screen = taskScheduler.Data<GalleryScreen>(0);
        game.SetPointer(EmptyPoint.first, EmptyPoint.second);
        game.Steps(52);
        // An EXPECT, since the fatal ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_EQ(screen->CurrentState(), GalleryScreen::StateBrowsing);
        return *screen;
    }
    // Steps until the state leaves `from`; the number of frames it took.
    int StepsWhile(const GalleryScreen& screen, std::int16_t from, int limit = 200) {
        // The limit ends the loop if the state never changes; the count is then the limit and the
        // caller's next state check fails instead of the test hanging. If the state has already
        // left `from`, the count is 0.
        int n = 0;
        while (screen.CurrentState() == from && n < limit) {
            game.Step();
            ++n;
        }
        return n;
    }
    void Click(std::pair<int, int> p, int button = 0) { game.Click(p.first, p.second, button); }

    soundtest::RecordingSoundManager sound;
    GameHarness game;
};

TEST(GalleryTable, CategoriesHoldTheirItemsWithEndedPictureLists) {
    const int counts[GalleryScreen::CategoryCount] = {18, 14, 13, 14, 15, 11, 26};
    std::set<int> thumbnails;
    for (int c = 0; c < GalleryScreen::CategoryCount; ++c) {
        const GalleryCategory& cat = GalleryScreen::Categories[c];
        EXPECT_EQ(cat.count, counts[c]);
        // A page holds 20 thumbnails, so only the last category, with 26 items, needs a second
        // page.
        EXPECT_EQ(cat.pages, c == 6 ? 2 : 1);
        for (int i = 0; i < cat.count; ++i) {
            const GalleryItem& item = cat.items[i];
            thumbnails.insert(item.thumbnail);
            // Counts the leading entries that are real picture numbers. The entry that stops the
            // scan must be the -1 end mark, and the item's own count must agree with the scan. The
            // bound of 20 stops it on a list without an end.
            int n = 0;
            while (n < 20 && item.pictures[n] >= FirstEvent) ++n;
            ASSERT_LT(n, 20);
            EXPECT_EQ(item.pictures[n], -1) << "category " << c << " item " << i;
            EXPECT_EQ(item.count, n);
        }
    }
    // The counts above add up to 111, so a smaller set would mean that two items share a
    // thumbnail.
    EXPECT_EQ(thumbnails.size(), 111u) << "every item its own thumbnail";
    // The three pictures larger than the screen.
    EXPECT_EQ(GalleryScreen::Categories[0].items[17].width, 960);
    EXPECT_EQ(GalleryScreen::Categories[3].items[10].height, 853);
    EXPECT_EQ(GalleryScreen::Categories[5].items[10].height, 900);
    EXPECT_EQ(GalleryScreen::Categories[6].items[25].pictures[4], 4075);
}

TEST_F(GalleryTest, ItemsOpenByTheirFirstPictureAndCategoriesCountThem) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> seen;
        std::int16_t category, percent;
    } cases[] = {
        {"nothing seen", {}, 0, 0},
        {"first picture of the first item", {3687}, 0, 5},
        {"a later picture only", {3689}, 0, 0},
        {"one of 26 truncates", {3962}, 6, 3},
        {"all of a category",
         {3922, 3925, 3928, 3929, 3930, 3932, 3933, 3934, 3939, 3945, 3958},
         5,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameState.EventPicturesSeen().ClearAll();
        See(c.seen);
        EXPECT_EQ(GalleryScreen::CategoryPercent(c.category), c.percent);
    }
    // The categories run from 0 to 6; the numbers just outside give 0.
    EXPECT_EQ(GalleryScreen::CategoryPercent(-1), 0);
    EXPECT_EQ(GalleryScreen::CategoryPercent(7), 0);
    GalleryItem none{640, 480, 0, 0, {-1}};
    // Mark 0 is set for both checks below: an item with an empty list stays locked even so, while
    // picture 100, which lies before the first event, opens through that mark.
    gameState.SetEventPictureSeen(0);
    EXPECT_EQ(GalleryScreen::IsItemUnlocked(none), 0);
    GalleryItem early{640, 480, 1, 0, {100, -1}};
    EXPECT_EQ(GalleryScreen::IsItemUnlocked(early), 1)
        << "numbers below the first event read mark 0";
}

TEST_F(GalleryTest, LockedThumbnailsShowTheLockedPictureAndIgnoreThePointer) {
    // 3689 is the second picture of item 1, so that item stays locked although one of its pictures
    // was seen.
    GalleryScreen& screen = Start({3687, 3689});
    const GalleryThumbnail& open = screen.Pages().sets[0][0];
    const GalleryThumbnail& locked = screen.Pages().sets[0][1];
    EXPECT_EQ(open.Unlocked(), 1);
    EXPECT_EQ(locked.Unlocked(), 0);
    EXPECT_EQ(locked.SystemTexture(), screen.LockedTexture());
    EXPECT_EQ(Node(locked.Id()).red, 255) << "locked ones in white";
    EXPECT_EQ(Node(open.Id()).red, 160) << "open ones grey";
    // Category 0 has 18 items, so slot 17 is its last and slot 18 is unused and hidden.
    EXPECT_EQ(screen.Pages().sets[0][17].Used(), 1);
    EXPECT_EQ(screen.Pages().sets[0][18].Used(), 0);
    EXPECT_EQ(Node(screen.Pages().sets[0][18].Id()).visible, 0);

    game.SetPointer(ThumbPoint(0).first, ThumbPoint(0).second);
    game.Step();
    EXPECT_EQ(Node(open.Id()).red, 255) << "lit under the pointer";
    game.SetPointer(ThumbPoint(1).first, ThumbPoint(1).second);
    game.Step();
    EXPECT_EQ(Node(open.Id()).red, 160);
    Click(ThumbPoint(1));
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateBrowsing);
    Click(ThumbPoint(0));
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateViewerOpening);
    EXPECT_EQ(screen.View().item, 0);
    // The position counts the pictures shown so far, so it is 1 for the first one and 0 while the
    // viewer is closed.
    EXPECT_EQ(screen.View().position, 1);
}

// The viewer goes on only while the next picture in the item's list was seen. With 3692 and 3694
// to 3696 seen, the gap at 3693 ends it after one picture, and the later ones are not reached.
TEST_F(GalleryTest, TheViewerStepsThroughSeenPicturesUntilAnUnseenOne) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> seen;
        int thumb;
        int shown;  // pictures shown before a click closes the viewer
    } cases[] = {
        {"one picture", {3687}, 0, 1},
        {"both pictures", {3688, 3689}, 1, 2},
        {"second unseen hides the third", {3692, 3694, 3695, 3696}, 4, 1},
        {"three of five", {3692, 3693, 3694}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryScreen& screen = Start(c.seen);
        Click(ThumbPoint(c.thumb));
        ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateViewerOpening);
        EXPECT_EQ(StepsWhile(screen, GalleryScreen::StateViewerOpening), 52);
        ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateViewing);
        EXPECT_EQ(Node(screen.Frame().background.Id()).visible, 0) << "the frame is hidden";
        EXPECT_FLOAT_EQ(screen.View().Shown().Scale(), 1.0f);
        // With three pictures to show, this clicks twice and reaches positions 2 and 3; the click
        // after the loop then has to close the viewer.
        for (int n = 1; n < c.shown; ++n) {
            Click(EmptyPoint);
            ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateNextPicture);
            StepsWhile(screen, GalleryScreen::StateNextPicture);
            ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateViewing);
            EXPECT_EQ(screen.View().position, n + 1);
            // Two sprites serve the change of pictures, and the one not shown must be hidden again
            // when it ends.
            EXPECT_EQ(Node(screen.View().Other().Id()).visible, 0);
        }
        Click(EmptyPoint);
        ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateViewerClosing);
        EXPECT_NE(screen.View().Shown().VramTexture(), screen.SheetTexture())
            << "the sheet is given back to the frame";
        StepsWhile(screen, GalleryScreen::StateViewerClosing);
        EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateBrowsing);
        // Closing puts the viewer back to its starting values, with no picture held in either
        // slot, so the next item opens from its first picture.
        EXPECT_EQ(screen.View().position, 0);
        EXPECT_EQ(screen.View().shown, 0);
        for (std::int16_t slot : screen.View().loaded) EXPECT_EQ(slot, -1);
        EXPECT_EQ(Node(screen.View().sprites[0].Id()).visible, 0);
        EXPECT_EQ(Node(screen.View().sprites[1].Id()).visible, 0);
        EXPECT_EQ(Node(screen.Frame().background.Id()).visible, 1);
        EXPECT_EQ(gameState.PendingScene(), -1);
    }
}

TEST_F(GalleryTest, TheWidePictureScrollsOutWaitsAndScrollsBack) {
    GalleryScreen& screen = Start({3756});
    Click(ThumbPoint(17));
    StepsWhile(screen, GalleryScreen::StateViewerOpening);
    Click(EmptyPoint);
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateScrollingOut);
    EXPECT_EQ(StepsWhile(screen, GalleryScreen::StateScrollingOut), 65);
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateScrolled);
    const PictureElement& v = screen.View().Shown();
    // The picture is 960 wide and the screen 640, so its right end is reached at 960 - 640 = 320.
    EXPECT_FLOAT_EQ(v.TextureX(), 320.0f);
    EXPECT_FLOAT_EQ(v.TextureY(), 0.0f);
    game.Steps(5);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateScrolled) << "waits for a click";
    // Once scrolled out, a right click scrolls back like a left one; it does not close the viewer.
    Click(EmptyPoint, 1);
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateScrollingBack);
    StepsWhile(screen, GalleryScreen::StateScrollingBack);
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateViewing);
    EXPECT_FLOAT_EQ(v.TextureX(), 0.0f);
    // This mark stays set after the way back, so the next click closes the viewer instead of
    // scrolling again.
    EXPECT_EQ(screen.View().scrolled, 1u);
    Click(EmptyPoint);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateViewerClosing)
        << "its only picture was shown";

    // A right click closes at once, before any scrolling.
    StepsWhile(screen, GalleryScreen::StateViewerClosing);
    Click(ThumbPoint(17));
    StepsWhile(screen, GalleryScreen::StateViewerOpening);
    Click(EmptyPoint, 1);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateViewerClosing);
    EXPECT_EQ(screen.View().scrolled, 0u);
}

// Two thumbnail sets take turns: a change brings up the set not shown, then `shown` flips. The
// category and page numbers change with the click itself, before the transition has run.
TEST_F(GalleryTest, CategoriesAndPagesSwapTheirSets) {
    GalleryScreen& screen = Start({3962, 4065});
    // The current category's tab does nothing.
    Click(TabPoint(0));
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateBrowsing);
    EXPECT_EQ(Node(screen.Frame().hoverLamps[0].Id()).visible, 1);

    Click(TabPoint(6));
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StateCategoryChange);
    EXPECT_EQ(screen.Category(), 6);
    StepsWhile(screen, GalleryScreen::StateCategoryChange);
    EXPECT_EQ(screen.Headers().shown, 1);
    EXPECT_EQ(screen.Pages().shown, 1);
    EXPECT_EQ(Node(screen.Frame().tabLamps[0].Id()).visible, 0);
    EXPECT_EQ(Node(screen.Frame().tabLamps[6].Id()).visible, 1);
    EXPECT_EQ(screen.Pages().sets[1][0].Unlocked(), 1);
    EXPECT_EQ(Node(screen.Pages().sets[0][0].Id()).visible, 0) << "the old set is hidden";

    // The back arrow is refused on page 1; the next arrow lights and turns.
    Click(PreviousPoint);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateBrowsing);
    EXPECT_EQ(Node(screen.Frame().previousHighlight.Id()).visible, 0);
    Click(NextPoint);
    ASSERT_EQ(screen.CurrentState(), GalleryScreen::StatePageChange);
    EXPECT_EQ(screen.Pages().page, 2);
    StepsWhile(screen, GalleryScreen::StatePageChange);
    EXPECT_EQ(screen.Pages().shown, 0);
    // The set is looked up through `shown`, which has flipped twice by now and is 0 again. Its
    // slot 0 holds item 20, so the 26 items fill slots 0 to 5.
    const GalleryThumbnail* page2 = screen.Pages().sets[screen.Pages().shown];
    EXPECT_EQ(page2[0].Item(), 20);
    EXPECT_EQ(page2[4].Unlocked(), 1) << "item 24";
    EXPECT_EQ(page2[5].Used(), 1);
    EXPECT_EQ(page2[6].Used(), 0);
    game.SetPointer(NextPoint.first, NextPoint.second);
    game.Step();
    EXPECT_EQ(Node(screen.Frame().nextHighlight.Id()).visible, 0) << "no page after the last";

    // Another category and back: page 1 with the next arrow usable.
    Click(TabPoint(2));
    StepsWhile(screen, GalleryScreen::StateCategoryChange);
    Click(TabPoint(6));
    StepsWhile(screen, GalleryScreen::StateCategoryChange);
    // Coming back to a category starts at its first page, not at the page that was left.
    EXPECT_EQ(screen.Pages().page, 1);
    EXPECT_EQ(screen.Pages().sets[screen.Pages().shown][0].Item(), 0);
    Click(NextPoint);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StatePageChange);
    StepsWhile(screen, GalleryScreen::StatePageChange);
    Click(PreviousPoint);
    EXPECT_EQ(screen.CurrentState(), GalleryScreen::StatePageChange);
    EXPECT_EQ(screen.Pages().page, 1);
}

TEST_F(GalleryTest, LeavingGoesToTheTitleAndStopsInput) {
    struct Case {
        const char* name;
        std::pair<int, int> point;
        int button;
    } cases[] = {{"right click", EmptyPoint, 1}, {"back button", BackPoint, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryScreen& screen = Start({3687});
        game.SetPointer(c.point.first, c.point.second);
        game.Step();
        Click(c.point, c.button);
        EXPECT_EQ(gameState.PendingScene(), SceneTitle);
        EXPECT_EQ(screen.Leaving(), 1u);
        // Item 0 is open, so this click would start the viewer if input were still taken. Leaving
        // is kept in its own mark, and the state stays at browsing.
        Click(ThumbPoint(0));
        EXPECT_EQ(screen.CurrentState(), GalleryScreen::StateBrowsing);
    }
}

}  // namespace
