#pragma once
#include <memory>
#include <string>
#include <vector>

// An X server of its own (Xvfb, on a free display number) for tests of desktop windows: finds
// top-level windows by title, types keys as a user would (XTest), closes windows through
// their close box and takes screenshots. Without Xvfb it stays unusable and says why, for the
// test to skip with that message. Use it from one thread at a time.
class VirtualDisplay {
  public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ok() const { return connection_ != nullptr; }
    const std::string& WhyNot() const { return whyNot_; }
    // ":N"
    const std::string& Name() const { return name_; }
    // The environment for a program to show its windows and boxes here (GTK and SDL on X11,
    // without the session services a test machine lacks).
    std::vector<std::string> Environment() const;

    // A shown top-level window with this title (UTF-8) other than `besides`, waiting up to
    // `timeoutMs`; 0 for none.
    unsigned long WaitForWindow(const std::string& title, int timeoutMs, unsigned long besides = 0);
    // True once no shown window has this title, waiting up to `timeoutMs`.
    bool WaitForNoWindow(const std::string& title, int timeoutMs);
    std::vector<std::string> WindowTitles();
    // Gives the window the keyboard, as a click on it would.
    void Focus(unsigned long window);
    // Presses and releases keys given as X key names joined by '+' for chords: "Tab",
    // "Down", "space", "Return", "Escape", "alt+s".
    void Press(const std::string& keys);
    // What the window's close box does.
    void Close(unsigned long window);
    // The whole screen as a PNG.
    bool Screenshot(const std::string& path);
    // Ends the server now, as a desktop session that goes away; the display is unusable after.
    void Stop();

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    int serverPid_ = -1;
    std::string name_;
    std::string whyNot_;
};
