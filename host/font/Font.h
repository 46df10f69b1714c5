#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Results of Font::Open.
constexpr int FontOk = 0;
constexpr int FontFileMissing = -1;  // no Japanese gothic font file on this machine
constexpr int FontLoadFailed = -2;   // the file is there but could not be used

// Results of Font::GetGlyphOutline below zero.
constexpr int GlyphNotOpen = -1;         // the font is not open
constexpr int GlyphInvalidCode = -2;     // the code is no Shift-JIS character
constexpr int GlyphMissing = -3;         // the font has no glyph for the character
constexpr int GlyphBufferTooSmall = -4;  // the bitmap needs more than the buffer size given
constexpr int GlyphRenderFailed = -5;    // the rasteriser refused the glyph

// Bitmap layouts of Font::GetGlyphOutline.
enum class GlyphFormat {
    // One byte a pixel, levels 0..64; rows padded to a multiple of 4 bytes.
    Gray8,
    // One bit a pixel, most significant bit first; rows padded to whole 32-bit words.
    Mono1,
};

// The size of a glyph's bitmap and where it sits against the pen position on the baseline.
struct GlyphMetrics {
    std::int32_t blackBoxX = 0;  // bitmap width in pixels
    std::int32_t blackBoxY = 0;  // bitmap height in pixels
    std::int32_t originX = 0;    // left edge of the bitmap, right of the pen
    std::int32_t originY = 0;    // top edge of the bitmap, above the baseline
    std::int16_t cellIncX = 0;   // how far the pen moves after the character
    std::int16_t cellIncY = 0;
};

// Vertical measures of the whole font in pixels; height = ascent + descent.
struct TextMetrics {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;  // height less the em size
    std::int32_t aveCharWidth = 0;     // width of a single-byte character
    std::int32_t maxCharWidth = 0;     // width of a double-byte character
};

// Row pitch in bytes of a glyph bitmap of the given width.
constexpr std::int32_t GlyphRowPitch(GlyphFormat format, std::int32_t width) {
    return format == GlyphFormat::Gray8 ? (width + 3) & ~3 : (width + 31) / 32 * 4;
}

// The game's text font: a fixed-pitch Japanese gothic face (IPA Gothic), rasterised at a cell
// height in pixels the way the game's glyph code expects: bitmaps and metrics per Shift-JIS
// character code. A character the face lacks is drawn from a second face that fontconfig finds
// for it, or else as the face's nearest look-alike.
class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens the face so that ascent + descent come to `cellHeight` pixels. FontOk or an error;
    // ErrorText() then says what went wrong.
    int Open(int cellHeight);
    void Close();
    bool IsOpen() const;
    const std::string& ErrorText() const { return errorText_; }
    // The font file in use, empty when not open.
    const std::string& FilePath() const { return filePath_; }

    // False when the font is not open (metrics then zero).
    bool GetTextMetrics(TextMetrics& metrics) const;

    // Renders `code` (a single byte, or a double-byte Shift-JIS character with the lead byte
    // high) into `buffer` in `format`, and fills `metrics`. Returns the bitmap's size in bytes
    // (pitch × height), or an error below zero, in which case `metrics` is zeroed and `buffer`
    // untouched. With a null buffer it only reports the size and the metrics.
    int GetGlyphOutline(std::uint16_t code, GlyphFormat format, GlyphMetrics& metrics,
                        std::uint32_t bufferSize, std::uint8_t* buffer) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string errorText_;
    std::string filePath_;
};

}  // namespace host
