/*
 * Asks a question in a small window that grows open, waits for a button, shrinks away and leaves
 * an answer for the owner to poll. Start creates a scheduler task whose Step runs the state
 * machine; Open only records the question and leaves the idle state, so nothing appears without
 * that task. Opening prepares the panel and hands over to Input, whose choice starts Closing,
 * which publishes the result. These states share one frame counter and one blink counter. In a new
 * scene the order is Reset, Start, Open.
 */
#include "ui/ConfirmDialog.h"

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/render/PictureCache.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

ConfirmDialog confirmDialog;

namespace {

// Message picture of each type.
constexpr std::int16_t MessagePictures[ConfirmDialog::TypeCount] = {175, 176, 177, 178, 179, 180,
                                                                    170, 171, 182, 184, 185, 183};
// The frame grows by the same 32, from 128 to 160, so the button tops stay 48 above its lower
// edge: 128 - 80 and 160 - 112.
constexpr std::int16_t TallType = 9;  // its buttons stand 32 pixels lower in a taller frame
// A glow's index is its plain button's index plus one; Input relies on this when it hides
// buttons_[image + 1].
constexpr int Yes = 0, YesGlow = 1, No = 2, NoGlow = 3;
constexpr float ButtonWidth = 77, ButtonHeight = 26;
// Texture positions of the four buttons in the frame picture.
constexpr float ButtonTexture[4][2] = {{50, 26}, {50, 0}, {50, 78}, {50, 52}};

struct DialogTaskData {
    ConfirmDialog* dialog;
};

void DialogTask() {
    auto* d = taskScheduler.CurrentData<DialogTaskData>();
    if (d && d->dialog) d->dialog->Step();
}

}  // namespace

std::int16_t ConfirmDialog::MessagePicture(std::int16_t type) {
    return type >= 0 && type < TypeCount ? MessagePictures[type] : -1;
}

// Forgets the ids without freeing anything. state_ is left as it was, so after leaving a scene in
// mid-question Open refuses until Start has made the state idle again.
void ConfirmDialog::Reset() {
    task_ = -1;
    built_ = 0;
    closed_ = 0;
    // The texture belonged to the scene that was left; never release it in the next one.
    messageTexture_ = -1;
}

void ConfirmDialog::Start() {
    // A second call in the same scene keeps the running task; two tasks would step the dialog
    // twice a frame.
    if (task_ >= 0) return;
    task_ = taskScheduler.CreateTask<DialogTaskData>(DialogTask);
    if (task_ < 0) return;
    if (auto* d = taskScheduler.Data<DialogTaskData>(task_)) d->dialog = this;
    // This also discards an Open made before the task existed.
    Enter(StateIdle);
}

void ConfirmDialog::Open(std::int16_t type, std::int16_t oneButton) {
    // A question in progress, its closing animation included, is not replaced: the new request is
    // dropped and the caller gets no sign of it.
    if (state_ != StateIdle) return;
    // A type from outside the table shows type 0's question.
    type_ = type >= 0 && type < TypeCount ? type : 0;
    oneButton_ = oneButton;
    choice_ = 0;
    // The last answer is cleared at once, so an owner that polls cannot take it for the new one.
    result_ = 0;
    closed_ = 0;
    Enter(StateOpening);
}

void ConfirmDialog::Enter(std::int16_t state) {
    state_ = state;
    counter_ = 0;
    // Makes the next Step set the counter to 0 again. When Enter is called from inside Step, the
    // ++counter_ at its end would otherwise start the new state at 1, and its counter_ == 0 set-up
    // would be skipped.
    entered_ = 1;
}

void ConfirmDialog::Step() {
    if (entered_ == 1) {
        counter_ = 0;
        entered_ = 0;
    }
    switch (state_) {
        case StateOpening:
            Opening();
            break;
        case StateClosing:
            Closing();
            break;
        case StateInput:
            choice_ = Input();
            if (choice_ != 0) Enter(StateClosing);
            break;
        default:
            break;
    }
    ++counter_;
}

// Runs at the first opening in a scene; later openings reuse the panel. What depends on the type
// or the button count is set afterwards by Opening and PlaceButtons.
void ConfirmDialog::Build() {
    panel_ = panelManager.CreatePanel();
    panelManager.RaisePanelFrame(panel_);
    messageTexture_ = pictureCache.LoadPicture(MessagePicture(type_), -1);
    messageSlot_ = panelManager.AddPictureSlot(messageTexture_, 1);
    messageImage_ = panelManager.AddImage(panel_, messageSlot_, 0, 0, 256, 96, 0);
    panelManager.SetImageAnchor(panel_, messageImage_, 0);
    panelManager.SetImagePosition(panel_, messageImage_, 0, 0);
    panelManager.ShowImage(panel_, messageImage_, 1);
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = panelManager.AddImage(panel_, -1, ButtonTexture[i][0], ButtonTexture[i][1],
                                            ButtonWidth, ButtonHeight, 0);
        panelManager.SetImageAnchor(panel_, buttons_[i], 1);
    }
    panelManager.SetImageBlendMode(panel_, buttons_[YesGlow], host::gpu::BlendAdditive);
    panelManager.SetImageAlpha(panel_, buttons_[YesGlow], 255);
    panelManager.SetImageBlendMode(panel_, buttons_[NoGlow], host::gpu::BlendAdditive);
    panelManager.SetImageAlpha(panel_, buttons_[NoGlow], 255);
    panelManager.ShowImage(panel_, buttons_[Yes], 1);
    panelManager.ShowImage(panel_, buttons_[No], 1);
    panelManager.LayoutFrame(panel_, 270, 128);
    panelManager.MovePanel(panel_, 330, 264);
    panelManager.SetMargins(panel_, 16, 16, 16, 16);
    panelManager.ShowShadow(panel_, 1);
    panelManager.ShowPanel(panel_, 0);
    // Half of 260 by 128, the frame size Opening sets for all types but the tall one.
    panelManager.SetPanelPivot(panel_, 130, 64);
    built_ = 1;
}

void ConfirmDialog::PlaceButtons() {
    const float e = type_ == TallType ? 32.0f : 0.0f;
    panelManager.ShowImage(panel_, buttons_[YesGlow], 0);
    panelManager.ShowImage(panel_, buttons_[NoGlow], 0);
    if (oneButton_) {
        panelManager.ShowImage(panel_, buttons_[No], 0);
        panelManager.SetImagePosition(panel_, buttons_[Yes], 80, 80 + e);
        panelManager.SetImagePosition(panel_, buttons_[YesGlow], 80, 80 + e);
    } else {
        panelManager.ShowImage(panel_, buttons_[No], 1);
        panelManager.SetImagePosition(panel_, buttons_[Yes], 40, 80 + e);
        panelManager.SetImagePosition(panel_, buttons_[YesGlow], 40, 80 + e);
        panelManager.SetImagePosition(panel_, buttons_[No], 140, 80 + e);
        panelManager.SetImagePosition(panel_, buttons_[NoGlow], 140, 80 + e);
    }
}

void ConfirmDialog::Opening() {
    if (counter_ == 0) {
        if (!built_) Build();
        // One picture is held at a time: the one from the last opening, or the one Build has just
        // loaded, is released before this type's picture takes over the slot.
        if (messageTexture_ >= 0) pictureCache.Release(messageTexture_);
        messageTexture_ = pictureCache.LoadPicture(MessagePicture(type_), -1);
        panelManager.ReplaceSlotPicture(messageSlot_, messageTexture_);
        PlaceButtons();
        panelManager.LayoutFrame(panel_, 260, type_ == TallType ? 160.0f : 128.0f);
        panelManager.ShowPanel(panel_, 1);
        uiServices.PlaySe(SeOpen);
    }
    // Grows from 0 at counter 0 through 0.5 at 8 to 1 at 16. The scale of 0 is set in the same
    // step that shows the panel, so it does not flash up at full size.
    const float scale = static_cast<float>(counter_) / 16;
    panelManager.ScalePanel(panel_, scale, scale);
    if (counter_ == 16) {
        panelManager.ScalePanel(panel_, 1, 1);
        Enter(StateInput);
        // The single button, or the no button, comes under the pointer.
        if (oneButton_) {
            // These are fixed screen points, not read from the button images; a change to the
            // panel's place or the button layout needs a change here too.
            uiServices.SetMousePosition(280, 288);
        } else {
            uiServices.SetMousePosition(348, 296);
        }
        blink_ = 0;
    }
}

// Returns 1, -1 or 0 for no choice yet. Left and Right only move the pointer; mx and my were read
// before that, so the hit test of this frame still uses the old place.
std::int16_t ConfirmDialog::Input() {
    std::int32_t mx, my;
    uiServices.GetMousePosition(mx, my);
    float gx, gy;
    if (uiServices.IsKeyReleased(KeyLeft)) {
        panelManager.GetImageScreenPosition(panel_, buttons_[YesGlow], gx, gy);
        uiServices.SetMousePosition(static_cast<std::int16_t>(gx), static_cast<std::int16_t>(gy));
    } else if (uiServices.IsKeyReleased(KeyRight)) {
        panelManager.GetImageScreenPosition(panel_, buttons_[oneButton_ ? YesGlow : NoGlow], gx,
                                            gy);
        uiServices.SetMousePosition(static_cast<std::int16_t>(gx), static_cast<std::int16_t>(gy));
    }
    const int count = oneButton_ ? 1 : 2;
    int hovered = -1;
    for (int b = 0; b < count; ++b) {
        const int image = b == 0 ? Yes : No;
        if (panelManager.HitTest(panel_, buttons_[image], static_cast<std::int16_t>(mx),
                                 static_cast<std::int16_t>(my)))
            hovered = b;
        panelManager.ShowImage(panel_, buttons_[image + 1], 0);
    }
    std::int16_t choice = 0;
    if (hovered < 0) {
        blink_ = 0;
    } else {
        const std::int16_t glow = buttons_[hovered == 0 ? YesGlow : NoGlow];
        panelManager.ShowImage(panel_, glow, 1);
        ++blink_;
        const int d = blink_ % 60;
        // A triangle wave over 60 frames: d 15 gives 127, d 30 gives 255, d 45 gives 127. 15300 is
        // 60 * 255, which makes the falling half meet the rising one.
        panelManager.SetImageAlpha(panel_, glow, d <= 29 ? d * 255 / 30 : (15300 - d * 255) / 30);
        if (uiServices.IsButtonClicked(MouseLeft) || uiServices.IsKeyReleased(KeyEnter)) {
            choice = hovered == 0 ? 1 : -1;
            blink_ = 0;
        }
    }
    // Works without pointing at a button and overrides a yes picked in the same frame. A
    // one-button notice ignores it, so its result can only be 1.
    if (!oneButton_ && uiServices.IsButtonClicked(MouseRight)) {
        choice = -1;
        blink_ = 0;
    }
    if (choice == 1) uiServices.PlaySe(SePick);
    if (choice == -1) uiServices.PlaySe(SeCancel);
    return choice;
}

void ConfirmDialog::Closing() {
    if (counter_ == 0) panelManager.ScalePanel(panel_, 1, 1);
    // Counters 0 to 9 hold the full size while the chosen button blinks; then the scale falls from
    // 16/16 at 10 to 0 at 26.
    if (counter_ > 9) {
        const float scale = static_cast<float>(26 - counter_) / 16;
        panelManager.ScalePanel(panel_, scale, scale);
    }
    const int b = blink_ % 10;
    const std::int16_t chosen = buttons_[choice_ == 1 ? Yes : No];
    // The same wave as in Input but over 10 frames: b 4 gives 204, b 5 gives 255, b 6 gives 204.
    // Input set blink_ to 0 with the choice, so it starts dark.
    panelManager.SetImageAlpha(panel_, chosen, b <= 4 ? b * 255 / 5 : (2550 - b * 255) / 5);
    ++blink_;
    if (counter_ == 26) {
        panelManager.ShowImage(panel_, buttons_[YesGlow], 0);
        panelManager.ShowImage(panel_, buttons_[NoGlow], 0);
        panelManager.ShowPanel(panel_, 0);
        // The answer is published only once the panel is hidden, together with closed_; the state
        // is idle again, so the owner may call Open straight away.
        result_ = choice_;
        Enter(StateIdle);
        closed_ = 1;
    }
}
