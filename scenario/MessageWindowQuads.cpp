/*
 * Makes and edits the screen quads that carry the window's glyphs. NewCellQuads fixes texture
 * coordinates and colour once; after that SetQuadCorners changes the layout and SetAllAlphas the
 * visibility, both in the same buffer. LockNode finds that buffer through the node, and a non-null
 * result has to be paired with UnlockNode once the writing is done.
 */
#include "scenario/MessageWindowQuads.h"

#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "host/gpu/GpuTypes.h"

namespace {
// Cell geometry of the glyph textures.
constexpr float CellUv = 20.0f / 256.0f;
// Twelve cells of 20 texels use 240 of the 256 in a row.
constexpr int CellsPerRow = 12;
}  // namespace

void SetQuadCorners(std::uint8_t* v, float left, float top, float right, float bottom) {
    MeshManager::SetVertexPosition(v, left, bottom, 0);
    MeshManager::SetVertexPosition(v + ScreenVertexBytes, left, top, 0);
    MeshManager::SetVertexPosition(v + 2 * ScreenVertexBytes, right, bottom, 0);
    MeshManager::SetVertexPosition(v + 3 * ScreenVertexBytes, right, top, 0);
}

std::int16_t NewCellQuads(int quads, int firstCell, std::uint32_t colour) {
    if (quads <= 0) return -1;
    std::int16_t vb = meshManager.NewBuffer(4 * quads, host::gpu::VertexScreen);
    auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb));
    if (!v) return vb;
    for (int k = 0; k < quads; ++k) {
        const int cell = firstCell + k;
        FloatRect rect{0, 0, 0, 0};
        // Cell 14 lies in column 2 of row 1, so u = 40 / 256 and t = 20 / 256.
        const float u = static_cast<float>(cell % CellsPerRow) * CellUv;
        const float t = static_cast<float>(cell / CellsPerRow) * CellUv;
        FloatRect uv{u, t, u + CellUv, t + CellUv};
        MeshManager::WriteScreenQuad(QuadVertex(v, k, 0), rect, uv, colour);
    }
    meshManager.Unlock(vb);
    return vb;
}

std::uint8_t* LockNode(std::int16_t node) {
    if (node < 0) return nullptr;
    std::int16_t vb = modelLayer.GetVertexBuffer(node);
    // Another vertex format is refused, because callers step through the buffer by
    // ScreenVertexBytes.
    if (vb < 0 || meshManager.Format(vb) != host::gpu::VertexScreen) return nullptr;
    return static_cast<std::uint8_t*>(meshManager.Lock(vb));
}

void UnlockNode(std::int16_t node) {
    if (node >= 0) meshManager.Unlock(modelLayer.GetVertexBuffer(node));
}

void SetAllAlphas(std::int16_t node, std::uint8_t alpha) {
    std::uint8_t* v = LockNode(node);
    if (!v) return;
    const int count = meshManager.VertexCount(modelLayer.GetVertexBuffer(node));
    for (int i = 0; i < count; ++i)
        MeshManager::SetScreenVertexAlpha(v + i * ScreenVertexBytes, alpha);
    UnlockNode(node);
}
