#pragma once

namespace host {

// Shows this program's message boxes (host/os/MessageBox.h) as the desktop's own dialogs
// (GTK): the caption as title, the text, the buttons with the default one focused, Enter for
// the default and Escape or the close box for Cancel (No; OK where that is the only button).
// Where no display can be had, the boxes fall back to stderr and their default answers.
void UseDesktopMessageBoxes();

}  // namespace host
