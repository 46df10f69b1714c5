// The map's working squads: built from the game's squads at the map start with the result of a
// finished battle applied, written back whenever the map is left, and what a squad does to the
// base it ends a move on.
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Army characters that lose heart when a base falls, and by how much.
constexpr std::int16_t FirstArmyCharacter = 1, LastArmyCharacter = 22;
constexpr std::int16_t BaseLostCondition = -20;
// The one-button message shown after a base has fallen.
constexpr std::int16_t BaseLostMessage = 6;
// The camera comes closer for the battle set-up.
constexpr float SetupZoom = -200;
// Arrival marks: which side last reached a base in this phase.
constexpr std::int16_t ArrivedPlayer = 1, ArrivedEnemy = 2;

bool IsSquad(std::int16_t n) {
    return n >= 0 && n < MapSquad::Count;
}

}  // namespace

void StrategyMap::LoadSquads() {
    BattleRequest* request = gameState.GetBattleRequest();
    if (request == nullptr) return;
    BattleRequest& r = *request;
    turn.SetPhase(gameState.CurrentSide());

    // The battle has paid its reward; the map counts the beaten squad once.
    if (r.enemyWiped != 0) {
        r.enemyWiped = 0;
        gameState.CountEnemySquadDefeated();
        squadWiped = 1;
    }

    // Node, deployed flag, marker look and position, as the game has them now.
    auto takeNode = [this](std::int16_t n) {
        MapSquad& s = squads[n];
        s.node = gameState.SquadNode(n);
        std::int32_t position[2];
        NodePosition(s.node, position);
        s.x = position[0];
        s.y = position[1];
        SetMarkerActed(n, gameState.ForcedBattle() ? 0 : gameState.SquadActed(n));
        s.deployed = gameState.SquadDeployed(n);
    };
    // Members from the game; false when all three are out of play.
    auto takeMembers = [this](std::int16_t n) {
        MapSquad& s = squads[n];
        std::int32_t inPlay = 0;
        for (std::int16_t k = 0; k < 3; ++k) {
            s.members[k] = gameState.SquadMember(n, k);
            inPlay += gameState.CharacterInPlay(s.members[k]);
        }
        return inPlay > 0;
    };

    for (std::int16_t i = 0; i < MapSquad::PlayerCount; ++i) {
        MapSquad& s = squads[i];
        if (!takeMembers(i)) {
            s.exists = 0;
            s.deployed = 0;
            gameState.SetSquadDeployed(i, 0);
            continue;
        }
        s.exists = 1;
        gameState.SetSquadDeployed(i, 1);
        if (r.ended == 1 && r.enemyAttacks == 0 && gameState.ResumeBattleSetup() == 0 &&
            r.playerSquad == i) {
            const std::int16_t enemyNode = r.enemyNode;
            if (gameState.IsNodeOccupied(enemyNode, 1) == 0) {
                // The attacker won the node.
                gameState.SetSquadNode(i, enemyNode);
                ReachLocation(gameState.BaseAtNode(enemyNode), i);
                gameState.SetActiveSquad(i);
            } else {
                // Another squad still holds the node: one that waited hidden there comes out
                // and the set-up comes back.
                const std::int16_t waiting = gameState.EnemySquadAtNode(enemyNode);
                if (squadWiped != 0 && waiting >= 0 && gameState.SquadDeployed(waiting) == 0) {
                    gameState.SetResumeBattleSetup(1);
                    gameState.SetBattlePending(1);
                    gameState.SetBattleRequest(waiting, i, 0);
                    InsertEvent(MAP_MODE_SQUAD_APPEARS, waiting);
                }
                gameState.SetSquadNode(i, r.playerNode);
            }
        }
        takeNode(i);
    }

    for (std::int16_t j = MapSquad::PlayerCount; j < MapSquad::Count; ++j) {
        MapSquad& s = squads[j];
        if (!takeMembers(j)) {
            s.exists = 0;
            s.deployed = 0;
            continue;
        }
        s.exists = 1;
        if (r.ended == 1 && r.enemyAttacks == 1 && gameState.ResumeBattleSetup() == 0 &&
            r.enemySquad == j) {
            if (r.playerWiped == 1) {
                r.playerWiped = 0;
                squadWiped = 1;
            }
            const std::int16_t playerNode = r.playerNode;
            if (gameState.IsNodeOccupied(playerNode, 0) == 0) {
                gameState.SetSquadNode(j, playerNode);
                ReachLocation(gameState.BaseAtNode(playerNode), j);
                gameState.SetActiveSquad(j);
            } else {
                gameState.SetSquadNode(j, r.enemyNode);
            }
        }
        takeNode(j);
    }

    if (gameState.IsBattlePending() == 0 && gameState.ResumeBattleSetup() == 0 &&
        (gameState.ForcedBattle() == 0 || gameState.BattleSeriesState() == 1)) {
        // Nothing waits: the battle (if any) is over, the rules look at it once.
        lastBattle = r;
        gameState.ClearBattleRequest();
        InsertEvent(MAP_MODE_EVALUATE_RULES);
        RunNextEvent();
        return;
    }

    // A battle set-up is shown: the attacker stands on the defender's node.
    std::int16_t mover = r.enemySquad;
    std::int16_t target = r.playerNode;
    if (r.enemyAttacks == 0 || gameState.IsBattlePending() != 0) {
        mover = r.playerSquad;
        target = r.enemyNode;
        camera.ZoomBy(SetupZoom, 1);
    }
    std::int32_t position[2];
    NodePosition(target, position);
    if (IsSquad(mover)) modelLayer.MoveToFront(squads[mover].markerNode);
    if (gameState.IsBattlePending() != 0) {
        SetMarkerActed(r.playerSquad, 0);
        gameState.SetSquadActed(r.playerSquad, 0);
    }
    if (IsSquad(mover)) {
        squads[mover].x = position[0];
        squads[mover].y = position[1];
    }
    InsertEvent(MAP_MODE_BATTLE_SETUP);
    RunNextEvent();
}

void StrategyMap::StoreSquads() {
    gameState.SetCurrentSide(turn.Phase());
    for (std::int16_t n = 0; n < MapSquad::Count; ++n) {
        const MapSquad& s = squads[n];
        if (s.exists != 1) continue;
        for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(n, k, s.members[k]);
        gameState.SetSquadNode(n, s.node);
        gameState.SetSquadActed(n, s.acted);
        gameState.SetSquadDeployed(n, s.deployed);
    }
}

void StrategyMap::ReloadSquadMembers(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    for (std::int16_t k = 0; k < 3; ++k) squads[squad].members[k] = gameState.SquadMember(squad, k);
}

void StrategyMap::ReachLocation(std::int16_t base, std::int16_t squad) {
    if (base <= 0 || !IsSquad(squad)) return;
    const bool owned = gameState.IsBaseOwned(base) != 0;
    const bool friendly = gameState.IsBaseOwnerFriendly(base) != 0;
    if (squad < MapSquad::PlayerCount) {
        if (!owned && !friendly) {
            gameState.GainBase(base, 0);
            InsertEvent(MAP_MODE_PHASE_BANNER, BannerBaseTaken);
            const std::int16_t members = gameState.SquadMemberCount(squad);
            // A squad that moves has a member; an empty one (broken data) shares nothing.
            const std::int16_t share =
                members > 0 ? static_cast<std::int16_t>(
                                  CaptureConditionGain(gameState.BaseClass(base)) / members)
                            : 0;
            for (std::int16_t c : squads[squad].members) {
                if (c <= 0) continue;
                gameState.AddCharacterCondition(c, share);
                QueueInfoPopup(PopupCaptureCondition, c, share, base, squad);
            }
        }
    } else if (owned || friendly) {
        const std::int16_t owner = gameState.SquadOwnerValue(squad);
        if (base == HomeBase) gameState.SetFlag(FlagStageLost);
        if (owned) {
            gameState.LoseBase(base, owner);
            InsertEvent(MAP_MODE_PHASE_BANNER, BannerBaseLost);
            for (std::int16_t c = FirstArmyCharacter; c <= LastArmyCharacter; ++c)
                if (gameState.IsInArmy(c)) gameState.AddCharacterCondition(c, BaseLostCondition);
            InsertEvent(MAP_MODE_CHOICE, BaseLostMessage, 1, -1);
        } else {
            InsertEvent(MAP_MODE_PHASE_BANNER, BannerBaseLost);
            gameState.SetBaseOwner(base, owner);
        }
    }
    SetArrivalMark(base, squad < MapSquad::PlayerCount ? ArrivedPlayer : ArrivedEnemy);
}

std::int16_t StrategyMap::CaptureConditionGain(std::int16_t baseClass) {
    switch (baseClass) {
        case 1:
            return 12;
        case 2:
            return 18;
        case 3:
            return 24;
        default:
            return 0;
    }
}
