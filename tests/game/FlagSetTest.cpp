/*
 * Checks the numbered bit sets on local objects, then through the shared gameState, and last the
 * story record's chapter and play-through rules. The set tests read the raw bytes as well as the
 * accessors, which pins the bit layout too. Tests that use gameState change an object that
 * outlives them, so they start from cleared sets or put the old value back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/FlagSet.h"
#include "game/GameState.h"
#include "game/StoryState.h"

namespace {

template <std::size_t Bits>
int SetBytes(const FlagSet<Bits>& set) {
    // Counts non-zero bytes, not set bits: flags 0 and 7 together would give 1. Together with a
    // check of one byte's exact mask, a count of 1 proves that no other byte changed.
    int count = 0;
    for (std::size_t i = 0; i < FlagSet<Bits>::ByteCount; ++i) count += set.Bytes()[i] != 0;
    return count;
}

TEST(FlagSet, NumbersMapToByteAndBitLeastSignificantFirst) {
    struct Case {
        std::int32_t n;
        std::size_t byte;
        std::uint8_t mask;
    };
    // Byte is n / 8 and mask is 1 << (n % 8): 100 = 12 * 8 + 4 gives byte 12 and mask 0x10. 65535
    // is the last bit of the last byte.
    const Case cases[] = {
        {0, 0, 0x01}, {7, 0, 0x80}, {8, 1, 0x01}, {100, 12, 0x10}, {65535, 8191, 0x80}};
    for (const Case& c : cases) {
        GameFlagSet flags;
        flags.Set(c.n);
        EXPECT_EQ(flags.Bytes()[c.byte], c.mask) << c.n;
        EXPECT_EQ(SetBytes(flags), 1) << c.n;
        EXPECT_TRUE(flags.Test(c.n));
        flags.Clear(c.n);
        EXPECT_EQ(SetBytes(flags), 0) << c.n;
    }
}

TEST(FlagSet, NumbersOutsideTheSetTouchNothing) {
    GameFlagSet flags;
    EventPictureSet pictures;
    for (std::int64_t n : {-1LL, -8LL, 65536LL, 70000LL,
                           static_cast<long long>(std::numeric_limits<std::int32_t>::min())}) {
        flags.Set(n);
        EXPECT_FALSE(flags.Test(n)) << n;
    }
    pictures.Set(2048);
    pictures.Set(-2048);
    EXPECT_EQ(SetBytes(flags), 0);
    EXPECT_EQ(SetBytes(pictures), 0);

    // Clearing outside the set leaves a neighbouring bit alone.
    flags.Set(0);
    flags.Clear(-8);
    EXPECT_TRUE(flags.Test(0));
}

TEST(GameStateFlags, GameFlagsAndRememberedSets) {
    GameState& game = gameState;
    game.GameFlags().ClearAll();
    game.MapScriptsRead().ClearAll();

    game.SetFlag(65535);
    EXPECT_EQ(game.TestFlag(65535), 1);
    EXPECT_EQ(game.GameFlags().Bytes()[8191], 0x80);
    EXPECT_EQ(game.TestFlag(65534), 0);
    game.ClearFlag(65535);
    EXPECT_EQ(game.TestFlag(65535), 0);
    // 65536 cut to 16 bits would be 0, so flag 0 is read as well to show that the number is
    // ignored and not wrapped.
    game.SetFlag(65536);
    EXPECT_EQ(game.TestFlag(65536), 0);
    EXPECT_EQ(game.TestFlag(0), 0);

    // The script number is stored as a plain mark: 5 reads back as 1, and 0 takes the mark away.
    game.SetMapScriptRead(10, 5);
    EXPECT_EQ(game.MapScriptRead(10), 1);
    game.SetMapScriptRead(10, 0);
    EXPECT_EQ(game.MapScriptRead(10), 0);

    game.SetScriptRead(4095);
    EXPECT_EQ(game.ScriptRead(4095), 1);
    EXPECT_EQ(game.ScriptRead(-1), 0);
    game.SetEventPictureSeen(-1);
    EXPECT_EQ(game.EventPictureSeen(-1), 0);
    game.ScriptsRead().ClearAll();
}

TEST(StoryState, ChapterOneLimitsTheCommandMenuAndOthersLiftIt) {
    StoryState story;
    story.SetChapter(1);
    EXPECT_EQ(story.commandMenuLimit, 2);
    story.commandMenuLimit = 1;  // set directly by a script
    story.SetChapter(3);
    EXPECT_EQ(story.chapter, 3);
    EXPECT_EQ(story.commandMenuLimit, 0);
}

TEST(StoryState, OneGameCountsOnePlayThrough) {
    StoryState story;
    story.clearCount = 4;
    story.clearCountCopy = 4;
    story.RecordGameCleared();
    story.RecordGameCleared();  // a second ending in the same game
    EXPECT_EQ(story.clearCount, 5);
}

TEST(StoryState, RoutesClearedRemembersTheHighestRoute) {
    StoryState story;
    // The stored value is the route plus one: route 2 gives 3. Route 0 would give 1, which is
    // lower, so 3 stays. With the field put back to 1, route 1 raises it to 2.
    story.route = 2;
    story.RecordGameCleared();
    EXPECT_EQ(story.routesCleared, 3);
    story.route = 0;
    story.RecordGameCleared();
    EXPECT_EQ(story.routesCleared, 3);
    story.routesCleared = 1;
    story.route = 1;
    story.RecordGameCleared();
    EXPECT_EQ(story.routesCleared, 2);
}

TEST(GameStateFlags, ClearCountReadsBackAsSixteenBits) {
    GameState& game = gameState;
    // The whole record is saved because later tests see the same gameState.
    const StoryState saved = game.Story();
    // The field is wider than the accessor's result: 0x10002 keeps only its low 16 bits, which are
    // 2.
    game.Story().clearCount = 0x10002;
    EXPECT_EQ(game.ClearCount(), 2);
    game.Story() = saved;
}

}  // namespace
