// The skill set-up screen frame by frame: the entrance, the slot grid and the detail window's
// turn; the learning steps of a level-up visit are SkillLevelUp's.
#include "engine/KeyCode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "screens/SkillSetupScreen.h"

namespace {

// Where the pointer goes while the detail window offers its buttons: the select button.
constexpr std::int16_t SelectButtonX = 315 + 47 + 28, SelectButtonY = 4 + 404 + 13;

// Moves a value toward a target by a step; true once it stands there.
bool Approach(float& value, float step, float target) {
    // Overshoot is cut to the target, so the exact comparison at the end is reliable: from 319
    // toward 302 by 30 gives 289, which becomes 302.
    if (value < target) {
        value += step;
        if (value >= target) value = target;
    } else if (value > target) {
        value -= step;
        if (value <= target) value = target;
    }
    return value == target;
}

}  // namespace

// ---- the detail window ----

void SkillSetupScreen::FillDetail(const SkillCard& card) {
    // Fill comes first, since the colour is then set on the label of the window just filled.
    detailWindow.Fill(card, ButtonsOffered());
    ColourLabel(detailWindow.Label(), card.skill, Bright);
}

void SkillSetupScreen::DimPanel() {
    for (PictureElement& e : panel) e.SetColor(Dimmed, Dimmed, Dimmed);
    for (PictureElement& e : frames) e.SetColor(Dimmed, Dimmed, Dimmed);
}

// The window is not reset here. It relies on Init, or the end of the last CloseDetail, having left
// it ready to open.
void SkillSetupScreen::OpenDetail(const SkillCard& card) {
    FillDetail(card);
    DimPanel();
    mainState = SkillScreenDetail;
}

// Does not fill the window, so FillDetail must have been called before. The element is kept by
// pointer and has to live until CloseDetail has finished with it.
void SkillSetupScreen::ShowLearnedDetail(PictureElement& shrinking) {
    mainState = SkillScreenDetail;
    shrinkOnClose = &shrinking;
}

void SkillSetupScreen::BackToGrid() {
    AllColours(Bright);
    mainState = SkillScreenGrid;
}

// ---- pointing and input ----

bool SkillSetupScreen::Clicked() const {
    return gameState.IsButtonClicked(MouseLeft) != 0;
}

bool SkillSetupScreen::Cancelled() const {
    return gameState.IsButtonClicked(MouseRight) != 0;
}

bool SkillSetupScreen::PointedAt(const PictureElement& e) const {
    return e.HitTest(mouseX, mouseY) != 0;
}

bool SkillSetupScreen::Pointed(const SkillCard& card) const {
    if (card.inUse)
        return HitTestRect(card.left, card.top, SkillCard::Width, SkillCard::Height, mouseX,
                           mouseY) != 0;
    // A slot answers at its unselected rest place, also while drawn further left.
    return HitTestRect(327, 25.0f + 50 * card.slot + 150 * card.group, SkillCard::Width,
                       SkillCard::Height, mouseX, mouseY) != 0;
}

void SkillSetupScreen::Highlight(const SkillCard* card) {
    if (card == nullptr) {
        ShowElement(&highlight, 0);
        return;
    }
    MoveElement(&highlight, card->left, card->top);
    ShowElement(&highlight, 1);
}

void SkillSetupScreen::SoundPointed(const SkillCard* card) {
    if (card != nullptr)
        cursorSound.Update(card, SePointed);
    else
        cursorSound.SetCurrent(nullptr);
}

SkillCard* SkillSetupScreen::PointedCard() {
    for (SkillGroup& g : groups)
        for (SkillCard& c : g.cards)
            if (Pointed(c)) return &c;
    return nullptr;
}

void SkillSetupScreen::Update() {
    if (leaving) return;
    // The pointer is read once a frame, so all hit tests of the frame work on the same position.
    gameState.GetMousePosition(mouseX, mouseY);
    switch (mainState) {
        case SkillScreenEntrance:
            Entrance();
            break;
        case SkillScreenGrid:
            Grid();
            break;
        case SkillScreenDetail:
            Detail();
            break;
        case SkillScreenLearn:
            levelUp_.Step();
            break;
        default:
            break;
    }
}

// ---- main state 0: entrance ----

void SkillSetupScreen::Entrance() {
    // The panel slows by 2.9 a frame from 40. The velocity runs out on the 14th frame with the
    // shift at -3.9, and the last bit is snapped to 0. Later frames fall into the same branch, so
    // the panel stands still while cards are on their way.
    panelShift += slideVelocity;
    slideVelocity -= 2.9f;
    bool done = false;
    if (slideVelocity <= 0 || panelShift >= 0) {
        slideVelocity = 0;
        panelShift = 0;
        done = true;
    }
    PlacePanel(panelShift);
    for (std::int16_t g = 0; g < 3; ++g) {
        for (SkillCard& c : groups[g].cards) {
            float left = c.left;
            // One card short of its rest place holds the entrance open. The furthest, group 2,
            // slot 2, has 992 to go at 30 a frame and needs 34 frames, longer than the panel.
            if (!Approach(left, 30, CardRestLeft(c))) done = false;
            PlaceCard(c, left, c.top);
        }
        PlaceMarker(g);
    }
    if (!done) return;
    // A queue visit goes to the learning steps and returns here, so it does not show the member
    // arrows.
    if (entry == EntryCharacterQueue) {
        mainState = SkillScreenLearn;
        levelUp_.Begin();
        return;
    }
    mainState = SkillScreenGrid;
    if (OtherMember() >= 0) {
        memberArrows[0].Show(1);
        memberArrows[1].Show(1);
    }
}

// ---- main state 1: the slot grid ----

void SkillSetupScreen::Grid() {
    // Hidden at the start of each frame and shown again only over a pointed card, so no early
    // return leaves it behind.
    ShowElement(&highlight, 0);
    if (Cancelled()) {
        Leave();
        return;
    }
    if (entry != EntryCharacterQueue) {
        if (gameState.IsKeyReleased(KeyRight)) {
            ToMember(NextMember());
            // ToMember does nothing when there is no other member; only a real change ends the
            // frame here.
            if (leaving) return;
        }
        if (gameState.IsKeyReleased(KeyLeft)) {
            ToMember(PreviousMember());
            if (leaving) return;
        }
        memberArrows[2].Show(0);
        memberArrows[3].Show(0);
        if (OtherMember() >= 0) {
            memberArrows[0].PulseAlpha(0, 255);
            memberArrows[1].PulseAlpha(0, 255);
            for (int side = 0; side < 2; ++side) {
                if (!PointedAt(memberArrows[side])) continue;
                memberArrows[2 + side].Show(1);
                if (Clicked()) {
                    // OtherMember has found someone, so neither search comes back empty.
                    ToMember(side == 0 ? PreviousMember() : NextMember());
                    return;
                }
            }
        }
    }
    // A pointed card goes before the two buttons: they are hidden and the frame ends without
    // testing them. An empty card is highlighted too, but a click on it opens nothing.
    if (SkillCard* c = PointedCard()) {
        cursorSound.Update(c, SePointed);
        if (Clicked() && c->HoldsSkill()) {
            gameState.PlaySe(SePick);
            OpenDetail(*c);
            return;
        }
        MoveElement(&highlight, c->left, c->top);
        ShowElement(&highlight, 1);
        statusButton.Show(0);
        closeButton.Show(0);
        return;
    }
    cursorSound.SetCurrent(nullptr);
    if (PointedAt(closeButton)) {
        closeButton.Show(1);
        closeButton.PulseAlpha(0, 255);
        if (Clicked()) {
            gameState.PlaySe(SeCursor);
            Leave();
            return;
        }
    } else {
        // Setting the alpha back makes the next pulse start from 0 when the pointer returns.
        closeButton.SetAlpha(0, 5);
        closeButton.Show(0);
    }
    // A queue visit has no way to the status screen, so its button stays hidden.
    if (entry == EntryCharacterQueue) return;
    if (PointedAt(statusButton)) {
        statusButton.Show(1);
        statusButton.PulseAlpha(0, 255);
        // The visit goes on through the fade: only the scene change ends it.
        if (Clicked()) {
            gameState.PlaySe(SePick);
            ToStatus();
        }
    } else {
        statusButton.SetAlpha(0, 5);
        statusButton.Show(0);
    }
}

// ---- main state 2: the detail window ----

void SkillSetupScreen::Detail() {
    switch (detailWindow.Step()) {
        case DetailOpen:
            memberArrows[0].SetAlpha(0, MemberArrowStep);
            memberArrows[1].SetAlpha(0, MemberArrowStep);
            // With buttons offered the pointer jumps to select, and back once the window shuts.
            if (detailWindow.StepOpening() && ButtonsOffered()) {
                // Saved before the jump, while mouseX and mouseY still hold the user's own
                // position.
                savedMouseX = mouseX;
                savedMouseY = mouseY;
                gameState.SetMousePosition(SelectButtonX, SelectButtonY);
            }
            break;
        case DetailInput: {
            const SkillDetailWindow::Choice choice =
                detailWindow.StepInput(mouseX, mouseY, Clicked(), Cancelled(), ButtonsOffered());
            // A negative slot means the window's card is not in the grid, so there is nothing to
            // select.
            if (choice == SkillDetailWindow::Choice::Select && detailWindow.Slot() >= 0)
                SelectSlot(detailWindow.Group(), detailWindow.Slot());
            break;
        }
        case DetailPage:
            detailWindow.StepPageWipe();
            break;
        case DetailClose:
            CloseDetail();
            break;
        default:
            break;
    }
}

void SkillSetupScreen::CloseDetail() {
    // This runs on each closing frame; clearing the saved position makes the pointer jump back on
    // the first one only.
    if (savedMouseX >= 0) {
        gameState.SetMousePosition(static_cast<std::int16_t>(savedMouseX),
                                   static_cast<std::int16_t>(savedMouseY));
        savedMouseX = savedMouseY = -1;
    }
    bool shrunk = true;
    // The element and the window shrink side by side, each stepped every frame, and the close is
    // over only when both have finished. With no element set, the window alone decides.
    if (shrinkOnClose) shrunk = shrinkOnClose->StepScale(-0.1f, 0) == -1;
    const bool closed = detailWindow.StepClosing();
    if (!closed || !shrunk) return;
    // A queue visit whose skill is not yet placed goes back to its learning steps, with the
    // colours left as they are. Other visits return to a fully lit grid.
    if (entry != EntryCharacterQueue || levelUp_.Placed()) {
        mainState = SkillScreenGrid;
        AllColours(Bright);
    } else {
        mainState = SkillScreenLearn;
    }
    // Makes the window ready for the next OpenDetail. The pointer is cleared so that a later close
    // does not shrink the same element again.
    detailWindow.Reset();
    shrinkOnClose = nullptr;
}
