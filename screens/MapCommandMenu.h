#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "screens/BattleSetupSide.h"
#include "screens/MenuScreen.h"
#include "strategy/MapBattleSetupHost.h"
#include "strategy/MapCommandLayer.h"
#include "strategy/MapInfoPopupHost.h"
#include "strategy/MapPanelHost.h"

class StrategyMap;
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
class MapCommandMenu final : public MapCommandLayer,
                             public MapPanelHost,
                             public MapBattleSetupHost,
                             public MapInfoPopupHost {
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
    static std::int16_t CreateTask(StrategyMap* map);

    void Init(StrategyMap* map);
    void Update();
    std::int16_t CurrentState() const override { return static_cast<std::int16_t>(menuState); }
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
    StrategyMap* Map() const { return strategyMap; }
    const MenuContext& Context() const { return ctx; }
    const MenuScreens& Screens() const { return *screens; }
    const PopupMenu& Popup(std::int16_t m) const { return menus[m]; }
    bool ConfirmPending() const { return confirmPending != 0; }
    bool SaveLoadWaiting() const { return saveLoadWaiting != 0; }
    std::int16_t PopupDialog() const { return popupDialog; }
    std::int32_t MenuX() const { return menuX; }
    std::int32_t MenuY() const { return menuY; }
    // 1 when the location panel over the map is laid out with its owner plate, else 0.
    std::int16_t LocationLayout() const { return locationLayout; }
    std::int16_t StatusPanel() const { return statusPanel; }
    std::int16_t StatusLabel(int i) const { return statusLabels[i]; }

    // ---- the battle set-up panel (BattleSetup.cpp) ----
    void CreateBattleSetup();
    void LoadBattleSetupPictures();
    void OpenBattleSetup(const std::int16_t* candidates, std::int16_t count,
                         std::int16_t opposingSquad, std::int16_t sideSwap) override;
    void SelectSetupCandidate(std::int16_t squad);
    void FillBattleSetup(std::int16_t squad0, std::int16_t squad1, std::int16_t sideSwap);
    void LayoutBattleSetup();
    void ShowSetupMemberRow(std::int16_t side, std::int16_t row, std::int16_t show);
    void TintSkillPlate(std::int16_t panel, std::int16_t image, std::int16_t character,
                        std::int16_t skill);
    // look 0 the acted plate, 1 the fights-on plate, -1 hidden.
    void SetSideMarker(std::int16_t look, std::int16_t side);
    std::int16_t UpdateBattleSetupSwap() override;
    void UpdateBattleSetupPick() override;
    std::int16_t UpdateBattleSetupButtons() override;
    std::int16_t BattleSetupSelectedSquad() const override { return selectedSquad; }
    std::int16_t BattleSetupPickSide() const override { return pickSide; }
    std::int16_t BattleSetupPickedRow() const override { return pickedRow; }
    void HideBattleSetup() override;
    bool SetupCancellable() const;
    // The member row of the side whose highlight holds the pointer, 3 none.
    std::int16_t SetupRowUnderPointer(std::int16_t side) const;
    // Copies a cell of a picture into the plate texture at (x, y).
    void CopyPlate(std::int16_t picture, std::int16_t x, std::int16_t y, std::int16_t w,
                   std::int16_t h);
    void CopySkillPlate(std::int16_t skill, std::int16_t cell);
    void RefreshPlates();
    // The skill of group g with its uses on skill row r of the side, and the row's tint.
    void ShowSkillRow(std::int16_t side, std::int16_t r, std::int16_t character, std::int16_t g,
                      std::int16_t cell);
    void SetMemberValues(std::int16_t side, std::int16_t r, std::int16_t character);
    // Places member row r's value labels and its skill row's uses labels, moved by (dx, dy).
    void PlaceRowLabels(std::int16_t side, std::int16_t r, std::int16_t dx, std::int16_t dy);

    // ---- the squad panel and the squad buttons (SquadPanel.cpp) ----
    void ShowSquadPanel(std::int16_t squad) override;
    void HideSquadPanel() override;
    void PlaceSquadPanel(std::int32_t x, std::int32_t y) override;
    void MoveSquadPanel(std::int32_t x, std::int32_t y);
    void SquadPanelPosition(std::int32_t& x, std::int32_t& y) const override;
    void FillSquadPanel(std::int16_t squad) { FillSquadPanelAt(squad, 0, 0); }
    void FillSquadPanelAt(std::int16_t squad, std::int16_t dx, std::int16_t dy);
    void LayoutSquadPanel() { LayoutSquadPanelAt(0, 0); }
    void LayoutSquadPanelAt(std::int16_t dx, std::int16_t dy);
    // 1 while a member is picked, else 0.
    std::int16_t UpdateSquadPanelCommands();
    // Drops the picked member: its highlight hidden, the page button grey again.
    void CancelSquadPick();
    // Whether the squad may be moved to another base: a player squad that has not acted,
    // standing on a base with a kind 10 or 11 facility.
    bool CanTransferSquad(std::int16_t squad) const;
    void CreateSquadButtons();
    void ShowSquadButtons();
    void HideSquadButtons();
    void PlaceSquadButtons(std::int32_t x, std::int32_t y);
    std::int16_t UpdateSquadButtons();

    // ---- the location panel and the facility name plate (LocationPanel.cpp) ----
    void CreateLocationPanel();
    void OpenLocationPanel() override;
    void FillLocationPanel(std::int16_t node, std::int16_t mode) override;
    void HideLocationPanel() override;
    void PlaceLocationPanel(std::int32_t x, std::int32_t y) override;
    void MoveLocationPanel(std::int32_t x, std::int32_t y);
    void LocationPanelPosition(std::int32_t& x, std::int32_t& y) const override;
    void UpdateLocationIcons();
    // Whether base b takes the squad being transferred.
    bool AcceptsTransfer(std::int16_t base) const;
    void CreateFacilityNamePlate();
    void ShowFacilityNamePlate(std::int16_t kind, std::int16_t level,
                               std::int16_t underConstruction);
    void HideFacilityNamePlate();
    void MoveFacilityNamePlate(std::int32_t x, std::int32_t y);
    void PlaceNamePlateAtKindIcon(std::int16_t k);
    void CopyNameCell(std::int16_t type, std::int16_t i);

    // ---- the info popup (InfoPopup.cpp) ----
    void CreateInfoPopup();
    void ShowInfoPopup() override;
    void FillInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                       std::int16_t index) override;
    // The part that depends on the popup's type; i is the character or facility entry from 0.
    void SetInfoPopupContent(std::int16_t type, std::int16_t i, std::int16_t b);
    void HideInfoPopup() override;
    void MoveInfoPopup(float x, float y) override;
    void SetInfoPopupPivot(float x, float y) override;
    void SetInfoPopupRotation(float degrees) override;
    void SetInfoPopupScale(float sx, float sy) override;
    void MoveInfoPopupPicture(float x, float y) override;
    // The characters' name pictures into three name sheets and their portraits loaded, once
    // for the scene.
    void ComposeNameSheets();
    std::int16_t Portrait(int k) const;

    // ---- the panels' data ----
    // The battle set-up and the squad panel (side 0 is also the squad panel).
    BattleSetupSide sides[2];
    std::int16_t setupSlot87 = -1, setupSlot88 = -1;
    std::int16_t plateTexture = -1, plateSlot = -1;
    std::int16_t startButton = -1, startGlow = -1, cancelButton = -1, cancelGlow = -1;
    std::int16_t squadPageButton = -1, squadPageGlow = -1;
    struct CandidateSlot {
        std::int16_t label = -1, selected = -1, back = -1;
    };
    CandidateSlot candidateSlots[6];
    std::int16_t candidates[6] = {};
    std::int16_t candidateCount = 0;
    std::int16_t opposingSquad = -1;
    std::int16_t sideSwap = 0;
    std::int16_t selectedSquad = -1;
    std::int16_t hoveredRow[2] = {-1, -1};
    std::int16_t pickActive = 0, pickedRow = -1, pickSide = -1;
    std::int16_t setupOpen = 0;

    // The squad shortcut buttons.
    struct SquadButton {
        std::int16_t back = -1, backGlow = -1, corner = -1, cornerGlow = -1, label = -1;
    };
    std::int16_t squadButtonSlot = -1, squadButtonPanel = -1;
    SquadButton squadButtons[4];

    // The location panel: its images and labels on the upper work panel.
    struct LocationIcon {
        std::int16_t kind = 0, level = 0, underConstruction = 0;
    };
    static constexpr int LocationIconCount = 6;
    LocationIcon locationIcons[LocationIconCount];
    std::int16_t iconCount = 0, hoveredIcon = -1;
    std::int16_t locationSlot = -1, iconSheetSlot = -1;
    std::int16_t locationCaptions[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t locationBars[3] = {-1, -1, -1};
    std::int16_t baseNameImage = -1, ownerImage = -1;
    std::int16_t attributeLabels[6] = {-1, -1, -1, -1, -1, -1};
    std::int16_t slashLabel = -1, baseValueLabel = -1, usedLabel = -1, capacityLabel = -1;
    std::int16_t iconImages[LocationIconCount] = {-1, -1, -1, -1, -1, -1};
    std::int16_t levelImages[LocationIconCount] = {-1, -1, -1, -1, -1, -1};
    std::int16_t locationHeight = 188;

    // The facility name plate.
    std::int16_t namePlatePanel = -1, namePlateSlot = -1, namePlateTexture = -1;
    std::int16_t nameImage = -1, levelCaption = -1, buildingMark = -1, levelLabel = -1;

    // The info popup.
    std::int16_t infoPanel = -1, infoSlot = -1, infoTexture = -1, infoSheet = -1;
    std::int16_t infoMainPlate = -1, infoCaptions[3] = {-1, -1, -1};
    std::int16_t infoBaseName = -1, infoName = -1, infoSquadPlate = -1, infoPicture = -1;
    std::int16_t infoValue = -1, infoOldValue = -1, infoArrow = -1;
    std::int16_t infoBand = -1;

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
    void ReturnToLocationPanel(std::int32_t x, std::int32_t y);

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
    StrategyMap* strategyMap = nullptr;
    // States whose missing screen has been reported once.
    std::int16_t reportedMissing[StateCount] = {};

    // The popup menu group.
    PopupMenu menus[MenuCount];
    std::int16_t menuSlot = -1;
    std::int32_t menuX = 0, menuY = 0;

    // What the popup menus were opened on, and where the map's panels stood, to go back to.
    std::int16_t hoveredLocation = 0;
    std::int16_t hoveredSquad = -1;
    std::int16_t locationLayout = 0;
    std::int32_t locationPanelX = 0, locationPanelY = 0;
    std::int32_t squadPanelX = 0, squadPanelY = 0;

    // The status panel.
    std::int16_t statusPanel = -1;
    std::int16_t statusLabels[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The menu task's procedure: the menu's update.
void MapCommandMenuTaskProc();
