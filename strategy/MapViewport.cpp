// The strategy map's view: backdrop tiles paged around the camera, clouds, the marker layer and
// the map's sprites, node icons, the camera point and the tint; the toggle between the tilted and
// the flat view, the projection of a display node onto the screen and of a screen point back onto
// a node's plane, and the map point under the mouse.
#include "strategy/MapViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNumbers.h"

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

using host::gpu::Matrix;
using host::gpu::Vec3;

// The toggle turns the map one degree a frame: forty frames between 40 and 0 degrees of tilt.
constexpr std::int16_t ToggleFrames = 40;
constexpr float ToggleStepDegrees = 1;
// The cursor point is taken against the first tile of the page.
constexpr float CursorOffsetX = 256, CursorOffsetY = 240;
// The map's extent in map pixels (one tile of margin around the picture's grid).
constexpr double MapMinX = -MapView::TileWidth,
                 MapMaxX = MapView::TileWidth * (MapView::TileColumns + 1);
constexpr double MapMinY = -MapView::TileHeight,
                 MapMaxY = MapView::TileHeight * (MapView::TileRows + 1);
// The projection's screen half-size.
constexpr double HalfWidth = 320, HalfHeight = 240;
// Below this a plane or a line counts as degenerate.
constexpr double Epsilon = 1e-9;

// A general 4 x 4 inverse by elimination with partial pivoting; false for a singular matrix.
bool Invert(const Matrix& in, Matrix& out) {
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) a[r][c] = in.m[r][c];
        a[r][4 + r] = 1;
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (!(std::fabs(a[pivot][c]) > Epsilon)) return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const double scale = 1 / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(a[r][4 + c]);
    return true;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Truncated toward zero and held inside int32; a point that projects to no number gives 0.
std::int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    constexpr double Low = std::numeric_limits<std::int32_t>::min();
    constexpr double High = std::numeric_limits<std::int32_t>::max();
    if (v <= Low) return std::numeric_limits<std::int32_t>::min();
    if (v >= High) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

Vec3 Translation(const Matrix& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

}  // namespace

void MapViewport::BuildBackdrop() {
    MapView& v = view;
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

void MapViewport::BuildNodeHighlights() {
    MapView& v = view;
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

void MapViewport::BuildNodeHighlightSprite() {
    const std::int16_t mesh = WorldQuad(-24, 32, 24, 96, 0.001f, 0.001f, 0.75f, 0.75f);
    view.nodeHighlightSprite = NewMapSprite(
        view.markerLayer, mesh, pictureCache.LoadPictureToVram(NodeHighlightPicture), 3, 255, -1);
}

void MapViewport::BuildSquadPointer() {
    const std::int16_t mesh = WorldQuad(-16, 32, 16, 48, 0.001f, 0.001f, 1.0f, 0.5f);
    view.squadPointerSprite = NewMapSprite(
        view.markerLayer, mesh, pictureCache.LoadPictureToVram(SquadPointerPicture), 3, 255, 0);
}

void MapViewport::BuildAppearGlow() {
    const std::int16_t mesh = WorldQuad(-16, 0, 16, 32, 0.001f, 0.001f, 0.999f, 0.999f);
    view.appearGlowSprite = NewMapSprite(
        view.markerLayer, mesh, pictureCache.LoadPictureToVram(AppearGlowPicture), 3, 0, -1);
}

void MapViewport::BuildFlashSprites() {
    // One quad and one texture serve the sixty sprites.
    const std::int16_t mesh = WorldQuad(-16, 0, 16, 32, 0.001f, 0.001f, 0.999f, 0.999f);
    const std::int16_t texture = pictureCache.LoadPictureToVram(FlashPicture);
    for (std::int16_t& sprite : view.flashSprites)
        sprite = NewMapSprite(view.markerLayer, mesh, texture, 2, 0, -1);
}

void MapViewport::BuildCloudLayers() {
    const std::int16_t texture = pictureCache.LoadPictureToVram(CloudPicture);
    for (int i = 0; i < 2; ++i) {
        const FloatRect rect{-640, -512, 640, 480};
        const FloatRect uv{0, 0.5f * i, 1, 0.5f * i + 1};
        const std::int16_t mesh = meshManager.NewWorldQuads(&rect, &uv, 0xFFFFFFFFu, 1);
        const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
        view.cloudNodes[i] = node;
        modelLayer.Attach(view.root, node);
        modelLayer.SetPosition(node, 0, 0, -50.0f - 50.0f * i);
        modelLayer.SetAlpha(node, 128);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetFilter(node, host::gpu::FilterLinear);
    }
}

bool MapViewport::SetCameraPoint(float x, float y, std::int16_t animate) {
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
    const bool pageChanged =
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
    view.cameraX = static_cast<std::int16_t>(static_cast<std::int32_t>(x));
    view.cameraY = static_cast<std::int16_t>(static_cast<std::int32_t>(v + MapView::TileHeight));
    gameState.SetMapViewPosition(view.cameraX, view.cameraY);
    return pageChanged;
}

void MapViewport::CameraPoint(std::int32_t out[2]) const {
    out[0] = view.cameraX;
    out[1] = view.cameraY;
}

void MapViewport::BackdropPage(std::int16_t out[2]) const {
    out[0] = view.pageColumn;
    out[1] = view.pageRow;
}

bool MapViewport::SetBackdropPage(std::int16_t column, std::int16_t row) {
    MapView& v = view;
    if (column < 0) column = 0;
    if (column > LastPageColumn) column = LastPageColumn;
    if (row < 0) row = 0;
    if (row > LastPageRow) row = LastPageRow;
    if (column == v.pageColumn && row == v.pageRow) return false;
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
    return true;
}

void MapViewport::Tint(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    tint[0] = red;
    tint[1] = green;
    tint[2] = blue;
    const bool untinted = red == White && green == White && blue == White;
    for (std::int16_t tile : view.tileNodes) {
        if (untinted) {
            modelLayer.SetBlendMode(tile, host::gpu::BlendOpaque);
            modelLayer.SetColorOp(tile, host::gpu::ColorOpTexture);
        } else {
            modelLayer.SetColorOp(tile, host::gpu::ColorOpModulate);
        }
        modelLayer.SetColor(tile, red, green, blue);
    }
    for (std::int16_t cloud : view.cloudNodes) modelLayer.SetColor(cloud, red, green, blue);
}

void MapViewport::DriftClouds() {
    for (int i = 0; i < 2; ++i) {
        float& drift = view.cloudDrift[i];
        drift += 0.0005f * static_cast<float>(i + 1);
        if (drift >= 1) drift -= 1;
        const float u0 = 0.25f * view.pageColumn + drift, u1 = u0 + 0.999f;
        const float rowV = 0.7580645f * view.pageRow + 0.5f * i;
        const float vTop = rowV + 0.999f, vBottom = rowV + 0.001f;
        meshManager.SetQuadUvRect(modelLayer.GetVertexBuffer(view.cloudNodes[i]),
                                  FloatRect{u0, vBottom, u1, vTop});
    }
}

bool MapViewport::BeginToggle() {
    if (toggleActive != 0) return false;
    toggleActive = 1;
    viewMode = viewMode == 0 ? 1 : 0;
    gameState.SetMapViewMode(viewMode);
    toggleFrame = 0;
    return true;
}

void MapViewport::StepToggle() {
    if (toggleActive == 0) return;
    modelLayer.RotateBy(view.root, viewMode == 1 ? -ToggleStepDegrees : ToggleStepDegrees, 0, 0);
    toggleFrame = static_cast<std::int16_t>(toggleFrame + 1);
    if (toggleFrame >= ToggleFrames) toggleActive = 0;
}

void MapViewport::ProjectToScreen(std::int16_t node, std::int32_t out[2]) const {
    const Matrix viewProjection =
        host::gpu::MatrixMultiply(modelLayer.ViewMatrix(), modelLayer.ProjectionMatrix());
    const Vec3 p =
        host::gpu::Vec3TransformCoord(Translation(modelLayer.WorldMatrix(node)), viewProjection);
    out[0] = TruncToInt32((static_cast<double>(p.x) + 1) * HalfWidth);
    out[1] = TruncToInt32((1 - static_cast<double>(p.y)) * HalfHeight);
}

bool MapViewport::ScreenToMap(std::int16_t node, std::int16_t sx, std::int16_t sy,
                              float out[3]) const {
    out[0] = out[1] = out[2] = 0;
    // The transforms the last frame was drawn with.
    Matrix view = modelLayer.ViewMatrix();
    Matrix projection = modelLayer.ProjectionMatrix();
    host::gpu::Viewport viewport;
    if (renderDevice != nullptr) {
        view = renderDevice->GetTransform(host::gpu::Transform::View);
        projection = renderDevice->GetTransform(host::gpu::Transform::Projection);
        viewport = renderDevice->GetViewport();
    }
    Matrix toViewport = host::gpu::MatrixIdentity();
    toViewport.m[0][0] = static_cast<float>(viewport.width) / 2;
    toViewport.m[1][1] = -static_cast<float>(viewport.height) / 2;
    toViewport.m[3][0] = static_cast<float>(viewport.x) + static_cast<float>(viewport.width) / 2;
    toViewport.m[3][1] = static_cast<float>(viewport.y) + static_cast<float>(viewport.height) / 2;

    // The screen point on the near plane, and the eye the view was taken from.
    Matrix fromScreen, fromView;
    if (!Invert(host::gpu::MatrixMultiply(host::gpu::MatrixMultiply(view, projection), toViewport),
                fromScreen) ||
        !Invert(view, fromView))
        return false;
    const Vec3 nearPoint = host::gpu::Vec3TransformCoord(
        {static_cast<float>(sx), static_cast<float>(sy), 0}, fromScreen);
    const Vec3 eye = Translation(fromView);

    // The node's plane through its first three vertices.
    const std::int16_t mesh = modelLayer.GetVertexBuffer(node);
    const std::int32_t format = meshManager.Format(mesh);
    const std::int32_t stride = format == host::gpu::VertexScreen        ? 28
                                : format == host::gpu::VertexWorld       ? 24
                                : format == host::gpu::VertexWorldNormal ? 32
                                                                         : 0;
    if (stride == 0 || meshManager.VertexCount(mesh) < 3) return false;
    const auto* vertices = static_cast<const char*>(meshManager.Lock(mesh));
    if (vertices == nullptr) return false;
    const Matrix& world = modelLayer.WorldMatrix(node);
    Vec3 corner[3];
    for (int i = 0; i < 3; ++i) {
        float position[3];
        std::memcpy(position, vertices + i * stride, sizeof position);
        corner[i] = host::gpu::Vec3TransformCoord({position[0], position[1], position[2]}, world);
    }
    meshManager.Unlock(mesh);
    const Vec3 normal = host::gpu::Vec3Cross(host::gpu::Vec3Subtract(corner[1], corner[0]),
                                             host::gpu::Vec3Subtract(corner[2], corner[0]));

    // Where the line from the eye through the near point meets that plane.
    const Vec3 direction = host::gpu::Vec3Subtract(nearPoint, eye);
    const double across = host::gpu::Vec3Dot(normal, direction);
    if (!(std::fabs(across) > Epsilon) || !Finite(nearPoint)) return false;
    const double t = host::gpu::Vec3Dot(normal, host::gpu::Vec3Subtract(corner[0], eye)) / across;
    const Vec3 hit{static_cast<float>(eye.x + t * direction.x),
                   static_cast<float>(eye.y + t * direction.y),
                   static_cast<float>(eye.z + t * direction.z)};

    Matrix toNode;
    if (!Invert(world, toNode)) return false;
    const Vec3 local = host::gpu::Vec3TransformCoord(hit, toNode);
    if (!Finite(local)) return false;
    out[0] = local.x;
    out[1] = local.y;
    out[2] = local.z;
    return true;
}

void MapViewport::UpdateCursorMapPoint() {
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    float p[3];
    // Without a plane under the mouse the last point stays.
    if (!ScreenToMap(view.tileNodes[0], static_cast<std::int16_t>(mouseX),
                     static_cast<std::int16_t>(mouseY), p))
        return;
    // A point far off the map (a ray almost along the plane) is held at the map's edge rather
    // than wrapping around in 16 bits.
    const double pageX = MapView::TileWidth * view.pageColumn;
    const double pageY = MapView::TileHeight * view.pageRow;
    const double x =
        std::clamp(static_cast<double>(p[0]) + CursorOffsetX, MapMinX - pageX, MapMaxX - pageX);
    const double y =
        std::clamp(-(static_cast<double>(p[1]) - CursorOffsetY), MapMinY - pageY, MapMaxY - pageY);
    cursorMapX = static_cast<float>(TruncToInt32(x));
    cursorMapY = static_cast<float>(TruncToInt32(y));
}

void MapViewport::CursorMapPoint(float out[2]) const {
    out[0] = cursorMapX;
    out[1] = cursorMapY;
}

// ---- page coordinates ----

void MapViewport::ToPage(std::int32_t x, std::int32_t y, std::int32_t out[2]) const {
    out[0] = x - MapView::TileWidth * view.pageColumn;
    out[1] = y - MapView::TileHeight * view.pageRow;
}

bool MapViewport::InPageWindow(std::int32_t x, std::int32_t y) const {
    const std::int32_t left = MapView::TileWidth * view.pageColumn;
    const std::int32_t top = MapView::TileHeight * view.pageRow;
    return x >= left - 256 && x < left + 768 && y >= top - 480 && y < top + 960;
}
