#pragma once
#include <string>
#include <vector>

namespace host {

enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Error, Warning, Information, Question };
enum class BoxAnswer { Ok = 1, Yes = 6, No = 7 };

// Shows a modal box with UTF-8 caption and text. Where no display can show it, the caption
// and text go to stderr and the first button is the answer. With the recorder on, nothing is
// shown: the box is recorded and answered from the queue of answers.
BoxAnswer ShowMessageBox(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon);

struct RecordedBox {
    std::string caption;
    std::string text;
    BoxButtons buttons;
};

// The recorder for tests. It is also switched on when ZERITHL_TEST is set in the environment.
void RecordMessageBoxes(bool on);
std::vector<RecordedBox> TakeRecordedBoxes();
// Answers for the next boxes, in order; when none is queued the first button answers.
void QueueBoxAnswer(BoxAnswer answer);

}  // namespace host
