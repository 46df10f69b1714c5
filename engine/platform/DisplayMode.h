#pragma once
#include <cstdint>

// The process-wide display values shared by the application object, the window and the
// graphics device.
struct DisplayMode {
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::int32_t windowed = 0;              // 1 windowed, 0 full screen
    std::int32_t colorDepth = 32;           // screen depth used for full screen
    std::int32_t requestedColorDepth = 16;  // depth asked for by the configuration
    std::int32_t desktopColorDepth = 32;    // measured when the device is created
    std::int32_t canRenderWindowed = 1;     // cleared when the device cannot render windowed
    std::int32_t showSystemCursor = 0;      // 0 hides the system cursor over the window
};

extern DisplayMode displayMode;
