#pragma once
#include <string>
#include <vector>

namespace host {

enum class BoxButtons { Ok, YesNo, OkCancel };
enum class BoxIcon { None, Error, Warning, Information, Question };
enum class BoxAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
// Which button Enter picks; it is also the answer wherever the box cannot be shown.
enum class BoxDefault { First, Second };

// Shows a modal box with UTF-8 caption and text: SDL's box, or the presenter's where one is
// set. SDL's box is shown by a helper process (this program started again) that ends with the
// program and holds none of its files. Where no display can show it, or once a close signal
// has come (host/window/Window.h: the box then goes at once), the caption and text go to
// stderr and the default button is the answer (so a headless OK / Cancel question with Cancel
// as its default answers Cancel). With the recorder on, nothing is shown: the box is recorded
// and answered from the queue of answers.
BoxAnswer ShowMessageBox(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                         BoxDefault defaultButton = BoxDefault::First);

// Another way of showing the boxes (the tools' desktop dialogs): true when the box was shown
// and `answer` set, false when it could not be shown. Null goes back to SDL's box.
using MessageBoxPresenter = bool (*)(const char* caption, const char* text, BoxButtons buttons,
                                     BoxIcon icon, BoxDefault defaultButton, BoxAnswer& answer);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

struct RecordedBox {
    std::string caption;
    std::string text;
    BoxButtons buttons;
    BoxIcon icon = BoxIcon::None;
    BoxDefault defaultButton = BoxDefault::First;
};

// The recorder for tests, switched on by the test support code; off in the program.
void RecordMessageBoxes(bool on);
std::vector<RecordedBox> TakeRecordedBoxes();
// Answers for the next boxes, in order; when none is queued the default button answers.
void QueueBoxAnswer(BoxAnswer answer);

}  // namespace host
