// The location panel over the map (a base's owner, value, space, attributes and facilities, or
// a bare location's attributes), the facility name plate beside a facility icon, and the name
// cells both copy from the name sheets.
#include "screens/LocationPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/OrderQueues.h"
#include "game/RecordTables.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapPanelContext.h"
#include "screens/MenuFacilitySheet.h"
#include "screens/PanelParts.h"
#include "strategy/MapNodeView.h"
#include "ui/PanelManager.h"

namespace {

// Fills the context's upper work panel with what stands at a map node, and runs a second panel of
// its own for facility names. Create adds the parts once. OpenLocationPanel then loads the sheets
// and shows the captions, FillLocationPanel picks the base or bare layout and sets the numbers,
// and PlaceLocationPanel reads that layout to choose a corner, so the calls go in this order.
// UpdateLocationIcons tests the mouse against the icons the fill listed and drives the name plate.
// Names pass through CopyNameCell, which keeps one row per name type in a texture that both panels
// draw from.
constexpr std::int16_t RowMarkPicture = 23261;
constexpr float PanelWidth = 309, PanelHeight = 188;
// Captions of the panel (cells of the owner plate sheet, two columns of four from y 32) and
// their places.
constexpr float CaptionAt[8][2] = {{165, 30}, {122, 60},  {25, 89},  {161, 89},
                                   {24, 116}, {161, 116}, {22, 142}, {158, 142}};
constexpr float BarAt[3][2] = {{20, 112}, {20, 139}, {20, 162}};
// Two columns of three rows. The values of a base or a bare location fill them left to right, then
// down.
constexpr float AttributeAt[6][2] = {{134, 92},  {266, 92},  {134, 118},
                                     {266, 118}, {134, 144}, {266, 144}};
// The owner plates in the owner plate sheet, by owner - 1: x, y, width (height 20).
constexpr float OwnerPlates[12][3] = {{0, 131, 54},  {54, 131, 72}, {126, 131, 64}, {0, 151, 88},
                                      {88, 151, 80}, {0, 171, 78},  {78, 171, 80},  {158, 171, 42},
                                      {0, 191, 54},  {54, 191, 68}, {122, 191, 70}, {200, 171, 54}};
// The last base's name cell is the long one.
constexpr std::int16_t LongNameBase = 36;

std::int16_t Label(std::int16_t panel, float x, float y, std::int16_t align) {
    return HiddenDigitLabel(panel, x, y, 1, align);
}

std::int16_t Image(std::int16_t panel, std::int16_t slot, float cx, float cy, float w, float h,
                   float x, float y) {
    return HiddenImage(panel, slot, cx, cy, w, h, x, y, 1);
}

}  // namespace

// The parts are added to the work panel of the context, so that panel and its slots must exist
// first. The positions given here are those of the base layout; FillLocationPanel shifts them for
// a bare location.
void LocationPanel::Create() {
    const MapPanelContext::WorkPanels work = context.Work();
    const std::int16_t p = work.upperPanel;
    // Caption 5 takes column 1, row 1 of the sheet, the cell at (92, 48).
    for (int i = 0; i < 8; ++i)
        captions[i] = Image(p, work.slotA, 92.0f * (i / 4), 32.0f + 16.0f * (i % 4), 90, 16,
                            CaptionAt[i][0], CaptionAt[i][1]);
    for (int i = 0; i < 3; ++i)
        bars[i] = Image(p, work.slotA, 0, 100, 128, 6, BarAt[i][0], BarAt[i][1]);
    // The cell's y of 66 is the row where CopyNameCell writes base names (type 5); the two must
    // agree.
    baseNameImage = Image(p, work.slotB, 0, 66, 90, 22, 24, 28);
    ownerImage = Image(p, work.slotA, 0, 131, 54, 20, 24, 58);
    for (int i = 0; i < 6; ++i)
        attributeLabels[i] = Label(p, AttributeAt[i][0], AttributeAt[i][1], 1);
    slashLabel = Label(p, 248, 32, 0);
    panelManager.SetDigitText(slashLabel, "/");
    usedLabel = Label(p, 244, 32, 1);
    capacityLabel = Label(p, 262, 32, 0);
    baseValueLabel = Label(p, 280, 62, 1);
    for (int i = 0; i < IconSlots; ++i) {
        iconImages[i] = Image(p, work.smallSlot, 0, 0, 32, 32, 32.0f + 36.0f * i, 152);
        // The mark is 16 x 12 and stands 16 right and 20 down from its icon, which puts it flush
        // in the lower right corner of the 32 x 32 picture.
        levelImages[i] = Image(p, work.smallSlot, 0, 98, 16, 12, 48.0f + 36.0f * i, 172);
    }
    CreateFacilityNamePlate();
}

// Brings back the sheets and captions that other users of the work panel may have replaced or
// hidden. It has to run before FillLocationPanel, which changes the cells and positions of the
// images but does not copy the owner or icon sheet.
void LocationPanel::OpenLocationPanel() {
    const MapPanelContext::WorkPanels work = context.Work();
    // With no icon remembered, the next one under the mouse counts as new and its name plate is
    // drawn again.
    hoveredIcon = -1;
    HideFacilityNamePlate();
    context.LocationOpened();
    context.LoadSharedPictures(1);
    panelManager.LayoutFrame(work.upperPanel, PanelWidth, PanelHeight);
    panelManager.MovePanel(work.upperPanel, 0, 0);
    panelManager.ShowPanel(work.upperPanel, 1);
    context.LoadSharedPictures(2);
    const std::int16_t owners = context.SharedPicture(2, 0);
    // Without the owner sheet the slot keeps its earlier picture; the icon sheet below is treated
    // the same way.
    if (owners >= 0) {
        pictureCache.CopyRect(work.textureA, 0, 0, owners, host::gpu::Rect{0, 0, 256, 256});
        panelManager.ReplaceSlotPicture(work.slotA, work.textureA);
    }
    // Captions 2 to 7 are turned on here and not in FillLocationPanel, which switches just the
    // first two.
    for (std::int16_t c : captions) panelManager.ShowImage(work.upperPanel, c, 1);
    const std::int16_t iconSheet = context.SharedPicture(2, 16);
    if (iconSheet >= 0) {
        pictureCache.CopyRect(work.smallTexture, 0, 0, iconSheet, host::gpu::Rect{0, 0, 128, 128});
        panelManager.ReplaceSlotPicture(work.smallSlot, work.smallTexture);
    }
}

// A base shows all its rows, while a bare location shows its attributes moved up into the space of
// the missing name and owner rows. Mode -1 adds the row of facility icons to a base. The layout
// stored here is what PlaceLocationPanel uses for the panel's height.
void LocationPanel::FillLocationPanel(std::int16_t node, std::int16_t mode) {
    const MapPanelContext::WorkPanels work = context.Work();
    const std::int16_t p = work.upperPanel;
    const std::int16_t b = gameState.BaseAtNode(node);
    const bool base = b >= 1;
    layout = base ? 1 : 0;
    // Leaving out the name and owner rows frees 64 pixels, so the remaining parts move up by that
    // much.
    const float yo = base ? 0.0f : -64.0f;
    context.LocationShown(node, base ? b : 0);
    // A base with icons is 188 + 32 = 220 high, a base in another mode 188, and a bare location
    // 188 - 64 = 124. PlaceLocationPanel repeats these numbers, so change both together.
    height = static_cast<std::int16_t>(188 + yo + (mode == -1 && base ? 32 : 0));

    // The zeros stand when the node has neither a base nor a record.
    std::int32_t values[6] = {};
    if (base) {
        gameState.BaseAttributes(b, values);
    } else if (const MapNodeView record = MapNodeView::At(node); record.Exists()) {
        for (int i = 0; i < MapNodeView::AttributeCount; ++i) values[i] = record.Attribute(i);
    }
    for (int i = 0; i < 3; ++i) {
        panelManager.SetImagePosition(p, bars[i], BarAt[i][0], BarAt[i][1] + yo);
        // The third bar belongs to the icon row, so it shows under the same condition that adds 32
        // to the height.
        panelManager.ShowImage(p, bars[i], i < 2 || (mode == -1 && base));
    }
    for (int i = 0; i < 6; ++i) {
        panelManager.SetDigitNumber(attributeLabels[i], values[i]);
        panelManager.MoveDigitLabel(attributeLabels[i], AttributeAt[i][0], AttributeAt[i][1] + yo);
        panelManager.ShowDigitLabel(attributeLabels[i], 1, -1);
    }
    for (int i = 0; i < 8; ++i)
        panelManager.SetImagePosition(p, captions[i], CaptionAt[i][0], CaptionAt[i][1] + yo);
    panelManager.ShowImage(p, captions[0], base);
    panelManager.ShowImage(p, captions[1], base);
    panelManager.ShowImage(p, baseNameImage, base);
    panelManager.ShowImage(p, ownerImage, base);
    for (std::int16_t d : {baseValueLabel, slashLabel, usedLabel, capacityLabel})
        panelManager.ShowDigitLabel(d, base, -1);
    panelManager.LayoutFrame(p, PanelWidth, height);
    // The rest needs a base number. The icon count is cleared too, so that UpdateLocationIcons
    // finds nothing to hit.
    if (!base) {
        iconCount = 0;
        for (int i = 0; i < IconSlots; ++i) {
            panelManager.ShowImage(p, iconImages[i], 0);
            panelManager.ShowImage(p, levelImages[i], 0);
        }
        return;
    }
    // Base numbers count from 1 and name cells from 0. Base 36 has a 142 wide cell, and the width
    // set below must match the one copied.
    CopyNameCell(5, static_cast<std::int16_t>(b - 1));
    panelManager.SetImagePicture(p, baseNameImage, work.slotB, 0, 66, b == LongNameBase ? 142 : 90,
                                 22);
    const std::int16_t owner = static_cast<std::int16_t>(gameState.BaseOwner(b) - 1);
    // Owner 4 becomes row 3, the 88 wide plate at (0, 151). An owner outside 1..12 has no plate,
    // so the image shown above is hidden again.
    if (owner >= 0 && owner < 12) {
        const auto& c = OwnerPlates[owner];
        panelManager.SetImagePicture(p, ownerImage, work.slotA, c[0], c[1], c[2], 20);
    } else {
        panelManager.ShowImage(p, ownerImage, 0);
    }
    const std::int16_t capacity = gameState.BaseCapacity(b);
    const std::int16_t freeCapacity = gameState.BaseFreeCapacity(b);
    panelManager.SetDigitNumber(baseValueLabel, gameState.BaseValue(b));
    // Used space is worked out from the free space: capacity 10 with 3 free reads 7/10.
    panelManager.SetDigitNumber(usedLabel, capacity - freeCapacity);
    panelManager.SetDigitNumber(capacityLabel, capacity);
    // The used number turns red when one place or none is free. The normal look is set as well,
    // because the label keeps its colour from the previous base.
    if (freeCapacity > 1) {
        panelManager.SetDigitLabelColorOp(usedLabel, host::gpu::ColorOpTexture);
        panelManager.SetDigitLabelColor(usedLabel, 255, 255, 255);
    } else {
        panelManager.SetDigitLabelColorOp(usedLabel, host::gpu::ColorOpModulate);
        panelManager.SetDigitLabelColor(usedLabel, 255, 0, 0);
    }

    if (mode == -1) {
        // Facilities in slot order, then the construction under way; six places for them.
        iconCount = 0;
        // Empty slots are skipped and the icons close up: facilities in slots 0 and 3 become icons
        // 0 and 1. The bound on iconCount keeps the writes inside the icons array.
        for (std::int16_t slot = 0; slot < 12 && iconCount < IconSlots; ++slot) {
            const std::int16_t kind = gameState.FacilityKind(b, slot);
            if (kind == 0) continue;
            icons[iconCount++] = {kind, gameState.FacilityLevel(b, slot), 0};
        }
        // The construction comes last, so it gets an icon only when the facilities leave a place.
        // A base whose order cannot be found shows none.
        if (gameState.BaseHasOrder(b) && iconCount < IconSlots) {
            if (const ConstructionOrder* order =
                    gameState.ConstructionOrderAt(gameState.BaseOrderIndex(b)))
                icons[iconCount++] = {order->kind, order->level, 1};
        }
        for (int i = 0; i < IconSlots; ++i) {
            const bool shown = i < iconCount;
            panelManager.ShowImage(p, iconImages[i], shown);
            panelManager.ShowImage(p, levelImages[i], shown);
            if (!shown) continue;
            const LocationIcon& icon = icons[i];
            const FacilitySheet::Cell kindCell = FacilitySheet::FacilityIcon(icon.kind),
                                      markCell = FacilitySheet::LevelMark(icon.level);
            panelManager.SetImagePicture(p, iconImages[i], work.smallSlot, kindCell.x, kindCell.y,
                                         kindCell.w, kindCell.h);
            panelManager.SetImagePicture(p, levelImages[i], work.smallSlot, markCell.x, markCell.y,
                                         markCell.w, markCell.h);
            // Half transparent marks what is still being built. The full 255 has to be set too,
            // since the same image may have been dimmed for another base.
            const int alpha = icon.underConstruction ? 128 : 255;
            panelManager.SetImageAlpha(p, iconImages[i], alpha);
            panelManager.SetImageAlpha(p, levelImages[i], alpha);
        }
    }
}

// Turns off the panel, the icons and the name plate, which is a panel of its own and would
// otherwise stay on screen. The captions and labels are left as they are.
void LocationPanel::HideLocationPanel() {
    const MapPanelContext::WorkPanels work = context.Work();
    for (int i = 0; i < IconSlots; ++i) {
        panelManager.ShowImage(work.upperPanel, iconImages[i], 0);
        panelManager.ShowImage(work.upperPanel, levelImages[i], 0);
    }
    HideFacilityNamePlate();
    panelManager.ShowPanel(work.upperPanel, 0);
    hoveredIcon = -1;
}

// Empties the panel without hiding the panel itself. Captions 2 to 7 come back with
// OpenLocationPanel, and the other parts with FillLocationPanel.
void LocationPanel::HideContents() {
    const std::int16_t p = context.Work().upperPanel;
    for (std::int16_t n : captions) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : bars) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : iconImages) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : levelImages) panelManager.ShowImage(p, n, 0);
    panelManager.ShowImage(p, baseNameImage, 0);
    panelManager.ShowImage(p, ownerImage, 0);
    for (std::int16_t d : attributeLabels) panelManager.ShowDigitLabel(d, 0, -1);
    for (std::int16_t d : {slashLabel, baseValueLabel, usedLabel, capacityLabel})
        panelManager.ShowDigitLabel(d, 0, -1);
    iconCount = 0;
}

// Puts the panel in the corner away from the given point. A point at (400, 100) gives x 0 and,
// with a 220 high base panel, y 480 - 220 = 260. On the other side x is 331, where the 309 wide
// panel ends at 640.
void LocationPanel::PlaceLocationPanel(std::int32_t x, std::int32_t y) {
    std::int32_t h = 188;
    // Both the 220 and the 124 apply with the menu closed; otherwise the height is taken as 188
    // for either layout.
    if (context.MenuClosed()) h = layout == 1 ? 220 : 124;
    MoveLocationPanel(x >= 320 ? 0 : 331, y >= 240 ? 16 : 480 - h);
}

void LocationPanel::MoveLocationPanel(std::int32_t x, std::int32_t y) {
    const MapPanelContext::WorkPanels work = context.Work();
    placedX = x;
    placedY = y;
    panelManager.MovePanel(work.upperPanel, static_cast<float>(x), static_cast<float>(y));
}

// Reads the place from the panel manager, not from placedX and placedY, which hold the last place
// asked for.
void LocationPanel::LocationPanelPosition(std::int32_t& x, std::int32_t& y) const {
    const MapPanelContext::WorkPanels work = context.Work();
    panelManager.GetPanelPosition(work.upperPanel, x, y);
}

// Meant to be called again as the mouse moves: it finds the first icon under the pointer and
// redraws the name plate only when that icon changes.
void LocationPanel::UpdateLocationIcons() {
    const MapPanelContext::WorkPanels work = context.Work();
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    std::int16_t under = -1;
    for (std::int16_t i = 0; i < iconCount && i < IconSlots; ++i) {
        if (panelManager.HitTest(work.upperPanel, iconImages[i], static_cast<std::int16_t>(mx),
                                 static_cast<std::int16_t>(my))) {
            under = i;
            break;
        }
    }
    if (under == -1) {
        hoveredIcon = -1;
        HideFacilityNamePlate();
        return;
    }
    // Staying on one icon skips the name copy and the placing of the plate.
    if (under == hoveredIcon) return;
    hoveredIcon = under;
    const LocationIcon& icon = icons[under];
    ShowFacilityNamePlate(icon.kind, icon.level, icon.underConstruction);
    float ix = 0, iy = 0;
    panelManager.GetImageScreenPosition(work.upperPanel, iconImages[under], ix, iy);
    // The plate is 192 wide, so 448 is the last x that keeps it within 640. An icon at x 40 gives
    // -24, which becomes 0. The height of 96 plus a gap of 32 makes the 128 above the icon.
    MoveFacilityNamePlate(std::clamp<std::int32_t>(static_cast<std::int32_t>(ix) - 64, 0, 448),
                          static_cast<std::int32_t>(iy) - 128);
}

// The caption and the building mark come from a picture slot of their own, but the name comes from
// the shared slot B. Its cell at y 88 is where CopyNameCell writes type 0.
void LocationPanel::CreateFacilityNamePlate() {
    const MapPanelContext::WorkPanels work = context.Work();
    namePlateSlot = panelManager.LoadPictureSlot(RowMarkPicture);
    namePlatePanel = panelManager.CreatePanel();
    const std::int16_t p = namePlatePanel;
    panelManager.SetMargins(p, 16, 16, 16, 16);
    auto content = [&](std::int16_t slot, float cx, float cy, float w, float h, float x, float y) {
        const std::int16_t n = panelManager.AddImage(p, slot, cx, cy, w, h, 0);
        panelManager.SetImageAnchor(p, n, 0);
        panelManager.SetImagePosition(p, n, x, y);
        panelManager.ShowImage(p, n, 0);
        return n;
    };
    levelCaption = content(namePlateSlot, 75, 105, 50, 21, 0, 32);
    buildingMark = content(namePlateSlot, 0, 0, 75, 25, 80, 32);
    nameImage = content(work.slotB, 0, 88, 152, 22, 0, 0);
    levelLabel = panelManager.CreateDigitLabel("0", 1);
    panelManager.AttachDigitLabel(p, levelLabel);
    panelManager.SetDigitLabelAnchor(levelLabel, 0);
    panelManager.SetDigitLabelAlign(levelLabel, 1);
    panelManager.MoveDigitLabel(levelLabel, 68, 32);
    panelManager.ShowDigitLabel(levelLabel, 0, -1);
    panelManager.LayoutFrame(p, 192, 96);
    panelManager.MovePanel(p, 0, 0);
    panelManager.ShowPanel(p, 0);
}

void LocationPanel::ShowFacilityNamePlate(std::int16_t kind, std::int16_t level,
                                          std::int16_t underConstruction) {
    // A negative kind or level leaves the plate as it was, shown or hidden.
    if (kind < 0 || level < 0) return;
    const std::int16_t p = namePlatePanel;
    panelManager.ShowPanel(p, 1);
    // Facility kinds count from 1 and the rows of the name sheet from 0.
    CopyNameCell(0, static_cast<std::int16_t>(kind - 1));
    panelManager.ShowImage(p, nameImage, 1);
    panelManager.ShowImage(p, levelCaption, 1);
    panelManager.ShowImage(p, buildingMark, underConstruction == 1 ? 1 : 0);
    panelManager.SetDigitNumber(levelLabel, level);
    panelManager.ShowDigitLabel(levelLabel, 1, -1);
}

void LocationPanel::HideFacilityNamePlate() {
    const std::int16_t p = namePlatePanel;
    for (std::int16_t n : {nameImage, levelCaption, buildingMark}) panelManager.ShowImage(p, n, 0);
    panelManager.ShowDigitLabel(levelLabel, 0, -1);
    panelManager.ShowPanel(p, 0);
}

void LocationPanel::MoveFacilityNamePlate(std::int32_t x, std::int32_t y) {
    panelManager.MovePanel(namePlatePanel, static_cast<float>(x), static_cast<float>(y));
}

// The kind icons stand in rows of six, 42 apart across and 48 down. Kind 8 is column 1, row 1,
// giving x 79 and y 122, so the plate goes to (282, 281). The 96 is half the plate's width, which
// centres it on x 378.
void LocationPanel::PlaceNamePlateAtKindIcon(std::int16_t k) {
    const std::int32_t x = 37 + 42 * ((k - 1) % 6), y = 74 + 48 * ((k - 1) / 6);
    MoveFacilityNamePlate(299 + x - 96, 263 + y - 104);
}

// The type picks the sheet and a fixed row of the texture: 2, 3, 4, 5 and 0 go to y 0, 22, 44, 66
// and 88. As the rows are 22 high, a base name and a facility name can be held together. The entry
// i counts from 0, and a negative one leaves the texture unchanged.
void LocationPanel::CopyNameCell(std::int16_t type, std::int16_t i) {
    const MapPanelContext::WorkPanels work = context.Work();
    if (i < 0) return;
    // The sheets must be loaded before SharedPicture is asked for them below.
    context.LoadSharedPictures(1);
    std::int16_t sheet = -1;
    host::gpu::Rect cell{};
    int dx = 0, dy = 0;
    const auto at = [](int x, int y, int w, int h) { return host::gpu::Rect{x, y, x + w, y + h}; };
    switch (type) {
        case 0:
        case 2:
            sheet = context.SharedPicture(1, 0);
            // One name per row, so entry 10 ends at y 242 and is the last that fits; entry 11
            // would end at 264 and is refused below.
            cell = at(0, 22 * i, 152, 22);
            dy = type == 0 ? 88 : 0;
            break;
        case 3:
            sheet = context.SharedPicture(1, 1);
            // Entry 9 is column 1, row 1, at (126, 22). Entry 16 would start at x 252 and run past
            // the sheet.
            cell = at(126 * (i / 8), 22 * (i % 8), 126, 22);
            dy = 22;
            break;
        case 4:
            sheet = context.SharedPicture(1, 2);
            cell = at(126 * (i / 8), 22 * (i % 8), 126, 22);
            dy = 44;
            break;
        case 5: {
            // Entry 35 is on the second sheet with j 13, which is column 1, row 2. Its 142 wide
            // cell runs from x 90 to 232.
            sheet = i < 22 ? context.SharedPicture(1, 3) : context.SharedPicture(1, 4);
            const int j = i % 22;
            cell = at(90 * (j / 11), 22 * (j % 11), i == LongNameBase - 1 ? 142 : 90, 22);
            dy = 66;
            break;
        }
        default:
            DebugTrace("LocationPanel: name cell type %d has no sheet here\n", type);
            return;
    }
    // A cell past the sheet's 256 x 256 is not copied.
    if (sheet < 0 || cell.right > 256 || cell.bottom > 256) return;
    pictureCache.CopyRect(work.textureB, dx, dy, sheet, cell);
    // The slot is given the texture again after the copy, as is done after the other copies into
    // slot textures.
    panelManager.ReplaceSlotPicture(work.slotB, work.textureB);
}
