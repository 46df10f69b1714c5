/*
 * Converts a character record to and from its stored little-endian form at a caller-given offset.
 * Write and Read name the same offsets, so a field moved in one must move in the other or saved
 * characters come back scrambled. The fields cover all 104 bytes without gaps.
 */
#include "game/CharacterRecord.h"

void CharacterRecord::Write(host::LeWriter& out, std::size_t at) const {
    out.I16(at + 0, number);
    out.I16(at + 2, faction);
    out.I16(at + 4, squad);
    out.I16(at + 6, squadSlot);
    out.I16(at + 8, classRank);
    out.I16(at + 10, condition);
    out.I16(at + 12, bond);
    out.I16(at + 14, type);
    out.I16(at + 16, level);
    out.I16(at + 18, copiedWord);
    out.I32(at + 20, maxHp);
    out.I32(at + 24, hp);
    for (int i = 0; i < 3; ++i) out.I16(at + 28 + 2 * i, percentages[i]);
    out.I16(at + 34, rankValue);
    // Stored even though unused, so that a record read and written again keeps the same bytes.
    out.I16(at + 36, unused[0]);
    out.I16(at + 38, unused[1]);
    out.I32(at + 40, trainingCost);
    out.I32(at + 44, extraWorth);
    out.I16(at + 48, inTraining);
    out.I16(at + 50, trainingOrder);
    out.I16(at + 52, picture);
    out.I16(at + 54, classPicture);
    out.I16(at + 56, battleAnimSet);
    out.I16(at + 58, speechSet);
    out.I16(at + 60, nameCell);
    for (int i = 0; i < 3; ++i) out.I16(at + 62 + 2 * i, selectedSlot[i]);
    // Slots and uses are two separate runs of nine words, not pairs: group 1 slot 1 is index 4, at
    // offsets 76 and 94.
    for (int i = 0; i < 9; ++i) {
        out.I16(at + 68 + 2 * i, slots[i]);
        out.I16(at + 86 + 2 * i, uses[i]);
    }
}

// Takes the values as stored, without range checks, so indexes such as squad or selectedSlot need
// checking before use.
CharacterRecord CharacterRecord::Read(host::LeReader& in, std::size_t at) {
    CharacterRecord r;
    r.number = in.I16(at + 0);
    r.faction = in.I16(at + 2);
    r.squad = in.I16(at + 4);
    r.squadSlot = in.I16(at + 6);
    r.classRank = in.I16(at + 8);
    r.condition = in.I16(at + 10);
    r.bond = in.I16(at + 12);
    r.type = in.I16(at + 14);
    r.level = in.I16(at + 16);
    r.copiedWord = in.I16(at + 18);
    r.maxHp = in.I32(at + 20);
    r.hp = in.I32(at + 24);
    for (int i = 0; i < 3; ++i) r.percentages[i] = in.I16(at + 28 + 2 * i);
    r.rankValue = in.I16(at + 34);
    r.unused[0] = in.I16(at + 36);
    r.unused[1] = in.I16(at + 38);
    r.trainingCost = in.I32(at + 40);
    r.extraWorth = in.I32(at + 44);
    r.inTraining = in.I16(at + 48);
    r.trainingOrder = in.I16(at + 50);
    r.picture = in.I16(at + 52);
    r.classPicture = in.I16(at + 54);
    r.battleAnimSet = in.I16(at + 56);
    r.speechSet = in.I16(at + 58);
    r.nameCell = in.I16(at + 60);
    for (int i = 0; i < 3; ++i) r.selectedSlot[i] = in.I16(at + 62 + 2 * i);
    for (int i = 0; i < 9; ++i) {
        r.slots[i] = in.I16(at + 68 + 2 * i);
        r.uses[i] = in.I16(at + 86 + 2 * i);
    }
    return r;
}
