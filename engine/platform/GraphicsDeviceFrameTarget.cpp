/*
 * Lends the graphics device's back buffer to the movie code, one lock at a time: after
 * LockForMovie returns true, UnlockForMovie must follow before another lock can succeed.
 */
#include "engine/platform/GraphicsDeviceFrameTarget.h"

#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"

GraphicsDeviceFrameTarget graphicsDeviceFrameTarget;

bool GraphicsDeviceFrameTarget::LockForMovie(MovieImage& image, std::int32_t& format) {
    host::gpu::Device* device = graphicsDevice ? graphicsDevice->Device() : nullptr;
    if (!device || locked_) return false;
    host::gpu::BackBufferDesc desc;
    std::uint8_t* pixels = device->LockBackBuffer(desc);
    if (!pixels) return false;
    image.pixels = pixels;
    image.pitch = desc.pitch;
    image.width = desc.width;
    image.height = desc.height;
    format = desc.format;
    locked_ = true;
    return true;
}

void GraphicsDeviceFrameTarget::UnlockForMovie() {
    if (!locked_) return;
    // Cleared before the device is looked up, so a device that has gone since the lock does not
    // block later ones.
    locked_ = false;
    host::gpu::Device* device = graphicsDevice ? graphicsDevice->Device() : nullptr;
    if (device) device->UnlockBackBuffer();
}
