#pragma once
#include <cstdint>

class MapPanelContext;

// The location panel on the menu's upper work panel (a base's owner, value, space, attributes
// and facilities, or a bare location's attributes), the facility name plate beside a facility
// icon, and the name cells both copy from the menu's name sheets into work texture B.
class LocationPanel {
  public:
    static constexpr int IconSlots = 6;

    explicit LocationPanel(MapPanelContext& context) : context(context) {}

    // Makes the panel's sprites on the upper work panel and the name plate, once for the scene.
    void Create();

    void OpenLocationPanel();
    // mode -1: the panel for a hovered place; else the menu state whose list shows the base.
    void FillLocationPanel(std::int16_t node, std::int16_t mode);
    void HideLocationPanel();
    // Beside the pointer, on the far side of the screen.
    void PlaceLocationPanel(std::int32_t x, std::int32_t y);
    void MoveLocationPanel(std::int32_t x, std::int32_t y);
    void LocationPanelPosition(std::int32_t& x, std::int32_t& y) const;
    // Where the panel was last moved over the map.
    void PlacedAt(std::int32_t& x, std::int32_t& y) const {
        x = placedX;
        y = placedY;
    }
    // The facility name plate over the facility icon that holds the pointer.
    void UpdateLocationIcons();
    // Hides what a fill put on the upper work panel, for a screen that draws its own there.
    void HideContents();

    void ShowFacilityNamePlate(std::int16_t kind, std::int16_t level,
                               std::int16_t underConstruction);
    void HideFacilityNamePlate();
    void MoveFacilityNamePlate(std::int32_t x, std::int32_t y);
    void PlaceNamePlateAtKindIcon(std::int16_t k);
    // Copies name cell i of a name sheet (type 0 and 2 facility kinds, 3 crews, 4 courses,
    // 5 bases) into its row of work texture B.
    void CopyNameCell(std::int16_t type, std::int16_t i);

    // Read-only views.
    // 1 when the last fill showed a base, 0 a bare location.
    std::int16_t Layout() const { return layout; }
    std::int16_t Height() const { return height; }
    std::int16_t IconCount() const { return iconCount; }
    std::int16_t IconImage(int i) const { return iconImages[i < 0 || i >= IconSlots ? 0 : i]; }
    std::int16_t OwnerImage() const { return ownerImage; }
    std::int16_t BaseNameImage() const { return baseNameImage; }
    std::int16_t NamePlatePanel() const { return namePlatePanel; }

  private:
    void CreateFacilityNamePlate();

    MapPanelContext& context;
    std::int16_t layout = 0;
    std::int32_t placedX = 0, placedY = 0;

    struct LocationIcon {
        std::int16_t kind = 0, level = 0, underConstruction = 0;
    };
    LocationIcon icons[IconSlots];
    std::int16_t iconCount = 0, hoveredIcon = -1;
    std::int16_t captions[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t bars[3] = {-1, -1, -1};
    std::int16_t baseNameImage = -1, ownerImage = -1;
    std::int16_t attributeLabels[6] = {-1, -1, -1, -1, -1, -1};
    std::int16_t slashLabel = -1, baseValueLabel = -1, usedLabel = -1, capacityLabel = -1;
    std::int16_t iconImages[IconSlots] = {-1, -1, -1, -1, -1, -1};
    std::int16_t levelImages[IconSlots] = {-1, -1, -1, -1, -1, -1};
    std::int16_t height = 188;

    // The facility name plate.
    std::int16_t namePlatePanel = -1, namePlateSlot = -1;
    std::int16_t nameImage = -1, levelCaption = -1, buildingMark = -1, levelLabel = -1;
};
