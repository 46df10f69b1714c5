// The panels of the command menu over the demo map, driven by the pointer and clicks: the
// hovered squad's panel for squads of every shape, the location panel for a base and a bare
// location, the status panel beside the main menu, and the battle set-up's swap, start and
// cancel in map mode 10.
#include <algorithm>
#include <vector>

#include "MapSceneFixture.h"
#include "game/InterfaceSound.h"

namespace {

class MapPanelsTest : public MapSceneFixture {
  protected:
    // The first characters of the army, for the squads of a case.
    std::vector<std::int16_t> Army(int count) {
        std::vector<std::int16_t> out;
        for (std::int16_t c = 1; c < 200 && static_cast<int>(out.size()) < count; ++c)
            if (gameState.CharacterInPlay(c) > 0 && gameState.CharacterRecord(c) != nullptr)
                out.push_back(c);
        return out;
    }
    void SetMembers(std::int16_t squad, std::int16_t a, std::int16_t b, std::int16_t c) {
        for (std::int16_t slot = 0; slot < 3; ++slot) gameState.AssignToSquad(squad, slot, 0);
        gameState.AssignToSquad(squad, 0, a);
        gameState.AssignToSquad(squad, 1, b);
        gameState.AssignToSquad(squad, 2, c);
        map->ReloadSquadMembers(squad);
    }
    bool ImageShown(std::int16_t panel, std::int16_t image) const {
        return Shown(panel) && panelManager.IsImageShown(panel, image);
    }
    bool LabelShown(std::int16_t d) const {
        const DigitLabel* l = panelManager.LabelAt(d);
        return l != nullptr && l->visible != 0;
    }
    // The screen centre of an image of a panel.
    void Centre(std::int16_t panel, std::int16_t image, int& x, int& y) {
        float fx = 0, fy = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, fx, fy);
        panelManager.GetImageSize(panel, image, w, h);
        x = static_cast<int>(fx + w / 2);
        y = static_cast<int>(fy + h / 2);
    }
    void ClickImage(std::int16_t panel, std::int16_t image) {
        int x = 0, y = 0;
        Centre(panel, image, x, y);
        game().Click(x, y);
    }
    // A battle of player squad 0 walking onto enemy squad 6, its set-up opened by mode 10.
    void OpenSetup(const std::vector<std::int16_t>& enemies) {
        SetMembers(6, enemies[0], enemies[1], enemies[2]);
        ASSERT_NO_FATAL_FAILURE(RequestBattleSetup());
        game().Steps(2);
        sound.TakeEffects();
    }
};

TEST_F(MapPanelsTest, TheHoveredSquadsPanelShowsItsMembersByTheSquadsShape) {
    const std::vector<std::int16_t> army = Army(3);
    ASSERT_EQ(army.size(), 3u);
    struct Case {
        const char* what;
        std::int16_t members[3];
        bool boss;
    };
    const Case cases[] = {
        {"full", {army[0], army[1], army[2]}, false},
        {"one member", {0, army[1], 0}, false},
        // Every member of squads 4 and 5 counts as a boss; the middle one's skills show.
        {"boss", {army[0], army[1], army[2]}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t squad = c.boss ? 4 : 0;
        SetMembers(squad, c.members[0], c.members[1], c.members[2]);
        if (c.boss) {
            // Squad 4 comes onto the map at its next start, in squad 0's place; the leave
            // stores squad 0's members back, so squad 4's are set again after.
            gameState.Squads().squads[4].exists = 1;
            gameState.SetSquadNode(4, FirstViewNode);
            ASSERT_NO_FATAL_FAILURE(ReenterMap());
            ASSERT_EQ(map->Squad(4).exists, 1);
            SetMembers(squad, c.members[0], c.members[1], c.members[2]);
            // Squad 0 walks out of the view: the node farthest from it.
            std::int32_t here[2];
            gameState.MapNodePosition(FirstViewNode, here);
            std::int16_t far = FirstViewNode;
            std::int64_t farthest = 0;
            for (std::int16_t n = 1; n < MapNodeCount; ++n) {
                std::int32_t at[2];
                gameState.MapNodePosition(n, at);
                const std::int64_t dx = at[0] - here[0], dy = at[1] - here[1];
                if (map->NodeType(n) > 0 && dx * dx + dy * dy > farthest) {
                    farthest = dx * dx + dy * dy;
                    far = n;
                }
            }
            map->MoveSquadToNode(0, far);
            map->MoveSquadToNode(4, FirstViewNode);
            map->LayoutSquadMarkers();
        }
        int x = 0, y = 0;
        ASSERT_TRUE(FindPointer(Under::Squad, x, y));
        ASSERT_EQ(map->HoveredSquad(), squad);
        EXPECT_EQ(map->IsSquadPanelShown(), 1);
        const BattleSetupSide& side = menu->Setup().Side(0);
        ASSERT_TRUE(Shown(side.panel));
        EXPECT_EQ(ImageShown(side.panel, side.headerImages[4]), c.boss);
        EXPECT_EQ(ImageShown(side.panel, side.headerImages[0]), !c.boss);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(side.rows[r].character, c.members[r]);
            EXPECT_EQ(ImageShown(side.panel, side.rows[r].nameImage), c.members[r] != 0);
            EXPECT_EQ(LabelShown(side.rows[r].level), c.members[r] != 0);
            const std::int16_t owner = c.boss ? c.members[1] : c.members[r];
            const bool skill = owner != 0 && gameState.CharacterSelectedSkill(
                                                 owner, static_cast<std::int16_t>(r)) >= 0;
            EXPECT_EQ(ImageShown(side.panel, side.skillImages[r]), skill) << "row " << r;
        }
        // The panel stands on the half of the screen away from the pointer.
        std::int32_t px = 0, py = 0;
        menu->Squad().SquadPanelPosition(px, py);
        EXPECT_EQ(px, x >= 320 ? 0 : 364);
        EXPECT_EQ(py, y >= 240 ? 16 : 144);
        // Off the squad the panel goes.
        ASSERT_TRUE(FindPointer(Under::Nothing, x, y));
        EXPECT_FALSE(Shown(side.panel));
        EXPECT_EQ(map->IsSquadPanelShown(), 0);
    }
}

TEST_F(MapPanelsTest, AnEmptySquadShowsNoRows) {
    menu->Squad().ShowSquadPanel(5);
    const BattleSetupSide& side = menu->Setup().Side(0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(ImageShown(side.panel, side.rows[r].nameImage));
        EXPECT_FALSE(ImageShown(side.panel, side.skillImages[r]));
        EXPECT_FALSE(LabelShown(side.rows[r].hitPoints));
    }
}

TEST_F(MapPanelsTest, TheLocationPanelShowsABaseWithItsFacilitiesAndABareLocationShorter) {
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointer(Under::Base, x, y));
    const std::int16_t base = gameState.BaseAtNode(map->HoveredLocation());
    ASSERT_GT(base, 0);
    EXPECT_TRUE(Shown(menu->Context().upperPanel));
    EXPECT_EQ(menu->Location().Layout(), 1);
    EXPECT_EQ(menu->Location().Height(), 220);
    std::int32_t px = 0, py = 0;
    menu->Location().LocationPanelPosition(px, py);
    EXPECT_EQ(px, x >= 320 ? 0 : 331);
    EXPECT_EQ(py, y >= 240 ? 16 : 480 - 220);

    // Twelve facilities and an order under way: six places, never more.
    for (std::int16_t slot = 0; slot < 12; ++slot) gameState.RemoveFacility(base, slot, 0);
    for (int k = 0; k < 12; ++k)
        gameState.AddFacility(base, static_cast<std::int16_t>(1 + k % 11), 1);
    menu->Location().FillLocationPanel(map->HoveredLocation(), -1);
    EXPECT_EQ(menu->Location().IconCount(), LocationPanel::IconSlots);
    for (int i = 0; i < LocationPanel::IconSlots; ++i)
        EXPECT_TRUE(ImageShown(menu->Context().upperPanel, menu->Location().IconImage(i)));

    ASSERT_TRUE(FindPointer(Under::Location, x, y));
    EXPECT_EQ(menu->Location().Layout(), 0);
    EXPECT_EQ(menu->Location().Height(), 124);
    EXPECT_FALSE(ImageShown(menu->Context().upperPanel, menu->Location().OwnerImage()));
    EXPECT_FALSE(ImageShown(menu->Context().upperPanel, menu->Location().IconImage(0)));
    menu->Location().LocationPanelPosition(px, py);
    EXPECT_EQ(py, y >= 240 ? 16 : 480 - 124);

    ASSERT_TRUE(FindPointer(Under::Nothing, x, y));
    EXPECT_FALSE(Shown(menu->Context().upperPanel));
    EXPECT_EQ(map->IsLocationPanelShown(), 0);
}

TEST_F(MapPanelsTest, TheMainMenuShowsTheStatusPanelAndTheSquadButtons) {
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointer(Under::Nothing, x, y));
    game().Click(x, y);
    game().Step();
    ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuMain);
    EXPECT_TRUE(Shown(menu->StatusPanel()));
    EXPECT_TRUE(Shown(menu->Squad().ButtonPanel()));
    std::int32_t px = 0, py = 0;
    panelManager.GetPanelPosition(menu->StatusPanel(), px, py);
    EXPECT_EQ(px, x >= 320 ? 0 : 500);
    const DigitLabel* mana = panelManager.LabelAt(menu->StatusLabel(2));
    ASSERT_NE(mana, nullptr);
    EXPECT_TRUE(mana->visible);
    // The play time as hours and minutes.
    const std::int32_t minutes = gameState.PlayTimeMinutes();
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    EXPECT_EQ(panelManager.LabelAt(menu->StatusLabel(7))->count,
              static_cast<std::int16_t>(std::strlen(text)));

    // Squad 0's button moves the view to it; squad 3 is not on the map and does not answer.
    int bx = 0, by = 0;
    Centre(menu->Squad().ButtonPanel(), menu->Squad().ButtonBack(3), bx, by);
    game().SetPointer(bx, by);
    game().Step();
    EXPECT_EQ(menu->Squad().UpdateSquadButtons(), -1);
    Centre(menu->Squad().ButtonPanel(), menu->Squad().ButtonBack(0), bx, by);
    game().Click(bx, by);
    const std::vector<int> played = sound.TakeEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), SeDone), played.end());

    game().Steps(6);
    game().Click(600, 20, 1);
    game().Step();
    EXPECT_FALSE(Shown(menu->StatusPanel()));
    EXPECT_FALSE(Shown(menu->Squad().ButtonPanel()));
}

TEST_F(MapPanelsTest, TheSetUpSwapsTwoMembersOfThePlayersSquad) {
    const std::vector<std::int16_t> army = Army(6);
    ASSERT_EQ(army.size(), 6u);
    SetMembers(0, army[0], army[1], army[2]);
    OpenSetup({army[3], army[4], army[5]});
    ASSERT_TRUE(Shown(menu->Setup().Side(0).panel));
    ASSERT_TRUE(Shown(menu->Setup().Side(1).panel));
    EXPECT_EQ(menu->Setup().Side(1).rows[0].character, army[3]);

    const BattleSetupSide& left = menu->Setup().Side(0);
    ClickImage(left.panel, left.highlightImages[0]);
    EXPECT_EQ(menu->Setup().PickActive(), 1);
    EXPECT_EQ(menu->Setup().BattleSetupPickedRow(), 0);
    ClickImage(left.panel, left.highlightImages[2]);
    EXPECT_EQ(menu->Setup().PickActive(), 0);
    EXPECT_EQ(gameState.SquadMember(0, 0), army[2]);
    EXPECT_EQ(gameState.SquadMember(0, 2), army[0]);
    EXPECT_EQ(map->Squad(0).members[0], army[2]) << "the map's working copy follows";
    EXPECT_EQ(left.rows[0].character, army[2]);

    // The opposing squad's members can be picked but not swapped.
    const BattleSetupSide& right = menu->Setup().Side(1);
    ClickImage(right.panel, right.highlightImages[0]);
    EXPECT_EQ(menu->Setup().BattleSetupPickSide(), 1);
    sound.TakeEffects();
    ClickImage(right.panel, right.highlightImages[1]);
    EXPECT_EQ(menu->Setup().PickActive(), 0);
    EXPECT_EQ(gameState.SquadMember(6, 0), army[3]);
    const std::vector<int> played = sound.TakeEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), SeCancel), played.end());
}

TEST_F(MapPanelsTest, StartAndCancelRequestTheirModes) {
    const std::vector<std::int16_t> army = Army(6);
    ASSERT_EQ(army.size(), 6u);
    SetMembers(0, army[0], army[1], army[2]);
    struct Case {
        const char* what;
        bool start;
        std::int16_t mode, p1;
    };
    // The battle banner leaves for the battle.
    const Case started{"start", true, MAP_MODE_PHASE_BANNER, 2};
    // The cancel first: the start leaves the map.
    for (const Case c : {Case{"cancel", false, MAP_MODE_TURN, -1}, started}) {
        SCOPED_TRACE(c.what);
        OpenSetup({army[3], army[4], army[5]});
        ASSERT_EQ(map->CurrentMode(), MAP_MODE_BATTLE_SETUP);
        ASSERT_TRUE(ImageShown(menu->Setup().Side(0).panel, menu->Setup().CancelButton()));
        ClickImage(menu->Setup().Side(0).panel,
                   c.start ? menu->Setup().StartButton() : menu->Setup().CancelButton());
        EXPECT_EQ(map->CurrentMode(), c.mode);
        if (c.start) {
            EXPECT_EQ(map->ModeParam(0), c.p1);
        }
        EXPECT_FALSE(Shown(menu->Setup().Side(0).panel));
        EXPECT_FALSE(Shown(menu->Setup().Side(1).panel));
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), c.start ? SePick : SeCancel),
                  played.end());
        if (c.start) {
            EXPECT_EQ(gameState.GetBattleRequest()->playerSquad, 0);
            EXPECT_EQ(map->Squad(0).acted, 1) << "the attacker has acted";
            break;
        }
        EXPECT_EQ(map->Squad(0).acted, 0);
        game().Step();
    }
}

TEST_F(MapPanelsTest, AnEnemyAttackCannotBeCancelled) {
    const std::vector<std::int16_t> army = Army(6);
    ASSERT_EQ(army.size(), 6u);
    SetMembers(0, army[0], army[1], army[2]);
    SetMembers(6, army[3], army[4], army[5]);
    ASSERT_NO_FATAL_FAILURE(RequestBattleSetup(1));
    game().Steps(2);
    EXPECT_FALSE(ImageShown(menu->Setup().Side(0).panel, menu->Setup().CancelButton()));
    float x = 0, y = 0;
    panelManager.GetImagePosition(menu->Setup().Side(0).panel, menu->Setup().StartButton(), x, y);
    EXPECT_EQ(x, 108);
    game().Click(600, 20, 1);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_BATTLE_SETUP) << "a right click does nothing";
    EXPECT_EQ(menu->Setup().CandidateCount(), 1) << "the player squads on the attacked node";
}

}  // namespace

namespace {

// The set-up panel drawn by the real GL device in a headless window.
class BattleSetupGl : public MapPanelsTest {
  protected:
    static void SetUpTestSuite() { SetUpData(true); }
    bool UsesGl() const override { return true; }
};

TEST_F(BattleSetupGl, TheTwoSidesStandSideBySideWithTheirRows) {
    const std::vector<std::int16_t> army = Army(6);
    ASSERT_EQ(army.size(), 6u);
    SetMembers(0, army[0], army[1], army[2]);
    OpenSetup({army[3], 0, army[5]});
    const std::vector<std::uint32_t> frame = Render("battle-setup");
    // The rows' backs of both sides (the three-row back's colour) stand in their panels: a
    // member's row back at the left side's row 0 and at the right side's row 2.
    auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu; };
    int x = 0, y = 0;
    Centre(menu->Setup().Side(0).panel, menu->Setup().Side(0).rows[0].nameImage, x, y);
    const std::uint32_t leftName = pixel(x, y);
    Centre(menu->Setup().Side(1).panel, menu->Setup().Side(1).rows[2].nameImage, x, y);
    const std::uint32_t rightName = pixel(x, y);
    EXPECT_NE(leftName, 0u);
    EXPECT_NE(rightName, 0u);
    // The empty middle row of the right side shows no name plate: its back shows through.
    Centre(menu->Setup().Side(1).panel, menu->Setup().Side(1).rows[1].nameImage, x, y);
    EXPECT_NE(pixel(x, y), rightName);
}

}  // namespace
