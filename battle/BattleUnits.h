#pragma once
#include <cstdint>

// Battle units are numbered side x 3 + slot: side 0 the player's, 1 the enemy's; slot 0
// attacks, 1 defends, 2 supports.
namespace battle {

constexpr int UnitCount = 6;

inline int Unit(std::int16_t side, std::int16_t slot) {
    return side * 3 + slot;
}
inline bool ValidSide(std::int16_t side) {
    return side == 0 || side == 1;
}
inline bool ValidSlot(std::int16_t slot) {
    return slot >= 0 && slot < 3;
}
inline std::int16_t Other(std::int16_t side) {
    return static_cast<std::int16_t>(1 - side);
}

}  // namespace battle
