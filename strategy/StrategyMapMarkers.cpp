// The squad markers and the sprites of the player's orders (move cursor, target markers, target
// overlay, edge-scroll arrows), where they stand against the backdrop page, and the camera's pan
// to a squad.

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t FirstPlayerMarkerPicture = 9107;
constexpr std::int16_t FirstEnemyMarkerPicture = 9113;  // kinds 0, 1 (fights on), 2 (boss)
constexpr std::int16_t TargetOverlayPicture = 9054;
// The edge arrows by scroll code 1..8: left, right, up, up-left, up-right, down, down-left,
// down-right.
constexpr std::int16_t EdgeArrowPictures[8] = {6001, 6000, 5998, 6005, 6002, 5999, 6004, 6003};
// Limits of a pan's target, map pixels.
constexpr std::int32_t PanMinX = 128, PanMaxX = 1408, PanMinYFlat = 1, PanMinYTilted = 240,
                       PanMaxY = 1680;
constexpr int EdgeArrowSize = 32;

bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

// A hidden billboard marker quad of the squad layer.
std::int16_t NewMarkerNode(std::int16_t layer, std::int16_t texture) {
    const std::int16_t mesh = meshManager.NewWorldRectQuad(-16, 0, 16, 32);
    const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
    if (node < 0) return -1;
    modelLayer.Attach(layer, node);
    modelLayer.Hide(node);
    modelLayer.SetFilter(node, host::gpu::FilterLinear);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetBillboard(node, 1);
    modelLayer.SetBackground(node, 0);
    return node;
}

}  // namespace

void StrategyMap::BuildPlayerMarkers() {
    for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n) {
        MapSquad& s = squads[n];
        s.markerTexture =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(FirstPlayerMarkerPicture + n));
        s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
        s.markerNode = NewMarkerNode(mapView.markerLayer, s.markerTexture);
    }
}

void StrategyMap::BuildEnemyMarkers() {
    for (std::int16_t k = 0; k < 3; ++k)
        enemyMarkerTextures[k] =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(FirstEnemyMarkerPicture + k));
    for (std::int16_t n = MapSquad::PlayerCount; n < MapSquad::Count; ++n) {
        MapSquad& s = squads[n];
        s.markerTexture = enemyMarkerTextures[0];
        s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
        s.markerNode = NewMarkerNode(mapView.markerLayer, s.markerTexture);
        const std::int16_t kind = gameState.IsBoss(gameState.SquadMember(n, 1)) ? 2
                                  : gameState.SquadFightsOn(n)                  ? 1
                                                                                : 0;
        SetEnemyMarkerKind(n, kind);
    }
}

void StrategyMap::SetEnemyMarkerKind(std::int16_t squad, std::int16_t kind) {
    if (squad < MapSquad::PlayerCount || squad >= MapSquad::Count || kind < 0 || kind > 2) return;
    MapSquad& s = squads[squad];
    s.markerTexture = enemyMarkerTextures[kind];
    s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
    modelLayer.SetTexture(s.markerNode, s.markerTexture);
}

void StrategyMap::BuildMoveCursor() {
    moveCursor = NewMarkerNode(mapView.markerLayer, -1);
    modelLayer.SetAlpha(moveCursor, 128);
    for (std::int16_t& marker : targetMarkers) {
        // Each takes the highlight mesh of the node it marks.
        marker = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mapView.iconMeshes[1],
                                        mapView.iconTexture);
        if (marker < 0) continue;
        modelLayer.Attach(mapView.markerLayer, marker);
        modelLayer.Hide(marker);
        modelLayer.SetBlendMode(marker, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(marker, host::gpu::ColorOpModulate);
        modelLayer.SetBackground(marker, 0);
    }
}

void StrategyMap::BuildTargetOverlay() {
    const std::int16_t texture = pictureCache.LoadPictureToVram(TargetOverlayPicture);
    const std::int16_t mesh = meshManager.NewCenteredQuad(texture);
    targetOverlay = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
    if (targetOverlay < 0) return;
    modelLayer.Attach(mapView.markerLayer, targetOverlay);
    modelLayer.Hide(targetOverlay);
    modelLayer.SetFilter(targetOverlay, host::gpu::FilterLinear);
    modelLayer.SetBlendMode(targetOverlay, host::gpu::BlendAdditive);
    modelLayer.SetColorOp(targetOverlay, host::gpu::ColorOpModulate);
    modelLayer.SetBackground(targetOverlay, 0);
}

void StrategyMap::BuildEdgeArrows() {
    for (int i = 0; i < 8; ++i)
        edgeArrowTextures[i] = pictureCache.LoadPictureToVram(EdgeArrowPictures[i]);
    const std::int16_t mesh = meshManager.NewRectQuad(0, 0, EdgeArrowSize, EdgeArrowSize);
    edgeArrow = modelLayer.NewQuad(IndexBufferPool::QuadId, mesh, edgeArrowTextures[0]);
    if (edgeArrow < 0) return;
    modelLayer.SetSize(edgeArrow, EdgeArrowSize, EdgeArrowSize);
    modelLayer.SetAutoQuad(edgeArrow, 1);
    modelLayer.SetBlendMode(edgeArrow, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(edgeArrow, host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(edgeArrow, 255);
    modelLayer.SetPosition(edgeArrow, 0, 0, 0);
    modelLayer.Hide(edgeArrow);
}

void StrategyMap::PlaceMarker(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t p[2];
    MarkerPagePosition(squad, p);
    modelLayer.SetPosition(squads[squad].markerNode, StretchX * static_cast<float>(p[0]),
                           -static_cast<float>(p[1]), 0);
}

void StrategyMap::SetSquadPositionFromNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(squads[squad].node, position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
}

void StrategyMap::MarkerPagePosition(std::int16_t squad, std::int32_t out[2]) const {
    out[0] = out[1] = 0;
    if (!IsSquad(squad)) return;
    out[0] = squads[squad].x - MapView::TileWidth * mapView.pageColumn;
    out[1] = squads[squad].y - MapView::TileHeight * mapView.pageRow;
}

void StrategyMap::NodePagePosition(std::int16_t node, std::int32_t out[2]) const {
    NodePosition(node, out);
    out[0] -= MapView::TileWidth * mapView.pageColumn;
    out[1] -= MapView::TileHeight * mapView.pageRow;
}

// ---- camera ----

void StrategyMap::PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) {
    if (!IsSquad(squad)) return;
    if (frames < 1) frames = 1;
    std::int32_t x = squads[squad].x, y = squads[squad].y;
    if (x < PanMinX) x = PanMinX;
    if (x > PanMaxX) x = PanMaxX - 1;
    const std::int32_t minY = viewMode == 1 ? PanMinYFlat : PanMinYTilted;
    if (y < minY) y = minY;
    if (y > PanMaxY) y = PanMaxY - 1;
    const float startX = mapView.cameraX, startY = mapView.cameraY;
    taskScheduler.CreateTask<CameraPanTask>(
        CameraPanTaskProc, CameraPanTask{this, 0, static_cast<std::int16_t>(frames + 1), startX,
                                         startY, static_cast<float>((x - mapView.cameraX) / frames),
                                         static_cast<float>((y - mapView.cameraY) / frames)});
    camera.ZoomBy(zoom, frames);
}

void CameraPanTaskProc() {
    auto* task = taskScheduler.CurrentData<CameraPanTask>();
    if (task == nullptr) return;
    task->x += task->dx;
    task->y += task->dy;
    task->map->SetCameraPoint(task->x, task->y, 0);
    task->step = static_cast<std::int16_t>(task->step + 1);
    if (task->step >= task->steps) taskScheduler.KillCurrent();
}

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
    if (zoom == 0) camera.SetDistance(NearDistance);
    if (zoom == 1) camera.SetDistance(FarDistance);
    camera.OrbitFromTarget();
}
