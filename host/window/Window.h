#pragma once
#include <chrono>
#include <cstdint>

namespace host {

// What the pump passes on to the engine.
enum class WindowEventType {
    None,
    ActivationGained,
    ActivationLost,
    CloseBox,      // the close box or Alt+F4: the game asks before it ends
    OutsideClose,  // SIGTERM / SIGINT / SIGHUP: a close request from outside the game
    AltEnterReleased,
    Maximised,
    MouseWheel,
    ToggleRequest,  // the private full-screen toggle request
    PointerInside,
    PointerOutside,
    KeyDown,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::None;
    int wheelDelta = 0;  // 120 per notch, positive away from the user
    int key = 0;         // virtual-key code for KeyDown
};

// The game's one window. Its client area is a fixed logical size (640 x 480 for the game);
// in full screen the image is scaled to fit and letter-boxed, and mouse positions are mapped
// back to the logical size.
class Window {
  public:
    Window() = default;
    ~Window() { Destroy(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // opengl: the window will carry an OpenGL 3.3 core context.
    bool Create(const char* title, int width, int height, bool fullScreen, bool opengl = true);
    void Destroy();
    bool IsOpen() const { return native_ != nullptr; }

    // Never waits.
    bool PollEvent(WindowEvent& event);
    // Waits up to timeoutMs for an event.
    bool WaitEvent(WindowEvent& event, int timeoutMs);
    // Sleeps until an event (input, one pushed from any thread, a close signal) is waiting or
    // the timeout has passed, and leaves the event for the pump. True when one is waiting.
    bool WaitForEvent(std::chrono::microseconds timeout);

    bool SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return fullScreen_; }
    bool IsMaximised() const;
    void Restore();
    bool IsActive() const { return active_; }

    // Queues a ToggleRequest event for the pump.
    void PostToggleRequest();

    // Mouse position in logical client coordinates; false when it cannot be read.
    bool GetCursorClientPos(int& x, int& y) const;
    void SetCursorClientPos(int x, int y);
    void ShowSystemCursor(bool show);
    bool IsPointerInside() const { return pointerInside_; }

    int LogicalWidth() const { return width_; }
    int LogicalHeight() const { return height_; }
    // The drawable size in real pixels and where the logical image goes inside it.
    void DrawableSize(int& w, int& h) const;
    void LogicalViewport(int& x, int& y, int& w, int& h) const;

    // Counts the times the window was exposed, resized, shown or restored: what it showed
    // must then be drawn again.
    std::uint32_t ExposureCount() const { return exposures_; }

    // For host/ only: the SDL window behind this object.
    void* Native() const { return native_; }

  private:
    void* native_ = nullptr;
    std::uint32_t userEventType_ = 0;
    int width_ = 640;
    int height_ = 480;
    bool fullScreen_ = false;
    bool active_ = true;
    bool pointerInside_ = false;
    std::uint32_t exposures_ = 0;
};

// SIGTERM, SIGINT and SIGHUP become an OutsideClose event of the pump; a second one ends the
// process at once.
void InstallCloseSignals();
// Whether a close signal has arrived and not been handed out yet.
bool CloseSignalPending();

// Called when the display connection is lost for good; the process then ends at once, without
// the destructors of the objects that still hold the dead connection.
void SetDisplayLostHandler(void (*onLost)());

// Raises a close signal by hand (tests).
void RaiseCloseSignal();

}  // namespace host
