#pragma once
#include <cstdint>
#include <vector>

#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"

namespace host::gpu {

struct IndexBufferRecord;
struct VertexBufferRecord;
class TexelCoverage;

// A textured draw whose colour operation takes the texture's alpha leaves every pixel as it is
// where it samples only texels of alpha 0: the alpha test discards them. This finds, for a draw
// of a few triangles, the parts of the image where it can leave a pixel, in screen tiles of
// Tile x Tile pixels joined into at most MaxRects rectangles, so that the device shades only
// those. Each tile is tested by clipping the triangles to it (in homogeneous coordinates, so that
// a perspective draw is bounded as it is interpolated) and looking up the texels the clipped
// part samples, with a margin for rounding and for linear filtering. Only rectangles are
// dropped; what is drawn inside them is the same draw.
class DrawFootprint {
  public:
    static constexpr int Tile = 16;
    static constexpr int MaxRects = 16;
    static constexpr int MaxTriangles = 64;

    struct Draw {
        const VertexBufferRecord* vertices = nullptr;
        const IndexBufferRecord* indices = nullptr;
        int triangleCount = 0;
        Matrix worldViewProjection;  // world formats
        Viewport viewport;
        const TexelCoverage* coverage = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        int vertexCount = 0;  // for Bounds
    };

    // False when the draw is not limited (it is drawn as it stands). True with the rectangles
    // (back-buffer pixels, rows top to bottom, right and bottom exclusive) outside which it
    // leaves every pixel as it is; none when it leaves all of them.
    bool Compute(const Draw& draw, Rect* rects, int& count);
    // The pixels any draw can reach, from its first vertexCount vertices: their bounds with a
    // pixel around them, inside the viewport (the whole viewport for a world draw with a vertex
    // at or behind the eye). False when it reaches none.
    static bool Bounds(const Draw& draw, Rect& bounds);
    // Joins the marked tiles of a grid (columns x rows of them, row by row, the first at tile
    // (firstColumn, firstRow)) into at most MaxRects rectangles that never overlap, clipped to
    // bounds; they cover every marked tile and, where the limit asks, some unmarked ones.
    static int JoinTiles(const std::uint8_t* marked, int columns, int rows, int firstColumn,
                         int firstRow, const Rect& bounds, Rect* rects);

    // One corner of a clipped polygon: homogeneous image position and texture coordinates.
    struct Corner {
        double x, y, w, u, v;
    };

  private:
    struct Polygon {
        Corner corners[16];
        int count = 0;
        double left = 0, top = 0, right = 0, bottom = 0;  // pixel bounds
    };
    bool AnyVisibleIn(const Polygon& polygon, double left, double top, double right, double bottom,
                      const Draw& draw) const;
    std::vector<Polygon> polygons_;
    std::vector<std::uint8_t> visible_;
};

}  // namespace host::gpu
