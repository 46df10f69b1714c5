#pragma once
#include <cstdint>

class MapOrders;

// What the map's panels use of the command menu they stand in: the work panels and textures
// they draw on, the menu's shared picture sets, and the hand-over values the menu acts on
// (the place and squad shown, the base chosen). The command menu implements it.
class MapPanelContext {
  public:
    // The upper work panel and the work textures with their picture slots.
    struct WorkPanels {
        std::int16_t upperPanel = -1;
        std::int16_t textureA = -1, textureB = -1, smallTexture = -1;
        std::int16_t slotA = -1, slotB = -1, smallSlot = -1;
    };
    virtual WorkPanels Work() const = 0;
    // Loads picture set 1 or 2 (once; a set whose first picture is missing is tried again).
    virtual void LoadSharedPictures(int set) = 0;
    // Picture i of set 1 or 2, -1 when missing or not loaded.
    virtual std::int16_t SharedPicture(int set, int i) const = 0;
    // Character index's portrait (0-based), the name sheets composed first; -1 none.
    virtual std::int16_t Portrait(int index) = 0;
    virtual MapOrders* Map() const = 0;
    // Whether no menu screen is up (the panels stand over the map alone).
    virtual bool MenuClosed() const = 0;
    // The location panel opened: no base chosen yet.
    virtual void LocationOpened() = 0;
    // The location panel shows node; base is its base 1..36, 0 none.
    virtual void LocationShown(std::int16_t node, std::int16_t base) = 0;
    // The squad panel shows squad; the squad the menu acts on, -1 none.
    virtual void SquadShown(std::int16_t squad) = 0;
    virtual std::int16_t HoveredSquad() const = 0;

  protected:
    ~MapPanelContext() = default;
};
