// The map as the host of the enemy's phase: the turn, the squads and the walk the phase reads
// and starts, and the calls the turn makes into the phase.
#include <cstdint>

#include "strategy/MapEnemyHost.h"
#include "strategy/StrategyMap.h"

// Lets the enemy's phase read and drive the map without holding any state of its own. The four map
// methods at the end build a link on the stack, hand it to the phase and drop it on return, so
// whatever must last from one frame to the next lives in the map, its moves or the phase object.
// Calls about the walk go to the same moves record that the player's walk uses, and the rest reach
// the map's own methods.
class StrategyMap::EnemyLink final : public MapEnemyHost {
  public:
    explicit EnemyLink(StrategyMap& map) : map_(map) {}

    std::int32_t ModeFrame() const override { return map_.modeFrame; }
    // One before frame 0, the frame on which the map's mode steps do their set-up.
    void RestartModeFrames() override { map_.modeFrame = -1; }
    void RequestMode(std::int16_t mode, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                     std::int16_t p4) override {
        map_.RequestMode(mode, p1, p2, p3, p4);
    }
    void PushEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                   std::int16_t p4) override {
        map_.PushEvent(type, p1, p2, p3, p4);
    }
    void RunNextEvent() override { map_.RunNextEvent(); }
    void EndPhase() override { map_.EndPhase(); }

    const MapSquad& Squad(std::int16_t squad) const override { return map_.Squad(squad); }
    std::int16_t NodeLinks(std::int16_t node, std::int16_t out[5]) const override {
        return map_.NodeLinks(node, out);
    }
    std::int16_t EnemySquadAtNode(std::int16_t node) const override {
        return map_.EnemySquadAtNode(node);
    }
    std::int16_t PlayerSquadAtNode(std::int16_t node) const override {
        return map_.PlayerSquadAtNode(node);
    }
    void MarkSquadActed(std::int16_t squad) override { map_.MarkSquadActed(squad); }
    void StoreSquads() override { map_.StoreSquads(); }
    void ReachLocation(std::int16_t base, std::int16_t squad) override {
        map_.ReachLocation(base, squad);
    }

    void PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) override {
        map_.PanCamera(squad, frames, zoom);
    }
    void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) override {
        map_.SetSquadPointer(squad, startMode, hold);
    }
    void ReleaseSquadPointer() override { map_.ReleaseSquadPointer(); }

    void SetMovingSquad(std::int16_t enemyIndex) override { map_.moves.SetMovingSquad(enemyIndex); }
    std::int16_t MovingSquad() const override { return map_.moves.MovingSquad(); }
    // The move kind is fixed to a walk, so the phase cannot ask for a warp through this call.
    void SetPendingMove(std::int16_t enemyIndex, std::int16_t node) override {
        map_.SetPendingMove(enemyIndex, node, MapSquadMoves::WalkMove);
    }
    std::int16_t MoveTarget() const override { return map_.moves.StepNode(); }
    void ClearPendingMove() override { map_.moves.End(); }
    bool BeginRoadWalk(std::int16_t squad, std::int16_t to) override {
        return map_.BeginRoadWalk(squad, to);
    }
    void StepRoadWalk(std::int16_t squad, std::int32_t frame) override {
        map_.StepRoadWalk(squad, frame);
    }
    // Writes the node in the map's record and refreshes the markers, no more. Storing the squads,
    // marking the squad as acted and reaching the location are separate calls here. The squad
    // indexes the table directly, so it must be a valid index.
    void EndWalkAt(std::int16_t squad, std::int16_t node) override {
        map_.squads[squad].node = node;
        map_.RefreshSquadMarkers();
    }
    void MarkBattleAhead() override { map_.moves.SetBattleFlag(1); }

  private:
    StrategyMap& map_;
};

// The link dies when this returns, so the reference passed to the phase is good for this call
// alone.
void StrategyMap::RunEnemyPhase() {
    EnemyLink link(*this);
    enemy.Run(link);
}

void StrategyMap::WalkEnemySquad() {
    EnemyLink link(*this);
    enemy.Walk(link);
}

void StrategyMap::DecideEnemyMove(std::int16_t squad) {
    EnemyLink link(*this);
    enemy.Decide(link, squad);
}

std::int16_t StrategyMap::SquadBesideOpponent(std::int16_t squad) {
    EnemyLink link(*this);
    return MapEnemyPhase::SquadBesideOpponent(link, squad);
}
