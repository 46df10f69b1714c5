/*
 * Hands out textures as small integer ids into a table of slots and keeps video-memory textures
 * refillable from system-memory ones. A picture is loaded into a counted system texture, copied
 * into a video texture, and the video slot records which system slot it came from. ReleaseVram
 * drops the video textures but keeps their slots, and RestoreAll later creates them again and
 * copies the recorded sources back in. Init resets the table and builds the fixed textures, which
 * have negative ids and an array of their own.
 */
#include "engine/render/PictureCache.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/MessageBox.h"

// ModelLayer looks up its nodes' textures in this same instance, so the ids kept in nodes are ids
// of these slots.
PictureCache pictureCache;

namespace {

constexpr const char* CheckCaption = "ゲームの終了確認";

// The boxes of the cache's checks: the device is reset first so that they show in full screen.
void CheckBox(const char* text, host::BoxButtons buttons) {
    // Nothing is returned from the box, so each caller carries on with its own handling of the
    // failure whichever button was pressed.
    ResetDeviceBeforeBox();
    host::ShowMessageBox(CheckCaption, text, buttons, host::BoxIcon::Question);
}

// The fixed textures: video-memory ids and their system-memory sources.
constexpr std::int16_t CursorId = -10, CursorSource = -11;
constexpr std::int16_t BarId = -12, BarSource = -13;
constexpr std::int16_t PanelId = -14, PanelSource = -15;
constexpr std::int16_t CursorPicture = 5997, BarPicture = 23237, PanelPicture = 138;

}  // namespace

// Maps both id ranges to storage: 0 up to Capacity - 1 index slots_, while -10 gives fixed_[0] and
// -15 gives fixed_[5]. Everything else, including the -1 that means no texture, gives null. The
// slot may be unused, so callers that care must test that themselves.
TextureSlot* PictureCache::SlotOf(std::int16_t id) {
    if (id >= 0 && id < Capacity) return &slots_[id];
    if (id <= -10 && id >= -15) return &fixed_[-10 - id];
    return nullptr;
}

// Gives 0 for a bad id, an unused slot, or a video texture dropped by ReleaseVram and not yet
// restored. ModelLayer passes that 0 on to the device, which then draws untextured.
host::gpu::TextureHandle PictureCache::TextureOf(std::int16_t id) {
    TextureSlot* slot = SlotOf(id);
    return slot && slot->used ? slot->texture : 0;
}

// Takes the lowest free slot and marks it used at once, so that a second call cannot return the
// same one. Fixed slots are outside the search. A full table gives -1.
std::int16_t PictureCache::AllocSlot() {
    for (int i = 0; i < Capacity; ++i) {
        if (!slots_[i].used) {
            slots_[i].used = 1;
            return static_cast<std::int16_t>(i);
        }
    }
    return -1;
}

// Expects the format already resolved, since it is stored as given and later compared by
// LoadPicture. A failed creation leaves the slot in use with texture 0 and all sizes 0.
bool PictureCache::CreateIn(TextureSlot& slot, std::int32_t format, std::int32_t width,
                            std::int32_t height, std::int32_t pool) {
    WaitForUsableDevice();
    host::gpu::TextureHandle texture =
        renderDevice ? renderDevice->CreateTexture(width, height, format, pool) : 0;
    slot.format = format;
    slot.pool = pool;
    slot.used = 1;
    slot.texture = texture;
    host::gpu::TextureDesc desc;
    if (texture && renderDevice->DescribeTexture(texture, desc)) {
        // The sizes come from the device's description, not from the request. The real pair stays
        // with the texture, while width and height can be changed through SetWidth and SetHeight.
        slot.width = slot.realWidth = static_cast<std::int16_t>(desc.width);
        slot.height = slot.realHeight = static_cast<std::int16_t>(desc.height);
        return true;
    }
    slot.width = slot.height = slot.realWidth = slot.realHeight = 0;
    char text[128];
    std::snprintf(text, sizeof(text), "テクスチャ確保失敗！ file_no = %d size = %d", -1, width);
    CheckBox(text, host::BoxButtons::YesNo);
    return false;
}

// The picture number is not touched here; Release and ReleaseAll set it to -1 themselves after the
// call.
void PictureCache::FreeSlot(TextureSlot& slot) {
    if (slot.texture && renderDevice) renderDevice->ReleaseTexture(slot.texture);
    slot.texture = 0;
    slot.restoreSource = -1;
    slot.used = 0;
    slot.referenceCount = 0;
    slot.shared = false;
}

// The slot starts with no picture, no count and not shared, so LoadPicture never hands it to
// another user and the first Release frees it. The id is returned even if the device could not
// create the texture; -1 means only that no slot was free.
std::int16_t PictureCache::CreateTexture(std::int32_t format, std::int32_t width,
                                         std::int32_t height, std::int32_t pool) {
    std::int16_t id = AllocSlot();
    if (id < 0) return -1;
    TextureSlot& slot = slots_[id];
    slot.picture = -1;
    slot.referenceCount = 0;
    slot.restoreSource = -1;
    slot.shared = false;
    CreateIn(slot, ResolveFormat(format), width, height, pool);
    return id;
}

std::int16_t PictureCache::CreateTextureDefault(std::int32_t width, std::int32_t height,
                                                std::int32_t pool) {
    return CreateTexture(gameFormat_, width, height, pool);
}

// Uses the system pool, so the result can also serve as a restore source, as CreateBlankVram
// needs.
std::int16_t PictureCache::CreateBlank(std::int32_t width, std::int32_t height,
                                       std::int32_t format) {
    std::int16_t id = CreateTexture(format, width, height, host::gpu::PoolSystem);
    if (id < 0) return -1;
    TextureSlot& slot = slots_[id];
    // The id stays valid without a texture behind it, and there is then nothing to clear.
    if (!slot.texture) return id;
    if (renderDevice) renderDevice->BeginScene();
    int pitch = 0;
    std::uint8_t* bits = renderDevice ? renderDevice->LockTexture(slot.texture, pitch) : nullptr;
    if (bits) {
        // Cleared by the texture's own format and size.
        std::memset(bits, 0, static_cast<size_t>(pitch) * slot.realHeight);
        // The lock has to end before the texture is used in a copy.
        renderDevice->UnlockTexture(slot.texture);
    }
    if (renderDevice) renderDevice->EndScene();
    return id;
}

std::int16_t PictureCache::CreateBlankVram(std::int32_t width, std::int32_t height,
                                           std::int32_t format) {
    std::int16_t blank = CreateBlank(width, height, format);
    if (blank < 0) return -1;
    return MakeVramCopy(blank);
}

// The video texture takes the source's format and recorded size. CopyTexture also links it to the
// source, which must therefore stay loaded as long as the copy may have to be restored.
std::int16_t PictureCache::MakeVramCopy(std::int16_t id) {
    TextureSlot* src = SlotOf(id);
    if (!src || !src->used) return -1;
    std::int16_t vram = CreateTexture(src->format, src->width, src->height, host::gpu::PoolVideo);
    if (vram < 0) return -1;
    CopyTexture(vram, id);
    return vram;
}

std::int16_t PictureCache::LoadPicture(std::int16_t picture, std::int32_t format) {
    if (picture < 0) return -1;
    // Resolved before the search because the slots hold resolved formats; an unresolved value
    // could miss a texture that is already loaded.
    format = ResolveFormat(format);
    // Shared by picture number and format: a request in another format gets its own texture.
    for (int i = 0; i < Capacity; ++i) {
        TextureSlot& slot = slots_[i];
        if (slot.used && slot.picture == picture && slot.format == format &&
            slot.pool == host::gpu::PoolSystem) {
            // Each hit must be matched by one Release: after two loads of the same picture the
            // count is 2, and the texture goes with the second Release.
            ++slot.referenceCount;
            return static_cast<std::int16_t>(i);
        }
    }
    std::int16_t id = AllocSlot();
    if (id < 0) return -1;
    TextureSlot& slot = slots_[id];
    WaitForUsableDevice();
    ImageInfo info;
    host::gpu::TextureHandle texture =
        archiveManager ? archiveManager->LoadTexture(picture, &info, host::gpu::PoolSystem, format)
                       : 0;
    if (!texture) {
        // The reset wipes the slot's own id too, so it is put back for the next user of the slot.
        slot = TextureSlot{};
        slot.slotId = id;
        return -1;
    }
    slot.texture = texture;
    slot.pool = host::gpu::PoolSystem;
    slot.format = format;
    host::gpu::TextureDesc desc;
    renderDevice->DescribeTexture(texture, desc);
    slot.width = slot.realWidth = static_cast<std::int16_t>(desc.width);
    slot.height = slot.realHeight = static_cast<std::int16_t>(desc.height);
    slot.picture = picture;
    slot.referenceCount = 1;
    slot.restoreSource = -1;
    // Keeps the reference count in force even after CopyTexture has overwritten the contents and
    // set the picture number to -1.
    slot.shared = true;
    return id;
}

// On success the system texture's reference is kept, because the video copy is restored from it.
// Loading one picture twice gives two video textures and one system texture with count 2. The
// reference is given back only if no video slot could be had.
std::int16_t PictureCache::LoadPictureToVram(std::int16_t picture) {
    std::int16_t sys = LoadPicture(picture, gameFormat_);
    if (sys < 0) return -1;
    std::int16_t vram = MakeVramCopy(sys);
    if (vram < 0) Release(sys);
    return vram;
}

// Ignores the fixed ids. Video textures are not counted and go at the first call.
void PictureCache::Release(std::int16_t id) {
    if (id < 0 || id >= Capacity) return;
    TextureSlot& slot = slots_[id];
    if (slot.pool == host::gpu::PoolSystem) {
        --slot.referenceCount;
        if (!slot.used) return;
        // Only loaded pictures wait for their count to reach 0. A texture from CreateTexture
        // starts at 0, drops to -1 here and is freed at once, having neither a picture number nor
        // the shared flag.
        if (slot.referenceCount > 0 && (slot.picture != -1 || slot.shared)) return;
        FreeSlot(slot);
        slot.picture = -1;
    } else if (slot.used) {
        FreeSlot(slot);
        slot.picture = -1;
    }
}

std::int16_t PictureCache::Width(std::int16_t id) {
    TextureSlot* slot = SlotOf(id);
    return slot ? slot->width : 0;
}

std::int16_t PictureCache::Height(std::int16_t id) {
    TextureSlot* slot = SlotOf(id);
    return slot ? slot->height : 0;
}

// Changes the recorded number only; the texture and realWidth stay as they are, and Recreate
// relies on the latter.
void PictureCache::SetWidth(std::int16_t id, std::int16_t value) {
    if (TextureSlot* slot = SlotOf(id)) slot->width = value;
}

void PictureCache::SetHeight(std::int16_t id, std::int16_t value) {
    if (TextureSlot* slot = SlotOf(id)) slot->height = value;
}

std::int16_t PictureCache::GetRestoreSource(std::int16_t id) {
    TextureSlot* slot = SlotOf(id);
    return slot ? slot->restoreSource : -1;
}

void PictureCache::SetRestoreSource(std::int16_t dst, std::int16_t src) {
    TextureSlot* d = SlotOf(dst);
    if (!d) return;
    if (src != -1) {
        TextureSlot* s = SlotOf(src);
        // A source must be in system memory because ReleaseVram drops video textures, which would
        // leave nothing to copy from. Passing -1 skips this test and removes the link.
        if (!s || s->pool != host::gpu::PoolSystem) {
            CheckBox("システムテクスチャにレスト設定は不可！", host::BoxButtons::YesNo);
            return;
        }
    }
    d->restoreSource = src;
}

// Copies the source's real size to the top left corner, whatever sizes are recorded in the slots.
bool PictureCache::CopyWhole(TextureSlot& dst, TextureSlot& src) {
    if (!renderDevice || !dst.texture || !src.texture) return false;
    return renderDevice->CopyRect(dst.texture, 0, 0, src.texture,
                                  {0, 0, src.realWidth, src.realHeight});
}

void PictureCache::CopyTexture(std::int16_t dst, std::int16_t src) {
    if (dst == src) return;
    TextureSlot* d = SlotOf(dst);
    TextureSlot* s = SlotOf(src);
    if (!d || !s) return;
    if (renderDevice) renderDevice->BeginScene();
    // A size mismatch is only reported; the copy is still tried.
    if (d->width != s->width || d->height != s->height)
        CheckBox("CopyRectのサイズが違います", host::BoxButtons::Ok);
    WaitForUsableDevice();
    if (!CopyWhole(*d, *s)) CheckBox("CopyRect失敗！！", host::BoxButtons::Ok);
    if (s->pool == host::gpu::PoolSystem && d->pool == host::gpu::PoolVideo) {
        // From now on RestoreAll refills the video texture from this source. The link does not
        // raise the source's reference count.
        d->restoreSource = src;
    } else if (s->pool == host::gpu::PoolSystem && d->pool == host::gpu::PoolSystem) {
        // No longer the shared picture; its reference count still holds its users.
        d->picture = -1;
    }
    if (renderDevice) renderDevice->EndScene();
}

// Unlike CopyTexture it records no restore source and leaves the picture number alone, so a video
// texture changed this way comes back with its linked source's contents.
void PictureCache::CopyRect(std::int16_t dst, int dstX, int dstY, std::int16_t src,
                            const host::gpu::Rect& srcRect) {
    TextureSlot* d = SlotOf(dst);
    TextureSlot* s = SlotOf(src);
    if (!d || !s) return;
    if (renderDevice) renderDevice->BeginScene();
    WaitForUsableDevice();
    bool ok = renderDevice && d->texture && s->texture &&
              renderDevice->CopyRect(d->texture, dstX, dstY, s->texture, srcRect);
    if (!ok) CheckBox("CopyRect失敗！！", host::BoxButtons::Ok);
    if (renderDevice) renderDevice->EndScene();
}

// A successful lock must be paired with UnlockTexture. When the slot, texture or device is
// missing, null is returned and pitch is left unwritten.
std::uint8_t* PictureCache::LockTexture(std::int16_t id, int* pitch) {
    TextureSlot* slot = SlotOf(id);
    if (!slot || !slot->texture || !renderDevice) return nullptr;
    int p = 0;
    std::uint8_t* bits = renderDevice->LockTexture(slot->texture, p);
    if (pitch) *pitch = p;
    return bits;
}

void PictureCache::UnlockTexture(std::int16_t id) {
    TextureSlot* slot = SlotOf(id);
    if (slot && slot->texture && renderDevice) renderDevice->UnlockTexture(slot->texture);
}

// Fills the system texture first and then copies it to video memory, so both hold the same image
// and the video one can be restored.
void PictureCache::BuildFixed(std::int16_t vram, std::int16_t sys, int size, std::int16_t picture,
                              bool wholeCopy) {
    TextureSlot& v = *SlotOf(vram);
    TextureSlot& s = *SlotOf(sys);
    v.slotId = vram;
    s.slotId = sys;
    CreateIn(v, gameFormat_, size, size, host::gpu::PoolVideo);
    CreateIn(s, gameFormat_, size, size, host::gpu::PoolSystem);
    v.restoreSource = sys;
    std::int16_t loaded = LoadPicture(picture, gameFormat_);
    if (loaded >= 0) {
        if (wholeCopy) {
            CopyTexture(sys, loaded);
        } else {
            // The panel picture goes in at (0, 0) without its last column and row.
            CopyRect(sys, 0, 0, loaded,
                     {0, 0, slots_[loaded].width - 1, slots_[loaded].height - 1});
        }
    }
    CopyTexture(vram, sys);
    // The loaded picture was only a stepping stone: the fixed system texture now has its own copy,
    // so the table slot can be given back.
    if (loaded >= 0) Release(loaded);
}

void PictureCache::Init() {
    for (int i = 0; i < Capacity; ++i) {
        // Overwrites the slots without releasing their textures, so ReleaseAll has to come first
        // when the table is in use. This also precedes BuildFixed, which borrows a table slot for
        // each picture.
        slots_[i] = TextureSlot{};
        slots_[i].slotId = static_cast<std::int16_t>(i);
    }
    // The first fixed slot answers for all six: they are built together and survive later calls
    // until ClearFixed or ReleaseFixed clears the flags.
    if (!fixed_[0].used) {
        BuildFixed(CursorId, CursorSource, 32, CursorPicture, true);
        BuildFixed(BarId, BarSource, 64, BarPicture, true);
        BuildFixed(PanelId, PanelSource, 256, PanelPicture, false);
    }
}

void PictureCache::ReleaseAll() {
    for (auto& slot : slots_) {
        if (slot.used) {
            FreeSlot(slot);
            slot.picture = -1;
        }
    }
}

// Clears just the flags and releases no texture, so the next Init builds the fixed set anew.
void PictureCache::ClearFixed() {
    for (auto& slot : fixed_) slot.used = 0;
}

void PictureCache::ReleaseFixed() {
    for (auto& slot : fixed_) {
        if (slot.used) FreeSlot(slot);
    }
}

// Only the handle goes. The used flag, format, real size and restore source stay, as RestoreAll
// needs them to find and rebuild the texture. System textures are left alone.
void PictureCache::ReleaseVram() {
    auto drop = [](TextureSlot& slot) {
        if (slot.used && slot.pool == host::gpu::PoolVideo && slot.texture) {
            if (renderDevice) renderDevice->ReleaseTexture(slot.texture);
            slot.texture = 0;
        }
    };
    drop(*SlotOf(CursorId));
    drop(*SlotOf(BarId));
    drop(*SlotOf(PanelId));
    for (auto& slot : slots_) drop(slot);
}

void PictureCache::Recreate(TextureSlot& slot) {
    // At the texture's real size: the recorded one may have been changed by SetWidth/SetHeight.
    slot.texture = renderDevice ? renderDevice->CreateTexture(slot.realWidth, slot.realHeight,
                                                              slot.format, slot.pool)
                                : 0;
    // The handle stays 0 on failure, so a later RestoreAll tries this slot again.
    if (!slot.texture) {
        DebugTrace("CreateTexture Failed !! ");
        return;
    }
    // Without a source the texture exists again but nothing is written into it here.
    if (slot.restoreSource == -1) return;
    TextureSlot* source = SlotOf(slot.restoreSource);
    if (!source) return;
    WaitForUsableDevice();
    renderDevice->BeginScene();
    if (!CopyWhole(slot, *source)) CheckBox("CopyRect失敗！！", host::BoxButtons::Ok);
    renderDevice->EndScene();
}

// Picks out the slots ReleaseVram emptied: used, in the video pool and without a texture. Their
// order does not matter, since the sources are system textures that were never dropped.
void PictureCache::RestoreAll() {
    auto restore = [this](TextureSlot& slot) {
        if (slot.used && slot.pool == host::gpu::PoolVideo && !slot.texture) Recreate(slot);
    };
    restore(*SlotOf(CursorId));
    restore(*SlotOf(BarId));
    restore(*SlotOf(PanelId));
    for (auto& slot : slots_) restore(slot);
}

// Draws straight into the slot's texture and passes its stored format along, so the glyph's pixels
// can be written to match. Does nothing without a texture or device.
void PictureCache::DrawGlyph(std::uint16_t character, int cellSize, std::uint32_t colour,
                             std::int16_t texture, int x, int y) {
    TextureSlot* slot = SlotOf(texture);
    if (!slot || !slot->texture || !renderDevice) return;
    glyphRenderer_.DrawGlyph(gameWindow.Font(), character, cellSize, colour, *renderDevice,
                             slot->texture, slot->format, x, y, glyphAntialias_);
}
