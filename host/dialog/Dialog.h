#pragma once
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

// A modal dialog made from a template. The control states live here and the procedure acts on
// them alone, so that the dialog also runs without a window: Start, then Click / PressEnter /
// PressEscape / CloseBox act as the user would. RunModal shows it as a desktop dialog (GTK)
// whose controls follow these states: group boxes as frames with centred titles, radio groups
// that Tab enters and the arrow keys move within, push buttons in a row below, the desktop's
// theme and scale, and a focus ring from the start.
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
    // The client area in pixels: as the window shows it, or from the template without one.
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
    // or DialogFailed when no display can be had (the procedure then hears nothing). Enter
    // presses the default button; Escape and the close box send Cancel. While it runs, a front
    // request (host/os/SingleInstance.h) restores and raises the window, and a close signal
    // (host/window/Window.h) counts as the close box.
    int RunModal();

    // Without a window: starts the dialog over the given work area.
    void Start(const DialogRect& workArea);
    // A click on a control (auto radio buttons are checked first), Enter, Escape, the close box.
    // Nothing happens once the dialog has ended.
    void Click(int id);
    void PressEnter();
    void PressEscape();
    void CloseBox();

  private:
    struct View;
    int IndexOf(int id) const;
    void Send(DialogMessage message, int id);
    // Brings the window's controls in line with the states.
    void ShowStates();

    const DialogTemplate& layout_;
    DialogProc procedure_;
    std::vector<bool> checked_;
    std::string caption_;
    DialogRect workArea_;
    int x_ = 0;
    int y_ = 0;
    bool ended_ = false;
    int result_ = 0;
    std::unique_ptr<View> view_;
};

// Starts the desktop toolkit for this process once; false when no display can be had.
bool StartDesktop();

}  // namespace host
