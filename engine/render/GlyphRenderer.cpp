#include "engine/render/GlyphRenderer.h"

#include <algorithm>
#include <cstring>

#include "host/font/Font.h"
#include "host/gpu/Device.h"

namespace {

// The glyph pixel at (row, column) of the bitmap as an alpha to add: 0 adds none. Grey levels
// 1..16 stay transparent in 32-bit textures, but not in the coarser 16-bit alpha.
std::uint32_t GlyphAlpha(const std::uint8_t* glyph, host::GlyphFormat format, std::int32_t pitch,
                         std::int32_t row, std::int32_t column, bool wide) {
    if (format == host::GlyphFormat::Gray8) {
        const std::uint32_t level = glyph[row * pitch + column];
        if (wide) return level > 16 ? level * 4 - 1 : 0;
        return level != 0 ? ((level - 1) >> 3) + 8 : 0;
    }
    const bool set = (glyph[row * pitch + column / 8] & (0x80u >> (column % 8))) != 0;
    if (!set) return 0;
    return wide ? 0xFFu : 0xFu;
}

}  // namespace

void GlyphRenderer::DrawGlyph(const host::Font& font, std::uint16_t character, int cellSize,
                              std::uint32_t colour, const GlyphSurface& surface, int x, int y,
                              std::int32_t antialias) {
    if (cellSize <= 0 || surface.bits == nullptr) return;

    host::TextMetrics textMetrics;
    font.GetTextMetrics(textMetrics);
    buffer_.fill(0);

    const host::GlyphFormat format =
        antialias == 1 ? host::GlyphFormat::Gray8 : host::GlyphFormat::Mono1;
    // Never more than the buffer holds, whatever the cell size.
    const std::uint32_t bufferSize = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(cellSize) * static_cast<std::uint32_t>(cellSize) * 4,
        GlyphBufferSize);
    host::GlyphMetrics metrics;
    if (font.GetGlyphOutline(character, format, metrics, bufferSize, buffer_.data()) < 0) {
        // Nothing to draw: an empty box leaves every pixel at alpha 0.
        metrics = host::GlyphMetrics{};
    }
    const std::int32_t pitch = host::GlyphRowPitch(format, metrics.blackBoxX);

    const std::int32_t startX = metrics.originX;
    const std::int32_t endX = startX + metrics.blackBoxX;
    const std::int32_t startY = textMetrics.ascent - metrics.originY;
    const std::int32_t endY = startY + metrics.blackBoxY;

    const bool wide = surface.format == host::gpu::FormatA8R8G8B8;
    const std::uint32_t base =
        wide ? colour & 0xFFFFFFu
             : ((colour >> 12) & 0xF00u) | ((colour >> 8) & 0xF0u) | ((colour >> 4) & 0xFu);
    const int bytesPerPixel = wide ? 4 : 2;
    // A row never extends past its pitch, even when the format says wider pixels than the
    // memory holds.
    const int surfaceWidth = std::min(surface.width, surface.pitch / bytesPerPixel);

    // The glyph counters start at the first row and column inside the box, so a box that
    // begins left of or above the cell starts at the cell's edge instead of being cut.
    std::int32_t glyphRow = 0;
    for (int i = 0; i < cellSize; ++i) {
        const bool rowInBox = i >= startY && i < endY;
        const int py = y + i;
        const bool rowOnSurface = py >= 0 && py < surface.height;
        std::uint8_t* line = surface.bits + static_cast<std::ptrdiff_t>(py) * surface.pitch;
        std::int32_t glyphColumn = 0;
        for (int j = 0; j < cellSize; ++j) {
            std::uint32_t pixel = base;
            if (rowInBox && j >= startX && j < endX) {
                const std::uint32_t alpha =
                    GlyphAlpha(buffer_.data(), format, pitch, glyphRow, glyphColumn, wide);
                pixel |= wide ? alpha << 24 : alpha << 12;
                ++glyphColumn;
            }
            const int px = x + j;
            if (!rowOnSurface || px < 0 || px >= surfaceWidth) continue;
            std::uint8_t* target = line + static_cast<std::ptrdiff_t>(px) * bytesPerPixel;
            if (wide) {
                std::memcpy(target, &pixel, 4);
            } else {
                const std::uint16_t narrow = static_cast<std::uint16_t>(pixel);
                std::memcpy(target, &narrow, 2);
            }
        }
        if (rowInBox) ++glyphRow;
    }
}

void GlyphRenderer::DrawGlyph(const host::Font& font, std::uint16_t character, int cellSize,
                              std::uint32_t colour, host::gpu::Device& device,
                              host::gpu::TextureHandle texture, std::int32_t format, int x, int y,
                              std::int32_t antialias) {
    host::gpu::TextureDesc desc;
    if (!device.DescribeTexture(texture, desc)) return;
    int pitch = 0;
    std::uint8_t* bits = device.LockTexture(texture, pitch);
    if (bits == nullptr) return;
    GlyphSurface surface{bits, pitch, desc.width, desc.height, format};
    DrawGlyph(font, character, cellSize, colour, surface, x, y, antialias);
    device.UnlockTexture(texture);
}
