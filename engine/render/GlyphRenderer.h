#pragma once
#include <array>
#include <cstdint>

#include "engine/render/GlyphSurface.h"
#include "host/gpu/GpuTypes.h"

namespace host {
class Font;
namespace gpu {
class Device;
}
}  // namespace host

// Renders one character of story text into a square cell of a texture: the flat text colour
// everywhere in the cell, the glyph's shape in the alpha channel alone. Nothing is created per
// glyph; the caller owns the texture and chooses the cell.
class GlyphRenderer {
  public:
    // The shared glyph buffer; the size handed to the rasteriser is cell size² × 4 bytes, so
    // cells up to 64 pixels fit it.
    static constexpr std::uint32_t GlyphBufferSize = 16384;

    // Renders `character` (a single byte, or a double-byte Shift-JIS character with the lead
    // byte high) with `font` into the cellSize × cellSize cell whose top-left pixel is (x, y),
    // in colour 0x00RRGGBB; antialias 1 gives grey edges, 0 hard ones. Every pixel of the cell
    // is rewritten; a character the font cannot render leaves the cell fully transparent.
    // Pixels outside the surface are not touched.
    void DrawGlyph(const host::Font& font, std::uint16_t character, int cellSize,
                   std::uint32_t colour, const GlyphSurface& surface, int x, int y,
                   std::int32_t antialias);

    // The same into a system-memory texture of the device, locked for the call. `format` is
    // the format the caller recorded for the texture. Does nothing when the texture cannot be
    // locked.
    void DrawGlyph(const host::Font& font, std::uint16_t character, int cellSize,
                   std::uint32_t colour, host::gpu::Device& device,
                   host::gpu::TextureHandle texture, std::int32_t format, int x, int y,
                   std::int32_t antialias);

  private:
    std::array<std::uint8_t, GlyphBufferSize> buffer_{};
};
