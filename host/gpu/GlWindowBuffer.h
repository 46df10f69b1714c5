#pragma once
#include "host/gpu/GpuTypes.h"

namespace host::gpu {

// What presenting does to the window's own GL buffer, for the context current on `window` (an
// SDL window). A frame drawn only where it differs from the last one needs the buffer to keep
// the last frame's pixels. An EGL pixel buffer (the off-screen video driver) is the only buffer
// there is: presenting leaves it as drawn. Under X11 with GLX_MESA_copy_sub_buffer the back
// buffer is copied to the window rather than swapped, and so keeps its pixels; that copy does not
// wait for the vertical blank, so it is used only where frames are not synchronised to it.
// Elsewhere the buffer is taken as lost on each present.
struct WindowBuffer {
    bool keepsPixels = false;
    bool copiesRects = false;  // present with CopyWindowRects
};

WindowBuffer ProbeWindowBuffer(void* window, bool synchronised);
// Copies the back buffer's rectangles (window pixels, rows counted from the bottom) to the
// window, leaving the back buffer as it is.
void CopyWindowRects(void* window, const Rect* rects, int count);

}  // namespace host::gpu
