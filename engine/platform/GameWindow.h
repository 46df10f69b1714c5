#pragma once
#include <chrono>
#include <cstdint>

#include "engine/platform/Application.h"
#include "host/font/Font.h"
#include "host/window/Window.h"

// The game's one top-level window: created windowed or full screen, restyled when the mode
// changes, pumped without ever waiting, and handling the few events that matter to the game.
class GameWindow {
  public:
    virtual ~GameWindow() = default;

    virtual WindowHandle Handle() { return window_.IsOpen() ? &window_ : nullptr; }
    virtual WindowHandle Create();
    virtual int Destroy();
    virtual int GetCursorClientPos(int& x, int& y);
    virtual int SetCursorClientPos(int x, int y);
    // 0 when the window is closed or a quit was posted, else 1.
    virtual int PumpMessages();
    virtual int ApplyWindowStyle(WindowHandle window, std::int32_t windowed);
    virtual int IsActive() { return active_; }
    virtual void WindowProc(const host::WindowEvent& event);

    // The game font that glyphs are drawn with (made when the window is created).
    virtual int CreateFont();
    host::Font& Font() { return font_; }

    // Shows or hides the system cursor over the client area from the display mode.
    void ApplyCursor();
    void PostToggleRequest() { window_.PostToggleRequest(); }
    // Blocks for up to timeoutMs on the next event and handles it (the wait for an inactive
    // window).
    void WaitAndHandle(int timeoutMs);
    // Sleeps up to the timeout or until an event waits for the pump (at once when a test queued
    // one); true when one waits.
    bool WaitForEvent(std::chrono::microseconds timeout);

    int IsClosed() const { return closed_; }
    int LastKey() const { return lastKey_; }

    // Events a test queues ahead of the real ones.
    void QueueTestEvent(const host::WindowEvent& event);
    int QueuedTestEvents() const { return testEventCount_; }

    // The close box's action, filled in by the game object (it opens the quit dialog).
    void (*onCloseBox)() = nullptr;

  private:
    void Close();
    bool NextEvent(host::WindowEvent& event);

    host::Window window_;
    host::Font font_;
    int closePosted_ = 0;
    int closed_ = 0;
    int active_ = 1;
    int lastKey_ = 0;
    int quitPosted_ = 0;
    int cursorShown_ = -1;

    static constexpr int TestEventCapacity = 64;
    host::WindowEvent testEvents_[TestEventCapacity];
    int testEventHead_ = 0;
    int testEventCount_ = 0;
};

extern GameWindow gameWindow;
