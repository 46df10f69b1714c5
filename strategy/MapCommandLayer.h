#pragma once
#include <cstdint>

// What the strategy map asks of the command menu that the map scene sets beside it: the
// opening of the popup menus at a click and of the save and load screens. The menu answers
// through the map's orders when it opens and closes. The map command menu implements it; the
// scene start hands it to the map.
class MapCommandLayer {
  public:
    // The popup menus' anchor, the click point as the map adjusted it.
    virtual void PlaceMenus(std::int32_t x, std::int32_t y) = 0;
    virtual void OpenTopMenu() = 0;
    // The save (or load) screen over the map, the menu waiting in its save / load state until
    // it has closed.
    virtual void StartSaveLoad(bool save) = 0;

  protected:
    ~MapCommandLayer() = default;
};
