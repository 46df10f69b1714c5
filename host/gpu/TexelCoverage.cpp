/*
 * Keeps two bit planes, one for texels with alpha above 0 and one for texels with full alpha, and
 * answers questions about rectangles of them. Reset sizes both planes and sets the starting
 * assumption. NoteCopy then overwrites the bits under each copied rectangle and keeps a running
 * count of hidden texels. Both queries go through AnyWord, which wraps the rectangle into the
 * texture and tests whole words under a mask, so cost follows words rather than texels.
 */
#include "host/gpu/TexelCoverage.h"

#include <algorithm>
#include <bit>

#include "host/gpu/GpuTypes.h"
#include "host/gpu/PixelFormat.h"

namespace host::gpu {
namespace {

// Bits [from, to) of a word, 0 <= from < to <= 64.
std::uint64_t Bits(int from, int to) {
    // Shifting a 64-bit value by 64 is undefined, so a range that ends at the word's top takes all
    // ones. Bits(3, 6) gives 0x3F & ~0x7 = 0x38.
    const std::uint64_t upper = to >= 64 ? ~0ull : (1ull << to) - 1;
    return upper & ~((1ull << from) - 1);
}

// The texel range [from, to) wrapped into [0, size): one or two ranges, or the whole.
int WrapRange(int from, int to, int size, int ranges[4]) {
    // A span this long touches each texel, and stopping here means the wrap below yields at most
    // two pieces.
    if (to - from >= size) {
        ranges[0] = 0;
        ranges[1] = size;
        return 1;
    }
    // The remainder of a negative number is negative in C++, hence the correction. With size 100,
    // [-10, 5) gives a = 90 and b = 105, so the pieces are [90, 100) and [0, 5).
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

void TexelCoverage::Reset(int width, int height, bool hasAlpha) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    words_ = (width_ + 63) / 64;
    // The bits past a row's last texel stay clear in both.
    visible_.assign(static_cast<size_t>(words_) * height_, ~0ull);
    if (width_ % 64) {
        for (int y = 0; y < height_; ++y)
            visible_[static_cast<size_t>(y + 1) * words_ - 1] = Bits(0, width_ % 64);
    }
    if (hasAlpha) {
        opaque_.assign(visible_.size(), 0);
    } else {
        opaque_ = visible_;
    }
    hiddenTexels_ = 0;
}

void TexelCoverage::NoteCopy(int dstX, int dstY, const std::uint8_t* pixels, int pitch,
                             std::int32_t format, int w, int h) {
    // A copy that does not fit is ignored whole, not clipped. Before Reset the size is 0 x 0, so
    // no copy gets past this test.
    if (!pixels || w <= 0 || h <= 0 || dstX < 0 || dstY < 0 || dstX + w > width_ ||
        dstY + h > height_) {
        return;
    }
    const int bpp = BytesPerPixel(format);
    // A source without alpha leaves the bits as they were.
    if (bpp == 0 || !HasAlpha(format)) return;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        std::uint64_t* visible = visible_.data() + static_cast<size_t>(dstY + y) * words_;
        std::uint64_t* opaque = opaque_.data() + static_cast<size_t>(dstY + y) * words_;
        // Word by word over the copied span of the row.
        for (int x = 0; x < w;) {
            const int texel = dstX + x;
            const int word = texel / 64, first = texel % 64;
            // Stops at the word's end: dstX 60 and w 10 give 4 texels in word 0, then 6 in word 1.
            const int n = std::min(64 - first, w - x);
            std::uint64_t seen = 0, full = 0;
            for (int k = 0; k < n; ++k) {
                const std::uint8_t* p = row + static_cast<size_t>(x + k) * bpp;
                const std::uint32_t alpha =
                    format == FormatA8R8G8B8 ? p[3] : ReadPixel(format, p) >> 24;
                seen |= static_cast<std::uint64_t>(alpha != 0) << (first + k);
                full |= static_cast<std::uint64_t>(alpha == 0xFF) << (first + k);
            }
            const std::uint64_t mask = Bits(first, first + n);
            // Must run before the word is overwritten, as it needs the old bits: 5 visible texels
            // replaced by 2 add 3 to the count.
            hiddenTexels_ += std::popcount(visible[word] & mask) - std::popcount(seen);
            visible[word] = (visible[word] & ~mask) | seen;
            opaque[word] = (opaque[word] & ~mask) | full;
            x += n;
        }
    }
}

template <class F>
bool TexelCoverage::AnyWord(const std::vector<std::uint64_t>& bits, int x0, int y0, int x1, int y1,
                            F&& test) const {
    if (x1 <= x0 || y1 <= y0 || bits.empty()) return false;
    int xs[4], ys[4];
    const int nx = WrapRange(x0, x1, width_, xs);
    const int ny = WrapRange(y0, y1, height_, ys);
    for (int j = 0; j < ny; ++j) {
        for (int y = ys[j * 2]; y < ys[j * 2 + 1]; ++y) {
            const std::uint64_t* row = bits.data() + static_cast<size_t>(y) * words_;
            for (int i = 0; i < nx; ++i) {
                const int from = xs[i * 2], to = xs[i * 2 + 1];
                for (int word = from / 64; word <= (to - 1) / 64; ++word) {
                    const std::uint64_t mask =
                        Bits(std::max(from - word * 64, 0), std::min(to - word * 64, 64));
                    if (test(row[word], mask)) return true;
                }
            }
        }
    }
    return false;
}

bool TexelCoverage::AnyVisible(int x0, int y0, int x1, int y1) const {
    // With nothing hidden, a non-empty rectangle needs no scan.
    if (AllVisible()) return x1 > x0 && y1 > y0;
    return AnyWord(visible_, x0, y0, x1, y1,
                   [](std::uint64_t word, std::uint64_t mask) { return (word & mask) != 0; });
}

bool TexelCoverage::AllOpaque(int x0, int y0, int x1, int y1) const {
    // AnyWord returns false for an empty rectangle, which the negation below would turn into
    // "opaque".
    if (x1 <= x0 || y1 <= y0 || opaque_.empty()) return false;
    return !AnyWord(opaque_, x0, y0, x1, y1,
                    [](std::uint64_t word, std::uint64_t mask) { return (word & mask) != mask; });
}

}  // namespace host::gpu
