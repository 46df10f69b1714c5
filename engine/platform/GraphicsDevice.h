#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/platform/Application.h"
#include "host/gpu/Device.h"
#include "host/gpu/Driver.h"

// What a device reset does around the device's own reset, in this order. The movie player
// and the texture cache fill these in; an empty entry is skipped.
struct GraphicsResetHooks {
    void (*suspendMovie)() = nullptr;          // the movie lets go of its pictures
    void (*releaseVideoTextures)() = nullptr;  // every video-memory texture is released
    void (*restoreTextures)() = nullptr;       // and re-made from its system-memory source
    int (*resumeMovie)() = nullptr;            // its result is the reset's result
};
extern GraphicsResetHooks graphicsResetHooks;

// Pumps messages while the main window is inactive, then resets a device that reports itself
// lost. The texture cache calls it before it creates or copies textures.
void WaitForUsableDevice();

// The game's one drawing device (640 x 480, windowed or full screen at 16 or 32 bits): makes
// the driver and the device, chooses the back-buffer format, probes the texture depth and
// resets the device whenever the game needs it.
class GraphicsDevice {
  public:
    GraphicsDevice() = default;
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // 0, or -1 after its own box.
    virtual int Init(WindowHandle window);
    // With 0 nothing happens; otherwise the device is reset and the movie's result of resuming
    // is returned.
    virtual int Reset(int flag);
    // The device, then the driver.
    virtual void Release();
    // The depth (32 or 16) the device gives for textures asked at that depth, 0 for another
    // format, -2 when no texture could be made.
    virtual int ProbeTextureDepth(int depth);

    host::gpu::Device* Device() const { return device_.get(); }
    host::gpu::Driver* Direct3D() const { return driver_.get(); }
    int CanRenderWindowed() const;
    int DesktopDepth() const;
    const host::gpu::PresentParameters& Parameters() const { return parameters_; }

    // The steps of Init, each 0 or -1.
    int CreateDirect3D();
    int CreateDevice();
    int ChoosePresentParameters();
    int ChooseBackBufferFormat();
    // The first back-buffer format the driver accepts in full screen at that depth, or 0.
    std::int32_t FindFullScreenFormat(std::int32_t depth);

    // The end of a rendered frame, after EndScene: a lost device is reset, an inactive window
    // is waited for (pumping messages), then the frame is presented and a failed present
    // resets the device. 0 when presented, -1 otherwise.
    int PresentFrame();

    // Makes the driver; empty means the GL driver. Tests put a recording driver here.
    static std::function<std::unique_ptr<host::gpu::Driver>()> driverFactory;

  private:
    WindowHandle window_ = nullptr;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> device_;
    host::gpu::PresentParameters parameters_;
    std::int32_t displayFormat_ = host::gpu::FormatX8R8G8B8;
    bool resetting_ = false;
};
