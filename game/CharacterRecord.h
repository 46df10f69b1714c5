#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/LittleEndian.h"

// One record of the character table. Save slots copy these records byte for byte, so Write and
// Read keep the 104-byte layout field by field.
struct CharacterRecord {
    static constexpr std::size_t Size = 104;
    static constexpr int SkillGroups = 3;
    static constexpr int GroupSlots = 3;  // skill slots of one group

    std::int16_t number = 0;
    std::int16_t faction = 0;
    std::int16_t squad = -1;
    std::int16_t squadSlot = -1;
    std::int16_t classRank = 0;
    std::int16_t condition = 0;
    std::int16_t bond = 0;
    std::int16_t type = 0;
    std::int16_t level = 0;
    std::int16_t copiedWord = 0;
    std::int32_t maxHp = 0;
    std::int32_t hp = 0;
    std::int16_t percentages[3] = {};
    std::int16_t rankValue = 0;
    std::int16_t unused[2] = {};
    std::int32_t trainingCost = 0;
    std::int32_t extraWorth = 0;
    std::int16_t inTraining = 0;
    std::int16_t trainingOrder = -1;
    std::int16_t picture = 0;
    std::int16_t classPicture = 0;
    std::int16_t battleAnimSet = 0;
    std::int16_t speechSet = 0;
    std::int16_t nameCell = 0;
    std::int16_t selectedSlot[SkillGroups] = {};
    std::int16_t slots[SkillGroups * GroupSlots] = {};  // group * 3 + slot
    std::int16_t uses[SkillGroups * GroupSlots] = {};

    void Write(host::LeWriter& out, std::size_t at) const;
    static CharacterRecord Read(host::LeReader& in, std::size_t at);
};
