/*
 * Maps the raw bytes of each record format to named fields at fixed little-endian offsets. The
 * file list supplies the sizes by which RecordTables finds and reads a record, and the Parse
 * functions then decode that buffer. Each Parse expects a whole record and skips the words that
 * have no field.
 */
#include "game/RecordTypes.h"

// Entries stand in table id order. A size changed here must also be changed in the buffer of the
// matching loader and in its Parse function, since ReadRecord copies this many bytes.
const RecordTableInfo RecordTableFiles[RecordTableId::Count] = {
    {"DATA\\data14.gd", 24},  {"DATA\\data13.gd", 68}, {"DATA\\data15.gd", 52},
    {"DATA\\data16.gd", 360}, {"DATA\\data21.gd", 64}, {"DATA\\data20.gd", 46},
    {"DATA\\data22.gd", 102}, {"DATA\\data17.gd", 92}, {"DATA\\data19.gd", 20},
    {"DATA\\data18.gd", 14},
};

EnemySquadDefinition EnemySquadDefinition::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, 24);
    EnemySquadDefinition d;
    // The word at byte 0 is not kept; the members lie at bytes 2, 4 and 6.
    for (int i = 0; i < 3; ++i) d.members[i] = in.I16(2 + 2 * i);
    d.behaviour = in.I16(8);
    d.target = in.I16(10);
    d.battleMusic = in.I16(12);
    d.altTarget = in.I16(14);
    d.waitTurns = in.I16(16);
    d.secondWait = in.I16(18);
    d.fightsOn = in.I16(20);
    d.callsNext = in.I16(22);
    return d;
}

CharacterTemplate CharacterTemplate::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, 68);
    CharacterTemplate t;
    t.hp = in.I32(0);
    t.level = in.I16(4);
    t.classRank = in.I16(6);
    t.condition = in.I16(8);
    for (int i = 0; i < 9; ++i) {
        // Slots and uses are two separate runs of nine words, bytes 12 to 29 and 30 to 47, paired
        // by index.
        t.slots[i] = in.I16(12 + 2 * i);
        t.uses[i] = in.I16(30 + 2 * i);
    }
    t.copiedWord = in.I16(48);
    t.type = in.I16(50);
    t.picture = in.I16(54);
    t.classPicture = in.I16(56);
    t.faction = in.I16(58);
    t.battleAnimSet = in.I16(60);
    t.speechSet = in.I16(62);
    t.nameCell = in.I16(64);
    return t;
}

CharacterDefinition CharacterDefinition::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, 52);
    CharacterDefinition d;
    d.skillClass = in.I16(0);
    d.growthClass = in.I16(2);
    d.boss = in.I16(4);
    d.statusIconA = in.I16(6);
    d.classLine = in.I16(8);
    d.statusIconB = in.I16(10);
    // Class rank 1 is stored at index 0; rank 10 is read at byte 48 and ends the record.
    for (int r = 0; r < 10; ++r) d.rankValues[r] = in.I32(12 + 4 * r);
    return d;
}

StageRecord StageRecord::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, 92);
    StageRecord s;
    for (int i = 0; i < 4; ++i) s.turnThresholds[i] = in.I16(2 * i);
    // Bytes 8 to 11 are skipped. Each entry takes 16 bytes from byte 12 on, so value 3 of entry 4
    // is read at 12 + 64 + 12 = 88.
    for (int e = 0; e < 5; ++e)
        for (int v = 0; v < 4; ++v) s.ranks[e].values[v] = in.I32(12 + 16 * e + 4 * v);
    return s;
}

SkillRecord SkillRecord::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, 64);
    SkillRecord k;
    k.family = in.I16(2);
    k.icon = in.I16(4);
    k.pageIndex = in.I16(6);
    k.breakValue = in.I16(8);
    k.bonusIndex = in.I16(10);
    k.kind = in.I16(12);
    k.usesPerBattle = in.I16(14);
    k.useLimit = in.I16(16);
    k.targetKind = in.I16(18);
    k.lowestCondition = in.I16(20);
    k.highestCondition = in.I16(22);
    k.power = in.I16(26);
    k.fixed = in.I16(28);
    k.guardValue = in.I16(30);
    k.useChange = in.I16(38);
    k.plain = in.I16(48);
    k.modifierBuffer = in.I16(52);
    k.familyRule = in.I16(54);
    k.hitCount = in.I16(60);
    k.recoilPercent = in.I16(62);
    // The modifier vector's words do not lie in its order.
    constexpr int ModifierOffsets[ModifierCount] = {40, 42, 44, 46, 32, 34, 36};
    // Modifiers 0 to 3 come from bytes 40 to 46 and 4 to 6 from bytes 32 to 36, so reading upward
    // from 32 would assign the values to the wrong modifiers.
    for (int i = 0; i < ModifierCount; ++i) k.modifiers[i] = in.I16(ModifierOffsets[i]);
    return k;
}
