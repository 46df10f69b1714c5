#include "host/dialog/Dialog.h"

#include <SDL.h>

#include "host/dialog/DialogPainter.h"
#include "host/os/SingleInstance.h"
#include "host/window/Window.h"

namespace host {

// The dialog's window while RunModal runs; video is held as long as it lives.
struct Dialog::Window {
    SDL_Window* window = nullptr;
    bool videoStarted = false;

    ~Window() {
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

Dialog::Dialog(const DialogTemplate& layout, DialogProc procedure)
    : layout_(layout),
      procedure_(procedure),
      checked_(static_cast<size_t>(layout.controlCount > 0 ? layout.controlCount : 0), false) {}

Dialog::~Dialog() = default;

int Dialog::IndexOf(int id) const {
    if (id < 0) return -1;
    for (int i = 0; i < layout_.controlCount; ++i) {
        if (layout_.controls[i].id == id) return i;
    }
    return -1;
}

void Dialog::SetCheck(int id, bool checked) {
    int i = IndexOf(id);
    if (i >= 0) checked_[static_cast<size_t>(i)] = checked;
}

bool Dialog::IsChecked(int id) const {
    int i = IndexOf(id);
    return i >= 0 && checked_[static_cast<size_t>(i)];
}

void Dialog::SetCaption(const char* utf8) {
    caption_ = utf8 ? utf8 : "";
    if (window_ && window_->window) SDL_SetWindowTitle(window_->window, caption_.c_str());
}

int Dialog::Width() const {
    return layout_.width * DialogUnitX;
}

int Dialog::Height() const {
    return layout_.height * DialogUnitY;
}

void Dialog::Move(int x, int y) {
    x_ = x;
    y_ = y;
    if (window_ && window_->window) SDL_SetWindowPosition(window_->window, x, y);
}

void Dialog::End(int result) {
    ended_ = true;
    result_ = result;
}

void Dialog::Send(DialogMessage message, int id) {
    if (procedure_) procedure_(*this, message, id);
}

void Dialog::Start(const DialogRect& workArea) {
    workArea_ = workArea;
    ended_ = false;
    result_ = 0;
    pressed_ = -1;
    Send(DialogMessage::InitDialog, 0);
}

void Dialog::Click(int id) {
    if (ended_) return;
    int i = IndexOf(id);
    if (i < 0) return;
    const DialogControl& control = layout_.controls[i];
    if (control.kind == DialogControlKind::GroupBox) return;
    if (control.kind == DialogControlKind::AutoRadioButton) {
        int first = i;
        while (first > 0 && !layout_.controls[first].startsGroup) --first;
        int last = i + 1;
        while (last < layout_.controlCount && !layout_.controls[last].startsGroup) ++last;
        for (int j = first; j < last; ++j) {
            if (layout_.controls[j].kind == DialogControlKind::AutoRadioButton) {
                checked_[static_cast<size_t>(j)] = j == i;
            }
        }
    }
    Send(DialogMessage::Command, id);
}

void Dialog::PressEnter() {
    if (ended_) return;
    int id = DialogIdOk;
    for (int i = 0; i < layout_.controlCount; ++i) {
        if (layout_.controls[i].kind == DialogControlKind::DefaultPushButton) {
            id = layout_.controls[i].id;
            break;
        }
    }
    Send(DialogMessage::Command, id);
}

void Dialog::PressEscape() {
    if (!ended_) Send(DialogMessage::Command, DialogIdCancel);
}

void Dialog::CloseBox() {
    if (!ended_) Send(DialogMessage::Command, DialogIdCancel);
}

bool Dialog::Paint(std::vector<std::uint32_t>& pixels) const {
    if (!painter_) painter_ = std::make_unique<DialogPainter>();
    return painter_->Paint(layout_, checked_, pressed_, pixels);
}

int Dialog::RunModal() {
    window_ = std::make_unique<Window>();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        window_.reset();
        return DialogFailed;
    }
    window_->videoStarted = true;

    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
        usable = SDL_Rect{0, 0, 640, 480};
    }
    // Hidden until the procedure has set it up, as a dialog is.
    window_->window =
        SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         Width(), Height(), SDL_WINDOW_HIDDEN);
    if (!window_->window) {
        window_.reset();
        return DialogFailed;
    }

    Start(DialogRect{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h});
    if (!ended_) {
        SDL_ShowWindow(window_->window);
        SDL_RaiseWindow(window_->window);
    }
    std::vector<std::uint32_t> pixels;
    bool dirty = true;
    while (!ended_) {
        if (dirty) {
            Paint(pixels);
            SDL_Surface* target = SDL_GetWindowSurface(window_->window);
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
                pixels.data(), Width(), Height(), 32, Width() * 4, SDL_PIXELFORMAT_RGB888);
            if (target && image) {
                SDL_BlitSurface(image, nullptr, target, nullptr);
                SDL_UpdateWindowSurface(window_->window);
            }
            if (image) SDL_FreeSurface(image);
        }
        dirty = HandleEvents(50);
        if (TakeFrontRequest()) {
            SDL_RestoreWindow(window_->window);
            SDL_RaiseWindow(window_->window);
            dirty = true;
        }
        if (CloseSignalPending()) CloseBox();
    }
    window_.reset();
    return result_;
}

bool Dialog::HandleEvents(int waitMs) {
    bool dirty = false;
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, waitMs)) return false;
    const Uint32 windowId = SDL_GetWindowID(window_->window);
    do {
        switch (event.type) {
            case SDL_QUIT:
                CloseBox();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != windowId) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseBox();
                dirty = true;
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat) break;
                if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                    PressEnter();
                } else if (event.key.keysym.sym == SDLK_ESCAPE) {
                    PressEscape();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.button != SDL_BUTTON_LEFT) break;
                int hit = -1;
                for (int i = 0; i < layout_.controlCount; ++i) {
                    const DialogControl& c = layout_.controls[i];
                    if (c.kind == DialogControlKind::GroupBox) continue;
                    int x = event.button.x;
                    int y = event.button.y;
                    if (x >= c.x * DialogUnitX && x < (c.x + c.width) * DialogUnitX &&
                        y >= c.y * DialogUnitY && y < (c.y + c.height) * DialogUnitY) {
                        hit = i;
                    }
                }
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    pressed_ = hit;
                } else {
                    // A click counts when the button comes up over the control it went down on.
                    int pressed = pressed_;
                    pressed_ = -1;
                    if (pressed >= 0 && pressed == hit) Click(layout_.controls[pressed].id);
                }
                dirty = true;
                break;
            }
            default:
                break;
        }
    } while (!ended_ && SDL_PollEvent(&event));
    return dirty;
}

}  // namespace host
