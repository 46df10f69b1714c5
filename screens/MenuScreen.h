#pragma once
#include <cstdint>
#include <span>

#include "screens/MenuState.h"
#include "screens/ScrollList.h"

// One screen of the map command menu. Its sprites are made once at the scene start and hidden;
// entering shows and fills them, leaving hides them.
class MenuScreen {
  public:
    virtual ~MenuScreen() = default;
    // Makes the screen's own sprites, hidden (once, at the scene start).
    virtual void Create() {}
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    virtual void Update() = 0;
    // A list screen's call for a newly highlighted entry id.
    virtual bool HasHover() const { return false; }
    virtual void Hover(std::int16_t) {}
    // A list screen's entry ids in list order; a screen without a list has none.
    virtual bool HasList() const { return false; }
    virtual std::span<const std::int16_t> ListIds() const { return {}; }
};

// What the command menu's screens share: the one list with its caption and corner plate, the
// work panels and textures, the picture sets, the scroll saved per state, and the values
// through which one screen hands what was chosen to the next.
struct MenuContext {
    // The caption pictures by caption index; 12 is the replay list's.
    static constexpr int CaptionCount = 13;
    static constexpr std::int16_t CaptionReplay = 12;
    // The corner plate's looks: the list's, the release list's, the squad transfer's.
    static constexpr std::int16_t CornerList = 0, CornerRelease = 1, CornerSquads = 2;
    static constexpr int BaseListSize = 36;

    void CreateListPanel();
    void CreateWorkPanels();
    // The list's second and third image slots, made once.
    void CreateListSheets();
    void ShowCaption(std::int16_t index) { SetCaption(true, index); }
    void HideCaption() { SetCaption(false, 0); }
    void SetCaption(bool show, std::int16_t index);
    // One look of the corner plate shown, -1 none.
    void SetCornerPlate(std::int16_t look);
    void LoadPictureSet1();
    void LoadPictureSet2();
    // A picture as the sheet of a list picture slot.
    void PutSheet(std::int16_t slot, std::int16_t picture);
    // Copies a cell of a picture into a picture slot's texture and refreshes the slot.
    void CopyIntoSlot(std::int16_t slot, int x, int y, std::int16_t texture, int cx, int cy, int w,
                      int h);
    // Hides a list screen's rows, its highlight bar and the list.
    void HideListRows(std::span<const std::int16_t> images);
    // Copies title band n of the list title picture into the list frame.
    void ShowListTitleBand(std::int16_t band);
    // A list row's tint (white draws the picture as it is), mark and whether it can be picked.
    void SetRowLook(std::int16_t image, std::int16_t index, int red, int green, int blue,
                    std::int16_t mark, std::int16_t enabled);
    // The facility sheet (level panel, buttons, captions) into the screen sheet, and the base
    // names of bases 23..36 below it; the names of bases 1..22 into the list image slot.
    void LoadScreenSheet(std::int16_t picture, bool baseNames);
    // Cut the name cell of base b (1..36) for an image of panel p.
    void SetBaseNameImage(std::int16_t p, std::int16_t image, std::int16_t b) const;
    bool ViewOnly() const;

    // The list and its caption.
    ScrollList list;
    std::int16_t captionPanel = -1, captionSlot = -1, captionImage = -1, captionTexture = -1;
    std::int16_t listTitleTexture = -1, listImageTexture = -1, listImageSlot = -1;
    // The list's second and third image slots.
    std::int16_t listSheetTextures[2] = {-1, -1}, listSheetSlots[2] = {-1, -1};
    std::int16_t cornerPlates[3] = {-1, -1, -1};
    // The work panels and their textures.
    std::int16_t upperPanel = -1, lowerPanel = -1, detailPanel = -1;
    std::int16_t workTextureA = -1, workTextureB = -1, smallWorkTexture = -1;
    std::int16_t workSlotA = -1, workSlotB = -1, smallWorkSlot = -1;
    // The screen sheet: one 256 x 256 texture that the facility screens fill at entry.
    std::int16_t sheetTexture = -1, sheetSlot = -1;
    std::int16_t pictureSet1[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t pictureSet2[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1};

    struct SavedScroll {
        std::int32_t saved = 0;
        std::int16_t top = 0;
        std::int16_t cursor = 0;
    };
    SavedScroll savedScroll[MenuStateCount];

    // The popup menu whose screen is up (MapCommandMenu::Menu); the information menu's screens
    // only show.
    std::int16_t menuMode = 0;
    // Hand-over values. selectedBase is kept 0-based (-1 none).
    std::int16_t transferStep = 0;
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
    std::int16_t replayEntry = 0;
    // Whether the hovered row can act, by CanAct slot.
    enum CanActSlot {
        CanActKinds = 0,
        CanActCrews = 1,
        CanActCourses = 2,
        CanActUnits = 3,
        CanActBases = 4,
        CanActDemolish = 5,
        CanActRelease = 6,
        CanActSquads = 7,
    };
    std::int16_t canAct[8] = {};
    // The highlighted list index, -1 none.
    std::int16_t hoveredIndex = -1;
};
