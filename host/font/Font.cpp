#include "host/font/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/font/ShiftJis.h"

namespace host {

namespace {

// Where Debian's fonts-ipafont-gothic puts IPA Gothic, and the name the alternatives system
// gives the default Japanese gothic face.
constexpr const char* KnownFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr const char* FontFolder = "/usr/share/fonts";
constexpr const char* FontFileName = "ipag.ttf";

std::string FindGothicFontFile() {
    std::error_code error;
    for (const char* path : KnownFontFiles) {
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    // Other layouts of the same package: look for the file by name.
    std::filesystem::recursive_directory_iterator it(
        FontFolder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == FontFileName && it->is_regular_file(error)) {
            return it->path().string();
        }
    }
    return {};
}

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    TextMetrics textMetrics;

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font() = default;
Font::~Font() = default;

bool Font::IsOpen() const {
    return impl_ && impl_->face;
}

void Font::Close() {
    impl_.reset();
    filePath_.clear();
}

int Font::Open(int cellHeight) {
    Close();
    errorText_.clear();
    if (cellHeight <= 0 || cellHeight > 256) {
        errorText_ = "font cell height out of range: " + std::to_string(cellHeight);
        return FontLoadFailed;
    }
    std::string path = FindGothicFontFile();
    if (path.empty()) {
        errorText_ = std::string("Japanese font not found: no ") + FontFileName + " under " +
                     FontFolder + " (install the package fonts-ipafont-gothic)";
        return FontFileMissing;
    }

    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        errorText_ = "the font rasteriser could not start";
        return FontLoadFailed;
    }
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        errorText_ = "cannot read the font file " + path;
        return FontLoadFailed;
    }
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        errorText_ = "the font file " + path + " has no scalable Unicode glyphs";
        return FontLoadFailed;
    }

    // The height names the whole cell, ascent plus descent, as the typographic ascender and
    // descender span it (for a Japanese face these add up to the em, so a full-width glyph
    // fills a square cell); the OS/2 win metrics stand in when those are missing.
    const std::int32_t unitsPerEm = face->units_per_EM;
    std::int32_t ascentUnits = face->ascender;
    std::int32_t descentUnits = -face->descender;
    if (ascentUnits + descentUnits <= 0) {
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
    }
    if (unitsPerEm <= 0 || ascentUnits <= 0 || descentUnits < 0) {
        errorText_ = "the font file " + path + " has no usable vertical metrics";
        return FontLoadFailed;
    }
    std::int32_t ppem = static_cast<std::int32_t>(
        std::lround(static_cast<double>(cellHeight) * unitsPerEm / (ascentUnits + descentUnits)));
    if (ppem < 1) ppem = 1;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
        errorText_ = "the font file " + path + " cannot be set to " + std::to_string(ppem) + " px";
        return FontLoadFailed;
    }

    TextMetrics& tm = impl->textMetrics;
    // The descent is rounded up so that descenders stay inside the cell.
    tm.descent = std::min<std::int32_t>(
        cellHeight, static_cast<std::int32_t>(
                        std::ceil(static_cast<double>(descentUnits) * ppem / unitsPerEm)));
    tm.ascent = cellHeight - tm.descent;
    tm.height = cellHeight;
    tm.internalLeading = tm.height - ppem;
    // A fixed-pitch Japanese face: single-byte characters are half the em, double-byte ones
    // the whole em.
    tm.aveCharWidth = (ppem + 1) / 2;
    tm.maxCharWidth = ppem;

    impl_ = std::move(impl);
    filePath_ = std::move(path);
    return FontOk;
}

bool Font::GetTextMetrics(TextMetrics& metrics) const {
    if (!IsOpen()) {
        metrics = TextMetrics{};
        return false;
    }
    metrics = impl_->textMetrics;
    return true;
}

int Font::GetGlyphOutline(std::uint16_t code, GlyphFormat format, GlyphMetrics& metrics,
                          std::uint32_t bufferSize, std::uint8_t* buffer) const {
    metrics = GlyphMetrics{};
    if (!IsOpen()) return GlyphNotOpen;
    char32_t character = 0;
    if (ShiftJisCodeToUnicode(code, character) != TextOk) return GlyphInvalidCode;

    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Index 0 is the "missing glyph" box; a control character has nothing to draw either.
    if (index == 0) return GlyphMissing;

    const bool gray = format == GlyphFormat::Gray8;
    // Outlines only, so both formats come from the same shapes at every size.
    const FT_Int32 loadFlags =
        FT_LOAD_NO_BITMAP | (gray ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(face, index, loadFlags) != 0) return GlyphRenderFailed;
    FT_GlyphSlot slot = face->glyph;
    if (FT_Render_Glyph(slot, gray ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        return GlyphRenderFailed;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const FT_Pixel_Mode expectedMode = gray ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode != expectedMode) {
        return GlyphRenderFailed;
    }

    GlyphMetrics result;
    result.blackBoxX = static_cast<std::int32_t>(bitmap.width);
    result.blackBoxY = static_cast<std::int32_t>(bitmap.rows);
    result.originX = slot->bitmap_left;
    result.originY = slot->bitmap_top;
    result.cellIncX = static_cast<std::int16_t>((slot->advance.x + 32) >> 6);
    result.cellIncY = static_cast<std::int16_t>((slot->advance.y + 32) >> 6);

    const std::int32_t pitch = GlyphRowPitch(format, result.blackBoxX);
    const std::uint32_t size =
        static_cast<std::uint32_t>(pitch) * static_cast<std::uint32_t>(result.blackBoxY);
    if (buffer == nullptr) {
        metrics = result;
        return static_cast<int>(size);
    }
    if (size > bufferSize) return GlyphBufferTooSmall;

    std::memset(buffer, 0, size);
    for (std::int32_t row = 0; row < result.blackBoxY; ++row) {
        const std::uint8_t* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::uint8_t* target = buffer + static_cast<std::size_t>(row) * pitch;
        if (gray) {
            // 256 coverage levels down to the 65 levels 0..64 of the game's grey glyphs.
            const std::uint32_t maxLevel = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
            for (std::int32_t column = 0; column < result.blackBoxX; ++column) {
                target[column] =
                    static_cast<std::uint8_t>((source[column] * 64u + maxLevel / 2) / maxLevel);
            }
        } else {
            std::memcpy(target, source, (static_cast<std::size_t>(result.blackBoxX) + 7) / 8);
        }
    }
    metrics = result;
    return static_cast<int>(size);
}

}  // namespace host
