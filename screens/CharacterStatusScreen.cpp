/*
 * Shows the status sheet of one character and lets the player step through the other members of
 * that character's squad. The screen is the data of a scheduler task: the start creates the task
 * and runs Init, and the task procedure then calls Update, which runs Opening until its last phase
 * is done and Input from then on. Init takes the focus character's values once and builds the
 * sprites from them, so another character is shown by requesting the scene again, not by
 * refreshing sprites. Every way out sets leaving together with its scene request, which stops
 * Update from handling more input.
 */
#include "screens/CharacterStatusScreen.h"

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "host/gpu/GpuTypes.h"
#include "screens/ScreenNumbers.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t SheetSide = 1024;

// Pictures of the screen.
constexpr std::int16_t BackgroundPicture = 22372;
constexpr std::int16_t PortraitBase = 22374;  // + the character's picture number base
constexpr std::int16_t PanelSheet1 = 23150, PanelSheet2 = 23151;
constexpr std::int16_t ClassPlateBase = 22523;  // + class number; the base is the C strip sheet
constexpr std::int16_t StatusIconSheetAD = 22658, StatusIconSheetB = 22522;
constexpr std::int16_t ClassIconSheet = 22374;
// Class numbers count from 1 here, so class 1 uses the base picture itself.
constexpr std::int16_t IllustrationBase = 22591;  // + class number - 1
// Four rows of six pictures follow from here, 22498 to 22521.
constexpr std::int16_t GaugeBase = 22498;
// The class number whose characters show no bond gauge.
constexpr std::int16_t NoGaugeClass = 64;
// Bond gauge rows by character 3..10: characters 3, 4 row 0; 5, 6 row 2; 7, 8 row 1; 9, 10 row 3.
constexpr std::int16_t GaugeRows[8] = {0, 0, 2, 2, 1, 1, 3, 3};
// The highest A icon number. Icons 1 to 30 lie in a regular grid, while this one has a cell of its
// own.
constexpr std::int16_t LastIconA = 31;

// Gives the texture and its restore source the same 1024 by 1024 size, so that the two agree.
std::int16_t LoadSheet(std::int16_t picture) {
    const std::int16_t texture = pictureCache.LoadPictureToVram(picture);
    for (std::int16_t t : {texture, pictureCache.GetRestoreSource(texture)}) {
        pictureCache.SetWidth(t, SheetSide);
        pictureCache.SetHeight(t, SheetSide);
    }
    return texture;
}

}  // namespace

// Init reads the focus character, so that must be set before the scene starts. A negative task
// number means no task was made, and nothing is set up.
void StartCharacterStatusScene() {
    const std::int16_t task =
        taskScheduler.CreateTask<CharacterStatusScreen>(CharacterStatusTaskProc);
    if (task < 0) return;
    taskScheduler.Data<CharacterStatusScreen>(task)->Init();
}

void CharacterStatusTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<CharacterStatusScreen>()) screen->Update();
}

// Returns -1 for a character outside 3 to 10, which also keeps the row lookup in bounds. A
// negative bond gives step 0, 0 to 99 give steps 1 to 4 in bands of 25, and 100 or more gives step
// 5. For character 7 with bond 60 the row is 1 and the step 3, so the picture is 22498 + 6 + 3 =
// 22507.
std::int16_t CharacterStatusScreen::GaugePicture(std::int16_t character, std::int16_t bond) {
    if (character < 3 || character > 10) return -1;
    std::int16_t step = 0;
    if (bond >= 0) step = bond >= 100 ? 5 : static_cast<std::int16_t>(1 + bond / 25);
    return static_cast<std::int16_t>(GaugeBase + 6 * GaugeRows[character - 3] + step);
}

void CharacterStatusScreen::Init() {
    panelManager.SetDefaultFont(DigitFont);
    leaving = 0;
    state = StatusOpening;
    openingPhase = 0;
    returnScene = gameState.ReturnScene();

    character = gameState.FocusCharacter();
    const ::CharacterRecord* record = gameState.CharacterRecord(character);
    // The squad and slot found here are what the member search works from later. A negative squad,
    // or a slot outside 0 to 2, turns member switching off.
    squad = gameState.CharacterSquad(character);
    slot = gameState.CharacterSquadSlot(character);
    const std::int16_t pictureBase = gameState.CharacterPicture(character);
    classNumber = gameState.CharacterClassPicture(character);
    const std::int16_t classRank = gameState.CharacterClassRank(character);
    const std::int32_t rankValue = gameState.CharacterRankValue(character, classRank);
    const std::int32_t worth = gameState.CharacterWorth(character);
    statusC = gameState.CharacterStatusIconC(character);
    const std::int16_t classLine = gameState.CharacterClassLine(character);
    statusA = gameState.CharacterStatusIconA(character);
    // Without a record D becomes 0, which leaves its icon hidden.
    statusD = record ? record->copiedWord : 0;
    statusB = gameState.CharacterStatusIconB(character);
    const std::int16_t bond = gameState.CharacterBond(character);

    const std::int16_t backgroundTexture = LoadSheet(BackgroundPicture);
    const std::int16_t portraitTexture =
        pictureCache.LoadPictureToVram(static_cast<std::int16_t>(PortraitBase + pictureBase));
    const std::int16_t sheet1 = pictureCache.LoadPictureToVram(PanelSheet1);
    const std::int16_t sheet2 = pictureCache.LoadPictureToVram(PanelSheet2);
    const std::int16_t sheetC = pictureCache.LoadPictureToVram(ClassPlateBase);
    const std::int16_t sheetAD = pictureCache.LoadPictureToVram(StatusIconSheetAD);
    const std::int16_t sheetB = pictureCache.LoadPictureToVram(StatusIconSheetB);
    const std::int16_t classIcons = pictureCache.LoadPictureToVram(ClassIconSheet);
    const std::int16_t plateTexture =
        pictureCache.LoadPictureToVram(static_cast<std::int16_t>(ClassPlateBase + classNumber));
    const std::int16_t illustrationTexture = pictureCache.LoadPictureToVram(
        static_cast<std::int16_t>(IllustrationBase + classNumber - 1));
    gaugePicture = GaugePicture(character, bond);
    // Both tests are needed: a character may have a gauge picture and still show none because of
    // its class. Opening relies on this flag too, so that it doesn't wait for a hidden gauge.
    hasGauge = gaugePicture >= 0 && classNumber != NoGaugeClass;
    const std::int16_t gaugeTexture =
        gaugePicture >= 0 ? pictureCache.LoadPictureToVram(gaugePicture) : -1;

    background.Init();
    background.SetTexture(backgroundTexture);
    background.Build(0, 0, 640, 480);
    background.SetPosition(0, 0);
    background.Show(1);

    portrait.Init();
    portrait.SetTexture(portraitTexture);
    portrait.Build(0, 0, 512, 512);
    portrait.SetPosition(320, 512);
    // The origin is the middle of the bottom edge, so the portrait's foot stays at (320, 512)
    // while Opening widens it from nothing and shrinks it from four times its height. The name bar
    // and class plate are set up in the same way.
    portrait.SetOrigin(256, 512);
    portrait.SetScaleXY(0, 4);
    portrait.SetAlpha(0, 0);
    portrait.Show(1);

    PictureElement& panel1Picture = panel1.Build(sheet1, 0, 0, 236, 160, 32, 279);
    panel1Picture.SetSlideSpeed(20, 0);
    panel1Picture.Show(1);
    panel1.AddNumber(worth, 201, 29);
    panel1.AddNumber(rankValue, 154, 77);
    // The strips are 20 high and stacked from number 1, so a C of 3 is cut at y 40.
    PictureElement& iconC = panel1.AddPicture(sheetC, 0, 20.0f * (statusC - 1), 178, 20, 50, 133);
    // A C of 0 or below has no strip.
    iconC.Show(statusC >= 1 ? 1 : 0);

    nameBar.Init();
    nameBar.SetTexture(sheet1);
    nameBar.Build(0, 174, 254, 31);
    nameBar.SetPosition(320, 49);
    nameBar.SetOrigin(127, 31);
    nameBar.SetScaleXY(0, 3);
    nameBar.SetAlpha(0, 0);
    nameBar.Show(1);
    classPlate.Init();
    classPlate.SetTexture(plateTexture);
    classPlate.Build(0, 0, 256, 26);
    classPlate.SetPosition(320, 47);
    classPlate.SetOrigin(128, 26);
    classPlate.SetScaleXY(0, 3);
    classPlate.SetAlpha(0, 0);
    classPlate.Show(1);

    panel2.Build(sheet2, 0, 0, 184, 184, 436, 67).Show(1);
    const std::int16_t icon = ClassIcon(classLine, classRank);
    // The sheet holds two columns of 20 high icons, numbers 1 to 10 on the left and from 11 on the
    // right. Icon 13 is cut at x 122, y 40.
    const float iconX = icon > 10 ? 122.0f : 0.0f;
    const float iconY = 20.0f * (icon > 10 ? icon - 11 : icon - 1);
    panel2.AddPicture(classIcons, iconX, iconY, 122, 20, 30, 28).Show(icon >= 1 ? 1 : 0);
    bool showA = true;
    // An A out of range is hidden, but it is still set to a valid number so that the cell computed
    // below lies on the sheet. D is forced to 10 along with it and stays visible, cut at y 180.
    if (statusA < 0 || statusA > LastIconA) {
        showA = false;
        statusA = LastIconA;
        statusD = 10;
    }
    if (statusD < 0) statusD = 10;
    // An icon number of 0 names no cell: that icon stays empty.
    if (statusA == 0) showA = false;
    // The divisions are on whole numbers: column first, then row, ten icons to a column. A of 23
    // gives column 2 and row 2, so x 156 and y 40. The columns start at 52 because D's icons fill
    // the first 52 pixels.
    const float cellAX = statusA == LastIconA ? 50.0f : 52.0f + 52.0f * ((statusA - 1) / 10);
    const float cellAY = statusA == LastIconA ? 200.0f : 20.0f * ((statusA - 1) % 10);
    panel2.AddPicture(sheetAD, cellAX, cellAY, 52, 20, 84, 76).Show(showA ? 1 : 0);
    panel2.AddPicture(sheetAD, 0, 20.0f * (statusD - 1), 52, 20, 32, 76).Show(statusD >= 1 ? 1 : 0);
    panel2.AddPicture(sheetB, 0, 20.0f * (statusB - 1), 100, 20, 42, 125)
        .Show(statusB >= 1 ? 1 : 0);

    illustration.Init();
    illustration.SetTexture(illustrationTexture);
    illustration.Build(0, 0, 210, 216);
    illustration.PlaceCentred(412, 249);
    illustration.SetScale(0);
    illustration.Show(1);

    gauge.Init();
    gauge.SetTexture(gaugeTexture);
    gauge.Build(0, 0, 242, 232);
    gauge.PlaceCentred(3, 39);
    gauge.SetScale(0);
    gauge.Show(hasGauge ? 1 : 0);

    const bool withMembers = OtherMember() >= 0;
    PictureElement* arrows[4] = {&leftArrow, &rightArrow, &leftArrowLit, &rightArrowLit};
    // Even entries stand at the left edge and odd ones at the right; the last two are the lit
    // forms and start hidden. The plain arrows start at alpha 0 and pulse only in StepMembers, so
    // they stay transparent during the opening and when the screen was entered from the story.
    for (int i = 0; i < 4; ++i) {
        PictureElement& a = *arrows[i];
        a.Init();
        a.SetTexture(sheet1);
        a.Build(112.0f + 20.0f * i, 205, 20, 51);
        a.SetPosition(i % 2 == 0 ? 0.0f : 620.0f, 232);
        a.SetAlpha(0, 8);
        a.Show(i < 2 && withMembers ? 1 : 0);
    }
    returnButton.Init();
    returnButton.SetTexture(sheet1);
    returnButton.Build(0, 235, 56, 21);
    returnButton.PlaceCentred(564, 456);
    returnButton.SetScale(0);
    returnButton.Show(1);
    returnButtonLit.Init();
    returnButtonLit.SetTexture(sheet1);
    returnButtonLit.Build(0, 235, 56, 21);
    returnButtonLit.PlaceCentred(564, 456);
    // The lit form is the same cell at the same place, blended additively to brighten the button
    // under the pointer.
    returnButtonLit.SetBlendMode(host::gpu::BlendAdditive);
    returnButtonLit.Show(0);
}

void CharacterStatusScreen::Update() {
    gameState.GetMousePosition(mouseX, mouseY);
    if (leaving) return;
    // The state handlers, by state.
    using Handler = void (*)(CharacterStatusScreen&);
    // The state number is the index, so the order here must match the state values; the range test
    // below guards the lookup.
    static constexpr Handler Handlers[2] = {[](CharacterStatusScreen& screen) { screen.Opening(); },
                                            [](CharacterStatusScreen& screen) { screen.Input(); }};
    if (state >= StatusOpening && state <= StatusInput) Handlers[state](*this);
}

void CharacterStatusScreen::Opening() {
    switch (openingPhase) {
        case 0: {
            bool done = portrait.StepScaleX(0.05f, 1) != 0;
            // The step call stands before "&& done" on purpose: the other way round, one
            // unfinished step would skip the rest for that update. The phase ends when the slowest
            // is through, here the alpha, which needs 26 steps of 10 to reach 255 against about 20
            // for the scales.
            done = (portrait.StepScaleY(-0.15f, 1) != 0) && done;
            done = (portrait.StepAlpha(10, 255) != 0) && done;
            for (PictureElement* e : {&nameBar, &classPlate}) {
                done = (e->StepScaleX(0.05f, 1) != 0) && done;
                done = (e->StepScaleY(-0.1f, 1) != 0) && done;
                done = (e->StepAlpha(10, 255) != 0) && done;
            }
            if (done) ++openingPhase;
            break;
        }
        case 1:
            if (panel1.StepScale(0.1f, 1)) ++openingPhase;
            break;
        case 2:
            if (panel2.StepScale(0.1f, 1)) ++openingPhase;
            break;
        case 3:
            if (illustration.StepScale(0.1f, 1)) ++openingPhase;
            break;
        default: {
            bool done = returnButton.StepScale(0.1f, 1) != 0;
            if (hasGauge) done = (gauge.StepScale(0.1f, 1) != 0) && done;
            if (done) state = StatusInput;
            break;
        }
    }
}

// Member switching comes first, and a switch ends the update so that no second scene is requested
// over it. A right click is handled before the return button and wins if both buttons are clicked
// at once.
void CharacterStatusScreen::Input() {
    if (StepMembers()) return;
    const bool click = gameState.IsButtonClicked(MouseLeft) != 0;
    const bool cancel = gameState.IsButtonClicked(MouseRight) != 0;
    returnButtonLit.Show(0);
    if (cancel) {
        if (gameState.ScreenEntry() == EntryFromStory) {
            gameState.RequestScene(returnScene, 1);
            leaving = 1;
        } else {
            LeaveToSkillSetup();
        }
        return;
    }
    if (returnButton.HitTest(mouseX, mouseY)) {
        if (click) {
            gameState.RequestScene(returnScene, 1);
            leaving = 1;
        } else {
            returnButtonLit.Show(1);
        }
    }
}

void CharacterStatusScreen::LeaveToSkillSetup() {
    // The skill set-up screen is a scene of its own; without its start the cancel stays here.
    if (!gameState.SceneStartOf(SceneSkillSetup)) {
        // The flag limits the trace to one per screen object. As leaving stays 0, the screen goes
        // on taking input.
        if (!toldNoSkillSetup)
            DebugTrace("character status: the skill set-up scene has no start yet");
        toldNoSkillSetup = true;
        return;
    }
    gameState.RequestScene(SceneSkillSetup, 1);
    leaving = 1;
}

// Returns 1 when a switch was requested, otherwise 0. Hovering an arrow lights it but still
// returns 0, so a right click there reaches Input. The lit arrows are hidden at the start of each
// call and must be shown again while hovered.
int CharacterStatusScreen::StepMembers() {
    leftArrowLit.Show(0);
    rightArrowLit.Show(0);
    if (gameState.ScreenEntry() == EntryFromStory || OtherMember() < 0) return 0;
    leftArrow.PulseAlpha(0, 255);
    rightArrow.PulseAlpha(0, 255);
    if (gameState.IsKeyReleased(KeyRight)) {
        SwitchTo(NextMember());
        return 1;
    }
    if (gameState.IsKeyReleased(KeyLeft)) {
        SwitchTo(PreviousMember());
        return 1;
    }
    for (int side = 0; side < 2; ++side) {
        PictureElement& arrow = side == 0 ? leftArrow : rightArrow;
        if (!arrow.HitTest(mouseX, mouseY)) continue;
        if (gameState.IsButtonClicked(MouseLeft)) {
            SwitchTo(side == 0 ? PreviousMember() : NextMember());
            return 1;
        }
        PictureElement& lit = side == 0 ? leftArrowLit : rightArrowLit;
        lit.SetAlpha(255, 0);
        lit.Show(1);
        return 0;
    }
    return 0;
}

std::int16_t CharacterStatusScreen::MemberAt(std::int16_t memberSlot) const {
    return gameState.SquadMember(squad, memberSlot);
}

// Finds any occupied slot but the current one, as a test of whether there is someone to switch to.
// A member number of 0 or below counts as empty.
std::int16_t CharacterStatusScreen::OtherMember() const {
    if (squad < 0 || slot < 0 || slot > 2) return -1;
    for (std::int16_t s = 0; s < 3; ++s)
        if (s != slot && MemberAt(s) > 0) return s;
    return -1;
}

// Searches the later slots first, then wraps to the earlier ones. From slot 1 the order is 2, then
// 0; the current slot is never returned.
std::int16_t CharacterStatusScreen::NextMember() const {
    if (squad < 0 || slot < 0 || slot > 2) return -1;
    for (std::int16_t s = static_cast<std::int16_t>(slot + 1); s <= 2; ++s)
        if (MemberAt(s) > 0) return s;
    for (std::int16_t s = 0; s < slot; ++s)
        if (MemberAt(s) > 0) return s;
    return -1;
}

// The mirror of NextMember: from slot 0 it tries 2, then 1. With two members in the squad both
// directions reach the same one.
std::int16_t CharacterStatusScreen::PreviousMember() const {
    if (squad < 0 || slot < 0 || slot > 2) return -1;
    for (std::int16_t s = static_cast<std::int16_t>(slot - 1); s >= 0; --s)
        if (MemberAt(s) > 0) return s;
    for (std::int16_t s = 2; s > slot; --s)
        if (MemberAt(s) > 0) return s;
    return -1;
}

// The focus must be set with the request, since the next Init takes its character from there. A
// slot of -1, meaning no member was found, changes nothing.
void CharacterStatusScreen::SwitchTo(std::int16_t memberSlot) {
    if (memberSlot < 0) return;
    gameState.SetFocusCharacter(MemberAt(memberSlot));
    gameState.RequestScene(SceneCharacterStatus, 1);
    leaving = 1;
}
