#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "screens/MapPanelContext.h"
#include "screens/MapPanels.h"
#include "screens/MenuScreen.h"
#include "strategy/MapCommandLayer.h"

class MapOrders;
struct MenuScreens;

// One of the eight popup menus: a framed column of items of the menu picture.
struct PopupMenu {
    static constexpr int MaxItems = 20;
    std::int16_t panel = -1;
    std::int16_t textImages[MaxItems] = {};
    std::int16_t backImages[MaxItems] = {};
    std::int16_t imageCount = 0;
    std::int16_t hovered = -1;
    std::int16_t keyIndex = -1;
};

// The strategy map's command layer: one task beside the map for the whole scene. It runs the
// menu's states (MenuState) over the popup menus and one screen object each, the cancel rules,
// the yes / no confirmation and the wait for the save / load screen; the screens share a
// MenuContext. Everything it shows is made hidden at the scene start; afterwards it is only
// shown, moved and refilled.
class MapCommandMenu final : public MapCommandLayer, public MapPanelContext {
  public:
    static constexpr int StateCount = MenuStateCount;
    static constexpr int MenuCount = 8;
    enum Menu : std::int16_t {
        MenuMain = 0,
        MenuBattle = 1,
        MenuFacilities = 2,
        MenuUnits = 3,
        MenuInformation = 4,
        MenuSystem = 5,
        MenuBase = 6,
        MenuSquad = 7,
        MenuDemolish = 8,  // the base list leads to the demolish list
    };
    static constexpr std::int16_t MenuPicture = 8979;
    // What a state change does with the state it leaves.
    enum class Leaving : std::int16_t {
        RunLeave = 0,   // the left screen hides itself
        KeepShown = 1,  // the new screen is drawn over it
        HideAll = 2,    // every screen hides
    };

    MapCommandMenu();
    ~MapCommandMenu();
    MapCommandMenu(const MapCommandMenu&) = delete;
    MapCommandMenu& operator=(const MapCommandMenu&) = delete;

    // The menu behind a task id, or none when the id holds no menu task.
    static MapCommandMenu* FromTask(std::int16_t taskId);
    // Makes the menu's task with its object, initialised for the map; the task id, -1 none.
    static std::int16_t CreateTask(MapOrders* map);

    void Init(MapOrders* map);
    void Update();
    std::int16_t CurrentState() const { return static_cast<std::int16_t>(menuState); }
    MenuState State() const { return menuState; }
    void OpenTopMenu() override;
    void PlaceMenus(std::int32_t x, std::int32_t y) override;
    void Close();

    // ---- state machine ----
    // resetSaved forgets the left state's saved scroll.
    void ChangeState(MenuState newState, Leaving leaving, bool resetSaved);
    void ReturnTo(MenuState state) { ChangeState(state, Leaving::RunLeave, true); }
    void HideAllScreens();
    // The entry ids of a list state's list; none for a state without a list.
    std::span<const std::int16_t> ListIds(MenuState state) const;
    // The number of entries of a list state's list, -1 for a state without a list.
    std::int16_t ListCount(MenuState state) const;
    // One frame of the list for the current screen: the picked list index, -1 none.
    std::int16_t UpdateList(const std::int16_t* images, const std::int16_t* ids,
                            std::int16_t count);
    // The current state's hover call for a newly highlighted entry id.
    void RunHover(std::int16_t id);
    void Confirm();
    void OpenConfirm();
    // Enters the state when its screen is built; else says so once in the debug trace and
    // the popup menus stay.
    bool OpenScreen(MenuState state);
    // Whether the state has its screen in this program.
    bool ScreenBuilt(MenuState state) const;
    // The save / load screen opened by the map's keys or the system menu.
    void StartSaveLoad(bool save) override;

    // ---- popup menus (MapCommandMenuPopups.cpp) ----
    void RunMenuItem(std::int16_t m, std::int16_t item);
    std::int16_t GetMenuMode() const { return ctx.menuMode; }
    // Whether the rules refuse item i of menu m now.
    bool ItemRefused(std::int16_t m, std::int16_t i) const;
    // A deployed player squad stands on base b's node.
    bool HasDeployedSquadAt(std::int16_t base) const;

    // selectedBase is kept 0-based (-1 none); the training screens speak of base numbers
    // 1..36 (0 none). These convert at their boundary.
    static std::int16_t TrainingBaseNumber(std::int16_t index) {
        return index < 0 ? 0 : static_cast<std::int16_t>(index + 1);
    }
    static std::int16_t BaseIndexOfTrainingNumber(std::int16_t number) {
        return number <= 0 ? -1 : static_cast<std::int16_t>(number - 1);
    }

    // ---- read-only views ----
    const MenuContext& Context() const { return ctx; }
    const MenuScreens& Screens() const { return *screens; }
    const PopupMenu& Popup(std::int16_t m) const { return menus[m]; }
    bool ConfirmPending() const { return confirmPending != 0; }
    bool SaveLoadWaiting() const { return saveLoadWaiting != 0; }
    std::int16_t PopupDialog() const { return popupDialog; }
    std::int32_t MenuX() const { return menuX; }
    std::int32_t MenuY() const { return menuY; }
    std::int16_t StatusPanel() const { return statusPanel; }
    std::int16_t StatusLabel(int i) const { return statusLabels[i]; }

    // ---- the panels over the map (MapPanels.cpp) ----
    MapPanels& Panels() { return panels; }
    BattleSetupPanel& Setup() { return panels.Setup(); }
    const BattleSetupPanel& Setup() const { return panels.Setup(); }
    SquadPanel& Squad() { return panels.Squad(); }
    const SquadPanel& Squad() const { return panels.Squad(); }
    LocationPanel& Location() { return panels.Location(); }
    const LocationPanel& Location() const { return panels.Location(); }
    InfoPopup& Info() { return panels.Info(); }
    const InfoPopup& Info() const { return panels.Info(); }
    // The location panel for the base at node of the current list state, with whether the
    // state's screen can act on that base.
    void FillBaseLocation(std::int16_t node);
    // Whether the squad may be moved to another base: a player squad that has not acted,
    // standing on a base with a kind 10 or 11 facility.
    bool CanTransferSquad(std::int16_t squad) const;
    // Whether base b takes the squad being transferred.
    bool AcceptsTransfer(std::int16_t base) const;
    // What the panels use of the menu.
    WorkPanels Work() const override;
    void LoadSharedPictures(int set) override;
    std::int16_t SharedPicture(int set, int i) const override;
    std::int16_t Portrait(int index) override;
    MapOrders* Map() const override { return strategyMap; }
    bool MenuClosed() const override;
    void LocationOpened() override;
    void LocationShown(std::int16_t node, std::int16_t base) override;
    void SquadShown(std::int16_t squad) override;
    std::int16_t HoveredSquad() const override { return hoveredSquad; }

  private:
    // The popup menus as the screen of their state.
    class PopupScreen final : public MenuScreen {
      public:
        explicit PopupScreen(MapCommandMenu& menu) : menu(menu) {}
        void Enter() override { menu.EnterPopupMenus(); }
        void Leave() override { menu.LeavePopupMenus(); }
        void Update() override { menu.UpdatePopupMenus(); }

      private:
        MapCommandMenu& menu;
    };

    MenuScreen* ScreenOf(MenuState state);
    const MenuScreen* ScreenOf(MenuState state) const;
    void UpdateState();
    void HandleCancel();
    void PollConfirm();
    void WaitForSaveLoad();
    // Back to the base's popup menu with its location panel where it stood.
    void ReturnToLocationPanel();

    // ---- popup menus (MapCommandMenuPopups.cpp) ----
    void CreatePopupMenus();
    void EnterPopupMenus();
    void LeavePopupMenus();
    void UpdatePopupMenus();
    void OpenMenu(std::int16_t m);
    void CloseMenu(std::int16_t m);
    void SetMenuItemEnabled(std::int16_t m, std::int16_t item, std::int16_t enabled);
    void RelayoutThirdItems();
    void RunMainMenuItem(std::int16_t item);
    void RunBattleMenuItem(std::int16_t item);
    void RunFacilitiesMenuItem(std::int16_t item);
    void RunUnitsMenuItem(std::int16_t item);
    void RunInformationMenuItem(std::int16_t item);
    void RunSystemMenuItem(std::int16_t item);
    void RunBaseMenuItem(std::int16_t item);
    void RunSquadMenuItem(std::int16_t item);

    // ---- the status panel (StatusPanel.cpp) ----
    void CreateStatusPanel();
    void ShowStatusPanel();
    void HideStatusPanel();
    void PlaceStatusPanel(std::int32_t x, std::int32_t y);
    void UpdatePlayTime();

    MenuContext ctx;
    std::unique_ptr<MenuScreens> screens;
    PopupScreen popupScreen{*this};
    MenuState menuState = MenuState::Closed;
    std::int16_t thirdItemsShown = 0;
    std::int16_t releaseAvailable = 0;
    std::uint32_t frameCount = 0;
    std::int16_t menuItemCount[MenuCount] = {};
    std::int16_t confirmPending = 0;
    std::int16_t saveLoadWaiting = 0;
    std::int16_t popupDialog = 0;
    MapOrders* strategyMap = nullptr;
    // States whose missing screen has been reported once.
    std::int16_t reportedMissing[StateCount] = {};

    // The popup menu group.
    PopupMenu menus[MenuCount];
    std::int16_t menuSlot = -1;
    std::int32_t menuX = 0, menuY = 0;

    // What the popup menus were opened on.
    std::int16_t hoveredLocation = 0;
    std::int16_t hoveredSquad = -1;

    // The status panel.
    std::int16_t statusPanel = -1;
    std::int16_t statusLabels[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    // The panels over the map.
    MapPanels panels{*this};
};

// The menu task's procedure: the menu's update.
void MapCommandMenuTaskProc();
