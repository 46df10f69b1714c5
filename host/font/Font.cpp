#include "host/font/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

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

// A scalable face on this machine that has a glyph for `character`, as fontconfig ranks them
// for Japanese sans-serif text; empty when none has. `faceIndex` is the face in the file.
std::string FindFaceWith(char32_t character, int& faceIndex) {
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(character));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The best match need not hold the character: take the first of the ranking that does.
    if (FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < fonts->nfont && found.empty(); ++i) {
            FcPattern* font = fonts->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            FcBool scalable = FcFalse;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, static_cast<FcChar32>(character)) ||
                FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable ||
                FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
                continue;
            }
            int index = 0;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            found = reinterpret_cast<const char*>(file);
            faceIndex = index;
        }
        FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

// Characters that no face on the machine may have, and the look-alike the game's face has.
struct NearGlyph {
    char32_t character;
    char32_t nearest;
};
constexpr NearGlyph NearGlyphs[] = {
    {U'\u2211', U'\u03A3'},  // n-ary summation: Greek capital sigma
};

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    TextMetrics textMetrics;
    FT_UInt pixelSize = 0;
    // Second faces for the characters the main face lacks, opened when first needed; the
    // face each such character was found in (-1: none has it).
    std::vector<FT_Face> fallbackFaces;
    std::vector<std::string> fallbackFiles;
    std::map<char32_t, int> fallbackOf;

    ~Impl() {
        for (FT_Face f : fallbackFaces) FT_Done_Face(f);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // The face and glyph that draw `character`: the main face's, else a second face's, else
    // the main face's look-alike; index 0 when there is none.
    FT_Face FaceFor(char32_t character, FT_UInt& index) {
        index = FT_Get_Char_Index(face, character);
        // A private-use character means something else in every face: none stands in for it.
        if (index != 0 || (character >= 0xE000 && character <= 0xF8FF)) return face;
        auto known = fallbackOf.find(character);
        if (known == fallbackOf.end()) {
            known = fallbackOf.emplace(character, OpenFallback(character)).first;
        }
        if (known->second >= 0) {
            FT_Face second = fallbackFaces[static_cast<std::size_t>(known->second)];
            index = FT_Get_Char_Index(second, character);
            if (index != 0) return second;
        }
        for (const NearGlyph& near : NearGlyphs) {
            if (near.character == character) index = FT_Get_Char_Index(face, near.nearest);
        }
        return face;
    }

    int OpenFallback(char32_t character) {
        int faceIndex = 0;
        const std::string file = FindFaceWith(character, faceIndex);
        if (file.empty()) return -1;
        for (std::size_t i = 0; i < fallbackFiles.size(); ++i) {
            if (fallbackFiles[i] == file) return static_cast<int>(i);
        }
        FT_Face second = nullptr;
        if (FT_New_Face(library, file.c_str(), faceIndex, &second) != 0) return -1;
        if (FT_Select_Charmap(second, FT_ENCODING_UNICODE) != 0 ||
            FT_Set_Pixel_Sizes(second, 0, pixelSize) != 0) {
            FT_Done_Face(second);
            return -1;
        }
        fallbackFaces.push_back(second);
        fallbackFiles.push_back(file);
        return static_cast<int>(fallbackFaces.size() - 1);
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

    impl->pixelSize = static_cast<FT_UInt>(ppem);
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

    FT_UInt index = 0;
    FT_Face face = impl_->FaceFor(character, index);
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
