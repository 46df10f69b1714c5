/*
 * Runs the strategy map's command menu as a scheduler task that moves between menu states, each
 * drawn by a screen object. Update polls an open question or a save/load wait first, and otherwise
 * runs the current screen and then the right-button cancel. ChangeState swaps screens and keeps
 * list scrolling and the map informed; Confirm holds the steps forward and HandleCancel the steps
 * back. The screens share one MenuContext with the list, work panels, textures and current
 * selections, so Init makes those panels before the screens. The MenuContext and MenuScreens
 * members defined further down fill the shared textures and build the screens.
 */
#include "screens/MapCommandMenu.h"

#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MenuScreens.h"
#include "screens/PanelParts.h"
#include "strategy/MapOrders.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

// Confirmation messages: the release question, and the general one.
constexpr std::int16_t ConfirmRelease = 11, ConfirmGeneral = 0;
// The caption pictures, by caption index.
constexpr std::int16_t CaptionPictures[13] = {9181, 9182, 9177, 9178, 9179, 9180, 9184,
                                              9185, 9183, 9174, 9175, 9176, 9186};
// A sheet of title bands 34 pixels high, loaded together with set 1 and cut up by
// ShowListTitleBand.
constexpr std::int16_t ListTitlePicture = 23306;
// The order matters, as the pictures are used by position: LoadScreenSheet takes entries 3 and 4
// as the two sheets of base names.
constexpr std::int16_t PictureSet1[8] = {23276, 23262, 23277, 23278, 23279, 23280, 23298, 23299};
// Entry 0 is the sheet that LoadScreenSheet copies into work texture A, so it must stay first.
constexpr std::int16_t PictureSet2[18] = {23300, 23302, 23303, 23304, 23301, 23264,
                                          23265, 23266, 23267, 23268, 23269, 23270,
                                          23271, 23272, 23273, 23274, 23263, 23275};
// The corner plate's cells in the work textures: look 0 and 1 in A, look 2 in B.
constexpr float CornerCells[3][2] = {{0, 228}, {0, 200}, {0, 228}};

}  // namespace

// Defined here, where MenuScreens is a complete type; destroying the owning pointer to it needs
// that.
MapCommandMenu::MapCommandMenu() = default;
MapCommandMenu::~MapCommandMenu() = default;

// The task's procedure is compared before its data is cast, so the id of another kind of task
// gives null instead of a wrongly typed pointer.
MapCommandMenu* MapCommandMenu::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != MapCommandMenuTaskProc) return nullptr;
    return taskScheduler.Data<MapCommandMenu>(taskId);
}

// Returns the task id, or -1 when the scheduler could not make the task. The map is handed over
// through Init, after the menu object exists.
std::int16_t MapCommandMenu::CreateTask(MapOrders* map) {
    const std::int16_t task = taskScheduler.CreateTask<MapCommandMenu>(MapCommandMenuTaskProc);
    if (task < 0) return -1;
    taskScheduler.Data<MapCommandMenu>(task)->Init(map);
    return task;
}

void MapCommandMenuTaskProc() {
    if (auto* menu = taskScheduler.CurrentData<MapCommandMenu>()) menu->Update();
}

// The order of calls counts: the screens are given ctx, so its list and work panels are made
// first, and the screen objects must exist before their Create is called.
void MapCommandMenu::Init(MapOrders* map) {
    thirdItemsShown = gameState.OwnedBasesHaveKinds10And11();
    ctx.list.ResetScroll();
    ctx.hoveredIndex = -1;
    strategyMap = map;
    menuState = MenuState::Closed;
    frameCount = 0;
    confirmPending = saveLoadWaiting = 0;
    hoveredLocation = 0;
    panelManager.SetDefaultFont(1);
    ctx.CreateListPanel();
    ctx.CreateWorkPanels();
    screens = std::make_unique<MenuScreens>(*this, ctx);
    CreatePopupMenus();
    screens->Create();
    Setup().Create();
    Squad().CreateSquadButtons();
    Location().Create();
    CreateStatusPanel();
    Info().Create();
    // Leave runs once for each state that has a screen, so that what the Create calls made starts
    // out put away. States without a screen give null and are skipped.
    for (int s = 0; s < StateCount; ++s)
        if (MenuScreen* screen = ScreenOf(static_cast<MenuState>(s))) screen->Leave();
}

// The pop-up menus' screen is a member of the menu itself; the others live in MenuScreens. The
// result is null for a state without a screen, and for those others until Init has made them.
MenuScreen* MapCommandMenu::ScreenOf(MenuState state) {
    if (state == MenuState::PopupMenus) return &popupScreen;
    return screens ? screens->Of(state) : nullptr;
}

// The cast is needed because a const unique_ptr still yields a non-const object, which would pick
// the non-const Of.
const MenuScreen* MapCommandMenu::ScreenOf(MenuState state) const {
    if (state == MenuState::PopupMenus) return &popupScreen;
    return screens ? static_cast<const MenuScreens&>(*screens).Of(state) : nullptr;
}

// While a question or the save/load screen is open, neither the current screen nor the cancel
// runs, and frameCount stands still.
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
    // With the saved flag at 0, each list is rebuilt when it is next entered instead of returning
    // to an old scroll position.
    for (MenuContext::SavedScroll& s : ctx.savedScroll) s = {0, -1, -1};
    ChangeState(MenuState::PopupMenus, Leaving::RunLeave, false);
}

// Both calls are needed. HideAllScreens covers a fixed set of states that may still be on display,
// while ChangeState also leaves the current one, such as DemolishList, which is not in that set.
void MapCommandMenu::Close() {
    HideAllScreens();
    ChangeState(MenuState::Closed, Leaving::RunLeave, false);
}

// Closed and SaveLoadWait draw nothing of their own, so they count as built without a screen.
// ChangeState uses this to decide whether a missing screen is worth a trace.
bool MapCommandMenu::ScreenBuilt(MenuState state) const {
    const int s = StateIndex(state);
    if (s < 0 || s >= StateCount) return false;
    return state == MenuState::Closed || state == MenuState::SaveLoadWait ||
           ScreenOf(state) != nullptr;
}

// The old screen is left while menuState still names it, and the new one is entered after
// menuState has changed. A state out of range is ignored before anything is touched. With
// Leaving::KeepShown neither branch below runs, so the old screen stays on display under the new
// one.
void MapCommandMenu::ChangeState(MenuState newState, Leaving leaving, bool resetSaved) {
    const int next = StateIndex(newState);
    if (next < 0 || next >= StateCount) return;
    if (leaving == Leaving::RunLeave) {
        if (MenuScreen* screen = ScreenOf(menuState)) screen->Leave();
    } else if (leaving == Leaving::HideAll) {
        HideAllScreens();
    }
    // This clears the scroll record of the state being left, not of the one being entered, so that
    // list starts afresh next time.
    if (resetSaved) ctx.savedScroll[StateIndex(menuState)] = {0, 0, 0};
    // UpdateList keeps this record current while a list runs, which is what lets a way back land
    // on the same top row and cursor.
    const MenuContext::SavedScroll& saved = ctx.savedScroll[next];
    ScrollList& list = ctx.list;
    if (saved.saved)
        list.RestoreOnNextUpdate(saved.top, saved.cursor);
    else
        list.RebuildOnNextUpdate();
    // Taken before menuState is overwritten, because the test below compares the old state with
    // the new.
    const bool wasClosed = menuState == MenuState::Closed;
    menuState = newState;
    // The map is told only when the menu crosses between closed and open. Going from Closed to
    // PopupMenus compares true with false and calls MenuOpened; going from Bases to BuildCrews
    // compares false with false and calls nothing.
    if (strategyMap != nullptr && wasClosed != (newState == MenuState::Closed)) {
        if (newState == MenuState::Closed)
            strategyMap->MenuClosed();
        else
            strategyMap->MenuOpened();
    }
    // Marks and disabled rows belong to the list just left. They are cleared before Enter, so that
    // the new screen can set its own.
    list.ClearRowMarks();
    list.EnableAllRows();
    ctx.hoveredIndex = -1;
    if (MenuScreen* screen = ScreenOf(newState)) {
        screen->Enter();
    } else if (!ScreenBuilt(newState) && reportedMissing[next] == 0) {
        // The flag limits the trace to one line for each state.
        reportedMissing[next] = 1;
        DebugTrace("MapCommandMenu: menu state %d has no screen\n", next);
    }
    // A list screen's arrows follow its own count, not the list shown before it.
    const std::int16_t count = ListCount(newState);
    // A count of -1 means the state has no list, and the arrows are left as they are; an empty
    // list gives 0 and does set them.
    if (count >= 0) list.SetArrowsForCount(count);
    // Restarts the delay that HandleCancel waits out before it accepts the right button.
    frameCount = 0;
}

// The pop-up menus are left out here and in ListCount, so they give an empty span even though they
// have a screen.
std::span<const std::int16_t> MapCommandMenu::ListIds(MenuState state) const {
    const MenuScreen* screen = state == MenuState::PopupMenus ? nullptr : ScreenOf(state);
    return screen ? screen->ListIds() : std::span<const std::int16_t>{};
}

// Returns -1 for a state without a list, which is distinct from 0 for a list that is empty.
std::int16_t MapCommandMenu::ListCount(MenuState state) const {
    const MenuScreen* screen = state == MenuState::PopupMenus ? nullptr : ScreenOf(state);
    if (screen == nullptr || !screen->HasList()) return -1;
    return static_cast<std::int16_t>(screen->ListIds().size());
}

// More than the current screen can be on display: Confirm opens LevelPanel with KeepShown, which
// leaves the facility kinds visible behind it.
void MapCommandMenu::HideAllScreens() {
    for (MenuState s :
         {MenuState::PopupMenus, MenuState::TrainingCourses, MenuState::BuildCrews,
          MenuState::FacilityKinds, MenuState::Bases, MenuState::LevelPanel, MenuState::UnitList})
        if (MenuScreen* screen = ScreenOf(s)) screen->Leave();
}

void MapCommandMenu::UpdateState() {
    if (MenuScreen* screen = ScreenOf(menuState)) screen->Update();
}

// The list screens' shared step: runs the scroll list, records its position for a later return,
// and gives back what the list reports as picked.
std::int16_t MapCommandMenu::UpdateList(const std::int16_t* images, const std::int16_t* ids,
                                        std::int16_t count) {
    ScrollList::HoverFn call = nullptr;
    const MenuScreen* screen = ScreenOf(menuState);
    // The list takes a plain function pointer and an owner, so the lambda captures nothing and
    // gets the menu back from the owner argument. A screen without hover handling passes null.
    if (screen != nullptr && screen->HasHover())
        call = [](void* owner, std::int16_t id) {
            static_cast<MapCommandMenu*>(owner)->RunHover(id);
        };
    ScrollList& list = ctx.list;
    const std::int16_t picked = list.Update(images, ids, count, call, this);
    ctx.savedScroll[StateIndex(menuState)] = {1, list.Top(), list.Cursor()};
    // The cursor counts from the top visible row, so both are added: top 4 and cursor 2 give index
    // 6. A negative cursor means no row and gives -1.
    ctx.hoveredIndex =
        list.Cursor() < 0 ? -1 : static_cast<std::int16_t>(list.Top() + list.Cursor());
    return picked;
}

void MapCommandMenu::RunHover(std::int16_t id) {
    MenuScreen* screen = ScreenOf(menuState);
    if (screen != nullptr && screen->HasHover()) screen->Hover(id);
}

// The position is read before anything is reopened and applied last, so the panel comes back where
// it stood whatever the steps between do to it.
void MapCommandMenu::ReturnToLocationPanel() {
    std::int32_t x = 0, y = 0;
    Location().PlacedAt(x, y);
    ReturnTo(MenuState::PopupMenus);
    Location().OpenLocationPanel();
    Location().FillLocationPanel(hoveredLocation, -1);
    Location().MoveLocationPanel(x, y);
}

void MapCommandMenu::HandleCancel() {
    if (menuState == MenuState::Closed) return;
    // Counts 0 to 5 are refused, so after a state change the right button first works on the
    // seventh call. This keeps one click from stepping back through several states. The pop-up
    // menus do not handle their cancel here.
    if (frameCount > 5 && menuState != MenuState::PopupMenus &&
        gameState.IsButtonClicked(MouseRight)) {
        gameState.PlaySe(SeCancel);
        const MenuState s = menuState;
        // The information menu's screens go back to it, except those drawn over another.
        if (ctx.menuMode == MenuInformation && s != MenuState::LevelPanel &&
            s != MenuState::SquadsAtBase && s != MenuState::TransferBases &&
            s != MenuState::FacilityPage) {
            // From here the information menu goes straight back to the pop-up menus and skips the
            // step-by-step way below. ChangeState has reset frameCount, so the delay runs again.
            ChangeState(MenuState::PopupMenus, Leaving::RunLeave, false);
            ++frameCount;
            return;
        }
        const bool locationPanel = strategyMap && strategyMap->IsLocationPanelShown();
        switch (s) {
            case MenuState::FacilityKinds:
                ReturnTo(MenuState::BuildCrews);
                break;
            case MenuState::FacilityPage:
            case MenuState::LevelPanel:
                ReturnTo(MenuState::FacilityKinds);
                break;
            case MenuState::BuildCrews:
            case MenuState::DemolishList:
                // These two lists go back to the location panel when the map is showing it, and
                // otherwise to the base list that leads to them in Confirm.
                if (locationPanel)
                    ReturnToLocationPanel();
                else
                    ReturnTo(MenuState::Bases);
                break;
            case MenuState::TrainingCourses:
                ReturnTo(MenuState::UnitList);
                break;
            case MenuState::Bases:
            case MenuState::BaseOverview:
            case MenuState::ReplayList:
                ReturnTo(MenuState::PopupMenus);
                break;
            case MenuState::UnitList:
            case MenuState::ReleaseList:
                // With the squad panel showing, its contents are laid out and filled again for the
                // hovered squad. Its place is read first and restored after, as in
                // ReturnToLocationPanel.
                if (strategyMap && strategyMap->IsSquadPanelShown()) {
                    std::int32_t x = 0, y = 0;
                    Squad().PlacedAt(x, y);
                    Squad().LayoutSquadPanel();
                    Squad().FillSquadPanel(hoveredSquad);
                    Squad().MoveSquadPanel(x, y);
                }
                ReturnTo(MenuState::PopupMenus);
                break;
            case MenuState::SquadsAtBase:
                if (locationPanel) {
                    ReturnToLocationPanel();
                } else {
                    // TransferBases serves twice: in step 1 the source base is chosen, in step 2
                    // the target. Going back from the squads means choosing the source again.
                    ctx.transferStep = 1;
                    ReturnTo(MenuState::TransferBases);
                }
                break;
            case MenuState::TransferBases:
                if (ctx.transferStep == 1) {
                    ReturnTo(MenuState::PopupMenus);
                } else {
                    // Cancelling the choice of target makes the source base the selected one again
                    // before its squads are shown.
                    ctx.selectedBase = ctx.sourceBase;
                    ReturnTo(MenuState::SquadsAtBase);
                }
                break;
            default:
                break;
        }
    }
    ++frameCount;
}

// Only asks the question. Update then polls the answer, and menuState stays unchanged meanwhile,
// because Confirm chooses its action by it.
void MapCommandMenu::OpenConfirm() {
    confirmPending = 1;
    confirmDialog.Open(menuState == MenuState::ReleaseList ? ConfirmRelease : ConfirmGeneral, 0);
}

// A result of 1 goes on to Confirm, and -1 returns to the current screen with its state kept. With
// other values the menu goes on waiting.
void MapCommandMenu::PollConfirm() {
    const std::int16_t result = confirmDialog.GetResult();
    if (result == 1) {
        // Cleared before Confirm runs, so that a question raised during that step would stay
        // pending.
        confirmPending = 0;
        Confirm();
    } else if (result == -1) {
        confirmPending = 0;
    }
}

void MapCommandMenu::WaitForSaveLoad() {
    // A missing map or save screen counts as closed, so the menu cannot be stuck waiting for a
    // screen that never opened.
    if (strategyMap == nullptr || strategyMap->SaveScreen() == nullptr ||
        strategyMap->SaveScreen()->State() == SaveLoadScreen::StateClosed) {
        saveLoadWaiting = 0;
        Close();
    }
}

// The menu goes to SaveLoadWait and not to Closed, so the map does not get MenuClosed until
// WaitForSaveLoad closes the menu.
void MapCommandMenu::StartSaveLoad(bool save) {
    ChangeState(MenuState::SaveLoadWait, Leaving::RunLeave, false);
    saveLoadWaiting = 1;
    SaveLoadScreen* screen = strategyMap ? strategyMap->SaveScreen() : nullptr;
    if (save) {
        // The map stores its event queue before the save screen opens.
        if (strategyMap) strategyMap->SaveEventQueue();
        gameState.SetSaveOrigin(0);
        if (screen) screen->OpenSave();
    } else if (screen) {
        screen->OpenLoad();
    }
}

// Carries out the accepted step for the current state: some states lead on to the next choice,
// others queue or apply the order and close the menu.
void MapCommandMenu::Confirm() {
    switch (menuState) {
        case MenuState::FacilityKinds:
            // The list of kinds stays on display beside the level panel; HideAllScreens puts it
            // away when the menu closes.
            ChangeState(MenuState::LevelPanel, Leaving::KeepShown, false);
            break;
        case MenuState::BuildCrews:
        case MenuState::FacilityPage:
            ChangeState(MenuState::FacilityKinds, Leaving::RunLeave, false);
            break;
        case MenuState::TrainingCourses: {
            // The training screens speak of base numbers 1..36.
            const std::int16_t unit = static_cast<std::int16_t>(ctx.selectedUnit + 1);
            // A result of -1 means the character is in no squad, and then there is no squad to
            // mark as having acted.
            const std::int16_t s = gameState.SquadOfCharacter(unit);
            if (s != -1 && strategyMap) strategyMap->MarkSquadActed(s);
            gameState.QueueTraining(TrainingBaseNumber(ctx.selectedBase), unit, 1,
                                    static_cast<std::int16_t>(ctx.selectedCourse + 1));
            gameState.PlaySe(SeDone);
            Close();
            break;
        }
        case MenuState::Bases:
            if (ctx.menuMode == MenuFacilities)
                ChangeState(MenuState::BuildCrews, Leaving::RunLeave, false);
            else if (ctx.menuMode == MenuDemolish)
                ChangeState(MenuState::DemolishList, Leaving::RunLeave, false);
            break;
        case MenuState::LevelPanel:
            gameState.QueueConstruction(static_cast<std::int16_t>(ctx.selectedBase + 1),
                                        static_cast<std::int16_t>(ctx.selectedKind + 1),
                                        ctx.buildLevel, ctx.buildDuration,
                                        static_cast<std::int16_t>(ctx.selectedCrew + 1));
            gameState.PlaySe(SeDone);
            Close();
            break;
        case MenuState::UnitList:
            ChangeState(MenuState::TrainingCourses, Leaving::RunLeave, false);
            break;
        case MenuState::DemolishList:
            // The slot is passed as it is, without the +1 that the base gets.
            gameState.RemoveFacility(static_cast<std::int16_t>(ctx.selectedBase + 1),
                                     ctx.selectedSlot, 0);
            gameState.PlaySe(SeDemolished);
            Close();
            break;
        case MenuState::ReleaseList:
            gameState.DismissCharacter(static_cast<std::int16_t>(ctx.releaseUnit + 1));
            gameState.PlaySe(SeReleased);
            gameState.CountUnitDismissed();
            Close();
            break;
        case MenuState::SquadsAtBase:
            ctx.transferStep = 2;
            ChangeState(MenuState::TransferBases, Leaving::RunLeave, false);
            break;
        case MenuState::TransferBases:
            // Step 1 has just settled the source base and goes on to its squads. Step 2 has the
            // target, so the transfer is requested, provided there is a map, and the menu closes.
            if (ctx.transferStep == 1) {
                ChangeState(MenuState::SquadsAtBase, Leaving::RunLeave, false);
            } else {
                if (strategyMap) {
                    strategyMap->HideLocationHighlight();
                    strategyMap->RequestTransfer(ctx.transferSquad,
                                                 static_cast<std::int16_t>(ctx.sourceBase + 1),
                                                 static_cast<std::int16_t>(ctx.targetBase + 1));
                }
                Close();
            }
            break;
        case MenuState::ReplayList:
            screens->replays.StartReplay(ctx.replayEntry);
            Close();
            break;
        default:
            break;
    }
}

// ---- the list group, the caption and the work panels ----

void MenuContext::CreateListPanel() {
    // Makes the list with its image slots, and the caption panel, which starts hidden until
    // SetCaption shows it.
    list.Create();
    listImageTexture = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    // The slots hold the work textures themselves: a work texture has no restore source.
    listImageSlot = panelManager.AddPictureSlot(listImageTexture, 2);
    CreateListSheets();
    captionPanel = panelManager.CreatePanel();
    panelManager.SetMargins(captionPanel, 16, 16, 16, 16);
    captionTexture = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    captionSlot = panelManager.AddPictureSlot(captionTexture, 2);
    captionImage = panelManager.AddImage(captionPanel, captionSlot, 0, 0, 216, 42, 0);
    panelManager.SetImageAnchor(captionPanel, captionImage, 0);
    panelManager.SetImagePosition(captionPanel, captionImage, 0, 0);
    panelManager.LayoutFrame(captionPanel, 262, 80);
    panelManager.MovePanel(captionPanel, 30, 387);
    panelManager.ShowPanel(captionPanel, 0);
}

// The three work textures get their slots first, because the panels' ornaments and the corner
// plates below draw from them.
void MenuContext::CreateWorkPanels() {
    workTextureA = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    workTextureB = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    smallWorkTexture = pictureCache.CreateTextureDefault(128, 128, host::gpu::PoolSystem);
    workSlotA = panelManager.AddPictureSlot(workTextureA, 2);
    workSlotB = panelManager.AddPictureSlot(workTextureB, 2);
    smallWorkSlot = panelManager.AddPictureSlot(smallWorkTexture, 2);

    struct Ornament {
        std::int16_t anchor, x, y;
        float w, h, cx, cy;
    };
    // Makes a hidden panel with its ornaments, all cut from work texture A. A width of 0 skips
    // layout and placing, as for detailPanel, which gets neither here.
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
        // Each cell is 178 by 28, so the one at y 228 ends exactly at the texture's lower edge,
        // 256.
        cornerPlates[look] = modelLayer.NewSpriteFromRects(
            {CornerCells[look][0], CornerCells[look][1]}, {178, 28}, {16, 16}, {256, 256}, texture);
        modelLayer.Hide(cornerPlates[look]);
    }
}

// Shows or hides the caption strip. Hiding also removes the corner plate, whichever look it had.
void MenuContext::SetCaption(bool show, std::int16_t index) {
    if (!show) {
        panelManager.ShowPanel(captionPanel, 0);
        panelManager.ShowImage(captionPanel, captionImage, 0);
        SetCornerPlate(-1);
        return;
    }
    // An index outside 0 to 12 falls back to the first caption, which keeps the table lookup in
    // range.
    if (index < 0 || index >= 13) index = 0;
    const std::int16_t picture = pictureCache.LoadPicture(CaptionPictures[index], -1);
    if (picture >= 0) {
        // The caption takes the slot texture's top-left corner, whatever the picture's size.
        const int w = std::min<int>(pictureCache.Width(picture), 256);
        const int h = std::min<int>(pictureCache.Height(picture), 256);
        pictureCache.CopyRect(captionTexture, 0, 0, picture, host::gpu::Rect{0, 0, w, h});
        panelManager.ReplaceSlotPicture(captionSlot, captionTexture);
        // The pixels are already in the caption texture, so the loaded picture is no longer
        // needed. If loading failed, the caption keeps its former picture.
        pictureCache.Release(picture);
    }
    panelManager.ShowPanel(captionPanel, 1);
    // In the information menu the panel appears without its caption image, except for caption 12.
    // Caption 12 shows its image in any menu, but does not bring up the corner plate.
    panelManager.ShowImage(captionPanel, captionImage,
                           index == 12 || menuMode != MapCommandMenu::MenuInformation);
    if (index != 12 && menuMode != MapCommandMenu::MenuInformation) SetCornerPlate(0);
}

// Shows at most one plate: a look outside 0 to 2, such as -1, matches none and hides all three.
void MenuContext::SetCornerPlate(std::int16_t look) {
    for (int i = 0; i < 3; ++i) {
        if (i == look)
            modelLayer.Show(cornerPlates[i]);
        else
            modelLayer.Hide(cornerPlates[i]);
    }
}

void MenuContext::LoadPictureSet1() {
    // The first entry stands for the whole set, the title sheet included, so callers can ask for
    // the set on each use and it is not loaded again.
    if (pictureSet1[0] != -1) return;
    for (int i = 0; i < 8; ++i) pictureSet1[i] = pictureCache.LoadPicture(PictureSet1[i], -1);
    listTitleTexture = pictureCache.LoadPicture(ListTitlePicture, -1);
}

void MenuContext::LoadPictureSet2() {
    if (pictureSet2[0] != -1) return;
    for (int i = 0; i < 18; ++i) pictureSet2[i] = pictureCache.LoadPicture(PictureSet2[i], -1);
}

void MenuContext::CreateListSheets() {
    // The slots are made once; a second call would otherwise add new ones and lose track of the
    // old.
    if (listSheetSlots[0] != -1) return;
    for (int i = 0; i < 2; ++i) {
        listSheetTextures[i] = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
        listSheetSlots[i] = panelManager.AddPictureSlot(listSheetTextures[i], 2);
    }
}

bool MenuContext::ViewOnly() const {
    return menuMode == MapCommandMenu::MenuInformation;
}

// Fills a slot with a whole picture. A negative picture or a slot without a texture is ignored,
// and the slot keeps what it had.
void MenuContext::PutSheet(std::int16_t slot, std::int16_t picture) {
    const std::int16_t texture = panelManager.SlotSystemTexture(slot);
    if (picture < 0 || texture < 0) return;
    // Copied into the slot's own texture, clipped, so that a sheet of another size does no harm.
    CopyPicture(texture, 0, 0, picture, pictureCache.Width(texture), pictureCache.Height(texture));
    // The copy changes the system texture; handing it to the slot again is what brings the change
    // to the sprites that draw from it.
    panelManager.ReplaceSlotPicture(slot, texture);
}

// Copies the w by h cell at cx, cy of a texture to x, y in a slot. The source rectangle is given
// by its edges, hence the sums: a cell at 90, 22 of size 90 by 22 ends at 180, 44.
void MenuContext::CopyIntoSlot(std::int16_t slot, int x, int y, std::int16_t texture, int cx,
                               int cy, int w, int h) {
    const std::int16_t target = panelManager.SlotSystemTexture(slot);
    if (target < 0 || texture < 0) return;
    pictureCache.CopyRect(target, x, y, texture, host::gpu::Rect{cx, cy, cx + w, cy + h});
    panelManager.ReplaceSlotPicture(slot, target);
}

void MenuContext::HideListRows(std::span<const std::int16_t> images) {
    for (std::int16_t image : images) panelManager.ShowImage(list.Panel(), image, 0);
    list.ShowHighlight(0);
    list.Show(0);
}

// Copies one title band to the top of the list's frame texture. Band 2 starts at y 68, so the
// sheet must be at least 102 high; a sheet too small leaves the frame unchanged.
void MenuContext::ShowListTitleBand(std::int16_t band) {
    LoadPictureSet1();
    const std::int16_t frame = panelManager.SlotSystemTexture(list.FrameSlot());
    if (listTitleTexture < 0 || frame < 0) return;
    const int y = 34 * band;
    if (pictureCache.Height(listTitleTexture) < y + 34 ||
        pictureCache.Width(listTitleTexture) < 188)
        return;
    pictureCache.CopyRect(frame, 0, 0, listTitleTexture, host::gpu::Rect{0, y, 188, y + 34});
    panelManager.ReplaceSlotPicture(list.FrameSlot(), frame);
}

// Here image names the sprite to colour, while index names the list row that is marked and
// enabled.
void MenuContext::SetRowLook(std::int16_t image, std::int16_t index, int red, int green, int blue,
                             std::int16_t mark, std::int16_t enabled) {
    // White would leave the picture as it is, so it is drawn straight from the texture; other
    // colours are multiplied in.
    const bool white = red == 255 && green == 255 && blue == 255;
    panelManager.SetImageColorOp(list.Panel(), image,
                                 white ? host::gpu::ColorOpTexture : host::gpu::ColorOpModulate);
    panelManager.SetImageColor(list.Panel(), image, red, green, blue);
    list.SetRowMark(index, mark);
    list.SetRowEnabled(index, enabled);
}

// Prepares the shared textures for a screen: the ornaments, the screen's own sheet and, on
// request, the base names. With baseNames set it overwrites the first two list image slots, so a
// screen must not keep other pictures there.
void MenuContext::LoadScreenSheet(std::int16_t picture, bool baseNames) {
    LoadPictureSet1();
    LoadPictureSet2();
    // Work texture A carries the panels' ornaments and the corner plate.
    CopyIntoSlot(workSlotA, 0, 0, pictureSet2[0], 0, 0, 256, 256);
    const std::int16_t texture = pictureCache.LoadPicture(picture, -1);
    if (texture >= 0) {
        CopyIntoSlot(sheetSlot, 0, 0, texture, 0, 0, 256, 256);
        pictureCache.Release(texture);
    }
    if (!baseNames) return;
    // The name sheets of bases 1..22 and 23..36 go whole into the list's first two image slots.
    CopyIntoSlot(listImageSlot, 0, 0, pictureSet1[3], 0, 0, 256, 256);
    CopyIntoSlot(listSheetSlots[0], 0, 0, pictureSet1[4], 0, 0, 256, 256);
}

// Takes a base number from 1; others leave the image unchanged. LoadScreenSheet must have put the
// name sheets in their slots first. Base 15 gives j 14, so column 1 and row 3, at 90, 66 on the
// first sheet; base 23 gives j 0, the first cell of the second sheet.
void MenuContext::SetBaseNameImage(std::int16_t p, std::int16_t image, std::int16_t b) const {
    if (b < 1 || b > BaseListSize) return;
    const int i = b - 1, j = i % 22;
    // Two columns of eleven names a sheet; the last base's name runs longer than a column.
    panelManager.SetImagePicture(p, image, i < 22 ? listImageSlot : listSheetSlots[0],
                                 90.0f * (j / 11), 22.0f * (j % 11), b == BaseListSize ? 142 : 90,
                                 22);
}

// ---- the screens ----

MenuScreens::MenuScreens(MapCommandMenu& menu, MenuContext& ctx)
    : detail(ctx),
      rows(menu, ctx),
      training(menu, ctx),
      kinds(menu, ctx, detail),
      level(menu, ctx, detail),
      page(menu, ctx),
      bases(menu, ctx, rows),
      crews(menu, ctx, rows),
      overview(menu, ctx),
      demolish(menu, ctx, detail),
      units(menu, ctx, training),
      courses(menu, ctx, training),
      release(menu, ctx, training),
      squadsAtBase(menu, ctx),
      transferBases(menu, ctx, bases, training),
      replays(menu, ctx) {}

// The screens for units and release have no Create call here; they are given the training part,
// whose sprites are made in two of these steps.
void MenuScreens::Create() {
    // Sprite ids follow this order, and with them the drawing order within a panel.
    kinds.Create();
    demolish.Create();
    detail.Create();
    level.Create();
    page.Create();
    courses.Create();
    training.CreateCourseDetail();
    bases.Create();
    crews.Create();
    // The shared row parts are made in two calls with the crews' icons between them, so merging
    // the calls would change the sprite order.
    rows.CreateCells();
    crews.CreateKindIcons();
    rows.CreateOrderPanel();
    training.CreateUnitParts();
    squadsAtBase.Create();
    transferBases.Create();
    overview.Create();
    replays.Create();
}

// One switch serves both versions. Casting const away is allowed because this object is not const
// here.
MenuScreen* MenuScreens::Of(MenuState state) {
    return const_cast<MenuScreen*>(static_cast<const MenuScreens&>(*this).Of(state));
}

// A new state with a screen needs a case here. Otherwise it gets null, and ChangeState enters the
// state with nothing drawn and traces it as missing.
const MenuScreen* MenuScreens::Of(MenuState state) const {
    switch (state) {
        case MenuState::FacilityKinds:
            return &kinds;
        case MenuState::BuildCrews:
            return &crews;
        case MenuState::TrainingCourses:
            return &courses;
        case MenuState::Bases:
            return &bases;
        case MenuState::LevelPanel:
            return &level;
        case MenuState::UnitList:
            return &units;
        case MenuState::DemolishList:
            return &demolish;
        case MenuState::ReleaseList:
            return &release;
        case MenuState::SquadsAtBase:
            return &squadsAtBase;
        case MenuState::TransferBases:
            return &transferBases;
        case MenuState::FacilityPage:
            return &page;
        case MenuState::BaseOverview:
            return &overview;
        case MenuState::ReplayList:
            return &replays;
        default:
            return nullptr;
    }
}
