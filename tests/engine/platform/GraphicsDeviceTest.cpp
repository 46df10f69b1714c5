/*
 * Tests how GraphicsDevice picks a display mode, creates its device, and keeps it usable through
 * losses and resets. Most tests run on a RecordingDriver that only records calls; one runs the
 * real GL driver. Init reads displayMode and writes back the depth and windowed state it settled
 * on, so tests set those values first and compare them afterwards. Several code paths reach the
 * device through globals, such as graphicsDevice, renderDevice and the reset hooks, and these must
 * be put back before the local device goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DisplayMode.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/GraphicsDeviceFrameTarget.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDriver.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"

using namespace host::gpu;

namespace {

// Each test starts from the display values before start-up and a recording driver whose
// display the test sets up.
class GraphicsDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // displayMode is shared by the whole process, so its values are kept here and put back in
        // TearDown.
        saved_ = displayMode;
        displayMode = DisplayMode{};
        displayMode.windowed = 1;
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        // Init calls this factory, and display_ is copied at that moment. A test must therefore
        // change display_ before Init; later changes do not reach a driver that already exists.
        GraphicsDevice::driverFactory = [this]() -> std::unique_ptr<Driver> {
            if (noDriver_) return nullptr;
            auto driver = std::make_unique<RecordingDriver>(display_);
            driver_ = driver.get();
            return driver;
        };
        graphicsResetHooks = {};
        steps().clear();
    }
    void TearDown() override {
        // The factory captures the fixture, so it must be gone before the fixture is destroyed.
        // Without a factory Init uses the GL driver.
        GraphicsDevice::driverFactory = nullptr;
        graphicsResetHooks = {};
        displayMode = saved_;
    }

    // Static, so that hook lambdas can add to the list without capturing the fixture. SetUp
    // empties it because it outlives each test.
    static std::vector<std::string>& steps() {
        static std::vector<std::string> s;
        return s;
    }
    RecordingDevice* Recording(GraphicsDevice& gd) {
        // The cast holds only while the recording driver is in use, so the GL test must not call
        // this.
        return static_cast<RecordingDevice*>(gd.Device());
    }
    // Reading the texts also removes the boxes, so each call returns only those shown since the
    // previous one.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const host::RecordedBox& box : host::TakeRecordedBoxes()) {
            texts.push_back(box.caption + ": " + box.text);
        }
        return texts;
    }

    DisplayMode saved_;
    RecordingDriver display_;  // copied into each driver made
    // Not owned. It points at the driver made last and is valid only while its GraphicsDevice
    // keeps that driver.
    RecordingDriver* driver_ = nullptr;
    // Makes the factory return null, as if no driver could be created.
    bool noDriver_ = false;
    host::Window window_;  // never opened: the recording driver does not draw into it
};

}  // namespace

TEST_F(GraphicsDeviceTest, WindowedStartTakesTheDesktopDepthAndFormat) {
    struct Case {
        int desktop;
        std::int32_t displayFormat;
    } cases[] = {{32, FormatX8R8G8B8}, {16, FormatR5G6B5}};
    for (const Case& c : cases) {
        displayMode = DisplayMode{};
        displayMode.windowed = 1;
        // The request differs from the desktop in the second case: on a 16-bit desktop the depth
        // in use becomes 16 while requestedColorDepth stays 32.
        displayMode.colorDepth = 32;
        display_.desktopDepth = c.desktop;
        display_.displayFormat = c.displayFormat;
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window_), 0);
        EXPECT_EQ(displayMode.colorDepth, c.desktop);
        EXPECT_EQ(displayMode.desktopColorDepth, c.desktop);
        EXPECT_EQ(displayMode.requestedColorDepth, 32);
        EXPECT_EQ(gd.Parameters().backBufferFormat, c.displayFormat);
        EXPECT_TRUE(gd.Parameters().windowed);
        EXPECT_EQ(gd.Parameters().backBufferWidth, 640);
        EXPECT_EQ(gd.Parameters().backBufferHeight, 480);
        // A windowed start takes over the desktop's format, so it does not search for one.
        EXPECT_TRUE(driver_->checkedFormats.empty());
        EXPECT_NE(gd.Device(), nullptr);
        EXPECT_NE(gd.Direct3D(), nullptr);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(GraphicsDeviceTest, FullScreenSearchesFormatsAndFallsBackToTheOtherDepth) {
    using Pair = RecordingDriver::FormatPair;
    // Each offered pair is a display format and a back-buffer format. Init tries the formats of
    // the asked depth first and then those of the other. In the third row the 32-bit search finds
    // nothing, so 16-bit R5G6B5 is used and colorDepth drops to 16.
    struct Case {
        int depth;
        std::vector<Pair> offered;
        int depthAfter;
        std::int32_t format;
    } cases[] = {
        {32, {{FormatX8R8G8B8, FormatX8R8G8B8}}, 32, FormatX8R8G8B8},
        {32, {{FormatX8R8G8B8, FormatA8R8G8B8}}, 32, FormatA8R8G8B8},
        {32, {{FormatR5G6B5, FormatR5G6B5}}, 16, FormatR5G6B5},  // only 16-bit modes
        {16, {{FormatX1R5G5B5, FormatA1R5G5B5}}, 16, FormatA1R5G5B5},
        {16, {{FormatX8R8G8B8, FormatX8R8G8B8}}, 32, FormatX8R8G8B8},
    };
    for (const Case& c : cases) {
        displayMode = DisplayMode{};
        displayMode.windowed = 0;
        displayMode.colorDepth = c.depth;
        display_.fullScreenFormats = c.offered;
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window_), 0) << c.depth;
        EXPECT_EQ(displayMode.colorDepth, c.depthAfter);
        EXPECT_EQ(gd.Parameters().backBufferFormat, c.format);
        EXPECT_FALSE(gd.Parameters().windowed);
    }
    // The search runs display formats outside, back-buffer formats inside.
    displayMode.colorDepth = 32;
    // With nothing offered, both searches must run to their end. The display is still set to full
    // screen from the last case.
    display_.fullScreenFormats = {};
    GraphicsDevice gd;
    EXPECT_EQ(gd.Init(&window_), -1);
    // The 32-bit search makes 4 checks, two display formats with two back buffers each; the other
    // 25 belong to the 16-bit search. Check 1 therefore changes only the back buffer, and check 2
    // moves on to the next display format.
    ASSERT_EQ(driver_->checkedFormats.size(), 4u + 25u);
    EXPECT_EQ(driver_->checkedFormats[1].display, FormatX8R8G8B8);
    EXPECT_EQ(driver_->checkedFormats[1].backBuffer, FormatA8R8G8B8);
    EXPECT_EQ(driver_->checkedFormats[2].display, FormatA8R8G8B8);
    // The box comes once, after both depths have failed, and not once per search.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"エラー: バックバッファーの作成に失敗しました"});
    EXPECT_EQ(gd.Device(), nullptr);
}

TEST_F(GraphicsDeviceTest, UnsupportedDesktopsRunFullScreenAtSixteenBits) {
    // None of these desktops is 16 or 32 bits deep, so the windowed request is replaced by full
    // screen instead of failing Init.
    for (int desktop : {24, 8, 48}) {
        displayMode = DisplayMode{};
        displayMode.windowed = 1;
        display_.desktopDepth = desktop;
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window_), 0);
        EXPECT_EQ(displayMode.colorDepth, 16);
        EXPECT_EQ(displayMode.windowed, 0);
        EXPECT_EQ(displayMode.canRenderWindowed, 0);
        EXPECT_EQ(displayMode.requestedColorDepth, 16);
        EXPECT_EQ(gd.Parameters().backBufferFormat, FormatR5G6B5);
        // The box comes again at every reset.
        gd.Reset(1);
        // One box comes from Init and one from Reset. Reading them also empties the record for the
        // next desktop.
        EXPECT_EQ(BoxTexts().size(), 2u);
    }
}

TEST_F(GraphicsDeviceTest, ADriverThatCannotRenderWindowedForcesFullScreen) {
    // Init still succeeds on such a driver: it switches to full screen and tells the user with one
    // box.
    display_.canRenderWindowed = false;
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    EXPECT_EQ(displayMode.windowed, 0);
    EXPECT_EQ(gd.CanRenderWindowed(), 0);
    EXPECT_FALSE(gd.Parameters().windowed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"エラー: ウインドモードの作成に失敗しました"});
}

TEST_F(GraphicsDeviceTest, CreationFailuresShowTheirBoxes) {
    {
        noDriver_ = true;
        GraphicsDevice gd;
        EXPECT_EQ(gd.Init(&window_), -1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"エラー: Direct3D の作成に失敗しました。"});
        noDriver_ = false;
    }
    {
        // When the normal device fails, Init tries the reference device. That counts as success,
        // so no box appears.
        display_.failDevice = true;
        GraphicsDevice gd;
        EXPECT_EQ(gd.Init(&window_), 0);
        EXPECT_TRUE(driver_->lastWasReference);
        EXPECT_TRUE(BoxTexts().empty());
    }
    {
        // failDevice is still set from the block above, so now both attempts fail. Init then also
        // gives up the driver, which is why Direct3D returns null.
        display_.failReference = true;
        GraphicsDevice gd;
        EXPECT_EQ(gd.Init(&window_), -1);
        EXPECT_EQ(gd.Direct3D(), nullptr);
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{"初期化エラー: Direct3D の初期化に失敗しました。"});
    }
    {
        // The failures are cleared so that only the null window can make this Init fail.
        display_.failDevice = display_.failReference = false;
        GraphicsDevice gd;
        EXPECT_EQ(gd.Init(nullptr), -1);
    }
}

TEST_F(GraphicsDeviceTest, ResetRunsItsHooksInOrderAroundTheDeviceReset) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    RecordingDevice* device = Recording(gd);
    // Static, so that the hooks below can read the reset count without a capture.
    static RecordingDevice* current;
    current = device;
    graphicsResetHooks.suspendMovie = [] { steps().push_back("suspend"); };
    graphicsResetHooks.releaseVideoTextures = [] {
        // The count at the moment of the call shows on which side of the device reset a hook runs:
        // 0 for the release and 1 for the restore.
        steps().push_back("release resets=" + std::to_string(current->ResetCount()));
    };
    graphicsResetHooks.restoreTextures = [] {
        steps().push_back("restore resets=" + std::to_string(current->ResetCount()));
    };
    graphicsResetHooks.resumeMovie = [] {
        steps().push_back("resume");
        // An unusual value, so the 7 returned by Reset can only be the result of this hook.
        return 7;
    };
    // With 0 the call does nothing: no hook runs and the device is not reset.
    EXPECT_EQ(gd.Reset(0), 0);
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(device->ResetCount(), 0);
    EXPECT_EQ(gd.Reset(1), 7);
    EXPECT_EQ(steps(), (std::vector<std::string>{"suspend", "release resets=0", "restore resets=1",
                                                 "resume"}));
    // The device object stays the same across resets.
    EXPECT_EQ(gd.Device(), device);
}

TEST_F(GraphicsDeviceTest, ResetKeepsSystemTexturesAndRestoresVideoOnes) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    // A one-texture cache: a video texture with its system-memory source.
    static Device* device;
    // The source stays in system memory and outlives the reset; the video texture does not, and is
    // rebuilt from it.
    static TextureHandle source, video;
    device = gd.Device();
    source = device->CreateTexture(4, 4, FormatA8R8G8B8, PoolSystem);
    int pitch = 0;
    WritePixel(FormatA8R8G8B8, 0xFF112233, device->LockTexture(source, pitch));
    device->UnlockTexture(source);
    video = device->CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
    ASSERT_TRUE(device->CopyRect(video, 0, 0, source, {0, 0, 4, 4}));
    // Video textures have to be gone before the device reset, so this hook runs first and the copy
    // is made again afterwards.
    graphicsResetHooks.releaseVideoTextures = [] { device->ReleaseTexture(video); };
    graphicsResetHooks.restoreTextures = [] {
        video = device->CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
        device->CopyRect(video, 0, 0, source, {0, 0, 4, 4});
    };
    // The old handle is kept to show that it is dead after the reset, so holders must take the new
    // one.
    TextureHandle before = video;
    device->SimulateLoss();
    gd.Reset(1);
    // 0 means the device is usable again after the loss.
    EXPECT_EQ(device->TestCooperativeLevel(), 0);
    TextureDesc desc;
    EXPECT_FALSE(device->DescribeTexture(before, desc));
    ASSERT_TRUE(device->DescribeTexture(video, desc));
    const std::vector<std::uint8_t>* pixels = Recording(gd)->TexturePixels(video);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, pixels->data()), 0xFF112233u);
    // The system texture keeps both its handle and its pixel across the reset.
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, device->LockTexture(source, pitch)), 0xFF112233u);
}

TEST_F(GraphicsDeviceTest, AResetAskedForInsideAResetDoesNotRecurse) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    static GraphicsDevice* self;
    static int inner;
    self = &gd;
    // Starts at -1, so the 0 checked below proves that the hook ran, even though the device reset
    // itself failed.
    inner = -1;
    graphicsResetHooks.restoreTextures = [] { inner = self->Reset(1); };
    Recording(gd)->FailResets(true);
    gd.Reset(1);
    EXPECT_EQ(inner, 0);
    // The failed attempt counts as one reset; the inner call returned before it reached the
    // device.
    EXPECT_EQ(Recording(gd)->ResetCount(), 1);
    // A failed reset leaves the device lost; the next one brings it back.
    EXPECT_NE(gd.Device()->TestCooperativeLevel(), 0);
    Recording(gd)->FailResets(false);
    graphicsResetHooks = {};
    gd.Reset(1);
    EXPECT_EQ(gd.Device()->TestCooperativeLevel(), 0);
}

TEST_F(GraphicsDeviceTest, ProbeTextureDepthReportsTheFormatGiven) {
    GraphicsDevice none;
    // Without a device there is nothing to probe, and -2 says so.
    EXPECT_EQ(none.ProbeTextureDepth(32), -2);
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    EXPECT_EQ(gd.ProbeTextureDepth(32), 32);
    EXPECT_EQ(gd.ProbeTextureDepth(16), 16);
    // A request for 24 is answered with a 32-bit format, and the probe reports what it was given,
    // not what it asked for.
    EXPECT_EQ(gd.ProbeTextureDepth(24), 32);
    // The probe releases the textures it creates.
    EXPECT_EQ(Recording(gd)->LiveTextureCount(), 0);
}

TEST_F(GraphicsDeviceTest, PresentFrameResetsALostDevice) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    RecordingDevice* device = Recording(gd);
    EXPECT_EQ(gd.PresentFrame(), 0);
    EXPECT_EQ(device->PresentCount(), 1);
    device->SimulateLoss();
    // The loss is noticed before presenting, so the call resets once and then presents, which
    // brings the presents to 2.
    EXPECT_EQ(gd.PresentFrame(), 0);
    EXPECT_EQ(device->ResetCount(), 1);
    EXPECT_EQ(device->PresentCount(), 2);
    // A reset that fails: the present fails too and is followed by another reset.
    device->SimulateLoss();
    device->FailResets(true);
    EXPECT_EQ(gd.PresentFrame(), -1);
    // One reset came from the earlier loss, one before the failed present and one after it.
    EXPECT_EQ(device->ResetCount(), 3);
}

TEST_F(GraphicsDeviceTest, WaitForUsableDeviceResetsALostDevice) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    GraphicsDevice* saved = graphicsDevice;
    // WaitForUsableDevice works on the global. The old value is put back at the end, because gd is
    // local and the pointer would dangle.
    graphicsDevice = &gd;
    WaitForUsableDevice();
    // A device that is already usable is not reset.
    EXPECT_EQ(Recording(gd)->ResetCount(), 0);
    gd.Device()->SimulateLoss();
    WaitForUsableDevice();
    EXPECT_EQ(Recording(gd)->ResetCount(), 1);
    EXPECT_EQ(gd.Device()->TestCooperativeLevel(), 0);
    graphicsDevice = saved;
}

TEST_F(GraphicsDeviceTest, ReleaseTakesThePublishedDeviceAlong) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    host::gpu::Device* saved = renderDevice;
    // A second pointer to the same device. Release must clear it too, or drawing code would keep
    // using a destroyed device.
    renderDevice = gd.Device();
    gd.Release();
    EXPECT_EQ(renderDevice, nullptr);
    EXPECT_EQ(gd.Device(), nullptr);
    EXPECT_EQ(gd.Direct3D(), nullptr);
    // A reset after the release finds no device and returns 0.
    EXPECT_EQ(gd.Reset(1), 0);
    renderDevice = saved;
}

// The real thing: the GL driver on the headless window, through a reset.
TEST_F(GraphicsDeviceTest, RunsOnGlHeadless) {
    GraphicsDevice::driverFactory = nullptr;
    host::Window window;
    ASSERT_TRUE(window.Create("gpu", 640, 480, false, true));
    {
        // The inner block destroys the device before the window it draws into is destroyed.
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window), 0);
        EXPECT_EQ(displayMode.colorDepth, 32);
        EXPECT_EQ(gd.Parameters().backBufferFormat, FormatX8R8G8B8);
        EXPECT_EQ(gd.ProbeTextureDepth(16), 16);
        Device* device = gd.Device();
        device->Clear(0xFF204080);
        EXPECT_EQ(gd.PresentFrame(), 0);
        gd.Reset(1);
        device->Clear(0xFF00FF00);
        // The back buffer is read as 32-bit pixels whatever its format, so 640 by 480 values are
        // enough in both blocks.
        std::vector<std::uint32_t> px(640 * 480);
        ASSERT_TRUE(device->ReadBackBuffer(px.data()));
        // This pixel is in row 1, column 360. The new colour shows that drawing works again after
        // the reset.
        EXPECT_EQ(px[1000], 0xFF00FF00u);
        EXPECT_EQ(gd.PresentFrame(), 0);
    }
    {
        // Full screen at 16 bits: the depth and the 16-bit back buffer are recorded, and the
        // frame is drawn as usual.
        displayMode.windowed = 0;
        displayMode.colorDepth = 16;
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window), 0);
        EXPECT_EQ(displayMode.colorDepth, 16);
        EXPECT_EQ(gd.Parameters().backBufferFormat, FormatR5G6B5);
        gd.Device()->Clear(0xFF336699);
        std::vector<std::uint32_t> px(640 * 480);
        ASSERT_TRUE(gd.Device()->ReadBackBuffer(px.data()));
        // The colour comes back exactly. In five bits 0x33 would become 6 and widen to 0x30 or
        // 0x31, so the frame is not reduced to the recorded 16-bit format.
        EXPECT_EQ(px[0], 0xFF336699u);
        EXPECT_EQ(gd.PresentFrame(), 0);
    }
    window.Destroy();
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(GraphicsDeviceTest, MoviePicturesGoIntoTheBackBuffer) {
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window_), 0);
    GraphicsDevice* saved = graphicsDevice;
    // The frame target finds the device through this global, so it has to be set before the lock.
    graphicsDevice = &gd;
    MovieImage image;
    std::int32_t format = 0;
    ASSERT_TRUE(graphicsDeviceFrameTarget.LockForMovie(image, format));
    EXPECT_EQ(format, gd.Parameters().backBufferFormat);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    // The rows have no padding: at four bytes per pixel the pitch is 2560.
    EXPECT_EQ(image.pitch, 640 * BytesPerPixel(format));
    // One lock at a time.
    MovieImage second;
    EXPECT_FALSE(graphicsDeviceFrameTarget.LockForMovie(second, format));
    // Writes the pixel at column 3 of row 2. Rows are stepped by the pitch in bytes; the read-back
    // below counts in pixels, so the same spot is index 1283.
    WritePixel(format, 0xFF102030, image.pixels + 2 * image.pitch + 3 * BytesPerPixel(format));
    // The lock must end before the back buffer is read, so that the written pixel has reached it.
    graphicsDeviceFrameTarget.UnlockForMovie();
    std::vector<std::uint32_t> px(640 * 480);
    ASSERT_TRUE(gd.Device()->ReadBackBuffer(px.data()));
    EXPECT_EQ(px[2 * 640 + 3], 0xFF102030u);
    // Without a device the lock is refused with false, so a movie frame that comes after a release
    // is dropped.
    graphicsDevice = nullptr;
    EXPECT_FALSE(graphicsDeviceFrameTarget.LockForMovie(image, format));
    graphicsDevice = saved;
}
