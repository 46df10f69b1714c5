#pragma once
#include <cstdint>

#include "frontend/FrontendPictures.h"
#include "ui/ListMenu.h"

class SaveLoadScreen;

// Scene 18, shown in place of a plain new game once the game has been finished: up to three
// small menus ask for the route, offer to carry a finished game over through the save / load
// screen, and set game flag 50; then the story starts. There is no way back to the title. The
// data block of the scene's first task.
class NewGameNoticeScreen {
  public:
    static constexpr int MenuCount = 3;
    static constexpr std::int16_t BackgroundPicture = OptionsSheetPicture;
    static constexpr std::int16_t MenuPicture = SmallMenusPicture;
    // Frames of the picked row's blink before the menu slides out, and after the slide.
    static constexpr std::int16_t BlinkFrames = 60;
    static constexpr std::int16_t AfterSlideFrames = 11;
    // Frames from the save / load screen's closing to the next menu.
    static constexpr std::int16_t SaveScreenFrames = 24;
    // The story script a new game begins with.
    static constexpr std::int16_t StoryScript = 2;

    enum Menu : std::int16_t { MenuRoute = 0, MenuCarryOver = 1, MenuFlag = 2 };
    enum State : std::int32_t {
        StateOpening = 0,
        StateInput = 1,
        StateLeaving = 2,
        StateCarryOver = 3,
    };

    // The backdrop and the menus, then the save / load screen's task.
    void Init();
    void Update();
    // Menus shown for the clear count: the route and carry-over menus after one finished game,
    // the flag menu as well after two.
    std::int16_t ShownMenus() const;

    std::int32_t State() const { return state; }
    // 1 once the story was asked for.
    std::uint32_t Done() const { return done; }
    std::int16_t CurrentMenu() const { return currentMenu; }
    const ListMenu& MenuAt(int menu) const { return *menus[menu]; }
    // 0 when the carry-over was left without loading and its menu asks again.
    std::int32_t Advance() const { return advance; }
    SaveLoadScreen* SaveScreen() const { return saveScreen; }

  private:
    void Opening();
    void Input();
    void Leaving();
    void CarryOver();
    void RunEffect(std::int16_t menu, std::int16_t row);
    // The current menu back at its place at scale 0; then the next one, when there is one.
    void PutBack(ListMenu& menu);
    void ShowCurrent();

    std::uint32_t done = 0;
    std::int16_t background = -1;
    std::int32_t state = StateOpening;
    std::int16_t currentMenu = 0;
    std::int16_t pickWait = 0;
    std::int16_t slideWait = 0;
    std::int16_t saveWait = 0;
    std::uint32_t saveOpened = 0;
    std::uint32_t saveClosed = 0;
    std::int32_t advance = 1;
    std::int32_t mouseX = 0, mouseY = 0;
    ListMenu routeMenu;
    ListMenu carryOverMenu;
    ListMenu flagMenu;
    ListMenu* menus[MenuCount] = {&routeMenu, &carryOverMenu, &flagMenu};
    SaveLoadScreen* saveScreen = nullptr;
};

void StartNewGameNoticeScene();
void NewGameNoticeScreenTaskProc();
