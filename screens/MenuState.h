#pragma once
#include <cstdint>

// The states of the map command menu: closed, the popup menus, and one management screen each.
enum class MenuState : std::int16_t {
    Closed = 0,
    PopupMenus = 1,
    FacilityKinds = 2,
    BuildCrews = 3,
    TrainingCourses = 4,
    Bases = 5,
    LevelPanel = 6,  // drawn over the facility kinds
    UnitList = 7,
    DemolishList = 8,
    ReleaseList = 9,
    SquadsAtBase = 10,
    TransferBases = 11,
    Unused = 12,        // has no screen by design
    FacilityPage = 13,  // drawn over the facility kinds
    SaveLoadWait = 14,  // the save / load screen is up; the menu only waits for it
    BaseOverview = 15,
    ReplayList = 16,
};

inline constexpr int MenuStateCount = 17;

constexpr int StateIndex(MenuState s) {
    return static_cast<int>(s);
}
