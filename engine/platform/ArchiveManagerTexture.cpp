/*
 * Loads a picture's archive entry, decodes it, creates a texture of its size and converts the
 * pixels into locked system memory, which for other pools is then copied across. Any failing step
 * returns 0 after releasing the textures made so far.
 */
#include "engine/platform/ArchiveManager.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"
#include "host/image/ImageDecoder.h"

std::uint32_t ArchiveManager::LoadTexture(std::int16_t picture, ImageInfo* info, std::int32_t pool,
                                          std::int32_t format) {
    if (!renderDevice) return 0;
    ArchiveBuffer file;
    if (LoadEntry(PicturePair, picture, 0, file) == 0) return 0;
    host::image::Picture image;
    if (!host::image::Decode(file.Data(), file.Size(), image)) return 0;
    host::gpu::TextureHandle texture =
        renderDevice->CreateTexture(image.width, image.height, format, pool);
    if (!texture) return 0;
    if (pool == host::gpu::PoolSystem) {
        int pitch = 0;
        std::uint8_t* pixels = renderDevice->LockTexture(texture, pitch);
        // Convert needs the pitch from the lock, since texture rows may be wider than the image.
        bool ok = pixels && host::image::Convert(image, format, pixels, pitch);
        if (pixels) renderDevice->UnlockTexture(texture);
        if (!ok) {
            renderDevice->ReleaseTexture(texture);
            return 0;
        }
    } else {
        // A video-memory texture is filled through a system-memory one of the same format.
        host::gpu::TextureHandle staging =
            renderDevice->CreateTexture(image.width, image.height, format, host::gpu::PoolSystem);
        int pitch = 0;
        std::uint8_t* pixels = staging ? renderDevice->LockTexture(staging, pitch) : nullptr;
        bool ok = pixels && host::image::Convert(image, format, pixels, pitch);
        if (pixels) renderDevice->UnlockTexture(staging);
        // The copy comes after the unlock and is skipped if the conversion failed.
        ok =
            ok && renderDevice->CopyRect(texture, 0, 0, staging, {0, 0, image.width, image.height});
        // Staging is released on success and failure alike.
        if (staging) renderDevice->ReleaseTexture(staging);
        if (!ok) {
            renderDevice->ReleaseTexture(texture);
            return 0;
        }
    }
    // Written only on success, so a failed load leaves the caller's info unchanged.
    if (info) {
        info->width = image.width;
        info->height = image.height;
    }
    return texture;
}
