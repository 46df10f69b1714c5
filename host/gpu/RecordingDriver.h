#pragma once
#include <cstdint>
#include <vector>

#include "host/gpu/Driver.h"
#include "host/gpu/RecordingDevice.h"

namespace host::gpu {

// A driver whose display is set by the test; it makes recording devices.
class RecordingDriver : public Driver {
  public:
    bool CanRenderWindowed() override { return canRenderWindowed; }
    int DesktopDepth() override { return desktopDepth; }
    std::int32_t DisplayFormat() override { return displayFormat; }
    bool CheckFullScreenFormat(std::int32_t displayFormat, std::int32_t backBufferFormat) override;
    std::unique_ptr<Device> CreateDevice(Window* window, const PresentParameters& parameters,
                                         bool reference) override;

    // The display as the test wants it.
    bool canRenderWindowed = true;
    int desktopDepth = 32;
    std::int32_t displayFormat = FormatX8R8G8B8;
    // Accepted full-screen (display, back buffer) pairs.
    struct FormatPair {
        std::int32_t display;
        std::int32_t backBuffer;
    };
    std::vector<FormatPair> fullScreenFormats = {{FormatX8R8G8B8, FormatX8R8G8B8},
                                                 {FormatR5G6B5, FormatR5G6B5}};
    bool failDevice = false;     // the normal device cannot be made
    bool failReference = false;  // the fall-back cannot be made either

    // What was asked for.
    std::vector<FormatPair> checkedFormats;
    int devicesCreated = 0;
    bool lastWasReference = false;
    RecordingDevice* lastDevice = nullptr;  // owned by whoever took it
};

}  // namespace host::gpu
