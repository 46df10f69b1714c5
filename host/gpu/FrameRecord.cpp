/*
 * Keeps the clears and draws of a frame as a list of commands and works out where two such frames
 * can differ. Vertex bytes, indices and rectangles of the commands lie one after another in shared
 * arrays, and each command holds offsets into them, so they stay valid when the arrays grow. A
 * draw is added first; the blend and rectangles it ended up with are then attached to it while it
 * is still the last command. Damage compares two records and turns the rectangles of differing
 * commands into a few joined ones.
 */
#include "host/gpu/FrameRecord.h"

#include <algorithm>
#include <cstring>

#include "host/gpu/DrawFootprint.h"

namespace host::gpu {

void FrameRecord::Clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    rects_.clear();
}

void FrameRecord::AddClear(const Viewport& viewport, std::uint32_t argb, const Rect& rect) {
    FrameCommand c;
    c.clear = true;
    c.clearColour = argb;
    c.viewport = viewport;
    c.rectAt = static_cast<std::uint32_t>(rects_.size());
    c.rectCount = 1;
    rects_.push_back(rect);
    commands_.push_back(c);
}

void FrameRecord::AddDraw(const FrameCommand& draw, const std::uint8_t* vertices,
                          std::uint32_t vertexBytes, const std::uint16_t* indices) {
    FrameCommand c = draw;
    c.clear = false;
    // The offsets are taken before the arrays grow, so they point at the start of this draw's own
    // data.
    c.vertexAt = static_cast<std::uint32_t>(vertices_.size());
    c.indexAt = static_cast<std::uint32_t>(indices_.size());
    c.rectAt = static_cast<std::uint32_t>(rects_.size());
    // Until SetDrawn or TakeDrawn gives it rectangles, the draw marks no tile in Damage.
    c.rectCount = 0;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexBytes);
    indices_.insert(indices_.end(), indices, indices + static_cast<size_t>(c.triangleCount) * 3);
    commands_.push_back(c);
}

void FrameRecord::SetDrawn(int drawnBlend, const Rect* rects, int rectCount) {
    FrameCommand& c = commands_.back();
    c.drawnBlend = drawnBlend;
    c.rectAt = static_cast<std::uint32_t>(rects_.size());
    c.rectCount = rectCount;
    rects_.insert(rects_.end(), rects, rects + rectCount);
}

bool FrameRecord::LastSameAs(const FrameRecord& other, int index) const {
    return !commands_.empty() && index >= 0 && index < other.Count() &&
           Same(Count() - 1, other, index);
}

// The other record must not be this one: SetDrawn inserts from its rectangle array, and a vector
// cannot take a range of itself.
void FrameRecord::TakeDrawn(const FrameRecord& other, int index) {
    const FrameCommand& o = other.commands_[static_cast<size_t>(index)];
    SetDrawn(o.drawnBlend, other.rects_.data() + o.rectAt, o.rectCount);
}

// Cutting the arrays back to the command's offsets is enough because the last command's data lies
// at their ends. The list must not be empty.
void FrameRecord::DropLast() {
    const FrameCommand& c = commands_.back();
    vertices_.resize(c.vertexAt);
    indices_.resize(c.indexAt);
    rects_.resize(c.rectAt);
    commands_.pop_back();
}

bool FrameRecord::Samples(TextureHandle texture, int first) const {
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < commands_.size(); ++i) {
        if (commands_[i].texture == texture) return true;
    }
    return false;
}

// Compares what was asked for; drawnBlend and the rectangles are results and are left out.
bool FrameRecord::Same(int i, const FrameRecord& other, int j) const {
    const FrameCommand& a = commands_[static_cast<size_t>(i)];
    const FrameCommand& b = other.commands_[static_cast<size_t>(j)];
    const Viewport& va = a.viewport;
    const Viewport& vb = b.viewport;
    if (a.clear != b.clear || va.x != vb.x || va.y != vb.y || va.width != vb.width ||
        va.height != vb.height || va.minZ != vb.minZ || va.maxZ != vb.maxZ) {
        return false;
    }
    if (a.clear) return a.clearColour == b.clearColour;
    // The serial is compared as well as the handle, so an equal handle alone does not make two
    // draws the same.
    if (a.blend != b.blend || a.colorOp != b.colorOp || a.filter != b.filter ||
        a.texture != b.texture || a.textureSerial != b.textureSerial ||
        a.vertexFormat != b.vertexFormat || a.vertexCount != b.vertexCount ||
        a.triangleCount != b.triangleCount) {
        return false;
    }
    // Screen vertices are placed without the matrix, so a differing one does not matter for them.
    if (a.vertexFormat != VertexScreen &&
        std::memcmp(&a.worldViewProjection, &b.worldViewProjection, sizeof(Matrix)) != 0) {
        return false;
    }
    // The counts and format were found equal above, so one size fits both records.
    const size_t bytes = static_cast<size_t>(a.vertexCount) * VertexStride(a.vertexFormat);
    const size_t indices = static_cast<size_t>(a.triangleCount) * 3;
    return std::memcmp(vertices_.data() + a.vertexAt, other.vertices_.data() + b.vertexAt, bytes) ==
               0 &&
           std::memcmp(indices_.data() + a.indexAt, other.indices_.data() + b.indexAt,
                       indices * sizeof(std::uint16_t)) == 0;
}

// True with a count of 0 means the frames are the same; false means the damage is not limited to
// rectangles. The caller's array needs room for DrawFootprint::MaxRects of them.
bool FrameRecord::Damage(const FrameRecord& shown, int width, int height, Rect* rects,
                         int& count) const {
    count = 0;
    if (width <= 0 || height <= 0) return false;
    // Frames of as many commands are compared command by command; otherwise those both begin
    // and end with are the same and all between differ.
    const int n = Count(), m = shown.Count();
    int head = 0;
    while (head < n && head < m && Same(head, shown, head)) ++head;
    // The tail stops where the head ended, so no command is matched twice: for A A against A, head
    // is 1, tail is 0 and the second A counts as differing.
    int tail = 0;
    while (tail < n - head && tail < m - head && Same(n - 1 - tail, shown, m - 1 - tail)) ++tail;
    if (head == n && head == m) return true;
    // Every pixel that a differing command of either frame can change.
    const int columns = (width + Tile - 1) / Tile, rows = (height + Tile - 1) / Tile;
    damaged_.assign(static_cast<size_t>(columns) * rows, 0);
    auto mark = [&](const FrameRecord& record, int first, int end) {
        for (int i = first; i < end; ++i) {
            const FrameCommand& c = record.commands_[static_cast<size_t>(i)];
            const Rect* r = record.rects_.data() + c.rectAt;
            for (int k = 0; k < c.rectCount; ++k) {
                // Clamping to the image keeps the tile indices inside the grid.
                const int left = std::max(r[k].left, 0), top = std::max(r[k].top, 0);
                const int right = std::min(r[k].right, width);
                const int bottom = std::min(r[k].bottom, height);
                if (left >= right || top >= bottom) continue;
                for (int row = top / Tile; row <= (bottom - 1) / Tile; ++row) {
                    // Right is exclusive, hence the - 1: with tiles of 16, pixels 10 to 33 mark
                    // columns 0 to 2, three bytes.
                    std::memset(&damaged_[static_cast<size_t>(row) * columns + left / Tile], 1,
                                static_cast<size_t>((right - 1) / Tile - left / Tile + 1));
                }
            }
        }
    };
    if (n == m) {
        for (int i = head; i < n - tail; ++i) {
            if (Same(i, shown, i)) continue;
            // Both sides are marked, since pixels the other frame's command covered may need to
            // change even where this one draws nothing.
            mark(*this, i, i + 1);
            mark(shown, i, i + 1);
        }
    } else {
        mark(*this, head, n - tail);
        mark(shown, head, m - tail);
    }
    const auto tiles = std::count(damaged_.begin(), damaged_.end(), 1);
    // Above this share of the tiles the rectangles are given up, with count still 0.
    if (tiles > MostDamage * static_cast<double>(damaged_.size())) return false;
    static_assert(Tile == DrawFootprint::Tile, "the damage grid is the footprint's");
    count = DrawFootprint::JoinTiles(damaged_.data(), columns, rows, 0, 0, {0, 0, width, height},
                                     rects);
    return true;
}

}  // namespace host::gpu
