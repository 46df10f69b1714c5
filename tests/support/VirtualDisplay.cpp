/*
 * Starts a private Xvfb as a child process, learns its display number through a pipe and connects
 * to it with Xlib. The connection is stored only when every step has worked, and the other methods
 * test it through Ok() before they talk to the server. Windows are found by polling the root's
 * children, and input goes out as XTest key events or client messages, each followed by a sync and
 * a short pause so that the program under test can react. Keys reach whichever window has the
 * focus, so Focus comes before Press.
 */
#include "support/VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "support/PngWriter.h"

// Closes the display whenever its owner lets go of it, which also covers the constructor's early
// returns after a successful open.
struct VirtualDisplay::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

// Tries each folder of PATH in turn: "/usr/bin:/bin" gives /usr/bin/Xvfb, then /bin/Xvfb.
// Searching before the fork lets a missing server be reported by name instead of as a child that
// died.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// X errors (a window gone between two requests) are expected here, not fatal.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Prefers the UTF-8 title that toolkits set and falls back to the older WM_NAME when that property
// is missing, of another type or empty. The length of 1024 counts 32-bit units, so up to 4096
// bytes are read.
std::string TitleOf(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Looks only at direct children of the root, which is where top-level windows are while no window
// manager puts frames around them.
std::vector<std::pair<Window, std::string>> ShownWindows(Display* display) {
    std::vector<std::pair<Window, std::string>> shown;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window destroyed since the query makes this call return 0, and the window is passed
        // over.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        shown.emplace_back(children[i], TitleOf(display, children[i]));
    }
    if (children) XFree(children);
    return shown;
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    const std::string server = FindProgram("Xvfb");
    if (server.empty()) {
        whyNot_ = "Xvfb is not installed (Debian package xvfb)";
        return;
    }
    int fds[2];
    // Close-on-exec keeps both ends out of started programs. The child's dup does not carry that
    // flag, so the duplicate is the one end the server inherits.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        whyNot_ = "no pipe for Xvfb";
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // The server writes the display number it chose to this descriptor.
        int writeFd = dup(fds[1]);
        int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, 0);
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        std::string fd = std::to_string(writeFd);
        execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
              "1024x768x24", "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early shows up as end of file in the
    // loop below rather than as a wait for the full 15 seconds.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        whyNot_ = "Xvfb could not be started";
        return;
    }
    // Stored before anything else can fail, so that Stop ends and reaps the server on the error
    // returns below as well.
    serverPid_ = pid;
    std::string number;
    const auto start = std::chrono::steady_clock::now();
    // The number may come in pieces, so reading goes on until the newline. Each poll lasts at most
    // 100 ms, which keeps the deadline checked while the server is silent.
    while (number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[16];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        whyNot_ = "Xvfb did not start";
        return;
    }
    name_ = ":" + number;
    // Xlib's default handler ends the process. The handler is process-wide, so it covers other
    // connections as well.
    XSetErrorHandler(IgnoreErrors);
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(name_.c_str());
    if (!connection->display) {
        whyNot_ = "Xvfb started but cannot be reached on " + name_;
        return;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(connection->display, &event, &error, &major, &minor)) {
        whyNot_ = "Xvfb has no XTEST extension";
        return;
    }
    // From here on Ok() is true; each return above leaves it false with the reason in whyNot_.
    connection_ = std::move(connection);
}

VirtualDisplay::~VirtualDisplay() {
    Stop();
}

void VirtualDisplay::Stop() {
    // Our own connection goes first: Xlib ends a process whose server vanishes under it.
    connection_.reset();
    // The wait reaps the child and makes sure the server is gone on return. Resetting the pid
    // makes a second call, such as the destructor's after an explicit Stop, do nothing.
    if (serverPid_ > 0) {
        kill(serverPid_, SIGTERM);
        int status = 0;
        waitpid(serverPid_, &status, 0);
        serverPid_ = -1;
    }
}

std::vector<std::string> VirtualDisplay::Environment() const {
    return {"DISPLAY=" + name_, "WAYLAND_DISPLAY=",
            "GDK_BACKEND=x11",  "SDL_VIDEODRIVER=x11",
            "NO_AT_BRIDGE=1",   "GSETTINGS_BACKEND=memory",
            "GTK_A11Y=none",    "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

unsigned long VirtualDisplay::WaitForWindow(const std::string& title, int timeoutMs,
                                            unsigned long besides) {
    if (!Ok()) return 0;
    // Counts only the pauses, so the real wait runs a little longer. A timeout of 100 looks three
    // times, at 0, 50 and 100; a timeout of 0 still looks once.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        for (const auto& [window, name] : ShownWindows(connection_->display)) {
            if (name == title && window != besides) {
                // Mapped is not yet drawn and listening: give it a moment.
                Pause(300);
                return window;
            }
        }
        Pause(50);
    }
    return 0;
}

// A window that has not appeared yet counts as gone, so wait for it to show before waiting for it
// to close. An unusable display gives false, not true.
bool VirtualDisplay::WaitForNoWindow(const std::string& title, int timeoutMs) {
    if (!Ok()) return false;
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        bool found = false;
        for (const auto& shown : ShownWindows(connection_->display)) found |= shown.second == title;
        if (!found) return true;
        Pause(50);
    }
    return false;
}

std::vector<std::string> VirtualDisplay::WindowTitles() {
    std::vector<std::string> titles;
    if (!Ok()) return titles;
    for (const auto& shown : ShownWindows(connection_->display)) titles.push_back(shown.second);
    return titles;
}

void VirtualDisplay::Focus(unsigned long window) {
    if (!Ok()) return;
    Display* display = connection_->display;
    XRaiseWindow(display, window);
    // A loaded machine can be slow to make the window viewable: ask again until the focus is
    // there, so that no key typed next goes elsewhere.
    for (int waited = 0; waited <= 5000; waited += 50) {
        // The server refuses the focus to a window that is not viewable; that error is ignored and
        // the next round asks again. After about five seconds the loop ends whether or not the
        // focus arrived.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == window) break;
        Pause(50);
    }
    Pause(150);
}

void VirtualDisplay::Press(const std::string& keys) {
    if (!Ok()) return;
    Display* display = connection_->display;
    std::vector<KeyCode> codes;
    std::size_t start = 0;
    while (start <= keys.size()) {
        std::size_t end = keys.find('+', start);
        if (end == std::string::npos) end = keys.size();
        std::string name = keys.substr(start, end - start);
        if (name == "alt") name = "Alt_L";
        if (name == "shift") name = "Shift_L";
        if (name == "ctrl") name = "Control_L";
        const KeySym symbol = XStringToKeysym(name.c_str());
        // Names X does not know are left out of the chord. A key code stands for the physical key,
        // so "S" types the same as "s"; a capital needs "shift+s".
        if (symbol != NoSymbol) codes.push_back(XKeysymToKeycode(display, symbol));
        start = end + 1;
    }
    // Pressed in the given order and released in reverse, so for "alt+s" Alt goes down first and
    // up last, and is held for the whole stroke of s.
    for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
    Pause(150);
}

void VirtualDisplay::Close(unsigned long window) {
    if (!Ok()) return;
    Display* display = connection_->display;
    // Asks the window's program to close instead of destroying the window, so the program's own
    // close handling runs and may keep it open. With an empty event mask the message goes to the
    // client that created the window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    Pause(150);
}

bool VirtualDisplay::Screenshot(const std::string& path) {
    if (!Ok()) return false;
    Display* display = connection_->display;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(attributes.width) *
                                      static_cast<std::size_t>(attributes.height));
    // XGetPixel hides the image's row padding and byte order. The copy is packed row by row: at a
    // width of 1024, pixel (3, 2) lands at index 2051.
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x)
            pixels[static_cast<std::size_t>(y) * attributes.width + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return WriteFramePng(path, attributes.width, attributes.height, pixels.data());
}
