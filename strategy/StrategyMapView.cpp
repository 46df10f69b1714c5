// The strategy map's view: backdrop tiles paged around the camera, clouds, the marker layer with
// the squad markers and the map's sprites, node icons, the camera point and the map's tint; and
// the node graph's geometry that the rest of the map asks about.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNodeView.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t FirstTilePicture = 8980;
constexpr std::int16_t NodeIconPicture = 9052;
constexpr std::int16_t CloudPicture = 5978;
constexpr std::int16_t NodeHighlightPicture = 9759;
constexpr std::int16_t SquadPointerPicture = 23234;
constexpr std::int16_t AppearGlowPicture = 9055;
constexpr std::int16_t FlashPicture = 9056;

// The tilt of the map in the tilted view, degrees about x.
constexpr float TiltDegrees = 40;
// Camera point limits, map pixels (y as y - 240).
constexpr float CameraMinX = 128, CameraMaxX = 1407, CameraMaxV = 1439;
constexpr std::int16_t LastPageColumn = 4, LastPageRow = 6;
constexpr std::int16_t CameraMoveFrames = 40;
// Squads that share a node stand this far apart.
constexpr std::int32_t MarkerSpacing = 16;
constexpr std::uint8_t White = 255;

// The icon quad of each node type 1..12 on the 256 x 256 icon sheet: size, sheet point and
// top-left corner relative to the node (y up).
struct NodeIcon {
    float width, height, sheetX, sheetY, offsetX, offsetY;
};
constexpr NodeIcon NodeIconMesh[MapView::NodeTypeCount] = {
    {25, 23, 0, 143, -12, 13},   {10, 10, 45, 143, -4, 5},   {94, 30, 0, 63, -47, 15},
    {48, 32, 0, 98, -24, 21},    {48, 32, 58, 98, -24, 16},  {94, 58, 0, 0, -46, 42},
    {118, 76, 0, 173, -59, 38},  {34, 39, 142, 0, -17, 19},  {28, 39, 104, 0, -14, 19},
    {42, 53, 132, 130, -21, 26}, {38, 58, 114, 50, -19, 29}, {16, 16, 200, 0, -8, 8},
};

bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

// A world quad from (x1, yBottom) to (x2, yTop) showing the texture part u1..u2, v1 (top) ..
// v2 (bottom), in one buffer of its own.
std::int16_t WorldQuad(float x1, float yBottom, float x2, float yTop, float u1, float v1, float u2,
                       float v2) {
    const FloatRect rect{x1, yBottom, x2, yTop};
    // The builder gives the upper corners the rectangle's second v.
    const FloatRect uv{u1, v2, u2, v1};
    return meshManager.NewWorldQuads(&rect, &uv, 0xFFFFFFFFu, 1);
}

// A hidden billboard of the marker layer.
std::int16_t NewMapSprite(std::int16_t layer, std::int16_t mesh, std::int16_t texture,
                          std::int16_t blend, int alpha, float z) {
    const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
    if (node < 0) return -1;
    modelLayer.Attach(layer, node);
    modelLayer.Hide(node);
    modelLayer.SetBackground(node, 0);
    modelLayer.SetBillboard(node, 1);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetBlendMode(node, blend);
    modelLayer.SetAlpha(node, alpha);
    modelLayer.SetPosition(node, 0, 0, z);
    return node;
}

}  // namespace

// ---- node geometry ----

void StrategyMap::NodePosition(std::int16_t node, std::int32_t out[2]) const {
    gameState.MapNodePosition(node, out);
}

std::int16_t StrategyMap::NodeType(std::int16_t node) const {
    return MapNodeView::At(node).Type();
}

std::int16_t StrategyMap::NodeLinks(std::int16_t node, std::int16_t out[5]) const {
    const MapNodeView record = MapNodeView::At(node);
    std::int16_t count = 0;
    while (count < MapNodeView::LinkCount && record.Link(count) != 0) {
        out[count] = record.Link(count);
        ++count;
    }
    return count;
}

std::int16_t StrategyMap::LinkedNodeAtPoint(std::int16_t node, std::int32_t x,
                                            std::int32_t y) const {
    std::int16_t links[MapNodeView::LinkCount];
    const std::int16_t count = NodeLinks(node, links);
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t type = NodeType(links[i]);
        // A type outside the table has no box.
        if (type < 0 || type >= NodeIconTypes) continue;
        const std::int32_t width = NodeIconSize[type][0], height = NodeIconSize[type][1];
        std::int32_t position[2];
        NodePosition(links[i], position);
        const std::int32_t left = position[0] - width / 2, top = position[1] - height / 2;
        if (x - left >= 0 && x - left < width && y - top >= 0 && y - top < height) return links[i];
    }
    return 0;
}

std::int16_t StrategyMap::EnemySquadAtNode(std::int16_t node) const {
    for (int shown = 1; shown >= 0; --shown)
        for (std::int16_t i = MapSquad::PlayerCount; i < MapSquad::Count; ++i) {
            const MapSquad& s = squads[i];
            if (s.exists && (s.deployed != 0) == (shown != 0) && s.node == node) return i;
        }
    return -1;
}

std::int16_t StrategyMap::PlayerSquadAtNode(std::int16_t node) const {
    for (std::int16_t i = 0; i < MapSquad::PlayerCount; ++i) {
        const MapSquad& s = squads[i];
        if (s.exists && s.deployed && s.node == node) return i;
    }
    return -1;
}

// ---- building ----

void StrategyMap::BuildBackdrop() {
    MapView& v = mapView;
    v.root = modelLayer.NewNode();
    // With the backdrop switched off the whole view stays detached and unseen.
    if (!gameState.IsMapBackdropOff()) modelLayer.Attach(ModelLayer::Root3D, v.root);
    for (int slot = 0; slot < MapView::SlotCount; ++slot) {
        const int ix = slot % MapView::PageTiles, iy = slot / MapView::PageTiles;
        v.tileTextures[slot] =
            pictureCache.CreateBlankVram(MapView::TileWidth, MapView::TileHeight, -1);
        v.tileSources[slot] = pictureCache.GetRestoreSource(v.tileTextures[slot]);
        const std::int16_t quad =
            meshManager.NewWorldRectQuad(static_cast<float>(-512 + MapView::TileWidth * ix),
                                         static_cast<float>(240 - MapView::TileHeight * iy),
                                         static_cast<float>(-256 + MapView::TileWidth * ix),
                                         static_cast<float>(480 - MapView::TileHeight * iy));
        v.tileNodes[slot] =
            modelLayer.NewNodeWith(IndexBufferPool::QuadId, quad, v.tileTextures[slot]);
        modelLayer.Attach(v.root, v.tileNodes[slot]);
        modelLayer.SetScale(v.tileNodes[slot], StretchX, 1, 1);
    }
    modelLayer.SetScale(v.root, StretchX, 1, 1);
    modelLayer.SetRotation(v.root, viewMode == 0 ? TiltDegrees : 0, 0, 0);
    modelLayer.SetFilter(v.root, host::gpu::FilterLinear);
    v.markerLayer = modelLayer.NewNode();
    modelLayer.Attach(v.root, v.markerLayer);
    modelLayer.SetPosition(v.markerLayer, -320, 240, -1);
    for (auto& row : v.tileCache)
        for (std::int16_t& tile : row) tile = -1;
    // As large as a tile slot, so that it copies into one like any tile.
    v.blankTile = pictureCache.CreateBlank(MapView::TileWidth, MapView::TileHeight, -1);
}

void StrategyMap::BuildNodeHighlights() {
    MapView& v = mapView;
    const FloatPoint sheetSize{256, 256};
    for (int type = 1; type <= MapView::NodeTypeCount; ++type) {
        const NodeIcon& icon = NodeIconMesh[type - 1];
        const FloatPoint position{icon.offsetX, icon.offsetY};
        const FloatPoint sheetPoint{icon.sheetX, icon.sheetY};
        const FloatPoint size{icon.width, icon.height};
        v.iconMeshes[type] =
            meshManager.NewWorldSpriteQuads(&position, &sheetPoint, &size, sheetSize, 1);
    }
    v.iconTexture = pictureCache.LoadPictureToVram(NodeIconPicture);
    auto highlight = [&](int type) {
        const std::int16_t node =
            modelLayer.NewNodeWith(IndexBufferPool::QuadId, v.iconMeshes[type], v.iconTexture);
        modelLayer.Attach(v.markerLayer, node);
        modelLayer.Hide(node);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetBackground(node, 0);
        modelLayer.SetAlpha(node, 255);
        modelLayer.SetScale(node, StretchX, 1, 1);
        return node;
    };
    for (int i = 0; i < MapView::TypeHighlightCount; ++i) v.typeHighlights[i] = highlight(i + 1);
    // Takes the mesh of whatever node type it hovers.
    v.hoverHighlight = highlight(5);
}

void StrategyMap::BuildNodeHighlightSprite() {
    const std::int16_t mesh = WorldQuad(-24, 32, 24, 96, 0.001f, 0.001f, 0.75f, 0.75f);
    mapView.nodeHighlightSprite =
        NewMapSprite(mapView.markerLayer, mesh,
                     pictureCache.LoadPictureToVram(NodeHighlightPicture), 3, 255, -1);
}

void StrategyMap::BuildSquadPointer() {
    const std::int16_t mesh = WorldQuad(-16, 32, 16, 48, 0.001f, 0.001f, 1.0f, 0.5f);
    mapView.squadPointerSprite = NewMapSprite(
        mapView.markerLayer, mesh, pictureCache.LoadPictureToVram(SquadPointerPicture), 3, 255, 0);
}

void StrategyMap::BuildAppearGlow() {
    const std::int16_t mesh = WorldQuad(-16, 0, 16, 32, 0.001f, 0.001f, 0.999f, 0.999f);
    mapView.appearGlowSprite = NewMapSprite(
        mapView.markerLayer, mesh, pictureCache.LoadPictureToVram(AppearGlowPicture), 3, 0, -1);
}

void StrategyMap::BuildFlashSprites() {
    // One quad and one texture serve the sixty sprites.
    const std::int16_t mesh = WorldQuad(-16, 0, 16, 32, 0.001f, 0.001f, 0.999f, 0.999f);
    const std::int16_t texture = pictureCache.LoadPictureToVram(FlashPicture);
    for (std::int16_t& sprite : mapView.flashSprites)
        sprite = NewMapSprite(mapView.markerLayer, mesh, texture, 2, 0, -1);
}

void StrategyMap::BuildCloudLayers() {
    const std::int16_t texture = pictureCache.LoadPictureToVram(CloudPicture);
    for (int i = 0; i < 2; ++i) {
        const FloatRect rect{-640, -512, 640, 480};
        const FloatRect uv{0, 0.5f * i, 1, 0.5f * i + 1};
        const std::int16_t mesh = meshManager.NewWorldQuads(&rect, &uv, 0xFFFFFFFFu, 1);
        const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
        mapView.cloudNodes[i] = node;
        modelLayer.Attach(mapView.root, node);
        modelLayer.SetPosition(node, 0, 0, -50.0f - 50.0f * i);
        modelLayer.SetAlpha(node, 128);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetFilter(node, host::gpu::FilterLinear);
    }
}

// ---- camera and page ----

void StrategyMap::SetCameraPoint(float x, float y, std::int16_t animate) {
    float v = y - MapView::TileHeight;
    if (x < CameraMinX) x = CameraMinX;
    if (x > CameraMaxX) x = CameraMaxX;
    if (v > CameraMaxV) v = CameraMaxV;
    if (viewMode == 0) {
        if (v < 0) v = 0;
    } else if (v <= -MapView::TileHeight) {
        v = -MapView::TileHeight + 1;
    }
    // The page puts the point 128 to 383 pixels right of its left edge, in its second tile row.
    int column = static_cast<int>(x / MapView::TileWidth);
    const int row = static_cast<int>(v / MapView::TileHeight);
    if (x - MapView::TileWidth * column < MapView::TileWidth / 2 && column > 0) --column;
    SetBackdropPage(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));

    const float tx = StretchX * (x - MapView::TileWidth * column - MapView::TileWidth);
    const float d = -(v - MapView::TileHeight * row);
    float ty = d, tz = 0;
    if (viewMode == 0) {
        const float tilt = TiltDegrees * 3.14159265f / 180;
        ty = std::cos(tilt) * d;
        tz = std::sin(tilt) * d;
    }
    if (animate == 0) {
        camera.SetTarget(tx, ty, tz);
        camera.OrbitFromTarget();
    } else {
        camera.MoveTargetTo(tx, ty, tz, CameraMoveFrames);
    }
    // Kept in the game object so that the map opens on the same spot after a scene change.
    mapView.cameraX = static_cast<std::int16_t>(static_cast<std::int32_t>(x));
    mapView.cameraY = static_cast<std::int16_t>(static_cast<std::int32_t>(v + MapView::TileHeight));
    gameState.SetMapViewPosition(mapView.cameraX, mapView.cameraY);
}

void StrategyMap::MoveCameraPoint(float dx, float dy, std::int16_t animate) {
    SetCameraPoint(mapView.cameraX + dx, mapView.cameraY + dy, animate);
}

void StrategyMap::CameraPoint(std::int32_t out[2]) const {
    out[0] = mapView.cameraX;
    out[1] = mapView.cameraY;
}

void StrategyMap::FocusSquad(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    SetCameraPoint(static_cast<float>(squads[squad].x), static_cast<float>(squads[squad].y), 0);
}

void StrategyMap::BackdropPage(std::int16_t out[2]) const {
    out[0] = mapView.pageColumn;
    out[1] = mapView.pageRow;
}

void StrategyMap::SetBackdropPage(std::int16_t column, std::int16_t row) {
    MapView& v = mapView;
    if (column < 0) column = 0;
    if (column > LastPageColumn) column = LastPageColumn;
    if (row < 0) row = 0;
    if (row > LastPageRow) row = LastPageRow;
    if (column == v.pageColumn && row == v.pageRow) return;
    // What was hovered stood on the old page.
    hoveredLocation = 0;
    hoveredTarget = 0;
    v.pageColumn = column;
    v.pageRow = row;
    for (int slot = 0; slot < MapView::SlotCount; ++slot) {
        const int c = column + slot % MapView::PageTiles, r = row + slot / MapView::PageTiles;
        std::int16_t tile = v.blankTile;
        if (r < MapView::TileRows) {
            std::int16_t& cached = v.tileCache[r][c];
            if (cached < 0) {
                cached = pictureCache.LoadPicture(
                    static_cast<std::int16_t>(FirstTilePicture + MapView::TileColumns * r + c), -1);
                // A missing tile, or one of another size, shows as blank.
                if (cached >= 0 && (pictureCache.Width(cached) != MapView::TileWidth ||
                                    pictureCache.Height(cached) != MapView::TileHeight)) {
                    pictureCache.Release(cached);
                    cached = -1;
                }
                if (cached < 0) cached = v.blankTile;
            }
            tile = cached;
        }
        if (tile < 0) continue;
        v.tileSources[slot] = tile;
        pictureCache.CopyTexture(v.tileTextures[slot], tile);
    }
    // Markers outside the page's window are hidden rather than placed off screen.
    const std::int32_t left = MapView::TileWidth * column, top = MapView::TileHeight * row;
    for (const MapSquad& s : squads) {
        if (!s.exists) continue;
        if (s.x < left - 256 || s.x >= left + 768 || s.y < top - 480 || s.y >= top + 960) {
            modelLayer.Hide(s.markerNode);
            continue;
        }
        if (s.deployed)
            modelLayer.Show(s.markerNode);
        else
            modelLayer.Hide(s.markerNode);
        modelLayer.SetPosition(s.markerNode, StretchX * static_cast<float>(s.x - left),
                               -static_cast<float>(s.y - top), 0);
    }
}

// ---- markers ----

namespace {

// The marker at the squad's map point, against the current page.
void PlaceMarkerOnPage(const MapSquad& s, const MapView& v) {
    modelLayer.SetPosition(s.markerNode,
                           StretchX * static_cast<float>(s.x - MapView::TileWidth * v.pageColumn),
                           -static_cast<float>(s.y - MapView::TileHeight * v.pageRow), 0);
}

}  // namespace

void StrategyMap::LayoutSquadMarkers() {
    // While a battle is set up, waits or is being taken up again, the attacker stays on the
    // defender's node where it stands.
    std::int16_t attacker = -1;
    if (gameState.ResumeBattleSetup() || gameState.ForcedBattle() || gameState.IsBattlePending()) {
        if (const BattleRequest* request = gameState.GetBattleRequest()) {
            if (request->enemyAttacks == 0) attacker = request->playerSquad;
            if (request->enemyAttacks == 1) attacker = request->enemySquad;
        }
    }
    for (std::int16_t i = 0; i < MapSquad::Count; ++i) {
        MapSquad& s = squads[i];
        if (i == attacker || !s.exists || !s.deployed) continue;
        std::int32_t position[2];
        NodePosition(s.node, position);
        std::int32_t before = 0;
        for (std::int16_t j = 0; j < i; ++j)
            if (squads[j].exists && squads[j].deployed && squads[j].node == s.node) ++before;
        s.x = position[0] + MarkerSpacing * before;
        s.y = position[1];
        PlaceMarkerOnPage(s, mapView);
    }
}

void StrategyMap::SnapMarkerToNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(gameState.SquadNode(squad), position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
    PlaceMarkerOnPage(squads[squad], mapView);
}

void StrategyMap::PlaceMarkerAtNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(squads[squad].node, position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
    PlaceMarkerOnPage(squads[squad], mapView);
}

void StrategyMap::MoveSquadToNode(std::int16_t squad, std::int16_t node) {
    if (!IsSquad(squad)) return;
    squads[squad].node = node;
    gameState.SetSquadNode(squad, node);
    PlaceMarkerAtNode(squad);
}

void StrategyMap::MarkSquadActed(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    modelLayer.SetColorOp(squads[squad].markerNode, host::gpu::ColorOpModulate);
    modelLayer.SetColor(squads[squad].markerNode, ActedGrey, ActedGrey, ActedGrey);
    squads[squad].acted = 1;
    gameState.SetSquadActed(squad, 1);
}

void StrategyMap::UnmarkSquadActed(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    squads[squad].acted = 0;
    gameState.SetSquadActed(squad, 0);
    modelLayer.SetColor(squads[squad].markerNode, White, White, White);
}

void StrategyMap::SetMarkerActed(std::int16_t squad, std::int16_t flag) {
    if (flag != 0)
        MarkSquadActed(squad);
    else
        UnmarkSquadActed(squad);
}

void StrategyMap::GreyActedMarkers() {
    for (const MapSquad& s : squads)
        if (s.acted) modelLayer.SetColor(s.markerNode, ActedGrey, ActedGrey, ActedGrey);
}

// ---- tint and clouds ----

void StrategyMap::TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    tint[0] = red;
    tint[1] = green;
    tint[2] = blue;
    const bool untinted = red == White && green == White && blue == White;
    for (std::int16_t tile : mapView.tileNodes) {
        if (untinted) {
            modelLayer.SetBlendMode(tile, host::gpu::BlendOpaque);
            modelLayer.SetColorOp(tile, host::gpu::ColorOpTexture);
        } else {
            modelLayer.SetColorOp(tile, host::gpu::ColorOpModulate);
        }
        modelLayer.SetColor(tile, red, green, blue);
    }
    for (std::int16_t cloud : mapView.cloudNodes) modelLayer.SetColor(cloud, red, green, blue);
    const bool aboveGrey = red > ActedGrey || green > ActedGrey || blue > ActedGrey;
    for (const MapSquad& s : squads) {
        if (s.acted && aboveGrey) continue;
        modelLayer.SetColor(s.markerNode, red, green, blue);
    }
}

void StrategyMap::DriftClouds() {
    for (int i = 0; i < 2; ++i) {
        float& drift = mapView.cloudDrift[i];
        drift += 0.0005f * static_cast<float>(i + 1);
        if (drift >= 1) drift -= 1;
        const float u0 = 0.25f * mapView.pageColumn + drift, u1 = u0 + 0.999f;
        const float rowV = 0.7580645f * mapView.pageRow + 0.5f * i;
        const float vTop = rowV + 0.999f, vBottom = rowV + 0.001f;
        meshManager.SetQuadUvRect(modelLayer.GetVertexBuffer(mapView.cloudNodes[i]),
                                  FloatRect{u0, vBottom, u1, vTop});
    }
}
