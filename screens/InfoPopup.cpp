// The info popup: the report window of the map's popup mode. A character's portrait or a
// facility's picture, captions, the base's name, the crew's or course's name or a squad plate,
// and a value (or an old and a new one with ">" between them), under a title band. The map's
// mode spins it open and shut through the pivot, rotation and scale set here.
#include "screens/InfoPopup.h"

#include <cstdint>

#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapPanelContext.h"
#include "screens/ScreenNumbers.h"
#include "ui/PanelManager.h"

namespace {

// Create makes one panel and one sprite, which serve every report. ShowInfoPopup copies the sheet
// into the popup's own texture; FillInfoPopup then draws the names into cells of that texture,
// sets the common parts and leaves the rest to SetContent. Show has to come before Fill, since its
// copy covers the whole texture and wipes the name cells. The portrait or facility picture goes
// through the small texture of the context's work panels, which LocationPanel also fills with its
// icon sheet. The title band is a separate sprite on the popup's texture, so moving, turning or
// scaling the panel does not reach it.
constexpr std::int16_t PopupSheetPicture = 9190;
constexpr float SheetSide = 256;
// The panel as it is made, and its laid-out size.
constexpr float PanelX = 113, PanelY = 145, PanelWidth = 414, PanelHeight = 171;
// Cells of the popup's sheet (x, y, w, h) and where they stand from the panel's frame corner.
constexpr float MainPlate[4] = {0, 0, 224, 92}, MainPlateAt[2] = {166, 42};
constexpr float CaptionWidth = 69, CaptionHeight = 25;
// Three rows, 28 apart. A name or plate beside a row stands one pixel lower: y 47, 75 and 103
// against 46, 74 and 102. Keep the pairs together when a row moves.
constexpr float CaptionAt[3][2] = {{172, 46}, {172, 74}, {172, 102}};
constexpr float DefaultMiddleCaption[2] = {70, 92};
// Where the base name and the crew's or course's name are drawn into the sheet.
constexpr int BaseNameCell[4] = {0, 186, 90, 22}, NameCell[4] = {90, 186, 126, 22};
constexpr float BaseNameAt[2] = {269, 75}, NameAt[2] = {250, 103}, NameHighAt[2] = {250, 47};
constexpr float SquadPlateAt[2] = {250, 103}, SquadPlateHighAt[2] = {269, 75};
// The squad plates of squads 0..3 (88 x 25) and 4 (69 x 25).
constexpr float SquadPlates[5][3] = {
    {0, 142, 88}, {88, 142, 88}, {0, 167, 88}, {88, 167, 88}, {176, 142, 69}};
constexpr float SquadPlateHeight = 25;
constexpr float PictureAt[2] = {24, 19}, PictureSide = 128;
// The old value, the arrow and the new value share one line at x 288, 310 and 342. ValueLeftAt is
// the place FillInfoPopup uses for the types that have no old value beside the new one.
constexpr float ValueAt[2] = {342, 49}, ValueLeftAt[2] = {328, 49}, OldValueAt[2] = {288, 49},
                ArrowAt[2] = {310, 49};
constexpr int ValueColour[3] = {96, 160, 255};
// The title band: the bottom band of the sheet, over the popup.
constexpr float Band[4] = {0, 223, 256, 33}, BandAt[2] = {192, 54};
// Base names: three sheets, in two columns of eleven.
constexpr int BaseSheets = 3, BasesPerColumn = 11;
// Crew and course names: 16 in two columns of eight.
constexpr int NamesPerColumn = 8, NameCount = 16;
// Picture set 1: the crew names, the course names and the first base name sheet.
constexpr int SetCrews = 1, SetCourses = 2, SetFirstBaseNames = 3;
// Picture set 2: the thirteen facility pictures from this entry on.
constexpr int SetFirstFacility = 5, FacilityPictures = 13;
constexpr std::int32_t FlagConditionKept = 1;

// A type outside this list still gets a crew name, a portrait and the old and new value labels
// from FillInfoPopup, and SetContent's default case leaves them so.
enum PopupType : std::int16_t {
    Training = 1,
    Construction = 2,
    CaptureCondition = 4,
    RestMana = 6,
    CrewCharacter = 7,
    CourseCharacter = 8,
    RestCondition = 10,
};

// Copies a cell of one texture into another; nothing when either is missing.
void CopyCell(std::int16_t dst, int x, int y, std::int16_t src, int sx, int sy, int w, int h) {
    // A missing picture arrives as a negative id. The copy is dropped and the destination keeps
    // its earlier pixels.
    if (dst < 0 || src < 0) return;
    // Rect takes edges, not sizes: a 126 x 22 cell at (126, 66) becomes 126, 66, 252, 88.
    pictureCache.CopyRect(dst, x, y, src, host::gpu::Rect{sx, sy, sx + w, sy + h});
}

}  // namespace

// The context's work panels must exist before this runs, because the picture image is bound to
// their small slot here. The ids kept in the members are what the later calls use to show, move
// and refill the parts.
void InfoPopup::Create() {
    infoTexture = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    infoSlot = panelManager.AddPictureSlot(infoTexture, 2);
    infoSheet = -1;
    infoPanel = panelManager.CreatePanel();
    const std::int16_t p = infoPanel;
    panelManager.SetMargins(p, 16, 16, 16, 16);
    // Adds an image in the hidden state, so a part stays off until a fill turns it on.
    auto image = [&](std::int16_t slot, const float cell[4], const float at[2]) {
        const std::int16_t n =
            panelManager.AddImage(p, slot, cell[0], cell[1], cell[2], cell[3], 0);
        panelManager.SetImageAnchor(p, n, 1);
        panelManager.SetImagePosition(p, n, at[0], at[1]);
        panelManager.ShowImage(p, n, 0);
        return n;
    };
    infoMainPlate = image(infoSlot, MainPlate, MainPlateAt);
    // The main plate is the one image shown from the start. HideInfoPopup leaves it on, so it
    // appears and disappears with the panel itself.
    panelManager.ShowImage(p, infoMainPlate, 1);
    for (int i = 0; i < 3; ++i) {
        const float cell[4] = {DefaultMiddleCaption[0], DefaultMiddleCaption[1], CaptionWidth,
                               CaptionHeight};
        // The three captions start with the same cell. The middle one goes back to it on each
        // fill, while SetContent gives the others the cell of the popup's type.
        infoCaptions[i] = image(infoSlot, cell, CaptionAt[i]);
    }
    const float baseName[4] = {BaseNameCell[0], BaseNameCell[1], BaseNameCell[2], BaseNameCell[3]};
    infoBaseName = image(infoSlot, baseName, BaseNameAt);
    const float name[4] = {NameCell[0], NameCell[1], NameCell[2], NameCell[3]};
    infoName = image(infoSlot, name, NameAt);
    const float plate[4] = {SquadPlates[0][0], SquadPlates[0][1], SquadPlates[0][2],
                            SquadPlateHeight};
    infoSquadPlate = image(infoSlot, plate, SquadPlateAt);
    const float picture[4] = {0, 0, PictureSide, PictureSide};
    infoPicture = image(context.Work().smallSlot, picture, PictureAt);
    auto label = [&](const char* text, const float at[2]) {
        const std::int16_t d = panelManager.CreateDigitLabel(text, 1);
        panelManager.AttachDigitLabel(p, d);
        panelManager.SetDigitLabelAnchor(d, 1);
        panelManager.SetDigitLabelAlign(d, 1);
        panelManager.MoveDigitLabel(d, at[0], at[1]);
        panelManager.ShowDigitLabel(d, 0, -1);
        return d;
    };
    infoValue = label("0", ValueAt);
    // The modulate operation goes with the tint that FillInfoPopup sets on this label: white for a
    // lone value, ValueColour for a value that follows an old one.
    panelManager.SetDigitLabelColorOp(infoValue, host::gpu::ColorOpModulate);
    infoOldValue = label("0", OldValueAt);
    infoArrow = label(">", ArrowAt);
    panelManager.LayoutFrame(p, PanelWidth, PanelHeight);
    panelManager.ShowShadow(p, 1);
    panelManager.SetPanelFilter(p, host::gpu::FilterLinear);
    panelManager.MovePanel(p, PanelX, PanelY);
    panelManager.ShowPanel(p, 0);

    // The band is made without a texture (-1). ShowInfoPopup gives it the slot's texture just
    // before showing it.
    infoBand = modelLayer.NewSpriteFromRects(
        FloatPoint{Band[0], Band[1]}, FloatPoint{Band[2], Band[3]},
        FloatPoint{BandAt[0], BandAt[1]}, FloatPoint{SheetSide, SheetSide}, -1);
    modelLayer.SetBlendMode(infoBand, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(infoBand, host::gpu::ColorOpModulate);
    modelLayer.Hide(infoBand);
}

void InfoPopup::ShowInfoPopup() {
    // The sheet is loaded on the first showing and kept. A negative id makes the next showing try
    // again.
    if (infoSheet < 0) infoSheet = pictureCache.LoadPicture(PopupSheetPicture, -1);
    CopyCell(infoTexture, 0, 0, infoSheet, 0, 0, 256, 256);
    panelManager.ReplaceSlotPicture(infoSlot, infoTexture);
    panelManager.ShowPanel(infoPanel, 1);
    // Read from the slot after the replacement above, so that the band and the panel's images draw
    // from the same texture.
    modelLayer.SetTexture(infoBand, panelManager.SlotTexture(infoSlot));
    modelLayer.Show(infoBand);
}

// The number a is a character or facility counted from 1, b is a value or a change, and c is a
// base counted from 1. The meaning of index depends on the type: a squad from 0, or a crew or
// course from 1. Parts that SetContent hid or moved for the previous report are put back first, so
// reports of different types can follow one another.
void InfoPopup::FillInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                              std::int16_t index) {
    const std::int16_t p = infoPanel;
    context.LoadSharedPictures(1);
    context.LoadSharedPictures(2);
    panelManager.ShowImage(p, infoPicture, 1);
    for (std::int16_t caption : infoCaptions) panelManager.ShowImage(p, caption, 1);
    panelManager.SetImagePicture(p, infoCaptions[1], infoSlot, DefaultMiddleCaption[0],
                                 DefaultMiddleCaption[1], CaptionWidth, CaptionHeight);
    panelManager.SetImagePosition(p, infoName, NameAt[0], NameAt[1]);
    panelManager.SetImagePosition(p, infoSquadPlate, SquadPlateAt[0], SquadPlateAt[1]);

    // The base's name, from the sheet of its 22 (a base outside the sheets shows none).
    const int base = c - 1, sheet = base / BasesPerSheet;
    // Base 35 gives base 34, sheet 1 and d 12, so the cell is column 1, row 1, at (90, 22). A c of
    // 0 gives base -1, but the division still yields sheet 0, so the sign needs its own test. Base
    // 67 would need a fourth sheet and shows no name.
    if (base >= 0 && sheet < BaseSheets) {
        const int d = base - BasesPerSheet * sheet;
        CopyCell(infoTexture, BaseNameCell[0], BaseNameCell[1],
                 context.SharedPicture(1, SetFirstBaseNames + sheet),
                 BaseNameCell[2] * (d / BasesPerColumn), BaseNameCell[3] * (d % BasesPerColumn),
                 BaseNameCell[2], BaseNameCell[3]);
        panelManager.ShowImage(p, infoBaseName, 1);
    } else {
        panelManager.ShowImage(p, infoBaseName, 0);
    }

    if (type == CaptureCondition || type == RestCondition) {
        // Squad 5 has no plate of its own.
        const bool plate = index >= 0 && index < 5;
        // The cell is set only for a valid index, since the table has five rows; with -1 or 5 the
        // plate is hidden instead.
        if (plate)
            panelManager.SetImagePicture(p, infoSquadPlate, infoSlot, SquadPlates[index][0],
                                         SquadPlates[index][1], SquadPlates[index][2],
                                         SquadPlateHeight);
        panelManager.ShowImage(p, infoSquadPlate, plate);
        panelManager.ShowImage(p, infoName, 0);
    } else {
        // Training and course reports take the course names; the other types that reach this
        // branch take the crew names.
        const bool courses = type == Training || type == CourseCharacter;
        const std::int16_t names = context.SharedPicture(1, courses ? SetCourses : SetCrews);
        const int n = index - 1;
        const bool known = n >= 0 && n < NameCount;
        // Index 12 gives n 11, which is column 1, row 3, copied from (126, 66). An index of 0 or
        // above 16 copies nothing and hides the name.
        if (known)
            CopyCell(infoTexture, NameCell[0], NameCell[1], names,
                     NameCell[2] * (n / NamesPerColumn), NameCell[3] * (n % NamesPerColumn),
                     NameCell[2], NameCell[3]);
        panelManager.ShowImage(p, infoName, known);
        panelManager.ShowImage(p, infoSquadPlate, 0);
    }
    // Done after both name copies, so the slot receives the texture with this report's names in
    // it.
    panelManager.ReplaceSlotPicture(infoSlot, infoTexture);

    // These two types have no old value to compare with. The position and colour are set in both
    // branches because the label keeps whatever the previous report gave it.
    if (type == Construction || type == CrewCharacter) {
        panelManager.ShowDigitLabel(infoOldValue, 0, -1);
        panelManager.ShowDigitLabel(infoArrow, 0, -1);
        panelManager.MoveDigitLabel(infoValue, ValueLeftAt[0], ValueLeftAt[1]);
        panelManager.SetDigitLabelColor(infoValue, 255, 255, 255);
    } else {
        panelManager.ShowDigitLabel(infoOldValue, 1, -1);
        panelManager.ShowDigitLabel(infoArrow, 1, -1);
        panelManager.MoveDigitLabel(infoValue, ValueAt[0], ValueAt[1]);
        panelManager.SetDigitLabelColor(infoValue, ValueColour[0], ValueColour[1], ValueColour[2]);
    }
    panelManager.ShowDigitLabel(infoValue, 1, -1);
    // The number a becomes an entry from 0, so a facility number of 3 reaches SetContent as 2.
    SetContent(type, static_cast<std::int16_t>(a - 1), b);
}

// Runs as the last step of FillInfoPopup because it hides or moves parts which that method has
// just shown.
void InfoPopup::SetContent(std::int16_t type, std::int16_t i, std::int16_t b) {
    const std::int16_t p = infoPanel;
    std::int16_t picture = -1;
    if (type == Construction || type == RestMana) {
        // Facility entry 2 is picture 7 of set 2. An entry outside the thirteen keeps picture at
        // -1, which hides the image below.
        if (i >= 0 && i < FacilityPictures)
            picture = context.SharedPicture(2, SetFirstFacility + i);
    } else {
        picture = context.Portrait(i);
    }
    const MapPanelContext::WorkPanels work = context.Work();
    // This overwrites the small texture that LocationPanel uses for its facility icons;
    // OpenLocationPanel copies the icon sheet back.
    CopyCell(work.smallTexture, 0, 0, picture, 0, 0, 128, 128);
    panelManager.ReplaceSlotPicture(work.smallSlot, work.smallTexture);
    panelManager.ShowImage(p, infoPicture, picture >= 0);

    auto caption = [&](int which, float x, float y) {
        panelManager.SetImagePicture(p, infoCaptions[which], infoSlot, x, y, CaptionWidth,
                                     CaptionHeight);
    };
    auto show = [&](std::int16_t image, bool on) { panelManager.ShowImage(p, image, on); };
    auto showLabel = [](std::int16_t d, bool on) { panelManager.ShowDigitLabel(d, on, -1); };
    // Back to the number counted from 1, which the condition lookup below uses.
    const std::int16_t c = static_cast<std::int16_t>(i + 1);
    // The condition is read as it stands now, and the change b is taken off to get the earlier
    // one: 70 with b 15 shows 55 > 70, and 70 with b -15 shows 85 > 70.
    auto conditionValues = [&] {
        const std::int16_t now = gameState.CharacterCondition(c);
        // For character numbers up to 1 the flag makes both values equal, so the popup shows no
        // change whatever b is.
        const bool kept = c <= 1 && gameState.TestFlag(FlagConditionKept) != 0;
        panelManager.SetDigitNumber(infoValue, now);
        panelManager.SetDigitNumber(infoOldValue, kept ? now : now - b);
    };
    switch (type) {
        case Training:
            caption(2, 70, 117);
            caption(0, 0, 92);
            panelManager.SetDigitNumber(infoValue, b);
            // Training counts as a step of one: b 5 shows 4 > 5.
            panelManager.SetDigitNumber(infoOldValue, b - 1);
            break;
        case Construction:
            caption(2, 0, 117);
            caption(0, 0, 92);
            panelManager.SetDigitNumber(infoValue, b);
            break;
        case CaptureCondition:
            caption(0, 140, 92);
            caption(2, 140, 117);
            show(infoCaptions[2], false);
            show(infoName, false);
            // FillInfoPopup has just shown the plate for a valid squad, so it is turned off again
            // here. The base name and the middle caption stay.
            show(infoSquadPlate, false);
            conditionValues();
            break;
        case RestMana:
            // This is the same 69 x 25 cell that SquadPlates lists for squad 4.
            caption(0, 176, 142);
            show(infoCaptions[1], false);
            show(infoCaptions[2], false);
            show(infoBaseName, false);
            show(infoName, false);
            show(infoSquadPlate, false);
            // The value is shown in tens, so b 3 reads 30. FillInfoPopup turned the old value and
            // the arrow on for this type, so they are hidden below.
            panelManager.SetDigitNumber(infoValue, b * 10);
            showLabel(infoOldValue, false);
            showLabel(infoArrow, false);
            break;
        case CrewCharacter:
        case CourseCharacter:
            caption(0, type == CrewCharacter ? 0.0f : 70.0f, 117);
            show(infoCaptions[2], false);
            // With no value to show, the name takes its place in the top row beside caption 0. The
            // next fill moves it back down.
            panelManager.SetImagePosition(p, infoName, NameHighAt[0], NameHighAt[1]);
            showLabel(infoValue, false);
            showLabel(infoOldValue, false);
            showLabel(infoArrow, false);
            break;
        case RestCondition:
            show(infoCaptions[2], false);
            caption(1, 140, 117);
            caption(0, 140, 92);
            conditionValues();
            // The plate goes up to the middle row, beside the caption set to (140, 117) above.
            panelManager.SetImagePosition(p, infoSquadPlate, SquadPlateHighAt[0],
                                          SquadPlateHighAt[1]);
            break;
        default:
            break;
    }
}

void InfoPopup::HideInfoPopup() {
    const std::int16_t p = infoPanel;
    panelManager.ShowPanel(p, 0);
    for (std::int16_t caption : infoCaptions) panelManager.ShowImage(p, caption, 0);
    // Hiding the parts as well as the panel means the next ShowInfoPopup brings up just the main
    // plate and the band until a fill follows.
    for (std::int16_t image : {infoPicture, infoBaseName, infoName, infoSquadPlate})
        panelManager.ShowImage(p, image, 0);
    for (std::int16_t d : {infoValue, infoOldValue, infoArrow})
        panelManager.ShowDigitLabel(d, 0, -1);
    modelLayer.Hide(infoBand);
}

// Moves the panel alone. The band has to be moved along through MoveInfoPopupPicture.
void InfoPopup::MoveInfoPopup(float x, float y) {
    panelManager.MovePanel(infoPanel, x, y);
}

void InfoPopup::SetInfoPopupPivot(float x, float y) {
    panelManager.SetPanelPivot(infoPanel, x, y);
}

void InfoPopup::SetInfoPopupRotation(float degrees) {
    panelManager.SetPanelRotation(infoPanel, degrees);
}

void InfoPopup::SetInfoPopupScale(float sx, float sy) {
    panelManager.ScalePanel(infoPanel, sx, sy);
}

// Despite the name, this moves the title band's sprite, not the portrait or facility picture
// inside the panel.
void InfoPopup::MoveInfoPopupPicture(float x, float y) {
    modelLayer.SetPosition(infoBand, x, y, 0);
}
