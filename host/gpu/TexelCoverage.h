#pragma once
#include <cstdint>
#include <vector>

namespace host::gpu {

// What a video texture can show, by cells of CellSize x CellSize texels: a cell is visible when
// one of its texels has an alpha above 0 (a draw that takes the texture's alpha leaves nothing
// where all texels it samples are 0: the alpha test discards it) and opaque when all of its
// texels have full alpha. Taken from the pixels as they are copied into the texture, so that
// nothing has to be read back. Until a copy covers a cell its content is unknown: visible and
// not opaque. Formats without alpha draw with full alpha: all opaque.
class TexelCoverage {
  public:
    static constexpr int CellSize = 4;

    void Reset(int width, int height, bool hasAlpha);
    // Pixels of `format` (w x h of them, rows `pitch` bytes apart) copied to (dstX, dstY).
    void NoteCopy(int dstX, int dstY, const std::uint8_t* pixels, int pitch, std::int32_t format,
                  int w, int h);

    bool AllVisible() const { return visibleCells_ == static_cast<int>(cells_.size()); }
    // Over texel rectangles [x0, x1) x [y0, y1) of any extent: coordinates outside the texture
    // wrap into it, as the device's addressing repeats the texture.
    bool AnyVisible(int x0, int y0, int x1, int y1) const;
    bool AllOpaque(int x0, int y0, int x1, int y1) const;

  private:
    static constexpr std::uint8_t Visible = 1;
    static constexpr std::uint8_t Opaque = 2;
    // Calls fn(cellIndex) for every cell the wrapped rectangle touches until fn returns true;
    // returns whether it did.
    template <class F>
    bool AnyCell(int x0, int y0, int x1, int y1, F&& fn) const;
    void SetCell(int index, std::uint8_t bits);

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    int visibleCells_ = 0;
    bool noAlpha_ = false;
    std::vector<std::uint8_t> cells_;
    // Scratch of NoteCopy, kept so that copies allocate nothing.
    std::vector<std::uint8_t> anyVisible_;
    std::vector<std::uint8_t> allOpaque_;
};

}  // namespace host::gpu
