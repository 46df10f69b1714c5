#include "host/gpu/DrawFootprint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/gpu/ResourceStore.h"
#include "host/gpu/TexelCoverage.h"

namespace host::gpu {
namespace {

using Corner = DrawFootprint::Corner;

// Texels around the sampled ones that are taken as sampled too: rounding of the interpolation
// and the neighbour that linear filtering blends in.
constexpr int TexelMargin = 1;
// Rows of tiles are joined into one rectangle while the tiles it adds beyond theirs are at most
// this many: a further draw costs about as much as shading them.
constexpr int JoinSlack = 6;
// Tiles that can show with at most this many between them are drawn as one run.
constexpr int RunGap = 1;
// Texture coordinates beyond this many repeats are not worth bounding.
constexpr double MaxTexel = 1e7;

float FloatAt(const std::uint8_t* p, int at) {
    float f;
    std::memcpy(&f, p + at, sizeof(f));
    return f;
}

// Keeps the part of the polygon where distance(corner) >= 0; corners are interpolated along the
// cut edges, texture coordinates with them as the device interpolates them.
template <class Distance>
int Clip(const Corner* in, int count, Corner* out, Distance distance) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const double da = distance(a), db = distance(b);
        if (da >= 0) out[n++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t,
                        a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }
    }
    return n;
}

// A vertex as the device places it: homogeneous back-buffer pixels (centres on halves) and its
// texture coordinates.
Corner Place(const std::uint8_t* p, std::int32_t format, int uvAt, const Matrix& m,
             const Viewport& view) {
    Corner c;
    c.u = FloatAt(p, uvAt);
    c.v = FloatAt(p, uvAt + 4);
    const double x = FloatAt(p, 0), y = FloatAt(p, 4), z = FloatAt(p, 8);
    if (format == VertexScreen) {
        // Screen vertices are pixels as they stand, their texture coordinates taken in
        // perspective by 1 / rhw.
        const double rhw = FloatAt(p, 12);
        c.w = rhw > 0 ? 1.0 / static_cast<float>(rhw) : 1.0;
        c.x = (x + 0.5) * c.w;
        c.y = (y + 0.5) * c.w;
    } else {
        const double cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
        const double cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
        const double cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
        // The device's half-pixel shift and its rows from the top, in homogeneous form.
        const double vw = view.width, vh = view.height;
        c.w = cw;
        c.x = view.x * cw + (cx + cw / vw + cw) * vw / 2;
        c.y = view.y * cw + (-cy + cw / vh + cw) * vh / 2;
    }
    return c;
}

// The pixels within [left, right] x [top, bottom] and a pixel around them, inside the viewport.
Rect Reach(double left, double top, double right, double bottom, const Viewport& view) {
    Rect r;
    r.left = static_cast<int>(std::max<double>(view.x, std::floor(std::max(left, -1e9)) - 1));
    r.top = static_cast<int>(std::max<double>(view.y, std::floor(std::max(top, -1e9)) - 1));
    r.right = static_cast<int>(
        std::min<double>(view.x + view.width, std::ceil(std::min(right, 1e9)) + 1));
    r.bottom = static_cast<int>(
        std::min<double>(view.y + view.height, std::ceil(std::min(bottom, 1e9)) + 1));
    return r;
}

}  // namespace

bool DrawFootprint::Compute(const Draw& draw, Rect* rects, int& count) {
    count = 0;
    const VertexBufferRecord* vb = draw.vertices;
    const IndexBufferRecord* ib = draw.indices;
    if (!vb || !ib || !draw.coverage || draw.triangleCount <= 0 ||
        draw.triangleCount > MaxTriangles || draw.textureWidth <= 0 || draw.textureHeight <= 0) {
        return false;
    }
    if (draw.coverage->AllVisible()) return false;
    const int stride = VertexStride(vb->format);
    const int uvAt = VertexUvOffset(vb->format);
    const Viewport& view = draw.viewport;
    if (view.width <= 0 || view.height <= 0) return false;

    // The triangles, clipped in front of the eye, in back-buffer pixels (centres on halves).
    polygons_.resize(static_cast<size_t>(draw.triangleCount));
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (int t = 0; t < draw.triangleCount; ++t) {
        Corner corners[3];
        for (int k = 0; k < 3; ++k) {
            const size_t index = ib->indices[static_cast<size_t>(t) * 3 + k];
            if ((index + 1) * stride > vb->data.size()) return false;
            corners[k] = Place(vb->data.data() + index * stride, vb->format, uvAt,
                               draw.worldViewProjection, view);
        }
        // Only what lies in front of the eye is drawn; a corner on the eye's plane gives no
        // finite bounds below, and the draw is then left as it stands.
        Polygon& polygon = polygons_[static_cast<size_t>(t)];
        polygon.count = Clip(corners, 3, polygon.corners, [](const Corner& c) { return c.w; });
        if (polygon.count == 0) continue;
        polygon.left = polygon.top = 1e300;
        polygon.right = polygon.bottom = -1e300;
        for (int k = 0; k < polygon.count; ++k) {
            const Corner& c = polygon.corners[k];
            const double px = c.x / c.w, py = c.y / c.w;
            if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(c.u) ||
                !std::isfinite(c.v)) {
                return false;
            }
            polygon.left = std::min(polygon.left, px);
            polygon.right = std::max(polygon.right, px);
            polygon.top = std::min(polygon.top, py);
            polygon.bottom = std::max(polygon.bottom, py);
        }
        left = std::min(left, polygon.left);
        right = std::max(right, polygon.right);
        top = std::min(top, polygon.top);
        bottom = std::max(bottom, polygon.bottom);
    }

    // The pixels the draw can reach.
    const Rect bounds = Reach(left, top, right, bottom, view);
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return true;

    const int firstColumn = bounds.left / Tile, firstRow = bounds.top / Tile;
    const int columns = (bounds.right - 1) / Tile - firstColumn + 1;
    const int rows = (bounds.bottom - 1) / Tile - firstRow + 1;
    visible_.assign(static_cast<size_t>(columns) * rows, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The tile with a pixel around it, so that pixels on its edge are tested twice
            // rather than not at all.
            const double x0 = (firstColumn + column) * Tile - 1.0, x1 = x0 + Tile + 2.0;
            const double y0 = (firstRow + row) * Tile - 1.0, y1 = y0 + Tile + 2.0;
            for (const Polygon& polygon : polygons_) {
                if (polygon.count == 0 || polygon.right < x0 || polygon.left > x1 ||
                    polygon.bottom < y0 || polygon.top > y1) {
                    continue;
                }
                if (AnyVisibleIn(polygon, x0, y0, x1, y1, draw)) {
                    visible_[static_cast<size_t>(row) * columns + column] = 1;
                    break;
                }
            }
        }
    }
    count = JoinTiles(visible_.data(), columns, rows, firstColumn, firstRow, bounds, rects);
    return true;
}

bool DrawFootprint::Bounds(const Draw& draw, Rect& bounds) {
    const VertexBufferRecord* vb = draw.vertices;
    const Viewport& view = draw.viewport;
    if (!vb || view.width <= 0 || view.height <= 0) return false;
    const int stride = VertexStride(vb->format);
    const int count = std::min(draw.vertexCount, static_cast<int>(vb->data.size() / stride));
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    bool whole = count <= 0;
    for (int i = 0; i < count && !whole; ++i) {
        const Corner c = Place(vb->data.data() + static_cast<size_t>(i) * stride, vb->format,
                               VertexUvOffset(vb->format), draw.worldViewProjection, view);
        const double px = c.x / c.w, py = c.y / c.w;
        if (!(c.w > 0) || !std::isfinite(px) || !std::isfinite(py)) {
            whole = true;
            break;
        }
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    if (whole) {
        bounds = {view.x, view.y, view.x + view.width, view.y + view.height};
        return true;
    }
    bounds = Reach(left, top, right, bottom, view);
    return bounds.left < bounds.right && bounds.top < bounds.bottom;
}

bool DrawFootprint::AnyVisibleIn(const Polygon& polygon, double left, double top, double right,
                                 double bottom, const Draw& draw) const {
    Corner a[16], b[16];
    int n = Clip(polygon.corners, polygon.count, a,
                 [left](const Corner& c) { return c.x - left * c.w; });
    n = Clip(a, n, b, [right](const Corner& c) { return right * c.w - c.x; });
    n = Clip(b, n, a, [top](const Corner& c) { return c.y - top * c.w; });
    n = Clip(a, n, b, [bottom](const Corner& c) { return bottom * c.w - c.y; });
    if (n == 0) return false;
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (int k = 0; k < n; ++k) {
        u0 = std::min(u0, b[k].u * draw.textureWidth);
        u1 = std::max(u1, b[k].u * draw.textureWidth);
        v0 = std::min(v0, b[k].v * draw.textureHeight);
        v1 = std::max(v1, b[k].v * draw.textureHeight);
    }
    if (std::max({-u0, u1, -v0, v1}) > MaxTexel) return true;
    return draw.coverage->AnyVisible(static_cast<int>(std::floor(u0)) - TexelMargin,
                                     static_cast<int>(std::floor(v0)) - TexelMargin,
                                     static_cast<int>(std::floor(u1)) + TexelMargin + 1,
                                     static_cast<int>(std::floor(v1)) + TexelMargin + 1);
}

namespace {

// Columns first..last of tiles.
struct Span {
    int first, last;
};

// Sorts the spans and joins those that overlap or lie within RunGap tiles of each other;
// returns how many are left.
int JoinSpans(Span* spans, int n) {
    std::sort(spans, spans + n, [](const Span& a, const Span& b) { return a.first < b.first; });
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (kept > 0 && spans[i].first <= spans[kept - 1].last + 1 + RunGap) {
            spans[kept - 1].last = std::max(spans[kept - 1].last, spans[i].last);
        } else {
            spans[kept++] = spans[i];
        }
    }
    return kept;
}

int Width(const Span* spans, int n) {
    int w = 0;
    for (int i = 0; i < n; ++i) w += spans[i].last - spans[i].first + 1;
    return w;
}

// One span over all of them.
int Hull(Span* spans, int n) {
    if (n <= 1) return n;
    spans[0].last = spans[n - 1].last;
    return 1;
}

}  // namespace

int DrawFootprint::JoinTiles(const std::uint8_t* marked, int columns, int rows, int firstColumn,
                             int firstRow, const Rect& bounds, Rect* rects) {
    // Bands of rows, each with columns of tiles side by side: rectangles that never overlap, so
    // that no pixel is drawn twice.
    int count = 0;
    Span band[MaxRects * 2];
    int bandSpans = 0, r0 = -1, r1 = -1, bandArea = 0;
    auto close = [&] {
        for (int i = 0; i < bandSpans; ++i) {
            Rect& r = rects[count++];
            r.left = std::max(bounds.left, (firstColumn + band[i].first) * Tile);
            r.right = std::min(bounds.right, (firstColumn + band[i].last + 1) * Tile);
            r.top = std::max(bounds.top, (firstRow + r0) * Tile);
            r.bottom = std::min(bounds.bottom, (firstRow + r1 + 1) * Tile);
        }
        bandSpans = 0;
        r0 = -1;
    };
    for (int row = 0; row < rows; ++row) {
        // The row's runs of tiles that can show.
        Span runs[MaxRects * 2];
        int n = 0;
        for (int column = 0; column < columns; ++column) {
            if (!marked[static_cast<size_t>(row) * columns + column]) continue;
            if (n > 0 && column <= runs[n - 1].last + 1 + RunGap) {
                runs[n - 1].last = column;
            } else if (n < MaxRects * 2) {
                runs[n++] = {column, column};
            } else {
                runs[n - 1].last = column;
            }
        }
        if (n == 0) {
            // Near the limit the open band stays open for whatever follows.
            if (r0 >= 0 && count + bandSpans < MaxRects) close();
            continue;
        }
        if (n > MaxRects - count) n = Hull(runs, n);
        const int rowArea = Width(runs, n);
        if (r0 >= 0) {
            Span joined[MaxRects * 4];
            std::copy(band, band + bandSpans, joined);
            std::copy(runs, runs + n, joined + bandSpans);
            int m = JoinSpans(joined, bandSpans + n);
            const int joinedArea = Width(joined, m) * (row - r0 + 1);
            const bool cheap =
                joinedArea - bandArea - rowArea <= JoinSlack && m <= MaxRects - count;
            // Past the limit the band takes the row whatever it costs.
            const bool full = count + bandSpans + n > MaxRects;
            if (cheap || full) {
                if (m > MaxRects - count) m = Hull(joined, m);
                std::copy(joined, joined + m, band);
                bandSpans = m;
                r1 = row;
                bandArea = Width(band, bandSpans) * (r1 - r0 + 1);
                continue;
            }
            close();
        }
        std::copy(runs, runs + n, band);
        bandSpans = n;
        r0 = r1 = row;
        bandArea = rowArea;
    }
    if (r0 >= 0) close();
    return count;
}

}  // namespace host::gpu
