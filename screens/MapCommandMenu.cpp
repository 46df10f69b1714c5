#include "screens/MapCommandMenu.h"

#include <algorithm>

#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "strategy/StrategyMap.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

constexpr std::uint8_t RightButton = 1;
// Sound effects of the management screens beyond the shared interface ones.
constexpr std::int16_t SeFacilityRemoved = 241, SeUnitReleased = 253;
// Confirmation messages: the release question, and the general one.
constexpr std::int16_t ConfirmRelease = 11, ConfirmGeneral = 0;
// The caption pictures, by caption index.
constexpr std::int16_t CaptionPictures[13] = {9181, 9182, 9177, 9178, 9179, 9180, 9184,
                                              9185, 9183, 9174, 9175, 9176, 9186};
constexpr std::int16_t ListTitlePicture = 23306;
constexpr std::int16_t PictureSet1[8] = {23276, 23262, 23277, 23278, 23279, 23280, 23298, 23299};
constexpr std::int16_t PictureSet2[18] = {23300, 23302, 23303, 23304, 23301, 23264,
                                          23265, 23266, 23267, 23268, 23269, 23270,
                                          23271, 23272, 23273, 23274, 23263, 23275};
// The texture pool of the work textures.
constexpr std::int32_t WorkPool = 2;
// The corner plate's cells in the work textures: look 0 and 1 in A, look 2 in B.
constexpr float CornerCells[3][2] = {{0, 228}, {0, 200}, {0, 228}};

// The screens of the menu states. The popup menus are state 1; the management screens of
// the states 2..16 fill their slots as they are built (12 has none by design, 14 is the save /
// load screen, which the menu only waits for).
constexpr MapCommandMenu::StateScreen StateScreens[MapCommandMenu::StateCount] = {
    {},
    {&MapCommandMenu::CreatePopupMenus, &MapCommandMenu::EnterPopupMenus,
     &MapCommandMenu::LeavePopupMenus, &MapCommandMenu::UpdatePopupMenus, nullptr},
    // 2 facility kinds (its create makes every facility screen's sprites and the screen sheet)
    {&MapCommandMenu::CreateFacilityScreens, &MapCommandMenu::EnterFacilityKinds,
     &MapCommandMenu::LeaveFacilityKinds, &MapCommandMenu::UpdateFacilityKinds,
     &MapCommandMenu::HoverFacilityKind},
    // 3 build crews
    {nullptr, &MapCommandMenu::EnterCrewList, &MapCommandMenu::LeaveCrewList,
     &MapCommandMenu::UpdateCrewList, &MapCommandMenu::ShowCrewDetail},
    // 4 training courses
    {&MapCommandMenu::CreateCourseList, &MapCommandMenu::EnterCourseList,
     &MapCommandMenu::LeaveCourseList, &MapCommandMenu::UpdateCourseList,
     &MapCommandMenu::ShowCourseDetail},
    // 5 player bases (its create makes the base and crew lists' sprites)
    {&MapCommandMenu::CreateBaseLists, &MapCommandMenu::EnterBaseList,
     &MapCommandMenu::LeaveBaseList, &MapCommandMenu::UpdateBaseList, &MapCommandMenu::HoverBase},
    // 6 level chooser over 2
    {nullptr, &MapCommandMenu::EnterLevelPanel, &MapCommandMenu::LeaveLevelPanel,
     &MapCommandMenu::UpdateLevelState, nullptr},
    // 7 unit list
    {&MapCommandMenu::CreateUnitList, &MapCommandMenu::EnterUnitList,
     &MapCommandMenu::LeaveUnitList, &MapCommandMenu::UpdateUnitList,
     &MapCommandMenu::ShowTraineeDetail},
    // 8 demolish list
    {nullptr, &MapCommandMenu::EnterDemolishList, &MapCommandMenu::LeaveDemolishList,
     &MapCommandMenu::UpdateDemolishList, &MapCommandMenu::ShowDemolishDetail},
    // 9 release list (the unit list's rows and detail)
    {nullptr, &MapCommandMenu::EnterReleaseList, &MapCommandMenu::LeaveReleaseList,
     &MapCommandMenu::UpdateReleaseList, &MapCommandMenu::ShowReleaseDetail},
    // 10 squads at the source base
    {&MapCommandMenu::CreateSquadsAtBase, &MapCommandMenu::EnterSquadsAtBase,
     &MapCommandMenu::LeaveSquadsAtBase, &MapCommandMenu::UpdateSquadsAtBase,
     &MapCommandMenu::ShowTransferSquad},
    // 11 bases of a transfer
    {&MapCommandMenu::CreateTransferBases, &MapCommandMenu::EnterTransferBases,
     &MapCommandMenu::LeaveTransferBases, &MapCommandMenu::UpdateTransferBases,
     &MapCommandMenu::ShowTransferBase},
    {},
    // 13 facility page over 2
    {nullptr, &MapCommandMenu::EnterFacilityPage, &MapCommandMenu::LeaveFacilityPage,
     &MapCommandMenu::UpdateFacilityPage, nullptr},
    {},
    // 15 base overview
    {&MapCommandMenu::CreateBaseOverview, &MapCommandMenu::EnterBaseOverview,
     &MapCommandMenu::LeaveBaseOverview, &MapCommandMenu::UpdateBaseOverview, nullptr},
    // 16 replay list
    {&MapCommandMenu::CreateReplayList, &MapCommandMenu::EnterReplayList,
     &MapCommandMenu::LeaveReplayList, &MapCommandMenu::UpdateReplayList, nullptr},
};

}  // namespace

MapCommandMenu* MapCommandMenu::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != MapCommandMenuTaskProc) return nullptr;
    return taskScheduler.Data<MapCommandMenu>(taskId);
}

std::int16_t MapCommandMenu::CreateTask(StrategyMap* map) {
    const std::int16_t task = taskScheduler.CreateTask<MapCommandMenu>(MapCommandMenuTaskProc);
    if (task < 0) return -1;
    taskScheduler.Data<MapCommandMenu>(task)->Init(map);
    return task;
}

void MapCommandMenuTaskProc() {
    if (auto* menu = taskScheduler.CurrentData<MapCommandMenu>()) menu->Update();
}

void MapCommandMenu::Init(StrategyMap* map) {
    thirdItemsShown = gameState.OwnedBasesHaveKinds10And11();
    list.restorePending = list.refreshPending = 0;
    hoveredIndex = -1;
    strategyMap = map;
    menuState = 0;
    frameCount = 0;
    list.top = 0;
    list.cursor = -1;
    confirmPending = saveLoadWaiting = 0;
    hoveredLocation = 0;
    panelManager.SetDefaultFont(1);
    CreateListPanel();
    CreateWorkPanels();
    for (const StateScreen& s : StateScreens)
        if (s.create) (this->*s.create)();
    Setup().Create();
    Squad().CreateSquadButtons();
    Location().Create();
    CreateStatusPanel();
    Info().Create();
    for (const StateScreen& s : StateScreens)
        if (s.leave) (this->*s.leave)();
}

void MapCommandMenu::Update() {
    if (confirmPending == 1) {
        PollConfirm();
        return;
    }
    if (saveLoadWaiting == 1) {
        WaitForSaveLoad();
        return;
    }
    UpdateState();
    HandleCancel();
}

void MapCommandMenu::OpenTopMenu() {
    for (SavedScroll& s : savedScroll) s = {0, -1, -1};
    ChangeState(1, 0, 0);
}

void MapCommandMenu::Close() {
    HideAllScreens();
    ChangeState(0, 0, 0);
}

bool MapCommandMenu::ScreenBuilt(std::int16_t state) const {
    if (state < 0 || state >= StateCount) return false;
    return state == 0 || state == 14 || StateScreens[state].enter != nullptr;
}

void MapCommandMenu::ChangeState(std::int16_t newState, std::int16_t leaveMode,
                                 std::int16_t resetSaved) {
    if (newState < 0 || newState >= StateCount) return;
    if (leaveMode == 0) {
        if (auto leave = StateScreens[menuState].leave) (this->*leave)();
    } else if (leaveMode == 2) {
        HideAllScreens();
    }
    if (resetSaved == 1) savedScroll[menuState] = {0, 0, 0};
    const SavedScroll& saved = savedScroll[newState];
    if (saved.saved) {
        list.top = saved.top;
        list.cursor = saved.cursor;
        list.restorePending = 1;
    } else {
        list.top = 0;
        list.cursor = 0;
        list.restorePending = 0;
    }
    list.refreshPending = 1;
    menuState = newState;
    list.ClearRowMarks();
    list.EnableAllRows();
    hoveredIndex = -1;
    if (auto enter = StateScreens[newState].enter) {
        (this->*enter)();
    } else if (!ScreenBuilt(newState) && reportedMissing[newState] == 0) {
        reportedMissing[newState] = 1;
        DebugTrace("MapCommandMenu: menu state %d has no screen\n", newState);
    }
    // A list screen's arrows follow its own count, not the list shown before it.
    const std::int16_t count = ListCount(newState);
    if (count >= 0) list.SetArrowsForCount(count);
    frameCount = 0;
}

std::int16_t MapCommandMenu::ListCount(std::int16_t state) const {
    switch (state) {
        case 2:
            return kindCount;
        case 3:
            return crewCount;
        case 4:
            return courseCount;
        case 5:
            return baseCount;
        case 7:
            return unitCount;
        case 8:
            return slotCount;
        case 9:
            return releaseCount;
        case 10:
            return squadCount;
        case 11:
            return transferBaseCount;
        case 16:
            return replayCount;
        default:
            return -1;
    }
}

void MapCommandMenu::HideAllScreens() {
    for (std::int16_t s : {1, 4, 3, 2, 5, 6, 7})
        if (auto leave = StateScreens[s].leave) (this->*leave)();
}

void MapCommandMenu::UpdateState() {
    if (auto update = StateScreens[menuState].update) (this->*update)();
}

std::int16_t MapCommandMenu::UpdateList(const std::int16_t* images, const std::int16_t* ids,
                                        std::int16_t count) {
    ScrollList::HoverFn call = nullptr;
    if (StateScreens[menuState].hover != nullptr)
        call = [](void* owner, std::int16_t id) {
            static_cast<MapCommandMenu*>(owner)->RunHover(id);
        };
    const std::int16_t picked = list.Update(images, ids, count, call, this);
    savedScroll[menuState] = {1, list.top, list.cursor};
    hoveredIndex = list.cursor < 0 ? -1 : static_cast<std::int16_t>(list.top + list.cursor);
    return picked;
}

void MapCommandMenu::RunHover(std::int16_t id) {
    if (menuState < 0 || menuState >= StateCount) return;
    if (auto hover = StateScreens[menuState].hover) (this->*hover)(id);
}

void MapCommandMenu::HandleCancel() {
    if (menuState == 0) return;
    if (frameCount > 5 && menuState != 1 && gameState.IsButtonClicked(RightButton)) {
        gameState.PlaySe(SeCancel);
        const std::int16_t s = menuState;
        if (menuMode == MenuInformation && s != 6 && s != 10 && s != 11 && s != 13) {
            ChangeState(1, 0, 0);
            ++frameCount;
            return;
        }
        const bool locationPanel = strategyMap && strategyMap->IsLocationPanelShown();
        switch (s) {
            case 2:
                ReturnTo(3);
                break;
            case 13:
                ReturnTo(2);
                break;
            case 3:
            case 8:
                if (locationPanel) {
                    // Back to the base's menu with its location panel where it stood.
                    std::int32_t x = 0, y = 0;
                    Location().PlacedAt(x, y);
                    ReturnTo(1);
                    Location().OpenLocationPanel();
                    Location().FillLocationPanel(hoveredLocation, -1);
                    Location().MoveLocationPanel(x, y);
                } else {
                    ReturnTo(5);
                }
                break;
            case 4:
                ReturnTo(7);
                break;
            case 5:
            case 15:
            case 16:
                ReturnTo(1);
                break;
            case 6:
                ReturnTo(2);
                break;
            case 7:
            case 9:
                if (strategyMap && strategyMap->IsSquadPanelShown()) {
                    std::int32_t x = 0, y = 0;
                    Squad().PlacedAt(x, y);
                    Squad().LayoutSquadPanel();
                    Squad().FillSquadPanel(hoveredSquad);
                    Squad().MoveSquadPanel(x, y);
                }
                ReturnTo(1);
                break;
            case 10:
                if (locationPanel) {
                    ReturnTo(1);
                    Location().OpenLocationPanel();
                    Location().FillLocationPanel(hoveredLocation, -1);
                    std::int32_t x = 0, y = 0;
                    Location().PlacedAt(x, y);
                    Location().MoveLocationPanel(x, y);
                } else {
                    transferStep = 1;
                    ReturnTo(11);
                }
                break;
            case 11:
                if (transferStep == 1) {
                    ReturnTo(1);
                } else {
                    selectedBase = sourceBase;
                    ReturnTo(10);
                }
                break;
            default:
                break;
        }
    }
    ++frameCount;
}

void MapCommandMenu::OpenConfirm() {
    confirmPending = 1;
    confirmDialog.Open(menuState == 9 ? ConfirmRelease : ConfirmGeneral, 0);
}

void MapCommandMenu::PollConfirm() {
    const std::int16_t result = confirmDialog.GetResult();
    if (result == 1) {
        confirmPending = 0;
        Confirm();
    } else if (result == -1) {
        confirmPending = 0;
    }
}

void MapCommandMenu::WaitForSaveLoad() {
    if (strategyMap == nullptr || strategyMap->saveScreen == nullptr ||
        strategyMap->saveScreen->State() == SaveLoadScreen::StateClosed) {
        saveLoadWaiting = 0;
        Close();
    }
}

void MapCommandMenu::StartSaveLoad(bool save) {
    ChangeState(14, 0, 0);
    saveLoadWaiting = 1;
    SaveLoadScreen* screen = strategyMap ? strategyMap->saveScreen : nullptr;
    if (save) {
        if (strategyMap) strategyMap->SaveEventQueue();
        gameState.SetSaveOrigin(0);
        if (screen) screen->OpenSave();
    } else if (screen) {
        screen->OpenLoad();
    }
}

void MapCommandMenu::Confirm() {
    switch (menuState) {
        case 2:
            ChangeState(6, 1, 0);
            break;
        case 3:
        case 13:
            ChangeState(2, 0, 0);
            break;
        case 4: {
            // The training screens speak of base numbers 1..36.
            const std::int16_t s =
                gameState.SquadOfCharacter(static_cast<std::int16_t>(selectedUnit + 1));
            if (s != -1 && strategyMap) strategyMap->MarkSquadActed(s);
            gameState.QueueTraining(TrainingBaseNumber(selectedBase),
                                    static_cast<std::int16_t>(selectedUnit + 1), 1,
                                    static_cast<std::int16_t>(selectedCourse + 1));
            gameState.PlaySe(SeDone);
            Close();
            break;
        }
        case 5:
            if (menuMode == MenuFacilities)
                ChangeState(3, 0, 0);
            else if (menuMode == MenuDemolish)
                ChangeState(8, 0, 0);
            break;
        case 6:
            gameState.QueueConstruction(static_cast<std::int16_t>(selectedBase + 1),
                                        static_cast<std::int16_t>(selectedKind + 1), buildLevel,
                                        buildDuration, static_cast<std::int16_t>(selectedCrew + 1));
            gameState.PlaySe(SeDone);
            Close();
            break;
        case 7:
            ChangeState(4, 0, 0);
            break;
        case 8:
            gameState.RemoveFacility(static_cast<std::int16_t>(selectedBase + 1), selectedSlot, 0);
            gameState.PlaySe(SeFacilityRemoved);
            Close();
            break;
        case 9:
            gameState.DismissCharacter(static_cast<std::int16_t>(releaseUnit + 1));
            gameState.PlaySe(SeUnitReleased);
            gameState.CountUnitDismissed();
            Close();
            break;
        case 10:
            transferStep = 2;
            ChangeState(11, 0, 0);
            break;
        case 11:
            if (transferStep == 1) {
                ChangeState(10, 0, 0);
            } else {
                if (strategyMap) {
                    strategyMap->HideLocationHighlight();
                    strategyMap->RequestTransfer(transferSquad,
                                                 static_cast<std::int16_t>(sourceBase + 1),
                                                 static_cast<std::int16_t>(targetBase + 1));
                }
                Close();
            }
            break;
        case 16:
            StartReplay(replayEntry);
            Close();
            break;
        default:
            break;
    }
}

// ---- the list group, the caption and the work panels ----

void MapCommandMenu::CreateListPanel() {
    list.Create();
    listImageTexture = pictureCache.CreateTextureDefault(256, 256, WorkPool);
    // The slots hold the work textures themselves: a work texture has no restore source.
    listImageSlot = panelManager.AddPictureSlot(listImageTexture, 2);
    CreateListSheets();
    captionPanel = panelManager.CreatePanel();
    panelManager.SetMargins(captionPanel, 16, 16, 16, 16);
    captionTexture = pictureCache.CreateTextureDefault(256, 256, WorkPool);
    captionSlot = panelManager.AddPictureSlot(captionTexture, 2);
    captionImage = panelManager.AddImage(captionPanel, captionSlot, 0, 0, 216, 42, 0);
    panelManager.SetImageAnchor(captionPanel, captionImage, 0);
    panelManager.SetImagePosition(captionPanel, captionImage, 0, 0);
    panelManager.LayoutFrame(captionPanel, 262, 80);
    panelManager.MovePanel(captionPanel, 30, 387);
    panelManager.ShowPanel(captionPanel, 0);
}

void MapCommandMenu::CreateWorkPanels() {
    workTextureA = pictureCache.CreateTextureDefault(256, 256, WorkPool);
    workTextureB = pictureCache.CreateTextureDefault(256, 256, WorkPool);
    smallWorkTexture = pictureCache.CreateTextureDefault(128, 128, WorkPool);
    workSlotA = panelManager.AddPictureSlot(workTextureA, 2);
    workSlotB = panelManager.AddPictureSlot(workTextureB, 2);
    smallWorkSlot = panelManager.AddPictureSlot(smallWorkTexture, 2);

    struct Ornament {
        std::int16_t anchor, x, y;
        float w, h, cx, cy;
    };
    auto make = [&](std::initializer_list<Ornament> ornaments, float w, float h, float x, float y) {
        const std::int16_t p = panelManager.CreatePanel();
        for (const Ornament& o : ornaments)
            panelManager.AddOrnament(p, o.anchor, o.x, o.y, o.w, o.h, o.cx, o.cy, workSlotA);
        if (w > 0) {
            panelManager.LayoutFrame(p, w, h);
            panelManager.MovePanel(p, x, y);
        }
        panelManager.ShowPanel(p, 0);
        return p;
    };
    // Anchors: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    upperPanel = make(
        {{2, -16, 16, 50, 60, 188, 4}, {1, 16, -16, 56, 104, 200, 64}, {0, 32, -10, 188, 32, 0, 0}},
        309, 188, 309, 61);
    lowerPanel =
        make({{1, 16, -16, 56, 104, 200, 64}, {0, 32, -10, 188, 32, 0, 33}}, 335, 186, 299, 263);
    detailPanel = make({{1, 12, -8, 52, 104, 112, 48},
                        {3, 16, 16, 54, 92, 202, 164},
                        {2, 8, -8, 42, 100, 172, 32},
                        {0, 12, 28, 42, 100, 214, 0},
                        {0, 32, -10, 188, 32, 0, 0}},
                       0, 0, 0, 0);

    for (int look = 0; look < 3; ++look) {
        // The quads draw from the slots' video copies, which follow every refill.
        const std::int16_t texture = panelManager.SlotTexture(look == 2 ? workSlotB : workSlotA);
        cornerPlates[look] = modelLayer.NewSpriteFromRects(
            {CornerCells[look][0], CornerCells[look][1]}, {178, 28}, {16, 16}, {256, 256}, texture);
        modelLayer.Hide(cornerPlates[look]);
    }
}

void MapCommandMenu::SetCaption(std::int16_t show, std::int16_t index) {
    if (!show) {
        panelManager.ShowPanel(captionPanel, 0);
        panelManager.ShowImage(captionPanel, captionImage, 0);
        SetCornerPlate(-1);
        return;
    }
    if (index < 0 || index >= 13) index = 0;
    const std::int16_t picture = pictureCache.LoadPicture(CaptionPictures[index], -1);
    if (picture >= 0) {
        // The caption takes the slot texture's top-left corner, whatever the picture's size.
        const int w = std::min<int>(pictureCache.Width(picture), 256);
        const int h = std::min<int>(pictureCache.Height(picture), 256);
        pictureCache.CopyRect(captionTexture, 0, 0, picture, host::gpu::Rect{0, 0, w, h});
        panelManager.ReplaceSlotPicture(captionSlot, captionTexture);
        pictureCache.Release(picture);
    }
    panelManager.ShowPanel(captionPanel, 1);
    panelManager.ShowImage(captionPanel, captionImage, index == 12 || menuMode != MenuInformation);
    if (index != 12 && menuMode != MenuInformation) SetCornerPlate(0);
}

void MapCommandMenu::SetCornerPlate(std::int16_t look) {
    for (int i = 0; i < 3; ++i) {
        if (i == look)
            modelLayer.Show(cornerPlates[i]);
        else
            modelLayer.Hide(cornerPlates[i]);
    }
}

void MapCommandMenu::LoadPictureSet1() {
    if (pictureSet1[0] != -1) return;
    for (int i = 0; i < 8; ++i) pictureSet1[i] = pictureCache.LoadPicture(PictureSet1[i], -1);
    listTitleTexture = pictureCache.LoadPicture(ListTitlePicture, -1);
}

void MapCommandMenu::LoadPictureSet2() {
    if (pictureSet2[0] != -1) return;
    for (int i = 0; i < 18; ++i) pictureSet2[i] = pictureCache.LoadPicture(PictureSet2[i], -1);
}
