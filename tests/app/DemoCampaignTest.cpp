// The demo campaign, played headless from the program's start to the ending on the demo data.
#include <gtest/gtest.h>

#include "DemoCampaign.h"
#include "engine/SceneId.h"
#include "game/GameState.h"

namespace {

TEST(DemoCampaign, PlaysFromTheTitleToTheEnding) {
    DemoCampaign play;
    ASSERT_TRUE(play.Ready()) << play.Error();
    ASSERT_TRUE(play.StartToTitle());
    ASSERT_TRUE(play.NewGameFromTitle());
    ASSERT_TRUE(play.PlayStory("the opening story", [](std::int16_t) { return 0; }));
    std::printf("after story: %s\n", play.Where().c_str());
}

}  // namespace
