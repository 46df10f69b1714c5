// The panels of the command menu over the map: the hovered squad's and location's panels while
// the player's phase waits for input, their hiding at a phase end, and the map's side of the
// battle set-up (map mode 10).
#include <cstdint>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "game/RecordTables.h"
#include "strategy/StrategyMap.h"

namespace {

// The pointed squad or location changed.
constexpr std::int16_t SePointedChanged = 242;
// A location is under the pointer within this many map pixels of its node.
constexpr std::int32_t LocationReach = 24;
// The camera's pull-back when a set-up is cancelled, over its frames.
constexpr float CancelZoom = 200;
constexpr std::int16_t CancelZoomFrames = 32;
// Banner kind 2 of the phase banner mode leaves the map for the battle.
constexpr std::int16_t BannerBattle = 2;
// Entry value of the skill set-up screen: the command menu's squad panel.
constexpr std::int16_t EntrySquadPanel = 2;

bool IsSquad(std::int16_t n) {
    return n >= 0 && n < MapSquad::Count;
}

}  // namespace

void StrategyMap::UpdatePanelHover() {
    float point[2] = {};
    CursorMapPoint(point);
    const auto px = static_cast<std::int32_t>(point[0]), py = static_cast<std::int32_t>(point[1]);
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);

    const std::int16_t squad = SquadAtPoint(px, py);
    if (squad != hoveredSquad) {
        hoveredSquad = squad;
        if (squad == -1) {
            if (panelHost) panelHost->HideSquadPanel();
            squadPanelShown = 0;
        } else {
            gameState.PlaySe(SePointedChanged);
            if (panelHost) {
                panelHost->ShowSquadPanel(squad);
                panelHost->PlaceSquadPanel(mouseX, mouseY);
            }
            squadPanelShown = 1;
        }
    }

    const std::int16_t node = NearestNodeAt(px, py);
    if (node == hoveredLocation) return;
    hoveredLocation = node;
    if (node == 0) {
        HideLocationHighlight();
        if (panelHost) panelHost->HideLocationPanel();
        locationPanelShown = 0;
        return;
    }
    if (squad == -1) gameState.PlaySe(SePointedChanged);
    if (panelHost) {
        panelHost->OpenLocationPanel();
        panelHost->FillLocationPanel(node, -1);
        panelHost->PlaceLocationPanel(mouseX, mouseY);
    }
    locationPanelShown = 1;
}

std::int16_t StrategyMap::NearestNodeAt(std::int32_t x, std::int32_t y) const {
    std::int16_t node = 0;
    std::int64_t best = static_cast<std::int64_t>(LocationReach) * LocationReach + 1;
    for (std::int16_t n = 1; n < MapNodeCount; ++n) {
        if (gameState.Tables().Node(n) == nullptr || NodeType(n) == 0) continue;
        std::int32_t p[2];
        NodePosition(n, p);
        const std::int64_t dx = p[0] - x, dy = p[1] - y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            node = n;
        }
    }
    return node;
}

void StrategyMap::HidePanels() {
    if (panelHost) {
        panelHost->HideLocationPanel();
        panelHost->HideSquadPanel();
    }
    locationPanelShown = 0;
    squadPanelShown = 0;
    hoveredLocation = 0;
    hoveredSquad = -1;
}

void StrategyMap::BattleSetupStep() {
    BattleRequest* r = gameState.GetBattleRequest();
    if (r == nullptr) {
        RequestMode(MAP_MODE_TURN);
        return;
    }
    if (ModeFrame() == 0) {
        HidePanels();
        std::int16_t node = r->enemyAttacks == 0 ? r->enemyNode : r->playerNode;
        std::int16_t candidates[MapSquad::PlayerCount] = {};
        std::int16_t count = 0;
        const bool series = gameState.ForcedBattle() != 0 && gameState.BattleSeriesState() != 0;
        if (series && gameState.BattleSeriesState() == 1) {
            gameState.StartRequestedBattle();
            gameState.SetBattleSeriesState(2);
            node = r->enemyAttacks == 0 ? r->enemyNode : r->playerNode;
            FocusNode(node, 0);
        }
        if (series || r->enemyAttacks != 0) {
            for (std::int16_t s = 0; s < MapSquad::PlayerCount; ++s)
                if (squads[s].exists && squads[s].node == node) candidates[count++] = s;
            if (series && count > 0 &&
                (!IsSquad(r->playerSquad) || squads[r->playerSquad].exists == 0))
                r->playerSquad = candidates[0];
        } else if (r->playerSquad >= 0 && r->playerSquad < MapSquad::PlayerCount) {
            candidates[count++] = r->playerSquad;
        }
        if (setupHost)
            setupHost->OpenBattleSetup(candidates, count, r->enemySquad, r->enemyAttacks);
    }
    if (setupHost == nullptr) return;

    const std::int16_t w = setupHost->UpdateBattleSetupSwap();
    auto openPage = [&](std::int16_t character) {
        gameState.SetResumeBattleSetup(1);
        RequestMode(MAP_MODE_LEAVE, SceneSkillSetup, -1, character, EntrySquadPanel);
    };
    std::int16_t keySlot = -1;
    if (gameState.IsKeyReleased(KeyZ)) keySlot = 0;
    if (gameState.IsKeyReleased(KeyX)) keySlot = 1;
    if (gameState.IsKeyReleased(KeyC)) keySlot = 2;
    if (keySlot >= 0) {
        const std::int16_t c =
            gameState.SquadMember(setupHost->BattleSetupSelectedSquad(), keySlot);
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
    if (w != 0) return;
    setupHost->UpdateBattleSetupPick();
    const std::int16_t b = setupHost->UpdateBattleSetupButtons();
    if (b >= 1) {
        r->playerSquad = static_cast<std::int16_t>(b - 1);
        setupHost->HideBattleSetup();
        MarkSquadActed(r->enemyAttacks == 0 ? r->playerSquad : r->enemySquad);
        RequestMode(MAP_MODE_PHASE_BANNER, BannerBattle);
        if (gameState.SquadFightsOn(r->enemySquad) != 0) gameState.SetForcedBattle(1);
        gameState.SetBattlePending(0);
    } else if (b == -1) {
        camera.ZoomBy(CancelZoom, CancelZoomFrames);
        setupHost->HideBattleSetup();
        SnapMarkerToNode(r->playerSquad);
        gameState.ClearBattleRequest();
        ClearEventQueue();
        LayoutSquadMarkers();
        RequestMode(MAP_MODE_TURN);
    }
}
