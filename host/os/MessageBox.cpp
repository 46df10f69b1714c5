#include "host/os/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace host {
namespace {

std::mutex boxMutex;
bool recorderOn = false;
MessageBoxPresenter presenter = nullptr;
std::vector<RecordedBox> recorded;
std::deque<BoxAnswer> answers;

BoxAnswer DefaultAnswer(BoxButtons buttons, BoxDefault defaultButton) {
    const bool second = defaultButton == BoxDefault::Second;
    switch (buttons) {
        case BoxButtons::YesNo:
            return second ? BoxAnswer::No : BoxAnswer::Yes;
        case BoxButtons::OkCancel:
            return second ? BoxAnswer::Cancel : BoxAnswer::Ok;
        case BoxButtons::Ok:
            break;
    }
    return BoxAnswer::Ok;
}

// SDL's box; false when no display can show one. With the video subsystem up, SDL draws the box
// itself on X11 (with the X server's core fonts) where no helper program is installed.
bool ShowWithSdl(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                 BoxDefault defaultButton, BoxAnswer& answer) {
    Uint32 flags = icon == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(BoxAnswer::Ok), "OK"}};
    // Of two buttons, Enter picks the default one and Escape the second.
    const Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 firstFlags = defaultButton == BoxDefault::First ? returnKey : 0u;
    const Uint32 secondFlags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT |
                               (defaultButton == BoxDefault::Second ? returnKey : 0u);
    SDL_MessageBoxButtonData yesNo[] = {{firstFlags, static_cast<int>(BoxAnswer::Yes), "はい"},
                                        {secondFlags, static_cast<int>(BoxAnswer::No), "いいえ"}};
    SDL_MessageBoxButtonData okCancel[] = {
        {firstFlags, static_cast<int>(BoxAnswer::Ok), "OK"},
        {secondFlags, static_cast<int>(BoxAnswer::Cancel), "キャンセル"}};
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption;
    data.message = text;
    if (buttons == BoxButtons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNo;
    } else if (buttons == BoxButtons::OkCancel) {
        data.numbuttons = 2;
        data.buttons = okCancel;
    } else {
        data.numbuttons = 1;
        data.buttons = okButton;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    int pressed = 0;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!shown) return false;
    // A box closed without a button is cancelled where it has Cancel.
    const BoxAnswer closed = buttons == BoxButtons::OkCancel
                                 ? BoxAnswer::Cancel
                                 : DefaultAnswer(buttons, BoxDefault::First);
    answer = pressed > 0 ? static_cast<BoxAnswer>(pressed) : closed;
    return true;
}

}  // namespace

BoxAnswer ShowMessageBox(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                         BoxDefault defaultButton) {
    if (!caption) caption = "";
    if (!text) text = "";
    {
        std::lock_guard<std::mutex> g(boxMutex);
        if (recorderOn) {
            std::fprintf(stderr, "[%s] %s\n", caption, text);
            recorded.push_back({caption, text, buttons, icon, defaultButton});
            if (answers.empty()) return DefaultAnswer(buttons, defaultButton);
            BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
    }
    BoxAnswer answer = DefaultAnswer(buttons, defaultButton);
    MessageBoxPresenter shownBy = nullptr;
    {
        std::lock_guard<std::mutex> g(boxMutex);
        shownBy = presenter;
    }
    if (shownBy) {
        if (!shownBy(caption, text, buttons, icon, defaultButton, answer)) {
            answer = DefaultAnswer(buttons, defaultButton);
            std::fprintf(stderr, "[%s] %s\n", caption, text);
        }
        return answer;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool headless =
        driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    if (headless || !ShowWithSdl(caption, text, buttons, icon, defaultButton, answer)) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
    }
    return answer;
}

void SetMessageBoxPresenter(MessageBoxPresenter shower) {
    std::lock_guard<std::mutex> g(boxMutex);
    presenter = shower;
}

void RecordMessageBoxes(bool on) {
    std::lock_guard<std::mutex> g(boxMutex);
    recorderOn = on;
    if (!on) answers.clear();
}

std::vector<RecordedBox> TakeRecordedBoxes() {
    std::lock_guard<std::mutex> g(boxMutex);
    std::vector<RecordedBox> out;
    out.swap(recorded);
    return out;
}

void QueueBoxAnswer(BoxAnswer answer) {
    std::lock_guard<std::mutex> g(boxMutex);
    answers.push_back(answer);
}

}  // namespace host
