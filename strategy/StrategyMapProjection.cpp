// The strategy map's whole-view services: the toggle between the tilted and the flat view, the
// projection of a display node onto the screen and of a screen point back onto a node's plane,
// and the map point under the mouse.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/StrategyMap.h"

namespace {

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

// ---- view toggle ----

void StrategyMap::ToggleView() {
    if (toggleActive != 0) return;
    toggleActive = 1;
    viewMode = viewMode == 0 ? 1 : 0;
    gameState.SetMapViewMode(viewMode);
    // The camera follows the new tilt over the same forty frames.
    MoveCameraPoint(0, 0, 1);
    toggleFrame = 0;
}

void StrategyMap::StepViewToggle() {
    if (toggleActive == 0) return;
    modelLayer.RotateBy(mapView.root, viewMode == 1 ? -ToggleStepDegrees : ToggleStepDegrees, 0, 0);
    toggleFrame = static_cast<std::int16_t>(toggleFrame + 1);
    if (toggleFrame >= ToggleFrames) toggleActive = 0;
}

// ---- projection ----

void StrategyMap::ProjectToScreen(std::int16_t node, std::int32_t out[2]) const {
    const Matrix viewProjection =
        host::gpu::MatrixMultiply(modelLayer.ViewMatrix(), modelLayer.ProjectionMatrix());
    const Vec3 p =
        host::gpu::Vec3TransformCoord(Translation(modelLayer.WorldMatrix(node)), viewProjection);
    out[0] = TruncToInt32((static_cast<double>(p.x) + 1) * HalfWidth);
    out[1] = TruncToInt32((1 - static_cast<double>(p.y)) * HalfHeight);
}

bool StrategyMap::ScreenToMap(std::int16_t node, std::int16_t sx, std::int16_t sy,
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

// ---- the map point under the mouse ----

void StrategyMap::UpdateCursorMapPoint() {
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    float p[3];
    // Without a plane under the mouse the last point stays.
    if (!ScreenToMap(mapView.tileNodes[0], static_cast<std::int16_t>(mouseX),
                     static_cast<std::int16_t>(mouseY), p))
        return;
    // A point far off the map (a ray almost along the plane) is held at the map's edge rather
    // than wrapping around in 16 bits.
    const double pageX = MapView::TileWidth * mapView.pageColumn;
    const double pageY = MapView::TileHeight * mapView.pageRow;
    const double x =
        std::clamp(static_cast<double>(p[0]) + CursorOffsetX, MapMinX - pageX, MapMaxX - pageX);
    const double y =
        std::clamp(-(static_cast<double>(p[1]) - CursorOffsetY), MapMinY - pageY, MapMaxY - pageY);
    cursorMapX = static_cast<float>(TruncToInt32(x));
    cursorMapY = static_cast<float>(TruncToInt32(y));
}

void StrategyMap::CursorMapPoint(float out[2]) const {
    out[0] = cursorMapX;
    out[1] = cursorMapY;
}
