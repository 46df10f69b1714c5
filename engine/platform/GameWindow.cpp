/*
 * Owns the game's window and font, and turns host events into changes of state. PumpMessages and
 * WaitAndHandle take events, with those queued by a test ahead of the host's, and pass them to
 * WindowProc. Handling one may set closed_ and quitPosted_, which the pump reports as 0 until
 * Create clears them again. Cursor changes go through ApplyCursor, which remembers the last state
 * in cursorShown_ and skips a call that would change nothing.
 */
#include "engine/platform/GameWindow.h"

#include "engine/platform/InputManager.h"

GameWindow gameWindow;

namespace {

constexpr const char* WindowTitle = "ゼリス戦記";
// Events handled per pump call.
constexpr int PumpLimit = 12;

}  // namespace

WindowHandle GameWindow::Create() {
    closePosted_ = 0;
    closed_ = 0;
    quitPosted_ = 0;
    if (!window_.Create(WindowTitle, displayMode.width, displayMode.height,
                        displayMode.windowed == 0)) {
        return nullptr;
    }
    active_ = 1;
    // The value -1 equals neither 0 nor 1, so ApplyCursor cannot take its early return and must
    // tell the new window.
    cursorShown_ = -1;
    ApplyCursor();
    // The result is dropped: a font that fails to open is traced, but the window is still
    // returned.
    CreateFont();
    return &window_;
}

int GameWindow::CreateFont() {
    // The game's one face at cell height 20; without it every glyph draws transparent.
    if (font_.Open(20) != host::FontOk) {
        DebugTrace("%s", font_.ErrorText().c_str());
        return -1;
    }
    return 0;
}

int GameWindow::Destroy() {
    font_.Close();
    if (closed_) {
        window_.Destroy();
        return 0;
    }
    closePosted_ = 1;
    closed_ = 1;
    window_.Destroy();
    return 1;
}

int GameWindow::GetCursorClientPos(int& x, int& y) {
    int cx = 0, cy = 0;
    // x and y are written only on success, so on -2 the caller's values stay as they were.
    if (!window_.GetCursorClientPos(cx, cy)) return -2;
    x = cx;
    y = cy;
    return 0;
}

int GameWindow::SetCursorClientPos(int x, int y) {
    window_.SetCursorClientPos(x, y);
    return 0;
}

bool GameWindow::NextEvent(host::WindowEvent& event) {
    if (testEventCount_ > 0) {
        event = testEvents_[testEventHead_];
        // The queue is a ring of 64 slots: after slot 63 the head goes to (63 + 1) % 64 = 0.
        testEventHead_ = (testEventHead_ + 1) % TestEventCapacity;
        --testEventCount_;
        return true;
    }
    return window_.PollEvent(event);
}

int GameWindow::PumpMessages() {
    if (closed_) return 0;
    for (int i = 0; i < PumpLimit; ++i) {
        // Tested before each event because the one just handled may have posted the quit; whatever
        // is queued behind it is left alone.
        if (quitPosted_) return 0;
        host::WindowEvent event;
        if (!NextEvent(event)) break;
        WindowProc(event);
    }
    if (quitPosted_ || closed_) return 0;
    return 1;
}

void GameWindow::WaitAndHandle(int timeoutMs) {
    host::WindowEvent event;
    // A queued test event short-circuits WaitEvent, so event is still blank here and NextEvent has
    // to fill it.
    if (testEventCount_ > 0 || window_.WaitEvent(event, timeoutMs)) {
        if (testEventCount_ > 0) NextEvent(event);
        WindowProc(event);
    }
}

bool GameWindow::WaitForEvent(std::chrono::microseconds timeout) {
    return testEventCount_ > 0 || window_.WaitForEvent(timeout);
}

int GameWindow::ApplyWindowStyle(WindowHandle window, std::int32_t windowed) {
    if (!window) return 0;
    if (!window->SetFullScreen(windowed == 0))
        application.ShowError(window, "ウインドウ作成失敗\n");
    cursorShown_ = -1;
    ApplyCursor();
    return 0;
}

void GameWindow::ApplyCursor() {
    int show = displayMode.showSystemCursor ? 1 : 0;
    if (show == cursorShown_) return;
    cursorShown_ = show;
    window_.ShowSystemCursor(show != 0);
}

void GameWindow::Close() {
    // A close from outside the game: the platform objects go at once, then the window, and
    // the pump reports the end.
    ReleaseSubsystems();
    CloseVolumeMixer();
    closed_ = 1;
    lastKey_ = 0;
    quitPosted_ = 1;
}

void GameWindow::WindowProc(const host::WindowEvent& event) {
    using T = host::WindowEventType;
    switch (event.type) {
        case T::ActivationGained:
        case T::ActivationLost:
            active_ = event.type == T::ActivationGained ? 1 : 0;
            // Clearing on both gain and loss forgets the keys held across the switch, so none of
            // them shows up later as released.
            if (inputManager) inputManager->ClearAll();
            if (active_) {
                cursorShown_ = -1;
                ApplyCursor();
            }
            break;
        case T::PointerInside:
            cursorShown_ = -1;
            ApplyCursor();
            break;
        case T::KeyDown:
            lastKey_ = event.key;
            break;
        case T::AltEnterReleased:
        case T::ToggleRequest:
            if (event.type == T::AltEnterReleased) {
                if (inputManager) inputManager->ClearAll();
                active_ = 1;
            }
            application.ToggleFullScreen(Handle());
            break;
        case T::Maximised:
            if (displayMode.windowed == 1) {
                // A refused toggle returns a negative value; the window then goes back from
                // maximised to its normal size.
                if (application.ToggleFullScreen(Handle()) < 0) window_.Restore();
            }
            break;
        case T::CloseBox:
            if (onCloseBox) onCloseBox();
            break;
        case T::OutsideClose:
            Close();
            break;
        case T::MouseWheel:
            if (inputManager) {
                // The delta goes into the high half, where OnMouseWheel looks for it. The 16-bit
                // step keeps the sign from spreading: -120 becomes 0xFF88 and then 0xFF880000.
                auto wParam =
                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(event.wheelDelta)) << 16;
                inputManager->OnMouseWheel(wParam, 0);
            }
            break;
        default:
            break;
    }
}

void GameWindow::QueueTestEvent(const host::WindowEvent& event) {
    // A full queue drops the new event. Otherwise it goes behind the last one: with head 62 and 3
    // queued, the slot is 65 % 64 = 1.
    if (testEventCount_ >= TestEventCapacity) return;
    testEvents_[(testEventHead_ + testEventCount_) % TestEventCapacity] = event;
    ++testEventCount_;
}
