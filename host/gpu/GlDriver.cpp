#include "host/gpu/GlDriver.h"

#include <SDL.h>

#include "host/gpu/GlDevice.h"

namespace host::gpu {
namespace {

class GlDriver : public Driver {
  public:
    // GL always draws into a window.
    bool CanRenderWindowed() override { return true; }

    int DesktopDepth() override {
        SDL_DisplayMode mode;
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            return 32;
        }
        // Bytes, not bits: a 32-bit desktop is reported as 24 bits of colour in 4 bytes.
        int bytes = SDL_BYTESPERPIXEL(mode.format);
        return bytes > 0 ? bytes * 8 : 32;
    }

    std::int32_t DisplayFormat() override {
        return DesktopDepth() == 16 ? FormatR5G6B5 : FormatX8R8G8B8;
    }

    // The display keeps its own mode; the image is drawn at full depth in every case, so any
    // matching pair of display formats is accepted.
    bool CheckFullScreenFormat(std::int32_t displayFormat, std::int32_t backBufferFormat) override {
        if (displayFormat != backBufferFormat) return false;
        return displayFormat == FormatX8R8G8B8 || displayFormat == FormatR5G6B5 ||
               displayFormat == FormatX1R5G5B5;
    }

    std::unique_ptr<Device> CreateDevice(Window* window, const PresentParameters& parameters,
                                         bool) override {
        return GlDevice::Create(window, parameters);
    }
};

}  // namespace

std::unique_ptr<Driver> CreateGlDriver() {
    return std::make_unique<GlDriver>();
}

}  // namespace host::gpu
