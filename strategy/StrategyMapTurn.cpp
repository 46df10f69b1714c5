// The turn: its handler, which hands the player's phase to the turn and the hover components
// and the enemy's to the enemy phase, the map as their host, what lies under a point, and the
// camera, acted-flag and battle-request modes.
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapTurnHost.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t WarpMove = MapSquadMoves::WarpMove;
// Node numbers run from 1 to 249. Zero is left free to mean no node, which is what the point
// searches return on a miss.
constexpr std::int16_t FirstNode = 1, NodeLimit = 250;
constexpr std::int32_t PanWaitFrames = 16;

// Guards the squads array; -1, the usual value for no squad, fails the test.
bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

}  // namespace

// Lets the turn component drive the map through the MapTurnHost interface. Being nested, it can
// reach the map's private members. It holds only a reference and is built on the stack for one
// call, so whoever receives it must not keep it after that call returns.
class StrategyMap::TurnLink final : public MapTurnHost {
  public:
    explicit TurnLink(StrategyMap& map) : map_(map) {}

    // The count is set to one before frame 0, the frame on which TurnStep calls BeginPhase.
    void RestartModeFrames() override { map_.modeFrame = -1; }
    void RequestMode(std::int16_t mode, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                     std::int16_t p4) override {
        map_.RequestMode(mode, p1, p2, p3, p4);
    }
    void ClearEventQueue() override { map_.ClearEventQueue(); }
    void SaveEventQueue() override { map_.SaveEventQueue(); }
    void EndPhase() override { map_.EndPhase(); }
    void EndPhaseByPlayer() override { map_.EndPhaseByPlayer(); }
    void LeaveMap(std::int16_t scene, std::int16_t unused) override {
        map_.LeaveMap(scene, unused);
    }
    void StoreSquads() override { map_.StoreSquads(); }

    const MapSquad& Squad(std::int16_t squad) const override { return map_.Squad(squad); }
    std::int16_t NodeType(std::int16_t node) const override { return map_.NodeType(node); }
    std::int16_t NodeLinks(std::int16_t node, std::int16_t out[5]) const override {
        return map_.NodeLinks(node, out);
    }
    void NodePagePosition(std::int16_t node, std::int32_t out[2]) const override {
        map_.NodePagePosition(node, out);
    }
    std::int16_t NodeAtPoint(std::int16_t x, std::int16_t y) const override {
        return map_.NodeAtPoint(x, y);
    }
    std::int16_t SquadAtPoint(float x, float y) const override { return map_.SquadAtPoint(x, y); }
    std::int16_t TargetAtPoint(std::int16_t squad, float x, float y) const override {
        return map_.TargetAtPoint(squad, x, y);
    }
    void SetPendingMove(std::int16_t squad, std::int16_t node, std::int16_t kind) override {
        map_.SetPendingMove(squad, node, kind);
    }
    std::int16_t MovePending() const override { return map_.moves.IsPending(); }

    void CursorMapPoint(float out[2]) const override { map_.viewport.CursorMapPoint(out); }
    std::int16_t IsViewToggling() const override { return map_.viewport.IsToggling(); }
    void ToggleView() override { map_.ToggleView(); }
    void MoveCameraPoint(float dx, float dy, std::int16_t animate) override {
        map_.MoveCameraPoint(dx, dy, animate);
    }
    void PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) override {
        map_.PanCamera(squad, frames, zoom);
    }
    void FocusSquad(std::int16_t squad) override { map_.FocusSquad(squad); }
    void ProjectToScreen(std::int16_t node, std::int32_t out[2]) const override {
        map_.ProjectToScreen(node, out);
    }
    const MapView& View() const override { return map_.viewport.View(); }
    const MapSquadMarkers& Markers() const override { return map_.markers; }
    void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) override {
        map_.SetSquadPointer(squad, startMode, hold);
    }
    void ReleaseSquadPointer() override { map_.ReleaseSquadPointer(); }

  private:
    StrategyMap& map_;
};

// ---- the turn ----

void StrategyMap::TurnStep() {
    // The phase opens on frame 0, before any input is read or any squad walks.
    if (modeFrame == 0) BeginPhase();
    // The phase start may have asked for another mode.
    if (pending) return;
    if (turn.Phase() == EnemyPhase) {
        // A move under way is carried on first. The enemy phase gets its next step only when no
        // move is pending, so enemy squads move one after another.
        if (moves.IsPending() != 0)
            WalkEnemySquad();
        else
            RunEnemyPhase();
        return;
    }
    // Input reaches the turn component only while no move is pending; the player cannot start a
    // second move during a walk or a warp. The kind of the pending move then picks how it is
    // carried out.
    if (moves.IsPending() == 0) {
        TurnLink link(*this);
        turn.PlayerInput(link, hover);
    } else if (moves.Kind() == WarpMove) {
        WarpSquad();
    } else {
        WalkSquad();
    }
}

// Starts a move from outside PlayerInput, with a link of its own that lives just for this call.
void StrategyMap::StartPlayerMove(std::int16_t squad) {
    TurnLink link(*this);
    turn.StartMove(link, hover, squad);
}

void StrategyMap::HideLocationHighlight() {
    modelLayer.Hide(viewport.View().hoverHighlight);
}

// ---- what lies under a point ----

std::int16_t StrategyMap::SquadAtPoint(float x, float y) const {
    // The first hit wins, so the lower number is taken where markers overlap, and a player squad
    // comes before an enemy squad. Squads that are not deployed cannot be hit.
    for (std::int16_t n = 0; n < MapSquad::Count; ++n) {
        const MapSquad& s = squads[n];
        if (s.exists == 0 || s.deployed == 0) continue;
        std::int32_t m[2];
        MarkerPagePosition(n, m);
        const float dx = x - static_cast<float>(m[0]), dy = y - static_cast<float>(m[1]);
        // Markers higher on the tilted screen are drawn taller.
        const float h =
            viewport.ViewMode() == 0
                ? static_cast<float>(static_cast<std::int32_t>(-32 - (480 - m[1]) * 7 / 120.0))
                : -32.0f;
        // The marker's position is its foot: the box is 22 wide around it and reaches upwards
        // only, hence the negative height. In view mode 0 a foot at y 480 gives -32, at 240 it
        // gives -46 and at 0 it gives -60.
        if (dx >= -11 && dx < 11 && dy >= h && dy < 0) return n;
    }
    return -1;
}

// Works in page coordinates and searches the whole graph, lowest node number first. Returns 0 when
// no icon lies under the point.
std::int16_t StrategyMap::NodeAtPoint(std::int16_t x, std::int16_t y) const {
    for (std::int16_t n = FirstNode; n < NodeLimit; ++n) {
        const std::int16_t type = NodeType(n);
        // The type indexes the icon size table, so values outside it must be skipped before the
        // lookup. Type 0 is skipped too, unlike in LinkedNodeAtPoint.
        if (type <= 0 || type >= NodeIconTypes) continue;
        const std::int32_t w = NodeIconSize[type][0], h = NodeIconSize[type][1];
        std::int32_t p[2];
        NodePagePosition(n, p);
        const std::int32_t left = p[0] - w / 2, top = p[1] - h / 2;
        // The right and bottom edges are outside the box. An icon 16 wide at x 100 has its left
        // edge at 92 and covers 92 to 107.
        if (x - left >= 0 && x - left < w && y - top >= 0 && y - top < h) return n;
    }
    return 0;
}

std::int16_t StrategyMap::TargetAtPoint(std::int16_t squad, float x, float y) const {
    if (!IsSquad(squad)) return 0;
    // The point arrives relative to the shown page, while the linked nodes are compared in map
    // coordinates, so the page's offset is added first. On page column 1, x 50 becomes TileWidth +
    // 50. Only nodes linked to the squad's own node can be found.
    return LinkedNodeAtPoint(
        squads[squad].node,
        static_cast<std::int32_t>(x) + MapView::TileWidth * viewport.View().pageColumn,
        static_cast<std::int32_t>(y) + MapView::TileHeight * viewport.View().pageRow);
}

void StrategyMap::SetPendingMove(std::int16_t squad, std::int16_t node, std::int16_t kind) {
    moves.SetPending(squad, node, kind);
}

// Nothing moves yet: the transfer is recorded as pending, and the turn's handler carries it out on
// a later frame. An invalid squad leaves both the pending move and the frame count alone.
void StrategyMap::RequestTransfer(std::int16_t squad, std::int16_t sourceBase1,
                                  std::int16_t targetBase1) {
    if (!IsSquad(squad)) return;
    moves.SetPendingWarp(squad, sourceBase1, targetBase1);
    modeFrame = -1;
}

std::int16_t StrategyMap::SquadExists(std::int16_t squad) const {
    return IsSquad(squad) ? squads[squad].exists : 0;
}

// An invalid number gives a shared empty squad, so the returned reference can be read without a
// check beforehand.
const MapSquad& StrategyMap::Squad(std::int16_t squad) const {
    static const MapSquad none{};
    return IsSquad(squad) ? squads[squad] : none;
}

// ---- camera, acted flag and battle request modes ----

void StrategyMap::CameraStep() {
    const std::int16_t kind = params[0];
    if (modeFrame == 0) {
        switch (kind) {
            case CameraFocusNode:
                FocusNode(params[1], params[2]);
                break;
            case CameraFocusSquad:
                FocusSquadZoom(params[1], params[2]);
                break;
            case CameraStore:
                gameState.StoreMapCamera(viewport.View().cameraX, viewport.View().cameraY);
                break;
            case CameraRestore: {
                // The stored point comes back as whole numbers and is set without animation, so
                // the view jumps there at once.
                std::int32_t x = 0, y = 0;
                gameState.StoredMapCamera(&x, &y);
                SetCameraPoint(static_cast<float>(x), static_cast<float>(y), 0);
                break;
            }
            case CameraFocusEnemy:
                FocusSquadZoom(gameState.FindEnemySquad(params[1]), params[2]);
                break;
            case CameraPanFirstSquad:
                PanToFirstPlayerSquad();
                break;
            default:
                break;
        }
        // Every kind but the pan is done within its first frame. An unknown kind also moves on, so
        // it cannot hold up the event queue.
        if (kind != CameraPanFirstSquad) RunNextEvent();
        return;
    }
    // The pan keeps the queue waiting until frame 16. The test is for equality so that the next
    // event is started once.
    if (kind == CameraPanFirstSquad && modeFrame == PanWaitFrames) RunNextEvent();
}

void StrategyMap::SquadValueStep() {
    if (modeFrame != 0) return;
    // The marker greys or brightens with the flag, so the player sees who may still move.
    auto set = [this](std::int16_t n) {
        SetMarkerActed(n, params[1]);
        // SetMarkerActed has already written 0 or 1 to both copies of the flag; this call then
        // puts the event's own value into gameState.
        gameState.SetSquadActed(n, params[1]);
    };
    // Squad -1 means all player squads; enemy squads can only be named singly. Any other invalid
    // number changes nothing, and the queue still moves on.
    if (params[0] == -1) {
        for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n) set(n);
    } else if (IsSquad(params[0])) {
        set(params[0]);
    }
    RunNextEvent();
}

void StrategyMap::BattleRequestStep() {
    if (modeFrame != 0) return;
    // The request is made before the set-up is queued, so that it already stands when that mode
    // runs.
    gameState.RequestBattleAtNode(params[0], params[1]);
    InsertEvent(MAP_MODE_BATTLE_SETUP);
    RunNextEvent();
}
