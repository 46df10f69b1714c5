#include "game/QuitDialog.h"

#include "engine/KeyCode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"

namespace {

// The box's top-left corner on screen; the buttons are placed relative to it.
constexpr std::int16_t BoxX = 192;
constexpr std::int16_t BoxY = 112;
// The buttons yes and no: half-open rectangles [left, right) x [top, bottom) in box pixels.
struct ButtonRect {
    std::int16_t left, top, right, bottom;
};
constexpr ButtonRect Buttons[2] = {{38, 63, 115, 88}, {137, 63, 214, 88}};
constexpr std::int16_t ButtonYes = 0;
constexpr std::int16_t ButtonNo = 1;
// The highlight's fixed quads: -14 over yes, -15 over no.
constexpr std::int16_t HighlightMeshYes = -14;
// Steps of the fade to black after a yes; the farewell follows when it is black.
constexpr std::int16_t FadeSteps = 16;
constexpr std::int16_t FarewellVoice = 2;

// The button under the box-relative point, or -1.
std::int16_t ButtonAt(std::int16_t dx, std::int16_t dy) {
    for (std::int16_t b = 0; b < 2; ++b) {
        const ButtonRect& r = Buttons[b];
        if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) return b;
    }
    return -1;
}

}  // namespace

void QuitDialog::Reset() {
    state_ = None;
    display_ = 0;
    highlighted_ = ButtonYes;
    counter_ = 0;
    cancelLatch_ = 0;
}

void QuitDialog::Open() {
    if (state_ != None) return;
    display_ = 0;
    highlighted_ = ButtonYes;
    cancelLatch_ = 0;
    state_ = Shown;
}

void QuitDialog::UpdateShown(GameState& game) {
    display_ = BoxUp;
    modelLayer.Show(ModelLayer::QuitPanelNode);
    modelLayer.Show(ModelLayer::QuitHighlightNode);

    // The pointer is (-1, -1) outside the game area, which hits no button.
    std::int32_t mouseX = 0, mouseY = 0;
    game.GetMousePosition(mouseX, mouseY);
    const std::int16_t hit = ButtonAt(static_cast<std::int16_t>(mouseX - BoxX),
                                      static_cast<std::int16_t>(mouseY - BoxY));
    if (hit >= 0) highlighted_ = hit;

    const ButtonRect& r = Buttons[highlighted_];
    modelLayer.SetPosition(ModelLayer::QuitHighlightNode, static_cast<float>(r.left + BoxX),
                           static_cast<float>(r.top + BoxY), 0.0f);
    modelLayer.SetMesh(ModelLayer::QuitHighlightNode,
                       static_cast<std::int16_t>(HighlightMeshYes - highlighted_));

    if (game.IsButtonClicked(MouseRight)) {
        highlighted_ = ButtonNo;
        cancelLatch_ = 1;
    }
    const bool decided = (game.IsButtonClicked(MouseLeft) && hit >= 0) ||
                         game.IsKeyReleased(KeyEnter) || cancelLatch_ != 0;
    if (!decided) return;
    if (highlighted_ == ButtonYes) {
        state_ = Confirmed;
        counter_ = 0;
        game.StopMovie();
        game.PlaySe(SePick);
        game.FadeOut(0, 0, 0, FadeSteps);
    } else {
        display_ = 0;
        state_ = Cancelled;
        game.PlaySe(SeCancel);
        modelLayer.Hide(ModelLayer::QuitBarNode);
        modelLayer.Hide(ModelLayer::QuitPanelNode);
        modelLayer.Hide(ModelLayer::QuitHighlightNode);
    }
}

bool QuitDialog::Update(GameState& game) {
    if (state_ == Shown) UpdateShown(game);
    // The states run on within one update: the confirming update counts, and a farewell voice
    // that cannot play ends the game in the update that started it.
    if (state_ == Confirmed) {
        ++counter_;
        if (counter_ >= FadeSteps) {
            game.StopBgm();
            game.PlaySystemVoice(FarewellVoice);
            game.WriteCommonBlock();
            state_ = Farewell;
        }
    }
    if (state_ == Farewell) {
        if (game.IsVoicePlaying() == 0 || game.IsButtonClicked(MouseLeft)) {
            state_ = Ended;
            return true;
        }
    }
    return false;
}
