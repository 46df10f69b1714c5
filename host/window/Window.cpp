#include "host/window/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include "host/window/KeyboardEvents.h"

namespace host {
namespace {

std::atomic<bool> closeSignal{false};

std::atomic<int> closeSignals{0};

// Wakes WaitForEvent: a close signal or an event pushed from any thread writes to it.
std::atomic<int> wakeFd{-1};

void MakeWakeFd() {
    if (wakeFd.load() >= 0) return;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int none = -1;
    if (fd >= 0 && !wakeFd.compare_exchange_strong(none, fd)) close(fd);
}

void Wake() {
    const int fd = wakeFd.load();
    if (fd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof(one));
}

void DrainWakes() {
    const int fd = wakeFd.load();
    if (fd < 0) return;
    std::uint64_t count;
    [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof(count));
}

// The first close signal asks the program to end; a further one while the first has not ended
// it (a shutdown that hangs) ends the process at once.
void OnCloseSignal(int signal) {
    closeSignal.store(true);
    Wake();
    if (closeSignals.fetch_add(1) > 0) _exit(128 + signal);
}

void (*displayLost)() = nullptr;

// Xlib's fatal error: the connection is gone. Xlib would call exit(), which runs the static
// destructors on the dead connection and beside a running sound thread; the process leaves
// here instead.
int OnDisplayLost(Display*) {
    if (displayLost) displayLost();
    _exit(1);
}

SDL_Window* Sdl(void* native) {
    return static_cast<SDL_Window*>(native);
}

bool videoStarted = false;

// How WaitForEvent sleeps. Where the events come from the X connection or from nowhere (the
// off-screen and dummy drivers), on the wake descriptor and the connection, to the microsecond;
// elsewhere in SDL's own wait, which counts whole milliseconds (and polls each one where the
// driver cannot wait).
enum class WaitKind { Own, Sdl };
WaitKind waitKind = WaitKind::Sdl;
// The X connection's descriptor while the window is open on X, else -1.
int displayFd = -1;

// The window's own event type, which PostToggleRequest wakes for itself.
std::atomic<Uint32> toggleEventType{0};

// SDL calls its watchers before the event joins the queue, so a wait woken here from another
// thread can look at the queue too early and sleep on; it then sees the event at its next
// timeout. Events the window pushes itself wake after they are queued instead.
int SDLCALL WakeOnEvent(void*, SDL_Event* event) {
    // The marker SDL queues at the end of each poll is no event to wake for.
    if (event->type != SDL_POLLSENTINEL && event->type != toggleEventType.load()) Wake();
    return 1;
}

bool StartVideo() {
    if (videoStarted) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnDisplayLost);
    const bool own =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0 ||
                   std::strcmp(driver, "dummy") == 0);
    MakeWakeFd();
    waitKind = own && wakeFd.load() >= 0 ? WaitKind::Own : WaitKind::Sdl;
    if (waitKind == WaitKind::Own) SDL_AddEventWatch(WakeOnEvent, nullptr);
    return true;
}

}  // namespace

void InstallCloseSignals() {
    MakeWakeFd();
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // The terminal or the session going away.
    sigaction(SIGHUP, &sa, nullptr);
}

void SetDisplayLostHandler(void (*onLost)()) {
    displayLost = onLost;
}

bool CloseSignalPending() {
    return closeSignal.load();
}

void RaiseCloseSignal() {
    closeSignal.store(true);
    Wake();
}

bool Window::Create(const char* title, int width, int height, bool fullScreen, bool opengl) {
    Destroy();
    if (!StartVideo()) return false;
    width_ = width;
    height_ = height;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (opengl) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        flags |= SDL_WINDOW_OPENGL;
    }
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (!w) return false;
    native_ = w;
    fullScreen_ = fullScreen;
    displayFd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        displayFd = ConnectionNumber(info.info.x11.display);
    // A driver on X whose connection cannot be watched leaves the wait to SDL.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (displayFd < 0 && driver && std::strcmp(driver, "x11") == 0 && waitKind == WaitKind::Own) {
        SDL_DelEventWatch(WakeOnEvent, nullptr);
        waitKind = WaitKind::Sdl;
    }
    active_ = true;
    userEventType_ = SDL_RegisterEvents(1);
    toggleEventType.store(userEventType_);
    return true;
}

void Window::Destroy() {
    if (!native_) return;
    SDL_DestroyWindow(Sdl(native_));
    native_ = nullptr;
    displayFd = -1;
    // The game has one window: with it gone, video is shut down so that the drivers SDL loaded
    // release what they hold.
    if (videoStarted) {
        if (waitKind == WaitKind::Own) SDL_DelEventWatch(WakeOnEvent, nullptr);
        waitKind = WaitKind::Sdl;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
    }
}

namespace {

// Translates one SDL event; false when the engine does not care about it.
bool Translate(const SDL_Event& e, Uint32 userType, WindowEvent& out, bool& active,
               bool& pointerInside, std::uint32_t& exposures) {
    out = WindowEvent{};
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    active = true;
                    out.type = WindowEventType::ActivationGained;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    active = false;
                    out.type = WindowEventType::ActivationLost;
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    out.type = WindowEventType::CloseBox;
                    return true;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    out.type = WindowEventType::Maximised;
                    return true;
                case SDL_WINDOWEVENT_ENTER:
                    pointerInside = true;
                    out.type = WindowEventType::PointerInside;
                    return true;
                case SDL_WINDOWEVENT_LEAVE:
                    pointerInside = false;
                    out.type = WindowEventType::PointerOutside;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ++exposures;
                    return false;
                default:
                    return false;
            }
        case SDL_QUIT:
            out.type = WindowEventType::CloseBox;
            return true;
        case SDL_KEYUP:
            if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                (e.key.keysym.mod & KMOD_ALT)) {
                out.type = WindowEventType::AltEnterReleased;
                return true;
            }
            return false;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
                out.type = WindowEventType::CloseBox;
                return true;
            }
            out.type = WindowEventType::KeyDown;
            out.key = static_cast<int>(e.key.keysym.sym);
            return true;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) return false;
            out.type = WindowEventType::MouseWheel;
            out.wheelDelta = notches * 120;
            return true;
        }
        default:
            if (userType != 0 && e.type == userType) {
                out.type = WindowEventType::ToggleRequest;
                return true;
            }
            return false;
    }
}

}  // namespace

bool Window::PollEvent(WindowEvent& event) {
    if (closeSignal.exchange(false)) {
        event = WindowEvent{};
        event.type = WindowEventType::OutsideClose;
        return true;
    }
    if (!videoStarted) return false;
    SDL_Event e;
    // SDL ends a poll at the marker it queued at the end of the poll before, so an event that
    // came after that marker is read in a second round rather than a frame late.
    for (int round = 0; round < 2; ++round) {
        while (SDL_PollEvent(&e)) {
            NoteKeyboardEvent(e);
            if (Translate(e, userEventType_, event, active_, pointerInside_, exposures_))
                return true;
        }
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
    }
    return false;
}

bool Window::WaitEvent(WindowEvent& event, int timeoutMs) {
    if (PollEvent(event)) return true;
    if (!videoStarted) return false;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs) && (NoteKeyboardEvent(e), true) &&
        Translate(e, userEventType_, event, active_, pointerInside_, exposures_)) {
        return true;
    }
    return PollEvent(event);
}

bool Window::WaitForEvent(std::chrono::microseconds timeout) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + timeout;
    auto waiting = [] {
        return closeSignal.load() || (videoStarted && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT));
    };
    if (closeSignal.load()) return true;
    if (videoStarted && waitKind == WaitKind::Sdl) {
        // Whole milliseconds in SDL's wait, the rest slept to the microsecond.
        const auto ms = duration_cast<milliseconds>(timeout).count();
        if (ms > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1) return true;
        if (waiting()) return true;
        std::this_thread::sleep_until(deadline);
        SDL_PumpEvents();
        return waiting();
    }
    // The pump reads everything the X connection holds, so that what is left to wait for
    // arrives on its descriptor; a wake written after the look leaves the wake descriptor
    // readable. A wake for an event taken since (or ignored by SDL) sleeps again.
    for (;;) {
        if (videoStarted) SDL_PumpEvents();
        if (waiting()) return true;
        const auto left = deadline - steady_clock::now();
        if (left <= nanoseconds(0)) return false;
        pollfd fds[2] = {{wakeFd.load(), POLLIN, 0}, {displayFd, POLLIN, 0}};
        if (fds[0].fd < 0) {
            std::this_thread::sleep_until(deadline);
            continue;
        }
        const auto secs = duration_cast<seconds>(left);
        const timespec ts{static_cast<time_t>(secs.count()),
                          static_cast<long>(duration_cast<nanoseconds>(left - secs).count())};
        if (ppoll(fds, displayFd >= 0 ? 2 : 1, &ts, nullptr) > 0 && (fds[0].revents & POLLIN))
            DrainWakes();
    }
}

bool Window::SetFullScreen(bool fullScreen) {
    if (!native_) return false;
    if (SDL_SetWindowFullscreen(Sdl(native_), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (!fullScreen) {
        SDL_RestoreWindow(Sdl(native_));
        SDL_SetWindowSize(Sdl(native_), width_, height_);
        SDL_SetWindowPosition(Sdl(native_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullScreen_ = fullScreen;
    ++exposures_;
    return true;
}

bool Window::IsMaximised() const {
    return native_ && (SDL_GetWindowFlags(Sdl(native_)) & SDL_WINDOW_MAXIMIZED);
}

void Window::Restore() {
    if (native_) SDL_RestoreWindow(Sdl(native_));
}

void Window::PostToggleRequest() {
    if (!videoStarted || userEventType_ == 0 || userEventType_ == static_cast<Uint32>(-1)) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = userEventType_;
    if (SDL_PushEvent(&e) == 1) Wake();
}

void Window::DrawableSize(int& w, int& h) const {
    w = width_;
    h = height_;
    if (!native_) return;
    if (SDL_GetWindowFlags(Sdl(native_)) & SDL_WINDOW_OPENGL) {
        SDL_GL_GetDrawableSize(Sdl(native_), &w, &h);
    } else {
        SDL_GetWindowSize(Sdl(native_), &w, &h);
    }
    if (w <= 0 || h <= 0) {
        w = width_;
        h = height_;
    }
}

void Window::LogicalViewport(int& x, int& y, int& w, int& h) const {
    int dw, dh;
    DrawableSize(dw, dh);
    // Largest size of the logical aspect that fits, centred.
    if (static_cast<long long>(dw) * height_ <= static_cast<long long>(dh) * width_) {
        w = dw;
        h = static_cast<int>(static_cast<long long>(dw) * height_ / width_);
    } else {
        h = dh;
        w = static_cast<int>(static_cast<long long>(dh) * width_ / height_);
    }
    x = (dw - w) / 2;
    y = (dh - h) / 2;
}

bool Window::GetCursorClientPos(int& x, int& y) const {
    if (!native_) return false;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    // Window coordinates to drawable pixels (they differ on high-density displays).
    int ww, wh, dw, dh;
    SDL_GetWindowSize(Sdl(native_), &ww, &wh);
    DrawableSize(dw, dh);
    if (ww > 0 && wh > 0) {
        mx = mx * dw / ww;
        my = my * dh / wh;
    }
    int vx, vy, vw, vh;
    LogicalViewport(vx, vy, vw, vh);
    if (vw <= 0 || vh <= 0) return false;
    x = (mx - vx) * width_ / vw;
    y = (my - vy) * height_ / vh;
    return true;
}

void Window::SetCursorClientPos(int x, int y) {
    if (!native_) return;
    int vx, vy, vw, vh;
    LogicalViewport(vx, vy, vw, vh);
    int ww, wh, dw, dh;
    SDL_GetWindowSize(Sdl(native_), &ww, &wh);
    DrawableSize(dw, dh);
    int px = vx + x * vw / width_;
    int py = vy + y * vh / height_;
    if (dw > 0 && dh > 0) {
        px = px * ww / dw;
        py = py * wh / dh;
    }
    SDL_WarpMouseInWindow(Sdl(native_), px, py);
}

void Window::ShowSystemCursor(bool show) {
    if (videoStarted) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace host
