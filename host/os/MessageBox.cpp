#include "host/os/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace host {
namespace {

std::mutex boxMutex;
bool recorderOn = std::getenv("ZERITHL_TEST") != nullptr;
std::vector<RecordedBox> recorded;
std::deque<BoxAnswer> answers;

BoxAnswer FirstButton(BoxButtons buttons) {
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

// SDL's box; false when no display can show one.
bool ShowWithSdl(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                 BoxAnswer& answer) {
    Uint32 flags = icon == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(BoxAnswer::Ok), "OK"}};
    SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(BoxAnswer::Yes), "はい"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(BoxAnswer::No), "いいえ"}};
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption;
    data.message = text;
    if (buttons == BoxButtons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNo;
    } else {
        data.numbuttons = 1;
        data.buttons = okButton;
    }
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
    answer = pressed > 0 ? static_cast<BoxAnswer>(pressed) : FirstButton(buttons);
    return true;
}

}  // namespace

BoxAnswer ShowMessageBox(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon) {
    if (!caption) caption = "";
    if (!text) text = "";
    {
        std::lock_guard<std::mutex> g(boxMutex);
        if (recorderOn) {
            std::fprintf(stderr, "[%s] %s\n", caption, text);
            recorded.push_back({caption, text, buttons});
            if (answers.empty()) return FirstButton(buttons);
            BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
    }
    BoxAnswer answer = FirstButton(buttons);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool headless = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    if (headless || !ShowWithSdl(caption, text, buttons, icon, answer)) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
    }
    return answer;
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
