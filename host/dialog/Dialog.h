#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dialog/DialogTemplate.h"

namespace host {

// What a dialog tells its procedure.
enum class DialogMessage {
    InitDialog,  // once, before the dialog is shown
    Command,     // a control was clicked, or Enter / Escape / the close box: its id
};

class Dialog;
class DialogPainter;
// The dialog's behaviour: true when it handled the message.
using DialogProc = bool (*)(Dialog& dialog, DialogMessage message, int id);

// A screen rectangle in pixels; right and bottom lie just outside.
struct DialogRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Result of RunModal when no window can be made.
constexpr int DialogFailed = -1;

// A modal dialog made from a template, with its own small window. The control states live here
// so that the dialog also runs without a window: Start, then Click / PressEnter / PressEscape /
// CloseBox act as the user would.
class Dialog {
  public:
    Dialog(const DialogTemplate& layout, DialogProc procedure);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // For the procedure. An id that names no control is ignored (unchecked).
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    void SetCaption(const char* utf8);
    const std::string& Caption() const { return caption_; }
    // The client area in pixels.
    int Width() const;
    int Height() const;
    // Where the client area sits on the desktop.
    void Move(int x, int y);
    int X() const { return x_; }
    int Y() const { return y_; }
    // The desktop's usable area (without panels and task bars).
    const DialogRect& WorkArea() const { return workArea_; }
    // Ends the dialog: RunModal returns `result`.
    void End(int result);
    bool HasEnded() const { return ended_; }
    int Result() const { return result_; }

    // Shows the dialog in a window and runs it until the procedure ends it. Returns the result,
    // or DialogFailed when the display or the window cannot be had (the procedure then hears
    // nothing). While it runs, a front request (host/os/SingleInstance.h) restores and raises
    // the window, and a close signal (host/window/Window.h) counts as the close box.
    int RunModal();

    // Without a window: starts the dialog over the given work area.
    void Start(const DialogRect& workArea);
    // A click on a control (auto radio buttons are checked first), Enter, Escape, the close box.
    // Nothing happens once the dialog has ended.
    void Click(int id);
    void PressEnter();
    void PressEscape();
    void CloseBox();

    // Paints the client area as 0x00RRGGBB pixels, rows top to bottom, Width() × Height().
    // False when the text could not be drawn (no font); the controls are drawn all the same.
    bool Paint(std::vector<std::uint32_t>& pixels) const;

  private:
    struct Window;
    int IndexOf(int id) const;
    void Send(DialogMessage message, int id);
    bool HandleEvents(int waitMs);

    const DialogTemplate& layout_;
    DialogProc procedure_;
    std::vector<bool> checked_;
    std::string caption_;
    DialogRect workArea_;
    int x_ = 0;
    int y_ = 0;
    bool ended_ = false;
    int result_ = 0;
    int pressed_ = -1;  // index of the control under a held mouse button
    std::unique_ptr<Window> window_;
    mutable std::unique_ptr<DialogPainter> painter_;
};

}  // namespace host
