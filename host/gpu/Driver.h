#pragma once
#include <cstdint>
#include <memory>

#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"

namespace host {
class Window;
}

namespace host::gpu {

// What the display and the graphics system offer, and the maker of the one device.
class Driver {
  public:
    virtual ~Driver() = default;

    // Whether the device can draw into a window (else full screen only).
    virtual bool CanRenderWindowed() = 0;
    // Bits per pixel of the desktop.
    virtual int DesktopDepth() = 0;
    // The display's current pixel format.
    virtual std::int32_t DisplayFormat() = 0;
    // Whether full screen can show the display format with that back-buffer format.
    virtual bool CheckFullScreenFormat(std::int32_t displayFormat,
                                       std::int32_t backBufferFormat) = 0;
    // The device on the window; reference asks for the slower fall-back kind. Null on failure.
    virtual std::unique_ptr<Device> CreateDevice(Window* window,
                                                 const PresentParameters& parameters,
                                                 bool reference) = 0;
};

}  // namespace host::gpu
