#include "host/os/MessageBox.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "host/window/Window.h"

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

// The boxes are shown by a helper process: this same program, started again under the
// helper's name. SDL draws its X11 box in a forked child, and a fork of a process with threads
// may only make system calls before it execs; a fresh single-threaded process can fork safely.
// The helper holds none of the program's files (its lock among them), takes its box with it
// when the program dies, and can be ended while the box is up.
constexpr const char* HelperName = "zerithl-message-box";
// The helper writes the answer here, or nothing when it could not show the box.
constexpr int AnswerFd = 3;

// In the helper: the program died (the parent-death signal) or ends the box. SDL's own child
// with the box window shares the helper's process group.
void EndBoxGroup(int) {
    ::kill(0, SIGKILL);
    _exit(1);
}

[[noreturn]] void RunBoxHelper(char** argv) {
    struct sigaction sa {};
    sa.sa_handler = EndBoxGroup;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    const auto buttons = static_cast<BoxButtons>(std::atoi(argv[1]));
    const auto icon = static_cast<BoxIcon>(std::atoi(argv[2]));
    const auto defaultButton = static_cast<BoxDefault>(std::atoi(argv[3]));
    BoxAnswer answer = BoxAnswer::Ok;
    if (ShowWithSdl(argv[4], argv[5], buttons, icon, defaultButton, answer)) {
        const std::int32_t value = static_cast<std::int32_t>(answer);
        if (::write(AnswerFd, &value, sizeof value) != sizeof value) _exit(1);
    }
    // Without the exit handlers: nothing of the program was started here.
    _exit(0);
}

// Runs before main in every program of ours: a start under the helper's name shows one box
// and ends there.
__attribute__((constructor)) void ServeAsBoxHelper(int argc, char** argv, char**) {
    if (argc == 6 && argv && argv[0] && std::strcmp(argv[0], HelperName) == 0) RunBoxHelper(argv);
}

void EndHelper(pid_t helper) {
    ::kill(-helper, SIGKILL);
    ::kill(helper, SIGKILL);
}

// Shows the box in a helper and waits for its answer; false when it could not be shown or a
// close signal ended the wait (the program is closing: the box goes).
bool ShowInHelper(const char* caption, const char* text, BoxButtons buttons, BoxIcon icon,
                  BoxDefault defaultButton, BoxAnswer& answer) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    // Everything the child needs is made before the fork.
    std::string numbers[] = {std::to_string(static_cast<int>(buttons)),
                             std::to_string(static_cast<int>(icon)),
                             std::to_string(static_cast<int>(defaultButton))};
    char* argv[] = {const_cast<char*>(HelperName),
                    numbers[0].data(),
                    numbers[1].data(),
                    numbers[2].data(),
                    const_cast<char*>(caption),
                    const_cast<char*>(text),
                    nullptr};
    const pid_t parent = ::getpid();
    const pid_t helper = ::fork();
    if (helper == 0) {
        // System calls only, up to the exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) _exit(1);
        ::setpgid(0, 0);
        if (fds[1] == AnswerFd) {
            ::fcntl(AnswerFd, F_SETFD, 0);
        } else if (::dup2(fds[1], AnswerFd) != AnswerFd) {
            _exit(1);
        }
        // Whatever the program holds without close-on-exec stays behind.
        ::syscall(SYS_close_range, AnswerFd + 1, ~0u, 0u);
        ::execv("/proc/self/exe", argv);
        _exit(127);
    }
    ::close(fds[1]);
    if (helper < 0) {
        ::close(fds[0]);
        return false;
    }
    ::setpgid(helper, helper);

    std::int32_t value = 0;
    std::size_t got = 0;
    bool ended = false;
    for (;;) {
        if (CloseSignalPending()) {
            EndHelper(helper);
            ended = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&value) + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof value) break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended || got != sizeof value) return false;
    answer = static_cast<BoxAnswer>(value);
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
    // A program that is closing shows no more boxes.
    if (headless || CloseSignalPending() ||
        !ShowInHelper(caption, text, buttons, icon, defaultButton, answer)) {
        answer = DefaultAnswer(buttons, defaultButton);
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
