// The map's side of the battle set-up (map mode 10): the squads that may fight handed to the
// command menu's set-up panel, and its answer turned into the battle, a member's page or the
// return to the turn.
#include <cstdint>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// The camera's pull-back when a set-up is cancelled, over its frames.
constexpr std::int16_t CancelZoomFrames = 32;

bool IsSquad(std::int16_t n) {
    return n >= 0 && n < MapSquad::Count;
}

}  // namespace

// Frame 0 picks the squads and opens the panel. From then on the panel is polled once per frame,
// and its answers lead to a member's page, the battle or a cancel. The request is edited in place
// through r, so the chosen squad is in the game state as soon as it is written.
void StrategyMap::BattleSetupStep() {
    BattleRequest* r = gameState.GetBattleRequest();
    if (r == nullptr) {
        RequestMode(MAP_MODE_TURN);
        return;
    }
    if (setupHost == nullptr) {
        // A map without its command menu has no set-up panel to ask: back to the turn.
        if (ModeFrame() != 0) return;
        DebugTrace("StrategyMap: the battle set-up has no panel in this scene\n");
        PushEvent(MAP_MODE_TURN);
        RunNextEvent();
        return;
    }
    if (ModeFrame() == 0) {
        hover.HidePanels();
        // The fight takes place on the defender's node.
        std::int16_t node = r->enemyAttacks == 0 ? r->enemyNode : r->playerNode;
        std::int16_t candidates[MapSquad::PlayerCount] = {};
        std::int16_t count = 0;
        const bool series = gameState.ForcedBattle() != 0 && gameState.BattleSeriesState() != 0;
        if (series && gameState.BattleSeriesState() == 1) {
            gameState.StartRequestedBattle();
            gameState.SetBattleSeriesState(2);
            // Read again, since starting the requested battle comes between this and the first
            // reading.
            node = r->enemyAttacks == 0 ? r->enemyNode : r->playerNode;
            FocusNode(node, 0);
        }
        // In a series or under attack, the existing player squads on the node may be chosen. When
        // the player attacks, the attacking squad is the sole candidate.
        if (series || r->enemyAttacks != 0) {
            for (std::int16_t s = 0; s < MapSquad::PlayerCount; ++s)
                if (squads[s].exists && squads[s].node == node) candidates[count++] = s;
            // A requested squad that is invalid or gone is replaced by the first candidate. The
            // range test comes first so that the table is not indexed with a bad number.
            if (series && count > 0 &&
                (!IsSquad(r->playerSquad) || squads[r->playerSquad].exists == 0))
                r->playerSquad = candidates[0];
        } else if (r->playerSquad >= 0 && r->playerSquad < MapSquad::PlayerCount) {
            candidates[count++] = r->playerSquad;
        }
        if (setupHost)
            setupHost->OpenBattleSetup(candidates, count, r->enemySquad, r->enemyAttacks);
    }
    const std::int16_t w = setupHost->UpdateBattleSetupSwap();
    auto openPage = [&](std::int16_t character) {
        // Set before leaving, so that the game state carries the wish to resume this set-up.
        gameState.SetResumeBattleSetup(1);
        RequestMode(MAP_MODE_LEAVE, SceneSkillSetup, -1, character, EntrySquadPanel);
    };
    // If several of the keys are released in one frame, the last test wins, so C beats X and X
    // beats Z.
    std::int16_t keySlot = -1;
    if (gameState.IsKeyReleased(KeyZ)) keySlot = 0;
    if (gameState.IsKeyReleased(KeyX)) keySlot = 1;
    if (gameState.IsKeyReleased(KeyC)) keySlot = 2;
    if (keySlot >= 0) {
        const std::int16_t c =
            gameState.SquadMember(setupHost->BattleSetupSelectedSquad(), keySlot);
        // An empty slot or a character not in play is ignored, and the step goes on with the
        // panel's own answers.
        if (c > 0 && gameState.CharacterInPlay(c) != 0) {
            openPage(c);
            return;
        }
    }
    if (w == -1) {
        const std::int16_t squad = setupHost->BattleSetupPickSide() == 1
                                       ? r->enemySquad
                                       : setupHost->BattleSetupSelectedSquad();
        openPage(gameState.SquadMember(squad, setupHost->BattleSetupPickedRow()));
        return;
    }
    // Picks and buttons are handled only at 0. Other values besides -1 end the step for this
    // frame.
    if (w != 0) return;
    setupHost->UpdateBattleSetupPick();
    const std::int16_t b = setupHost->UpdateBattleSetupButtons();
    if (b >= 1) {
        // The button answer is the squad index plus one: 1 means squad 0. It is stored before the
        // next lines, which may mark this squad as acted.
        r->playerSquad = static_cast<std::int16_t>(b - 1);
        setupHost->HideBattleSetup();
        // The attacker is the one that has used its action.
        MarkSquadActed(r->enemyAttacks == 0 ? r->playerSquad : r->enemySquad);
        // The battle banner leaves the map for the battle.
        RequestMode(MAP_MODE_PHASE_BANNER, BannerBattle);
        if (gameState.SquadFightsOn(r->enemySquad) != 0) gameState.SetForcedBattle(1);
        gameState.SetBattlePending(0);
    } else if (b == -1) {
        camera.ZoomBy(CancelZoom, CancelZoomFrames);
        setupHost->HideBattleSetup();
        // The walk into the enemy moved the marker but not the node, so this takes the squad back.
        // It must come before the request is cleared, because r points to that request.
        SnapMarkerToNode(r->playerSquad);
        gameState.ClearBattleRequest();
        // Events still waiting are dropped with the cancelled battle.
        ClearEventQueue();
        LayoutSquadMarkers();
        RequestMode(MAP_MODE_TURN);
    }
}
