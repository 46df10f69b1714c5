#include "host/gpu/TexelCoverage.h"

#include <algorithm>

#include "host/gpu/GpuTypes.h"
#include "host/gpu/PixelFormat.h"

namespace host::gpu {

void TexelCoverage::Reset(int width, int height, bool hasAlpha) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    columns_ = (width_ + CellSize - 1) / CellSize;
    rows_ = (height_ + CellSize - 1) / CellSize;
    cells_.assign(static_cast<size_t>(columns_) * rows_,
                  hasAlpha ? Visible : static_cast<std::uint8_t>(Visible | Opaque));
    visibleCells_ = static_cast<int>(cells_.size());
    noAlpha_ = !hasAlpha;
}

void TexelCoverage::SetCell(int index, std::uint8_t bits) {
    std::uint8_t& cell = cells_[static_cast<size_t>(index)];
    visibleCells_ += ((bits & Visible) != 0) - ((cell & Visible) != 0);
    cell = bits;
}

void TexelCoverage::NoteCopy(int dstX, int dstY, const std::uint8_t* pixels, int pitch,
                             std::int32_t format, int w, int h) {
    if (noAlpha_ || !pixels || w <= 0 || h <= 0 || dstX < 0 || dstY < 0 || dstX + w > width_ ||
        dstY + h > height_) {
        return;
    }
    const int bpp = BytesPerPixel(format);
    if (bpp == 0) return;
    const int cx0 = dstX / CellSize, cx1 = (dstX + w - 1) / CellSize;
    const int cy0 = dstY / CellSize, cy1 = (dstY + h - 1) / CellSize;
    const int span = cx1 - cx0 + 1;
    // What the copied texels of each cell of one row of cells hold.
    anyVisible_.assign(static_cast<size_t>(span), 0);
    allOpaque_.assign(static_cast<size_t>(span), 1);
    for (int cy = cy0; cy <= cy1; ++cy) {
        std::fill(anyVisible_.begin(), anyVisible_.end(), 0);
        std::fill(allOpaque_.begin(), allOpaque_.end(), 1);
        const int yBegin = std::max(dstY, cy * CellSize);
        const int yEnd = std::min(dstY + h, (cy + 1) * CellSize);
        for (int y = yBegin; y < yEnd; ++y) {
            const std::uint8_t* row = pixels + static_cast<size_t>(y - dstY) * pitch;
            for (int x = 0; x < w; ++x) {
                const std::uint32_t alpha =
                    format == FormatA8R8G8B8
                        ? row[static_cast<size_t>(x) * 4 + 3]
                        : ReadPixel(format, row + static_cast<size_t>(x) * bpp) >> 24;
                const int c = (dstX + x) / CellSize - cx0;
                anyVisible_[static_cast<size_t>(c)] |= alpha != 0;
                allOpaque_[static_cast<size_t>(c)] &= alpha == 0xFF;
            }
        }
        for (int cx = cx0; cx <= cx1; ++cx) {
            const int index = cy * columns_ + cx;
            const bool visible = anyVisible_[static_cast<size_t>(cx - cx0)] != 0;
            const bool opaque = allOpaque_[static_cast<size_t>(cx - cx0)] != 0;
            // A cell the copy covers whole holds what was copied; one it covers in part keeps
            // what its other texels may hold.
            const bool whole = dstX <= cx * CellSize && dstY <= cy * CellSize &&
                               dstX + w >= std::min((cx + 1) * CellSize, width_) &&
                               dstY + h >= std::min((cy + 1) * CellSize, height_);
            const std::uint8_t old = cells_[static_cast<size_t>(index)];
            std::uint8_t bits = 0;
            if (whole) {
                bits = static_cast<std::uint8_t>((visible ? Visible : 0) | (opaque ? Opaque : 0));
            } else {
                bits = static_cast<std::uint8_t>(((old & Visible) || visible ? Visible : 0) |
                                                 ((old & Opaque) && opaque ? Opaque : 0));
            }
            SetCell(index, bits);
        }
    }
}

namespace {

// The texel range [from, to) wrapped into [0, size): one or two ranges, or the whole.
int WrapRange(int from, int to, int size, int ranges[4]) {
    if (to - from >= size) {
        ranges[0] = 0;
        ranges[1] = size;
        return 1;
    }
    int a = from % size;
    if (a < 0) a += size;
    const int b = a + (to - from);
    ranges[0] = a;
    ranges[1] = std::min(b, size);
    if (b <= size) return 1;
    ranges[2] = 0;
    ranges[3] = b - size;
    return 2;
}

}  // namespace

template <class F>
bool TexelCoverage::AnyCell(int x0, int y0, int x1, int y1, F&& fn) const {
    if (x1 <= x0 || y1 <= y0 || cells_.empty()) return false;
    int xs[4], ys[4];
    const int nx = WrapRange(x0, x1, width_, xs);
    const int ny = WrapRange(y0, y1, height_, ys);
    for (int j = 0; j < ny; ++j) {
        const int cy0 = ys[j * 2] / CellSize, cy1 = (ys[j * 2 + 1] - 1) / CellSize;
        for (int i = 0; i < nx; ++i) {
            const int cx0 = xs[i * 2] / CellSize, cx1 = (xs[i * 2 + 1] - 1) / CellSize;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx)
                    if (fn(cells_[static_cast<size_t>(cy) * columns_ + cx])) return true;
        }
    }
    return false;
}

bool TexelCoverage::AnyVisible(int x0, int y0, int x1, int y1) const {
    if (AllVisible()) return x1 > x0 && y1 > y0;
    return AnyCell(x0, y0, x1, y1, [](std::uint8_t cell) { return (cell & Visible) != 0; });
}

bool TexelCoverage::AllOpaque(int x0, int y0, int x1, int y1) const {
    if (x1 <= x0 || y1 <= y0 || cells_.empty()) return false;
    return !AnyCell(x0, y0, x1, y1, [](std::uint8_t cell) { return (cell & Opaque) == 0; });
}

}  // namespace host::gpu
