#pragma once
#include <cstdint>
#include <span>

#include "screens/MapPanelContext.h"
#include "screens/MapPanels.h"
#include "screens/ScrollList.h"
#include "strategy/MapCommandLayer.h"

class StrategyMap;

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

// The strategy map's command layer: one task beside the map for the whole scene. It owns the
// menu state (0 closed, 1 the popup menus, 2..16 the management screens, 14 while the save /
// load screen is up), the popup menus and their MenuMode, the list that the list screens share
// with its caption, corner plate and work panels, the cancel rules, the yes / no confirmation
// and the wait for the save / load screen. Everything it shows is made hidden at the scene
// start; afterwards it is only shown, moved and refilled. The panels over the map (battle
// set-up, squad, location, info popup) are objects of their own that it holds.
class MapCommandMenu final : public MapCommandLayer, public MapPanelContext {
  public:
    static constexpr int StateCount = 17;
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

    // The functions of one menu state; a list state's hover takes the highlighted entry's id.
    struct StateScreen {
        void (MapCommandMenu::*create)() = nullptr;
        void (MapCommandMenu::*enter)() = nullptr;
        void (MapCommandMenu::*leave)() = nullptr;
        void (MapCommandMenu::*update)() = nullptr;
        void (MapCommandMenu::*hover)(std::int16_t id) = nullptr;
    };

    // The menu behind a task id, or none when the id holds no menu task.
    static MapCommandMenu* FromTask(std::int16_t taskId);
    // Makes the menu's task with its object, initialised for the map; the task id, -1 none.
    static std::int16_t CreateTask(StrategyMap* map);

    void Init(StrategyMap* map);
    void Update();
    std::int16_t CurrentState() const override { return menuState; }
    void OpenTopMenu() override;
    void PlaceMenus(std::int32_t x, std::int32_t y) override;
    void Close();

    // ---- state machine ----
    // leaveMode 0 runs the left state's leave function, 1 none (the new screen is drawn over
    // it), 2 hides every screen; resetSaved 1 forgets the left state's saved scroll.
    void ChangeState(std::int16_t newState, std::int16_t leaveMode, std::int16_t resetSaved);
    void ReturnTo(std::int16_t state) { ChangeState(state, 0, 1); }
    void HideAllScreens();
    // The number of entries of a list state's list, -1 for a state without a list.
    std::int16_t ListCount(std::int16_t state) const;
    void UpdateState();
    // The current state's hover call for a newly highlighted entry id.
    void RunHover(std::int16_t id);
    void HandleCancel();
    void Confirm();
    void OpenConfirm();
    void PollConfirm();
    void WaitForSaveLoad();
    // Enters the state when its screen is built; else says so once in the debug trace and
    // the popup menus stay.
    bool OpenScreen(std::int16_t state);
    // Whether the state has its screen in this program.
    bool ScreenBuilt(std::int16_t state) const;
    // The save / load screen opened by the map's keys or the system menu.
    void StartSaveLoad(bool save) override;

    // ---- the list ----
    std::int16_t UpdateList(const std::int16_t* images, const std::int16_t* ids,
                            std::int16_t count);
    void ShowCaption(std::int16_t index) { SetCaption(1, index); }
    void HideCaption() { SetCaption(0, 0); }
    void SetCaption(std::int16_t show, std::int16_t index);
    void SetCornerPlate(std::int16_t look);
    void LoadPictureSet1();
    void LoadPictureSet2();
    void CreateListPanel();
    void CreateWorkPanels();

    // ---- popup menus (MapCommandMenuPopups.cpp) ----
    void CreatePopupMenus();
    void EnterPopupMenus();
    void LeavePopupMenus();
    void UpdatePopupMenus();
    void OpenMenu(std::int16_t m);
    void CloseMenu(std::int16_t m);
    void SetMenuItemEnabled(std::int16_t m, std::int16_t item, std::int16_t enabled);
    void RelayoutThirdItems();
    void RunMenuItem(std::int16_t m, std::int16_t item);
    void RunMainMenuItem(std::int16_t item);
    void RunBattleMenuItem(std::int16_t item);
    void RunFacilitiesMenuItem(std::int16_t item);
    void RunUnitsMenuItem(std::int16_t item);
    void RunInformationMenuItem(std::int16_t item);
    void RunSystemMenuItem(std::int16_t item);
    void RunBaseMenuItem(std::int16_t item);
    void RunSquadMenuItem(std::int16_t item);
    std::int16_t GetMenuMode() const { return menuMode; }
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
    StrategyMap* Map() const override;
    bool MenuClosed() const override;
    void LocationOpened() override;
    void LocationShown(std::int16_t node, std::int16_t base) override;
    void SquadShown(std::int16_t squad) override;
    std::int16_t HoveredSquad() const override { return hoveredSquad; }

    // ---- the status panel (StatusPanel.cpp) ----
    void CreateStatusPanel();
    void ShowStatusPanel();
    void HideStatusPanel();
    void PlaceStatusPanel(std::int32_t x, std::int32_t y);
    void UpdatePlayTime();

    // ---- training, release, squad transfer and replay screens (MenuTraining.cpp,
    // MenuTransfer.cpp, MenuReplayList.cpp) ----
    static constexpr int RosterSize = 22;  // characters 1..22 of the unit lists
    static constexpr int CourseCount = 16;
    static constexpr int ReplayEntries = 24;
    // The unit list (7), the course list (4) and the release list (9).
    void CreateUnitList();
    void EnterUnitList();
    void LeaveUnitList();
    void UpdateUnitList();
    void CreateCourseList();
    void EnterCourseList();
    void LeaveCourseList();
    void UpdateCourseList();
    // (The release list shares the unit list's row images and detail panel.)
    void EnterReleaseList();
    void LeaveReleaseList();
    void UpdateReleaseList();
    // Hover calls with the list index (character - 1) or the course index.
    void ShowTraineeDetail(std::int16_t index);
    void ShowCourseDetail(std::int16_t course);
    void ShowReleaseDetail(std::int16_t index);
    // 1 when the character may train now; writes its training base into selectedBase.
    std::int16_t FindTrainingBase(std::int16_t character);
    // 1 when the character's level lies below the course's cap for its type.
    std::int16_t CourseAllows(std::int16_t course, std::int16_t character);
    // 1 when the character stands in no squad and has no training order.
    std::int16_t CanRelease(std::int16_t character);
    // The characters' name pictures into three name sheets and their portraits loaded, once
    // for the scene.
    void ComposeNameSheets();
    // A picture as the sheet of a list picture slot.
    void PutSheet(std::int16_t slot, std::int16_t picture);
    // Hides a list screen's rows, its highlight bar and the list.
    void HideListRows(std::span<const std::int16_t> images);
    // Copies title band n of the list title picture into the list frame.
    void ShowListTitleBand(std::int16_t band);
    // The unit detail panel: the common part of the trainee and release details.
    void LayoutUnitDetail(bool release);
    void FillUnitDetail(std::int16_t character, bool release);
    void HideUnitDetail();
    void HideCourseDetail();
    void HideLocationForDetail();
    void SetTrainingRowLook(std::int16_t image, std::int16_t index, int red, int green, int blue,
                            std::int16_t mark, std::int16_t enabled);
    // The squads at the source base (10) and the bases of a transfer (11).
    void CreateSquadsAtBase();
    void EnterSquadsAtBase();
    void LeaveSquadsAtBase();
    void UpdateSquadsAtBase();
    void ShowTransferSquad(std::int16_t squad);
    void ListSquadsAt();
    void CreateTransferBases();
    void EnterTransferBases();
    void LeaveTransferBases();
    void UpdateTransferBases();
    void ShowTransferBase(std::int16_t base);
    void ListTransferBases();
    // The list's second and third image slots, made once.
    void CreateListSheets();
    // The replay list (16).
    void CreateReplayList();
    void EnterReplayList();
    void LeaveReplayList();
    void UpdateReplayList();
    void ListReplays();
    void LoadReplaySheets();
    void StartReplay(std::int16_t entry);
    // ---- facilities: kinds, build crews, bases, overview, demolish (MenuFacilityKinds.cpp,
    //      MenuBaseLists.cpp, MenuBaseOverview.cpp) ----
    // What the detail panel shows for a facility kind, level and crew.
    struct FacilityDetail {
        std::int16_t bonuses[6] = {};  // B5, B6, B1, B2, B3, B4 (percent)
        std::int16_t level = 0, space = 0;
        std::int16_t requirements[3] = {};
        std::int16_t duration = 0;
        std::int32_t cost = 0;
    };
    // The highest level of each facility kind 1..11.
    static constexpr std::int16_t FacilityMaxLevel[12] = {0, 10, 1, 3, 10, 10, 10, 10, 10, 3, 1, 1};
    static constexpr int KindCount = 11, CrewCount = 16, BaseListSize = 36, SlotCount = 12;
    static constexpr int FacilityRowCount = 6, OverviewRows = 11;

    std::int16_t IsFacilityKindOffered(std::int16_t kind) const;
    // Turns to build kind at level with crew (0-based), -1 when the level does not exist.
    std::int16_t ConstructionDuration(std::int16_t kind, std::int16_t crew,
                                      std::int16_t level) const;
    void MakeFacilityDetail(FacilityDetail& out, std::int16_t kind, std::int16_t crew,
                            std::int16_t level) const;
    // Base and kind 1-based.
    std::int16_t CanBuild(std::int16_t base, std::int16_t kind, std::int16_t level) const;
    void ShowFacilityDetail(std::int16_t kindIndex, std::int16_t crewIndex, std::int16_t level);
    // The detail panel's kind picture, name and six bonus labels ("+nn%") for kind 1..11.
    void ShowDetailKind(std::int16_t kind, const FacilityDetail& detail);
    // 1 + the levels from 1 on whose three requirements the three values meet.
    std::int16_t HighestBuildableLevel(std::int16_t kind, std::int16_t first, std::int16_t second,
                                       std::int16_t third) const;
    // A build crew's abilities A, B and C (crew 1..16).
    void CrewAbilities(std::int16_t crew, std::int16_t& a, std::int16_t& b, std::int16_t& c) const;

    void CreateFacilityScreens();
    void EnterFacilityKinds();
    void LeaveFacilityKinds();
    void UpdateFacilityKinds();
    void HoverFacilityKind(std::int16_t id);
    void EnterLevelPanel();
    void LeaveLevelPanel();
    void UpdateLevelState();
    // 1 decide, -1 cancel, 0 nothing.
    std::int16_t UpdateLevelPanel();
    void SetLevel(std::int16_t level);
    void EnterFacilityPage();
    void LeaveFacilityPage();
    void UpdateFacilityPage();
    void HideDetailPanel();
    // The detail panel beside the list with the captions of the facility kinds or of the
    // demolish list.
    void ShowDetailPanel(bool demolish);

    void CreateBaseLists();
    // The owned bases 1..36 in ascending order into baseIds / baseCount.
    void ListBases();
    void EnterBaseList();
    void LeaveBaseList();
    void UpdateBaseList();
    void HoverBase(std::int16_t id);
    void EnterCrewList();
    void LeaveCrewList();
    void UpdateCrewList();
    void ShowCrewDetail(std::int16_t id);
    void ShowFacilityRows(std::int16_t base);
    void DrawFacilityRow(std::int16_t row, std::int16_t kind, std::int16_t level,
                         std::int16_t space, std::int16_t underConstruction);
    void HideFacilityRows();
    void ShowOrderPanel(std::int16_t view, std::int16_t who, std::int16_t kind,
                        std::int16_t remaining, std::int16_t level);
    void HideOrderPanel();
    void UpdateFacilityRowHover();
    void UpdateKindIconHover();
    // The lower work panel with the icon sheet in the small work texture.
    void ShowLowerPanel();

    void CreateBaseOverview();
    void EnterBaseOverview();
    void LeaveBaseOverview();
    void UpdateBaseOverview();
    // 0 up, 1 down, -1 none.
    std::int16_t UpdateOverviewArrows();
    void ScrollOverview(std::int16_t delta);
    void FillOverviewRow(std::int16_t row);
    void ListDemolishSlots();
    std::int16_t CanDemolish(std::int16_t base, std::int16_t slot) const;
    void ShowDemolishDetail(std::int16_t slot);
    void EnterDemolishList();
    void LeaveDemolishList();
    void UpdateDemolishList();

    // Copies a cell of a picture into a picture slot's texture and refreshes the slot.
    void CopyIntoSlot(std::int16_t slot, int x, int y, std::int16_t texture, int cx, int cy, int w,
                      int h);
    // The facility sheet (level panel, buttons, captions) into the screen sheet, and the base
    // names of bases 23..36 below it; the names of bases 1..22 into the list image slot.
    void LoadScreenSheet(std::int16_t picture, bool baseNames);
    // Cut the name cell of base b (1..36) for an image of panel p.
    void SetBaseNameImage(std::int16_t p, std::int16_t image, std::int16_t b);

    // The screen sheet: one 256 x 256 texture that the facility screens fill at entry.
    std::int16_t sheetTexture = -1, sheetSlot = -1;
    // List items: kinds 1..11, crews 1..16, bases 1..36, slots 0..11 (by id).
    std::int16_t kindImages[KindCount + 1] = {};
    std::int16_t crewImages[CrewCount + 1] = {};
    std::int16_t baseImages[BaseListSize + 1] = {};
    std::int16_t slotImages[SlotCount] = {};
    std::int16_t kindIds[KindCount] = {}, kindCount = 0;
    std::int16_t crewIds[CrewCount] = {}, crewCount = 0;
    std::int16_t baseIds[BaseListSize] = {}, baseCount = 0;
    std::int16_t slotIds[SlotCount] = {}, slotCount = 0;

    // The detail panel's images and labels.
    std::int16_t detailKindImage = -1, detailNameImage = -1;
    std::int16_t detailSeparators[2] = {-1, -1};
    std::int16_t detailCaptions[18] = {};
    std::int16_t describeButton = -1, describeGlow = -1;
    // Bonuses 0..5, level 6, space 7, requirements 8..10, duration 11, cost 12, mana 13.
    std::int16_t detailLabels[14] = {};

    // The level panel.
    std::int16_t levelPanel = -1, levelCaptionImage = -1, levelValueLabel = -1;
    std::int16_t levelArrows[2] = {-1, -1}, levelArrowsPressed[2] = {-1, -1};
    std::int16_t decideButton = -1, decideGlow = -1, levelCancelButton = -1, levelCancelGlow = -1;
    std::int16_t currentLevel = 1;

    // The facility page.
    std::int16_t pagePanel = -1, pagePicture = -1, pageName = -1, pageClose = -1,
                 pageCloseGlow = -1;

    // The build crew list: the upper panel's captions, name and ability labels; the lower
    // panel's kind icons with their level marks.
    std::int16_t crewCaptions[3] = {-1, -1, -1};
    std::int16_t crewNameImage = -1;
    std::int16_t crewAbilityLabels[3] = {-1, -1, -1};
    std::int16_t kindIcons[KindCount] = {}, kindLevelMarks[KindCount] = {};
    std::int16_t crewLevels[CrewCount + 1][KindCount + 1] = {};
    std::int16_t listedKinds = 9, hoveredKindIcon = -1, detailCrew = -1;

    // The facility rows of a base in the lower panel.
    struct FacilityRow {
        std::int16_t kind = 0, level = 0, underConstruction = 0;
    };
    FacilityRow facilityRows[FacilityRowCount + 1];
    std::int16_t facilityRowCount = 0, coveredCells = 0, hoveredFacilityRow = -1;
    std::int16_t capacityCells[SlotCount] = {}, coverCells[SlotCount] = {};
    struct RowSprites {
        std::int16_t left = -1, middle = -1, right = -1, icon = -1, mark = -1;
    };
    RowSprites rowSprites[FacilityRowCount + 1];
    // The order panel: where / who, the kind, captions of the two views, turns and level.
    std::int16_t orderWho = -1, orderKind = -1, orderCaptions[4] = {-1, -1, -1, -1};
    std::int16_t orderTurnsLabel = -1, orderLevelLabel = -1;

    // The base overview.
    struct OverviewRow {
        std::int16_t name = -1;
        std::int16_t icons[6] = {}, marks[6] = {};
        std::int16_t labels[9] = {};
    };
    std::int16_t overviewPanel = -1;
    std::int16_t overviewArrows[2] = {-1, -1}, overviewLit[2] = {-1, -1};
    std::int16_t overviewRowLines[OverviewRows] = {}, overviewColumnLines[8] = {};
    std::int16_t overviewHeadings[9] = {};
    OverviewRow overviewRows[OverviewRows];
    std::int16_t overviewTop = 0;

    // ---- data ----
    std::int16_t thirdItemsShown = 0;
    std::int16_t releaseAvailable = 0;
    std::uint32_t frameCount = 0;

    // Work values through which the screens hand over what was chosen.
    std::int16_t transferStep = 0;
    std::int16_t menuItemCount[MenuCount] = {};
    std::int16_t selectedBase = -1;
    std::int16_t selectedCourse = 0;
    std::int16_t selectedCrew = 0;
    std::int16_t buildLevel = 0;
    std::int16_t buildDuration = 0;
    std::int16_t selectedUnit = 0;
    std::int16_t selectedKind = 0;
    std::int16_t selectedSlot = 0;
    std::int16_t releaseUnit = 0;
    std::int16_t transferSquad = 0;
    std::int16_t sourceBase = 0, targetBase = 0;
    std::int16_t hoveredLocation = 0;
    std::int16_t hoveredSquad = -1;
    std::int16_t replayEntry = 0;
    // Whether the hovered row can act, for the states 2 and 6, 3, 4, 7, 5 and 11, 8, 9, 10.
    std::int16_t canAct[8] = {};
    std::int16_t confirmPending = 0;
    std::int16_t hoveredIndex = -1;
    std::int16_t saveLoadWaiting = 0;
    std::int16_t popupDialog = 0;

    struct SavedScroll {
        std::int32_t saved = 0;
        std::int16_t top = 0;
        std::int16_t cursor = 0;
    };
    SavedScroll savedScroll[StateCount];
    StrategyMap* strategyMap = nullptr;

    // The popup menu group.
    PopupMenu menus[MenuCount];
    std::int16_t menuMode = MenuMain;
    std::int16_t menuSlot = -1;
    std::int32_t menuX = 0, menuY = 0;

    // The list group and the work group.
    ScrollList list;
    std::int16_t captionPanel = -1;
    std::int16_t captionSlot = -1;
    std::int16_t captionImage = -1;
    std::int16_t captionTexture = -1;
    std::int16_t listTitleTexture = -1;
    std::int16_t listImageTexture = -1;
    std::int16_t listImageSlot = -1;
    // The corner plate's three looks, one quad each, one shown at a time.
    std::int16_t cornerPlates[3] = {-1, -1, -1};
    std::int16_t upperPanel = -1, lowerPanel = -1, detailPanel = -1;
    std::int16_t workTextureA = -1, workTextureB = -1, smallWorkTexture = -1;
    std::int16_t workSlotA = -1, workSlotB = -1, smallWorkSlot = -1;
    std::int16_t pictureSet1[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t pictureSet2[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // States whose missing screen has been reported once.
    std::int16_t reportedMissing[StateCount] = {};

    // The status panel.
    std::int16_t statusPanel = -1;
    std::int16_t statusLabels[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    // ---- training, release, squad transfer and replay screens: data ----
    // The list's second and third image slots (the first is listImageSlot).
    std::int16_t listSheetTextures[2] = {-1, -1};
    std::int16_t listSheetSlots[2] = {-1, -1};
    // The three name sheets of the unit lists, composed once per scene.
    std::int16_t nameSheetTextures[3] = {-1, -1, -1};
    std::int16_t nameSheetSlots[3] = {-1, -1, -1};
    std::int16_t unitListLoaded = 0;
    std::int16_t portraits[RosterSize] = {};
    std::int16_t classIconPicture = -1;
    std::int16_t unitImages[RosterSize] = {};
    std::int16_t unitIds[RosterSize] = {};
    std::int16_t unitCount = 0;
    std::int16_t releaseIds[RosterSize] = {};
    std::int16_t releaseCount = 0;
    std::int16_t courseImages[CourseCount] = {};
    std::int16_t courseIds[CourseCount] = {};
    std::int16_t courseCount = 0;
    // The unit detail panel on the upper work panel.
    struct UnitDetail {
        std::int16_t name = -1, portrait = -1, classIcon = -1, slotMark = -1, squadMark = -1;
        std::int16_t captions[11] = {};
        std::int16_t frames[5] = {};
        // Level, hit points, three percentages, condition, the hidden sixth, cost, mana.
        std::int16_t values[9] = {};
        std::int16_t next[5] = {};
        std::int16_t arrows[5] = {};
        std::int16_t shown = 0;
    } unitDetail;
    struct CourseDetail {
        std::int16_t name = -1;
        std::int16_t captions[10] = {};
        std::int16_t frames[5] = {};
        std::int16_t caps[5] = {};
        std::int16_t shown = 0;
    } courseDetail;
    // The transfer screens.
    static constexpr int BaseRows = 36;
    std::int16_t squadImages[6] = {-1, -1, -1, -1, -1, -1};
    std::int16_t squadIds[6] = {};
    std::int16_t squadCount = 0;
    std::int16_t transferBaseImages[BaseRows] = {};
    std::int16_t transferBaseIds[BaseRows] = {};
    std::int16_t transferBaseCount = 0;
    // The replay list.
    std::int16_t replayImages[ReplayEntries] = {};
    std::int16_t replayIds[ReplayEntries] = {};
    std::int16_t replayCount = 0;

    std::int16_t menuState = 0;

    // The panels over the map.
    MapPanels panels{*this};
};

// The menu task's procedure: the menu's update.
void MapCommandMenuTaskProc();
