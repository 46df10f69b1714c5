#pragma once

namespace host {

// Kinds of controls a dialog can hold.
enum class DialogControlKind {
    GroupBox,         // a frame with a centred title; sends nothing
    AutoRadioButton,  // a click checks it and unchecks the others of its group
    PushButton,
    DefaultPushButton,  // the button that Enter presses
};

// One control of a dialog: position and size in dialog units, text in UTF-8. A group runs from
// a control that starts one up to the next such control. The access key is the letter that,
// with Alt, reaches the control (for a group box: its group); it is underlined in the text, or
// shown after it in brackets where the text does not hold it. 0 for none.
struct DialogControl {
    int id;  // -1 for a control that sends nothing
    DialogControlKind kind;
    const char* text;
    int x;
    int y;
    int width;
    int height;
    bool startsGroup;
    char accessKey = 0;
};

// A dialog's layout: its client area in dialog units and its controls in order.
struct DialogTemplate {
    int width;
    int height;
    const DialogControl* controls;
    int controlCount;
};

// Pixels per dialog unit, for the size a dialog has before a window shows it.
constexpr int DialogUnitX = 2;
constexpr int DialogUnitY = 2;

// The commands that Enter (when no default button is set), Escape and the close box send.
constexpr int DialogIdOk = 1;
constexpr int DialogIdCancel = 2;

}  // namespace host
