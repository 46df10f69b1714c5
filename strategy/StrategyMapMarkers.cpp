// Where the squads' markers stand against the backdrop page, and the camera's pan to a squad.
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "game/GameState.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Limits of a pan's target, map pixels.
constexpr std::int32_t PanMinX = 128, PanMaxX = 1408, PanMinYFlat = 1, PanMinYTilted = 240,
                       PanMaxY = 1680;

// Player squads fill the indexes below PlayerCount and enemy squads the rest up to Count.
bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

}  // namespace

// Player squads are ignored here, as are indexes past the table.
void StrategyMap::SetEnemyMarkerKind(std::int16_t squad, std::int16_t kind) {
    if (squad < MapSquad::PlayerCount || squad >= MapSquad::Count) return;
    markers.SetEnemyMarkerKind(squads[squad], kind);
}

// Works from the position in the squad's record, so after a node change SetSquadPositionFromNode
// has to come first, as in WarpSquad.
void StrategyMap::PlaceMarker(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    MapSquadMarkers::PlaceOnPage(squads[squad], viewport);
}

void StrategyMap::SetSquadPositionFromNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(squads[squad].node, position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
}

// An invalid squad yields 0, 0 rather than leaving the output unset.
void StrategyMap::MarkerPagePosition(std::int16_t squad, std::int32_t out[2]) const {
    out[0] = out[1] = 0;
    if (!IsSquad(squad)) return;
    viewport.ToPage(squads[squad].x, squads[squad].y, out);
}

void StrategyMap::NodePagePosition(std::int16_t node, std::int32_t out[2]) const {
    std::int32_t position[2];
    NodePosition(node, position);
    viewport.ToPage(position[0], position[1], out);
}

// ---- camera ----

void StrategyMap::PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) {
    if (!IsSquad(squad)) return;
    // Keeps the divisions below from dividing by zero.
    if (frames < 1) frames = 1;
    std::int32_t x = squads[squad].x, y = squads[squad].y;
    if (x < PanMinX) x = PanMinX;
    // A squad at x 1500 gives a target of 1407, while exactly 1408 is left as it is.
    if (x > PanMaxX) x = PanMaxX - 1;
    const std::int32_t minY = viewport.ViewMode() == 1 ? PanMinYFlat : PanMinYTilted;
    if (y < minY) y = minY;
    if (y > PanMaxY) y = PanMaxY - 1;
    const MapView& view = viewport.View();
    const float startX = view.cameraX, startY = view.cameraY;
    // The per-step move is the distance from the present camera point divided by the frames: from
    // x 400 to 720 over 32 frames it is 10.
    taskScheduler.CreateTask<CameraPanTask>(
        CameraPanTaskProc, CameraPanTask{this, 0, static_cast<std::int16_t>(frames + 1), startX,
                                         startY, static_cast<float>((x - view.cameraX) / frames),
                                         static_cast<float>((y - view.cameraY) / frames)});
    camera.ZoomBy(zoom, frames);
}

// The task adds to its own copy of the point and overwrites the camera with it, so a camera point
// set elsewhere during the pan lasts only until the next step.
void CameraPanTaskProc() {
    auto* task = taskScheduler.CurrentData<CameraPanTask>();
    if (task == nullptr) return;
    task->x += task->dx;
    task->y += task->dy;
    task->map->SetCameraPoint(task->x, task->y, 0);
    task->step = static_cast<std::int16_t>(task->step + 1);
    if (task->step >= task->steps) taskScheduler.KillCurrent();
}

// Takes the existing squad with the lowest index. Without one the camera stays put.
void StrategyMap::PanToFirstPlayerSquad() {
    for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n)
        if (gameState.SquadExists(n)) {
            PanCamera(n, 16, 0);
            return;
        }
}

void StrategyMap::FocusSquadZoom(std::int16_t squad, std::int16_t zoom) {
    if (!IsSquad(squad)) return;
    SetCameraPoint(static_cast<float>(squads[squad].x), static_cast<float>(squads[squad].y), 0);
    // Zoom values other than 0 and 1 keep the current distance. The orbit is worked out last, from
    // the new target and distance.
    if (zoom == 0) camera.SetDistance(NearDistance);
    if (zoom == 1) camera.SetDistance(FarDistance);
    camera.OrbitFromTarget();
}
