#pragma once
#include <cstdint>

#include "engine/platform/DisplayMode.h"
#include "engine/platform/Platform.h"
#include "host/os/SingleInstance.h"

namespace host {
class Window;
}

// The window handle the engine passes around: our own window object.
using WindowHandle = host::Window*;

// Owns the platform objects: refuses a second instance, creates them in a fixed order under
// the feature word, shows the engine's error boxes, switches between windowed and full screen,
// and releases everything at exit.
class Application {
  public:
    virtual ~Application() = default;

    virtual WindowHandle Initialize();
    virtual int ShowLoadError(const char* fileName);
    virtual int ShowError(WindowHandle owner, const char* text);
    virtual int SetScreenMode(std::int32_t width, std::int32_t height, std::int32_t windowed);
    // Cursor flags: shown, hidden (hidden wins when both are given).
    static constexpr std::uint32_t CursorShown = 0x04;
    static constexpr std::uint32_t CursorHidden = 0x08;
    virtual void SetCursorFlags(std::uint32_t flags);
    virtual int ToggleFullScreen(WindowHandle window);
    virtual std::int32_t SetColorDepth(std::int32_t bits);
    virtual void ShowMessage(const char* caption, const char* text);
    virtual int Shutdown();
    virtual int PostToggleRequest();

    // The feature word in force; tests may narrow it.
    unsigned subsystemFlags = SubsystemFlags;

  private:
    host::SingleInstance instance_;
};

extern Application application;

// Releases the platform objects; safe to call again, also from inside a release that pumps
// messages: each object is released exactly once.
void ReleaseSubsystems();

// Resets the graphics device before a box of the game's own checks, so that the box can be
// seen in full screen.
void ResetDeviceBeforeBox();

// Closes and deletes the volume mixer (at shutdown and on a close from outside).
void CloseVolumeMixer();

// For the options screen.
void StoreColorDepth(std::int32_t bits);
std::int32_t GetColorDepth();

// How many times the COM stand-in has been shut down (tests).
int ComUninitializeCount();
