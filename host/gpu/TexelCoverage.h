#pragma once
#include <cstdint>
#include <vector>

namespace host::gpu {

// What a video texture can show, texel by texel: a texel is visible when its alpha is above 0
// (a draw that takes the texture's alpha leaves nothing where all texels it samples are 0: the
// alpha test discards it) and opaque when its alpha is full. Kept as two bits a texel, rows of
// 64-bit words, from the pixels as they are copied into the texture, so that nothing has to be
// read back. Until a copy covers a texel its content is unknown: visible and not opaque.
// Formats without alpha draw with full alpha: all opaque.
class TexelCoverage {
  public:
    void Reset(int width, int height, bool hasAlpha);
    // Pixels of `format` (w x h of them, rows `pitch` bytes apart) copied to (dstX, dstY).
    void NoteCopy(int dstX, int dstY, const std::uint8_t* pixels, int pitch, std::int32_t format,
                  int w, int h);

    bool AllVisible() const { return hiddenTexels_ == 0; }
    // Over texel rectangles [x0, x1) x [y0, y1) of any extent: coordinates outside the texture
    // wrap into it, as the device's addressing repeats the texture.
    bool AnyVisible(int x0, int y0, int x1, int y1) const;
    bool AllOpaque(int x0, int y0, int x1, int y1) const;

  private:
    // Whether any row of the wrapped rectangle, in `bits`, has a bit that `test` finds.
    template <class F>
    bool AnyWord(const std::vector<std::uint64_t>& bits, int x0, int y0, int x1, int y1,
                 F&& test) const;

    int width_ = 0;
    int height_ = 0;
    int words_ = 0;  // words a row
    long long hiddenTexels_ = 0;
    std::vector<std::uint64_t> visible_;
    std::vector<std::uint64_t> opaque_;
};

}  // namespace host::gpu
