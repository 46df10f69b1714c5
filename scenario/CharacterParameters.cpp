/*
 * Picks one value of the character from the game state, then compares it with the given one, the
 * character's value on the left.
 */
#include "scenario/CharacterParameters.h"

#include "game/GameState.h"

std::int16_t TestCharacterParameter(std::int16_t character, std::int16_t kind, std::int16_t value,
                                    std::int16_t relation) {
    std::int16_t v = 0;
    switch (kind) {
        case 0:
            v = gameState.CharacterLevel(character);
            break;
        case 1:
            v = gameState.CharacterBond(character);
            break;
        case 2:
            v = gameState.CharacterCondition(character);
            break;
        default:
            // Returning here keeps v from going on as 0, which would pass a test such as at most
            // 5.
            return 0;  // no parameter to compare
    }
    switch (relation) {
        case 0:
            return v == value ? 1 : 0;
        case 1:
            return v >= value ? 1 : 0;
        case 2:
            return v <= value ? 1 : 0;
        default:
            return 0;
    }
}
