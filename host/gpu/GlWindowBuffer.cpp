/*
 * Works out from SDL's video driver and the current GLX context whether the window's buffer
 * outlives a present, and copies parts of it to the window. The probe answers with both flags
 * false unless every condition holds; the copy is meant for a window whose probe set copiesRects,
 * with the same context still current.
 */
#include "host/gpu/GlWindowBuffer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

#include <cstring>

namespace host::gpu {
namespace {

Display* X11Display(void* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

}  // namespace

WindowBuffer ProbeWindowBuffer(void* window, bool synchronised) {
    WindowBuffer buffer;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver) return buffer;
    if (std::strcmp(driver, "offscreen") == 0) {
        buffer.keepsPixels = true;
        return buffer;
    }
    if (synchronised || std::strcmp(driver, "x11") != 0) return buffer;
    Display* display = X11Display(window);
    // SDL may have made an EGL context on X11; GLX calls are only made where GLX is current.
    if (!display || !epoxy_has_glx(display) || !glXGetCurrentContext() ||
        !glXGetCurrentDrawable() ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
        return buffer;
    }
    buffer.keepsPixels = buffer.copiesRects = true;
    return buffer;
}

void CopyWindowRects(void* window, const Rect* rects, int count) {
    Display* display = X11Display(window);
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        // Empty or inverted rectangles are skipped, as GL rejects negative sizes. Left 10, top 20,
        // right 30, bottom 50 copies 20 by 30 pixels from (10, 20).
        if (r.right > r.left && r.bottom > r.top)
            glXCopySubBufferMESA(display, drawable, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top);
    }
}

}  // namespace host::gpu
