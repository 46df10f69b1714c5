/*
 * Makes the driver and the drawing device and brings the device back after a loss or a mode
 * change. Init leads to CreateDevice, which reads the desktop's depth and format, settles the
 * present parameters and only then creates the device. Settling them both reads and rewrites the
 * shared displayMode, so a fallback in depth or mode is visible outside this class. PresentFrame
 * and WaitForUsableDevice call Reset when the device reports trouble, and Reset settles the
 * parameters again between its hooks.
 */
#include "engine/platform/GraphicsDevice.h"

#include <iterator>

#include "engine/platform/DisplayMode.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/GlDriver.h"
#include "host/os/MessageBox.h"

GraphicsResetHooks graphicsResetHooks;
std::function<std::unique_ptr<host::gpu::Driver>()> GraphicsDevice::driverFactory;

namespace {

// The device's own boxes come without a reset: there may be no device to reset.
void ErrorBox(const char* caption, const char* text) {
    host::ShowMessageBox(caption, text, host::BoxButtons::Ok, host::BoxIcon::Error);
}

// Full-screen formats tried at each depth, in order of preference.
constexpr std::int32_t Formats16[] = {host::gpu::FormatR5G6B5, host::gpu::FormatX1R5G5B5,
                                      host::gpu::FormatA1R5G5B5, host::gpu::FormatA4R4G4B4,
                                      host::gpu::FormatX4R4G4B4};
constexpr std::int32_t Formats32[] = {host::gpu::FormatX8R8G8B8, host::gpu::FormatA8R8G8B8};

// Pumps messages until the main window is active again (or closed).
void WaitForActiveWindow() {
    while (!gameWindow.IsActive()) {
        // A closed window would never become active again, so a pump result of 0 ends the wait.
        if (gameWindow.PumpMessages() == 0) break;
        // The pump may just have made the window active, hence the second test. Waiting up to 10
        // ms for an event keeps the loop from spinning.
        if (!gameWindow.IsActive()) gameWindow.WaitAndHandle(10);
    }
}

}  // namespace

GraphicsDevice::~GraphicsDevice() {
    Release();
}

int GraphicsDevice::CanRenderWindowed() const {
    return displayMode.canRenderWindowed;
}

int GraphicsDevice::DesktopDepth() const {
    return displayMode.desktopColorDepth;
}

int GraphicsDevice::Init(WindowHandle window) {
    window_ = window;
    return CreateDevice() < 0 ? -1 : 0;
}

int GraphicsDevice::CreateDirect3D() {
    driver_ = driverFactory ? driverFactory() : host::gpu::CreateGlDriver();
    if (!driver_) {
        ErrorBox("エラー", "Direct3D の作成に失敗しました。");
        return -1;
    }
    return 0;
}

int GraphicsDevice::CreateDevice() {
    if (CreateDirect3D() < 0) return -1;
    if (!driver_->CanRenderWindowed()) {
        // The box appears only if windowed mode was asked for; a game already set to full screen
        // just loses the option.
        if (displayMode.windowed == 1) {
            ErrorBox("エラー", "ウインドモードの作成に失敗しました");
            displayMode.windowed = 0;
        }
        displayMode.canRenderWindowed = 0;
    }
    if (!window_) return -1;
    // Saved first, because the steps below may replace colorDepth with the desktop's depth or with
    // the other full-screen depth.
    displayMode.requestedColorDepth = displayMode.colorDepth;
    displayMode.desktopColorDepth = driver_->DesktopDepth();
    displayFormat_ = driver_->DisplayFormat();
    if (ChoosePresentParameters() < 0) return -1;
    device_ = driver_->CreateDevice(window_, parameters_, false);
    // The second attempt uses the same window and parameters with the last argument turned on; the
    // error box comes only after both have failed.
    if (!device_) device_ = driver_->CreateDevice(window_, parameters_, true);
    if (!device_) {
        ErrorBox("初期化エラー", "Direct3D の初期化に失敗しました。");
        driver_.reset();
        return -1;
    }
    return 0;
}

int GraphicsDevice::ChoosePresentParameters() {
    std::int32_t desktop = displayMode.desktopColorDepth;
    if (desktop == 24 || desktop == 8 || desktop > 32) {
        ErrorBox("エラー",
                 "表示画面をサポートしていませんのでフルスクリーン１６Ｂｉｔモードで立ち上げます");
        displayMode.colorDepth = 16;
        displayMode.windowed = 0;
        displayMode.canRenderWindowed = 0;
        displayMode.requestedColorDepth = 16;
    }
    // This must follow the check above, which clears windowed: a 24-bit desktop keeps the forced
    // 16 here and does not get 24 back.
    if (displayMode.windowed) displayMode.colorDepth = displayMode.desktopColorDepth;
    parameters_.backBufferWidth = displayMode.width;
    parameters_.backBufferHeight = displayMode.height;
    parameters_.windowed = displayMode.windowed != 0;
    if (ChooseBackBufferFormat() < 0) return -1;
    return 0;
}

int GraphicsDevice::ChooseBackBufferFormat() {
    if (displayMode.windowed) {
        displayMode.colorDepth = displayMode.desktopColorDepth;
        // A window shares the desktop's display mode, so it takes the format read from the driver
        // and needs no search.
        parameters_.backBufferFormat = displayFormat_;
        return 0;
    }
    std::int32_t format = FindFullScreenFormat(displayMode.colorDepth);
    if (format == 0) {
        // The other depth: 16 becomes 32 and 32 becomes 16.
        displayMode.colorDepth = (displayMode.colorDepth ^ 0x30) & 0x30;
        format = FindFullScreenFormat(displayMode.colorDepth);
    }
    if (format == 0) {
        ErrorBox("エラー", "バックバッファーの作成に失敗しました");
        return -1;
    }
    parameters_.backBufferFormat = format;
    return 0;
}

std::int32_t GraphicsDevice::FindFullScreenFormat(std::int32_t depth) {
    if (!driver_) return 0;
    const std::int32_t* list = nullptr;
    // A depth other than 16 or 32 leaves the count at 0, so neither loop runs and the result is 0.
    int count = 0;
    if (depth == 16) {
        list = Formats16;
        count = static_cast<int>(std::size(Formats16));
    } else if (depth == 32) {
        list = Formats32;
        count = static_cast<int>(std::size(Formats32));
    }
    // Each display format is tried with every back-buffer format before the next one: at 16 bits
    // R5G6B5 meets all five partners first, and up to 25 pairs are asked for.
    for (int display = 0; display < count; ++display) {
        for (int back = 0; back < count; ++back) {
            if (driver_->CheckFullScreenFormat(list[display], list[back])) return list[back];
        }
    }
    return 0;
}

int GraphicsDevice::Reset(int flag) {
    if (flag == 0 || !driver_ || !device_) return 0;
    // A reset asked for from inside a reset (a hook that finds the device still lost) would
    // recurse without end: the outer reset is already doing the work.
    if (resetting_) return 0;
    resetting_ = true;
    if (graphicsResetHooks.suspendMovie) graphicsResetHooks.suspendMovie();
    if (graphicsResetHooks.releaseVideoTextures) graphicsResetHooks.releaseVideoTextures();
    // Chosen afresh from displayMode, so a mode or depth changed since the last reset takes effect
    // here.
    ChoosePresentParameters();
    // A reset that fails leaves the device lost; the next frame's test tries again.
    device_->Reset(parameters_);
    if (graphicsResetHooks.restoreTextures) graphicsResetHooks.restoreTextures();
    int result = graphicsResetHooks.resumeMovie ? graphicsResetHooks.resumeMovie() : 0;
    // Cleared only after the last hook, so a reset requested by any of the hooks still meets the
    // guard above and returns 0.
    resetting_ = false;
    return result;
}

void GraphicsDevice::Release() {
    // The published pointer must not outlive the device.
    if (device_ && renderDevice == device_.get()) renderDevice = nullptr;
    device_.reset();
    driver_.reset();
}

int GraphicsDevice::ProbeTextureDepth(int depth) {
    if (!device_) return -2;
    // A small throwaway texture shows which format the device really gives: a request at 32 that
    // comes back as A4R4G4B4 is reported as 16.
    host::gpu::TextureHandle texture = device_->CreateTexture(
        16, 16, depth == 16 ? host::gpu::FormatR5G6B5 : host::gpu::FormatA8R8G8B8,
        host::gpu::PoolSystem);
    if (!texture) return -2;
    host::gpu::TextureDesc desc;
    bool described = device_->DescribeTexture(texture, desc);
    // Released before the description is checked, so the failure return below does not leave the
    // texture behind.
    device_->ReleaseTexture(texture);
    if (!described) return -2;
    switch (desc.format) {
        case host::gpu::FormatA8R8G8B8:
        case host::gpu::FormatX8R8G8B8:
            return 32;
        case host::gpu::FormatR5G6B5:
        case host::gpu::FormatX1R5G5B5:
        case host::gpu::FormatA1R5G5B5:
        case host::gpu::FormatA4R4G4B4:
        case host::gpu::FormatX4R4G4B4:
            return 16;
        default:
            return 0;
    }
}

int GraphicsDevice::PresentFrame() {
    if (!device_) return -1;
    if (device_->TestCooperativeLevel() != 0) Reset(1);
    WaitForActiveWindow();
    // The wait above runs event handlers, so the device is tested again before use. If it is gone,
    // Reset returns 0 at once and the frame counts as not presented.
    if (!device_ || !device_->Present()) {
        Reset(1);
        return -1;
    }
    return 0;
}

void WaitForUsableDevice() {
    WaitForActiveWindow();
    // Read after the wait, so that a pointer changed by an event handler is not used in its old
    // state.
    GraphicsDevice* device = graphicsDevice;
    if (device && device->Device() && device->Device()->TestCooperativeLevel() != 0) {
        device->Reset(1);
    }
}
