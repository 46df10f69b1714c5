#include "engine/platform/Application.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/SoundManager.h"
#include "engine/platform/VolumeMixer.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"

DisplayMode displayMode;
Application application;

ArchiveManager* archiveManager = nullptr;
InputManager* inputManager = nullptr;
SoundManager* soundManager = nullptr;
MoviePlayer* moviePlayer = nullptr;
GraphicsDevice* graphicsDevice = nullptr;
VolumeMixer* volumeMixer = nullptr;

namespace {

// Owners of the platform objects; the process-wide pointers above are views of them.
struct PlatformObjects {
    std::unique_ptr<ArchiveManager> archives;
    std::unique_ptr<InputManager> input;
    std::unique_ptr<SoundManager> sound;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<MoviePlayer> movie;
    std::unique_ptr<VolumeMixer> mixer;
};
PlatformObjects owned;

// The COM stand-in: there is no COM here, but start-up and release keep its place in the
// order and its once-per-process shutdown.
bool comInitialized = false;
bool comUninitialized = false;
int comUninitializeCount = 0;

// The window class; a second start finds it taken.
constexpr const char* WindowClassName = "ゼリス戦記";

}  // namespace

namespace {

constexpr std::size_t TraceKept = 64;
std::vector<std::string> traceLines;

}  // namespace

void DebugTrace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
#ifndef NDEBUG
    std::fputs(line, stderr);
#endif
    if (traceLines.size() >= TraceKept) traceLines.erase(traceLines.begin());
    traceLines.emplace_back(line);
}

std::vector<std::string> TakeDebugTrace() {
    std::vector<std::string> lines;
    lines.swap(traceLines);
    return lines;
}

int ComUninitializeCount() {
    return comUninitializeCount;
}

WindowHandle Application::Initialize() {
    // 1. A second instance is refused without a box of its own, and so is a start whose lock
    // cannot be had at all.
    if (instance_.Acquire(WindowClassName) != host::SingleInstance::Start::First) return nullptr;

    // 2. Data archives and the display configuration.
    if (subsystemFlags & SubsystemArchives) {
        owned.archives = std::make_unique<ArchiveManager>();
        archiveManager = owned.archives.get();
        if (archiveManager->Open() < 0) {
            ShowMessage("初期化エラー", "ファイルの初期化に失敗しました");
            return nullptr;
        }
        DisplayConfig config;
        archiveManager->GetDisplayConfig(config);
        SetColorDepth(config.screenBits);
        SetScreenMode(640, 480, config.windowed);
    }

    // 3. The main window.
    WindowHandle window = gameWindow.Create();
    if (!window) {
        ShowMessage("初期化エラー", "ウインドウの初期化に失敗しました");
        return nullptr;
    }

    // 4. Input. The DirectInput devices are not built: the feature word never asks for them.
    owned.input = std::make_unique<InputManager>();
    inputManager = owned.input.get();
    inputManager->Init();
    inputManager->SetWindow(&gameWindow);
    if (subsystemFlags & SubsystemDirectInput) inputManager->CreateDevices();

    // 5. Sound; Init shows its own box under "初期化エラー" on failure.
    if (subsystemFlags & SubsystemSound) {
        auto sound = std::make_unique<SoundManager>();
        if (sound->Init(window) < 0) return nullptr;
        owned.sound = std::move(sound);
        soundManager = owned.sound.get();
    }

    // 6. COM.
    comInitialized = true;

    // 7. Movie player; the device it is given is still none here, as the device follows.
    if (subsystemFlags & SubsystemMovie) {
        owned.movie = std::make_unique<MoviePlayer>();
        moviePlayer = owned.movie.get();
        moviePlayer->SetDevice(graphicsDevice);
        moviePlayer->Init();
    }

    // 8. The graphics device; on failure it stays for Shutdown.
    if (subsystemFlags & SubsystemDirect3D) {
        owned.graphics = std::make_unique<GraphicsDevice>();
        graphicsDevice = owned.graphics.get();
        if (graphicsDevice->Init(window) < 0) {
            ShowMessage("初期化エラー", "Direct3Dの初期化に失敗しました");
            return nullptr;
        }
    }

    // 9. Volume mixer; a failure is ignored.
    if (subsystemFlags & SubsystemMixer) {
        owned.mixer = std::make_unique<VolumeMixer>();
        volumeMixer = owned.mixer.get();
        volumeMixer->Open();
    }

    return window;
}

int Application::ShowLoadError(const char* fileName) {
    char text[512];
    std::snprintf(text, sizeof(text), "%sの読み込みに失敗しました\n", fileName ? fileName : "");
    host::ShowMessageBox("読み込みエラー", text, host::BoxButtons::Ok, host::BoxIcon::None);
    return 0;
}

int Application::ShowError(WindowHandle, const char* text) {
    host::ShowMessageBox("エラー", text, host::BoxButtons::Ok, host::BoxIcon::Error);
    return 0;
}

int Application::SetScreenMode(std::int32_t width, std::int32_t height, std::int32_t windowed) {
    displayMode.width = width;
    displayMode.height = height;
    displayMode.windowed = windowed;
    return 1;
}

void Application::SetCursorFlags(std::uint32_t flags) {
    if (flags & CursorShown) displayMode.showSystemCursor = 1;
    if (flags & CursorHidden) displayMode.showSystemCursor = 0;
    gameWindow.ApplyCursor();
}

int Application::ToggleFullScreen(WindowHandle window) {
    // The switch needs a device that can render both ways; until the graphics device exists
    // the switch is impossible.
    if (!graphicsDevice || !displayMode.canRenderWindowed || !graphicsDevice->Direct3D() ||
        !graphicsDevice->Device())
        return -1;
    if (displayMode.windowed) {
        displayMode.windowed = 0;
        displayMode.colorDepth = displayMode.requestedColorDepth;
    } else {
        displayMode.colorDepth = displayMode.desktopColorDepth;
        displayMode.windowed = 1;
    }
    graphicsDevice->Reset(1);
    gameWindow.ApplyWindowStyle(window, displayMode.windowed);
    if (archiveManager)
        archiveManager->SetDisplayConfig(displayMode.colorDepth, displayMode.windowed);
    return 1;
}

std::int32_t Application::SetColorDepth(std::int32_t bits) {
    displayMode.requestedColorDepth = bits;
    std::int32_t depth = bits;
    if (depth < 16) depth = 16;
    if (depth > 32) depth = 32;
    displayMode.colorDepth = depth;
    return depth;
}

void Application::ShowMessage(const char* caption, const char* text) {
    ResetDeviceBeforeBox();
    host::ShowMessageBox(caption, text, host::BoxButtons::Ok, host::BoxIcon::Error);
}

int Application::Shutdown() {
    ReleaseSubsystems();
    CloseVolumeMixer();
    gameWindow.Destroy();
    instance_.Release();
    return 1;
}

int Application::PostToggleRequest() {
    gameWindow.PostToggleRequest();
    return 0;
}

void ReleaseSubsystems() {
    // Each pointer is taken and cleared before its object is released, so that a release
    // which pumps messages (and so may come back here) finds it gone. The order: archive
    // manager (writes the display configuration), movie player, sound manager, input manager,
    // graphics device, then COM.
    if (ArchiveManager* archives = archiveManager) {
        archiveManager = nullptr;
        archives->Close();
        owned.archives.reset();
    }
    if (MoviePlayer* movie = moviePlayer) {
        moviePlayer = nullptr;
        movie->Close();
        owned.movie.reset();
    }
    if (SoundManager* sound = soundManager) {
        soundManager = nullptr;
        sound->Shutdown();  // fades every stream out, pumping messages until all are idle
        owned.sound.reset();
    }
    if (InputManager* input = inputManager) {
        inputManager = nullptr;
        input->ReleaseDevices();
        owned.input.reset();
    }
    if (GraphicsDevice* graphics = graphicsDevice) {
        graphicsDevice = nullptr;
        graphics->Release();
        owned.graphics.reset();
    }
    if (comInitialized && !comUninitialized) {
        comUninitialized = true;
        ++comUninitializeCount;
    }
}

void ResetDeviceBeforeBox() {
    if (graphicsDevice) graphicsDevice->Reset(1);
}

void CloseVolumeMixer() {
    // The mixer is closed; the speakers' volume stays as it is.
    if (VolumeMixer* mixer = volumeMixer) {
        volumeMixer = nullptr;
        mixer->Close();
        owned.mixer.reset();
    }
}

void StoreColorDepth(std::int32_t bits) {
    displayMode.colorDepth = bits;
    displayMode.requestedColorDepth = bits;
}

std::int32_t GetColorDepth() {
    return displayMode.colorDepth;
}
