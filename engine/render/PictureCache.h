#pragma once
#include <cstdint>

#include "engine/render/GlyphRenderer.h"
#include "host/gpu/GpuTypes.h"

// One texture of the cache.
struct TextureSlot {
    std::int16_t slotId = 0;
    std::int16_t picture = -1;  // archive picture held by a shared system texture
    std::int16_t referenceCount = 0;
    host::gpu::TextureHandle texture = 0;
    std::int32_t format = 0;
    std::int16_t restoreSource = -1;  // system texture a video texture is refilled from
    std::int32_t pool = host::gpu::PoolSystem;
    std::int16_t width = 0;  // recorded size (SetWidth / SetHeight may change it)
    std::int16_t height = 0;
    std::int16_t used = 0;
    // Kept beside the record: the texture's real size, and whether the slot was ever shared
    // by reference count (it then lives until its last user releases it).
    std::int16_t realWidth = 0;
    std::int16_t realHeight = 0;
    bool shared = false;
};

// Owns every texture of the game: 2048 per scene (ids 0..2047) and six fixed ones (ids
// -10..-15). Archive pictures load by number into shared, reference-counted system-memory
// textures; what is drawn are video-memory copies that remember their system-memory source,
// so that they come back after a device reset.
class PictureCache {
  public:
    static constexpr int Capacity = 2048;

    TextureSlot* SlotOf(std::int16_t id);

    std::int16_t CreateTexture(std::int32_t format, std::int32_t width, std::int32_t height,
                               std::int32_t pool);
    std::int16_t CreateTextureDefault(std::int32_t width, std::int32_t height, std::int32_t pool);
    std::int16_t CreateBlank(std::int32_t width, std::int32_t height, std::int32_t format);
    std::int16_t CreateBlankVram(std::int32_t width, std::int32_t height, std::int32_t format);
    std::int16_t MakeVramCopy(std::int16_t id);
    std::int16_t LoadPicture(std::int16_t picture, std::int32_t format);
    std::int16_t LoadPictureToVram(std::int16_t picture);
    void Release(std::int16_t id);
    std::int16_t Width(std::int16_t id);
    std::int16_t Height(std::int16_t id);
    void SetWidth(std::int16_t id, std::int16_t value);
    void SetHeight(std::int16_t id, std::int16_t value);
    std::int16_t GetRestoreSource(std::int16_t id);
    void SetRestoreSource(std::int16_t dst, std::int16_t src);
    void CopyTexture(std::int16_t dst, std::int16_t src);
    void CopyRect(std::int16_t dst, int dstX, int dstY, std::int16_t src,
                  const host::gpu::Rect& srcRect);
    std::uint8_t* LockTexture(std::int16_t id, int* pitch = nullptr);
    void UnlockTexture(std::int16_t id);
    // Draws one glyph of the game font into a cell of a system-memory texture.
    void DrawGlyph(std::uint16_t character, int cellSize, std::uint32_t colour,
                   std::int16_t texture, int x, int y);
    void SetGlyphAntialias(std::int32_t on) { glyphAntialias_ = on; }
    std::int32_t GlyphAntialias() const { return glyphAntialias_; }
    void Init();
    void ReleaseAll();
    void ClearFixed();
    void ReleaseFixed();
    void ReleaseVram();
    void RestoreAll();

    // The game's texture format (21 or 25), chosen by the game object at start-up; -1 as a
    // format argument means this one.
    void SetGameFormat(std::int32_t format) { gameFormat_ = format; }
    std::int32_t GameFormat() const { return gameFormat_; }
    // The device texture behind an id (the renderer binds it); 0 for none.
    host::gpu::TextureHandle TextureOf(std::int16_t id);

  private:
    std::int16_t AllocSlot();
    bool CreateIn(TextureSlot& slot, std::int32_t format, std::int32_t width, std::int32_t height,
                  std::int32_t pool);
    void FreeSlot(TextureSlot& slot);
    void Recreate(TextureSlot& slot);
    bool CopyWhole(TextureSlot& dst, TextureSlot& src);
    std::int32_t ResolveFormat(std::int32_t format) const {
        return format == -1 ? gameFormat_ : format;
    }
    void BuildFixed(std::int16_t vram, std::int16_t sys, int size, std::int16_t picture,
                    bool wholeCopy);

    TextureSlot slots_[Capacity];
    TextureSlot fixed_[6];
    std::int32_t glyphAntialias_ = 1;
    GlyphRenderer glyphRenderer_;
    std::int32_t gameFormat_ = host::gpu::FormatA8R8G8B8;
};

extern PictureCache pictureCache;
