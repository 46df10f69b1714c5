/*
 * Asks a short series of questions before a new game, one menu at a time. Each menu grows in,
 * waits for a pick, applies it and slides out, after which the state returns to opening with the
 * next menu. When the menu index passes the number of menus due, the opening step starts the story
 * instead. The carry-over question can branch to the save / load screen, and the advance flag set
 * by the pick decides whether that branch is taken. The wait counters are shared by all menus and
 * must be zero when a menu starts to leave.
 */
#include "frontend/NewGameNoticeScreen.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "ui/SaveLoadScreen.h"

namespace {

constexpr std::int32_t NoticeFlag = 50;
constexpr float MenuX = 320, MenuY = 240;
constexpr float ScaleStep = 0.06f, SlideAcceleration = 1.5f, ScreenBottom = 480;

// Rows of picture 23644 (width, height, texture x, y): the route menu's three, the carry-over
// menu's two, the flag menu's two; then each menu's title plate.
constexpr ListMenuRow RouteRows[3] = {{100, 26, 0, 0}, {100, 26, 0, 26}, {100, 26, 0, 52}};
constexpr ListMenuRow CarryOverRows[2] = {{100, 26, 0, 78}, {100, 26, 0, 104}};
constexpr ListMenuRow FlagRows[2] = {{100, 26, 100, 0}, {100, 26, 100, 26}};
constexpr ListMenuRow Titles[NewGameNoticeScreen::MenuCount] = {
    {156, 24, 0, 182}, {159, 24, 0, 158}, {156, 24, 0, 206}};
// The row plate and the highlight bar of every menu.
constexpr ListMenuRow Frames[2] = {{100, 26, 100, 230}, {100, 26, 0, 230}};

std::uint16_t ClearCount() {
    return static_cast<std::uint16_t>(gameState.ClearCount());
}

}  // namespace

std::int16_t NewGameNoticeScreen::ShownMenus() const {
    // A clear count of 0 gives one menu, 1 gives two, and 2 or more gives all three.
    return static_cast<std::int16_t>(std::min<std::uint16_t>(ClearCount(), 2) + 1);
}

void NewGameNoticeScreen::Init() {
    done = 0;
    state = StateOpening;
    pickWait = slideWait = saveWait = 0;
    saveOpened = 0;
    saveClosed = 0;
    advance = 1;

    background = NewScreenBackdrop(BackgroundPicture);

    // A third route once the game has been finished three times or more than one route
    // has been cleared.
    const std::int16_t routeRows = ClearCount() >= 3 || gameState.RoutesCleared() > 1 ? 3 : 2;
    struct MenuRows {
        const ListMenuRow* rows;
        std::int16_t count;
    } const rowsOf[MenuCount] = {{RouteRows, routeRows}, {CarryOverRows, 2}, {FlagRows, 2}};
    for (int m = 0; m < MenuCount; ++m) {
        // Local copies, because the shared tables are constant and lack the picture number, which
        // is filled in below.
        ListMenuRow frames[2] = {Frames[0], Frames[1]};
        ListMenuRow rows[3] = {};
        ListMenuRow title = Titles[m];
        for (ListMenuRow& r : frames) r.picture = MenuPicture;
        for (int i = 0; i < rowsOf[m].count; ++i) {
            rows[i] = rowsOf[m].rows[i];
            rows[i].picture = MenuPicture;
        }
        title.picture = MenuPicture;
        ListMenu& menu = *menus[m];
        menu.Create(frames);
        menu.SetRows(rows, rowsOf[m].count);
        menu.CreateTitle(title);
        menu.LayoutRows();
        menu.FitToRows();
        menu.MoveTo(MenuX, MenuY);
        // Both scales start at 0 so that Opening can grow the menu from nothing.
        menu.SetListScale(0);
        menu.SetTitleScale(0);
    }
    if (ClearCount() >= 1) menus[0]->Show();
    currentMenu = 0;
    // Created ahead of need and kept closed until the carry-over menu asks for it; CarryOver copes
    // with a null result.
    saveScreen = SaveLoadScreen::CreateTask(-1);
}

void NewGameNoticeScreen::Update() {
    gameState.GetMousePosition(mouseX, mouseY);
    if (done) return;
    // One handler per state (plain functions: tables of member pointers trip the bounds
    // checker).
    using Handler = void (*)(NewGameNoticeScreen&);
    // Indexed by the state's value, so the order of the entries must match the state numbers 0 to
    // 3.
    static constexpr Handler Handlers[] = {
        [](NewGameNoticeScreen& s) { s.Opening(); },
        [](NewGameNoticeScreen& s) { s.Input(); },
        [](NewGameNoticeScreen& s) { s.Leaving(); },
        [](NewGameNoticeScreen& s) { s.CarryOver(); },
    };
    if (state >= 0 && state < static_cast<std::int32_t>(std::size(Handlers)))
        Handlers[state](*this);
}

void NewGameNoticeScreen::Opening() {
    if (currentMenu < ShownMenus()) {
        ListMenu& menu = *menus[currentMenu];
        // Both steps are called before their results are joined; inside one && test the list would
        // not grow until the title had finished. From 0, steps of 0.06 reach full size on the 17th
        // call.
        const bool titleFull = menu.StepTitleScale(ScaleStep, 1) == -1;
        const bool listFull = menu.StepListScale(ScaleStep, 1) == -1;
        if (titleFull && listFull) state = StateInput;
        return;
    }
    gameState.SetAdvScript(StoryScript);
    gameState.RequestScene(SceneAdv, 0);
    gameState.StopBgm();
    done = 1;
}

void NewGameNoticeScreen::Input() {
    ListMenu& menu = *menus[currentMenu];
    // A right click reports Cancelled here: there is no way back.
    const std::int16_t row = menu.Update(mouseX, mouseY);
    if (row < 0) return;
    gameState.PlaySe(SeDone);
    // Applied at once, before the menu leaves. On the carry-over menu it also sets advance, to 0
    // for row 0 and 1 for row 1, which Leaving reads after the slide.
    RunEffect(currentMenu, row);
    menu.StartHighlightBlink(5, -1, 255, 0);
    state = StateLeaving;
}

void NewGameNoticeScreen::RunEffect(std::int16_t menu, std::int16_t row) {
    switch (menu) {
        case MenuRoute:
            // The row number itself is the route number, so the order of RouteRows fixes which
            // route a pick starts.
            gameState.SetRoute(row);
            gameState.NewGame();
            break;
        case MenuCarryOver:
            // Row 0 takes a finished game over; row 1 goes on without.
            advance = row;
            break;
        case MenuFlag:
            if (row == 1)
                gameState.ClearFlag(NoticeFlag);
            else
                gameState.SetFlag(NoticeFlag);
            break;
        default:
            break;
    }
}

void NewGameNoticeScreen::PutBack(ListMenu& menu) {
    // A menu that has slid out is off screen; this puts it back at the centre with scale 0, ready
    // to grow in again if the same question is repeated.
    menu.MoveTo(MenuX, MenuY);
    menu.SetTitleScale(0);
    menu.SetListScale(0);
}

void NewGameNoticeScreen::ShowCurrent() {
    for (int m = 0; m < MenuCount; ++m) menus[m]->Hide();
    // Past the last menu due, all of them stay hidden and Opening goes on to the story.
    if (currentMenu < ShownMenus()) menus[currentMenu]->Show();
}

void NewGameNoticeScreen::Leaving() {
    ListMenu& menu = *menus[currentMenu];
    // The picked row blinks for this many frames before anything moves.
    if (pickWait < BlinkFrames) {
        ++pickWait;
        return;
    }
    float titleWidth = 0, titleHeight = 0;
    menu.GetTitleSize(titleWidth, titleHeight);
    // The title leaves upwards by its own height while the list drops past the bottom edge. Both
    // slides are called again on each frame of the wait below, so they have to keep returning -1
    // once they have arrived.
    const bool titleOut = menu.SlideTitle(0, -SlideAcceleration, -titleHeight) == -1;
    const bool listOut = menu.SlideList(0, SlideAcceleration, ScreenBottom) == -1;
    if (!(titleOut && listOut)) return;
    if (slideWait < AfterSlideFrames) {
        ++slideWait;
        return;
    }
    menu.StopHighlightBlink();
    PutBack(menu);
    pickWait = slideWait = saveWait = 0;
    // The menu index is not raised here, because CarryOver decides whether the same menu has to be
    // asked again.
    if (!advance) {
        state = StateCarryOver;
        return;
    }
    ++currentMenu;
    state = StateOpening;
    ShowCurrent();
}

void NewGameNoticeScreen::CarryOver() {
    if (!saveScreen) {
        // Without the save / load screen nothing can be carried over: go on.
        advance = 1;
        ++currentMenu;
        state = StateOpening;
        ShowCurrent();
        return;
    }
    // This method is entered anew each frame, so two flags remember its progress: the screen is
    // opened once, then awaited until it closes, and after a further pause its outcome is read.
    if (!saveOpened) {
        saveScreen->OpenCarryOver();
        saveOpened = 1;
        carryOverMenu.StopHighlightBlink();
    }
    if (!saveClosed) {
        // Tested in the same call that opens the screen, so OpenCarryOver must already have moved
        // it out of the closed state.
        if (saveScreen->State() != SaveLoadScreen::StateClosed) return;
        saveClosed = 1;
    }
    if (saveWait < SaveScreenFrames) {
        ++saveWait;
        return;
    }
    // Cleared whatever the outcome, so that a second try opens the screen again.
    saveOpened = 0;
    saveClosed = 0;
    saveWait = 0;
    // Only a completed load moves on to the next menu.
    if (saveScreen->DidPerform()) {
        advance = 1;
        PutBack(*menus[currentMenu]);
        ++currentMenu;
    } else {
        // Left without loading: the same menu asks again.
        advance = 0;
    }
    state = StateOpening;
    ShowCurrent();
}

void NewGameNoticeScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<NewGameNoticeScreen>()) screen->Update();
}

void StartNewGameNoticeScene() {
    const std::int16_t id =
        taskScheduler.CreateTask<NewGameNoticeScreen>(NewGameNoticeScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<NewGameNoticeScreen>(id);
    screen->Init();
}
