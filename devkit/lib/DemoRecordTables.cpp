#include "devkit/lib/DemoRecordTables.h"

#include <cstdint>
#include <functional>

#include "game/RecordTypes.h"
#include "host/os/LittleEndian.h"

namespace devkit {

namespace {

constexpr int CastSize = 22;
constexpr int Routes = 3;
constexpr int CharacterRecords = 4095;            // definitions and templates of characters 1..4095
constexpr int MapNodeRecords = MapNodeCount - 1;  // node 0 is not stored
constexpr int StageRecords =
    2 * StageRouteStep + StageCount;  // the last route's block ends at record 81
constexpr int Stage2Record = 1;       // the first route's second stage
constexpr int CrewRecords = Routes * CrewCount;
constexpr int EnemyDefinitions = 410;  // definition 400 has its own battle music
constexpr int EventBattleRecords = 40;

using Fill = std::function<void(host::LeWriter&, int)>;

// A record table: a 4-byte header that the game never reads, then the records.
Bytes Table(int recordSize, int count, const Fill& fill) {
    Bytes bytes(4 + static_cast<std::size_t>(recordSize) * count, 0);
    for (int n = 0; n < count; ++n) {
        host::LeWriter out(bytes.data() + 4 + static_cast<std::size_t>(recordSize) * n, recordSize);
        fill(out, n);
    }
    return bytes;
}

std::int16_t I16(int v) {
    return static_cast<std::int16_t>(v);
}

}  // namespace

int DemoSkillId(int skillClass, int position) {
    return 1 + skillClass * 90 + position;
}

int DemoSkillClass(int c) {
    // The army of the demo story, and the enemy supporters of its battles: the healer meets the
    // interceptor of the guard at the enemy's base, which stops it, and those of the fort's
    // squad and of the captain, which it breaks through; the raiders strengthen the field, the
    // captain's guard strengthens its own, and the bridge's interceptor answers the army's healer
    // in the story.
    switch (c) {
        case 3:
            return DemoSupportBuff;
        case 7:
            return DemoSupportDebuff;
        case 5:
            return DemoSupportHeal;
        case 15:
            return DemoSupportRevive;
        case 13:
            return DemoSupportField;
        case 1:
        case 2:
            return DemoSupportIntercept;
        case 40:
        case 43:
        case 62:
        case 64:
            return DemoEnemyClasses + DemoSupportIntercept;
        case 46:
            return DemoEnemyClasses + DemoSupportField;
        case 88:
            return DemoEnemyClasses + DemoSupportBuff;
        case 42:
            return DemoEnemyClasses + DemoSupportHeal;
        default:
            return c <= CastSize ? c % DemoEnemyClasses : DemoEnemyClasses + c % DemoEnemyClasses;
    }
}

namespace {

// A skill's fields before the army's longer use limits.
DemoSkill DemoSkillBase(int id) {
    DemoSkill k;
    if (id < 1 || id > DemoSkillClasses * 90) return k;
    const int skillClass = (id - 1) / 90;
    const int group = (id - 1) % 90 / 30;
    const int i = (id - 1) % 30;  // later positions are learned later and hit harder
    const bool army = skillClass < DemoEnemyClasses;
    if (group == 0) {
        // The army strikes at all three; the enemy at the defender, who counters.
        k.kind = 1;
        k.target = army ? 10 : 6;
        k.power = army ? 300 + 15 * i : 70 + 10 * i;
        k.hits = army ? 2 : 1;
        k.uses = 3;
        k.useLimit = 6;
        return k;
    }
    if (group == 1) {
        k.kind = 2;
        k.power = army ? 50 + 5 * i : 40 + 5 * i;
        k.recoil = army ? 20 : 10;
        k.uses = 3;
        k.useLimit = 6;
        return k;
    }
    k.breakValue = 20;
    k.uses = 2;
    k.useLimit = 4;
    switch (skillClass % DemoEnemyClasses) {
        case DemoSupportBuff:  // phase 2: the own side's attack up for the battle
            k.kind = 7;
            k.target = 5;
            k.buffer = 2;
            k.modifiers[4] = 10;
            break;
        case DemoSupportHeal:  // phase 3: the weakest of the own side
            k.kind = 5;
            k.target = 1;
            k.power = 50 + 5 * i;
            k.uses = 3;
            k.useLimit = 6;
            break;
        case DemoSupportRevive:  // phase 3: a fallen unit back, or the weakest healed
            k.kind = 5;
            k.target = 15;
            k.uses = 1;
            k.useLimit = 3;
            break;
        case DemoSupportDebuff:  // phase 4: the other side's attack and guard down
            k.kind = 6;
            k.target = 10;
            k.buffer = 3;
            k.modifiers[4] = -8;
            k.modifiers[5] = -8;
            break;
        case DemoSupportField:  // phase 3, the field: the defender's strikes and counters up
            k.kind = 11;
            k.target = 11;
            k.modifiers[4] = 10;
            k.modifiers[5] = 10;
            break;
        default:  // the interceptor: the first learned ones are weak
            k.kind = 4;
            k.target = 6;
            k.power = 40;
            k.guardValue = 10 + 20 * i;
            k.uses = 3;
            k.useLimit = 6;
            break;
    }
    return k;
}

}  // namespace

DemoSkill DemoSkillRecord(int id) {
    DemoSkill k = DemoSkillBase(id);
    // The army marches through up to four battles between bases (stage 2's ambushes, the guard
    // and the captain); only a base refills the uses its records hold, so its skills hold uses
    // for twice the enemy's battles.
    if (id >= 1 && (id - 1) / 90 < DemoEnemyClasses) k.useLimit *= 2;
    return k;
}

bool BuildDemoCharacterTemplates(Bytes& out, std::string*) {
    out = Table(68, Routes * TemplateRouteStep + 4, [](host::LeWriter& w, int n) {
        const int route = n / TemplateRouteStep;
        const int c = n % TemplateRouteStep + 1;
        const bool cast = c <= CastSize;
        w.I32(0, 200 + 10 * c % 300);                             // HP without a growth table
        w.I16(4, I16(cast ? 1 + c % 5 : 3 + c % 8 + 2 * route));  // level
        w.I16(6, 1);                                              // class rank
        w.I16(8, I16(cast ? 60 : 50));                            // condition
        for (int g = 0; g < 3; ++g) {
            w.I16(12 + 2 * g * 3, -2);                        // slot 0: best learnable skill
            w.I16(12 + 2 * (g * 3 + 1), I16(cast ? 2 : -1));  // the cast: a second skill
            w.I16(12 + 2 * (g * 3 + 2), -1);
            for (int k = 0; k < 3; ++k) w.I16(30 + 6 * g + 2 * k, -1);
        }
        w.I16(48, 0);
        w.I16(50, I16(1 + c % 5));              // character type
        w.I16(54, I16(c % 200));                // picture number base
        w.I16(56, I16(c % 64));                 // class picture
        w.I16(58, I16(cast ? 1 : 2 + c % 11));  // faction
        w.I16(60, I16(c % 16));                 // battle animation set
        w.I16(62, I16(c % 40));                 // speech set
        w.I16(64, I16(1 + c % 32));             // name cell
    });
    return true;
}

bool BuildDemoEnemySquads(Bytes& out, std::string*) {
    out = Table(24, EnemyDefinitions, [](host::LeWriter& w, int d) {
        std::vector<DemoEnemySquad> placed = DemoMapEnemySquads();
        for (const DemoEnemySquad& e : DemoStage2EnemySquads()) placed.push_back(e);
        for (const DemoEnemySquad& e : placed) {
            if (e.definition != d) continue;
            w.I16(0, I16(d));
            for (int k = 0; k < 3; ++k) w.I16(2 + 2 * k, I16(e.members[k]));
            w.I16(8, I16(e.behaviour));
            w.I16(10, I16(e.target));
            w.I16(14, I16(e.altTarget));
            return;
        }
        w.I16(0, I16(d));
        for (int k = 0; k < 3; ++k)
            w.I16(2 + 2 * k, I16(k == 1 && d % 3 == 0 ? 0 : 23 + (3 * d + k) % 4000));
        w.I16(8, I16(1 + d % 4));     // behaviour
        w.I16(10, I16(1 + d % 249));  // target node
        w.I16(12, I16(d % 5));        // battle music
        w.I16(14, I16(1 + (d + 7) % 249));
        w.I16(16, I16(d % 3));        // wait turns
        w.I16(18, I16(2 + d % 3));    // second wait
        w.I16(20, I16(d % 7 == 0));   // fights on
        w.I16(22, I16(d % 11 == 0));  // calls next
    });
    return true;
}

bool BuildDemoCharacterDefinitions(Bytes& out, std::string*) {
    out = Table(52, CharacterRecords, [](host::LeWriter& w, int i) {
        const int c = i + 1;
        const bool cast = c <= CastSize;
        w.I16(0, I16(DemoSkillClass(c)));     // skill class
        w.I16(2, I16(1 + c % 37));            // growth class
        w.I16(4, I16(!cast && c % 50 == 0));  // boss
        w.I16(6, I16(c % 20));
        w.I16(8, I16(cast ? 1 + (c % 2 == 0) : 0));  // class-change line
        w.I16(10, I16(c % 20));
        for (int r = 1; r <= 10; ++r) w.I32(8 + 4 * r, 100 * r + c % 100);
    });
    return true;
}

bool BuildDemoSkillLists(Bytes& out, std::string*) {
    out = Table(360, 100, [](host::LeWriter& w, int k) {
        for (int p = 0; p < 90; ++p) {
            const int inGroup = p % 30;
            w.I16(4 * p, I16(DemoSkillId(k % DemoSkillClasses, p)));
            w.I16(4 * p + 2, I16(inGroup < 20 ? 1 + inGroup * 3 : -1));
        }
    });
    return true;
}

bool BuildDemoStages(Bytes& out, std::string*) {
    out = Table(92, StageRecords, [](host::LeWriter& w, int n) {
        if (n == Stage2Record) {
            const DemoStageRanks& s = DemoStage2Ranks();
            for (int i = 0; i < 4; ++i) w.I16(2 * i, I16(s.turnLimits[i]));
            for (int e = 0; e < 5; ++e)
                for (int v = 0; v < 4; ++v) w.I32(12 + 16 * e + 4 * v, s.ranks[e][v]);
            return;
        }
        for (int i = 0; i < 4; ++i) w.I16(2 * i, I16(10 + 10 * i));
        for (int e = 0; e < 5; ++e)
            for (int v = 0; v < 4; ++v) w.I32(12 + 16 * e + 4 * v, (5 - e) * 1000 + n * 10 + v);
    });
    return true;
}

bool BuildDemoBuildCrews(Bytes& out, std::string*) {
    out = Table(14, CrewRecords, [](host::LeWriter& w, int n) {
        const int entry = n % 17;
        w.I16(4, I16(entry));
        for (int a = 0; a < 3; ++a) w.I16(6 + 2 * a, I16(1 + (entry + a) % 10));
    });
    return true;
}

bool BuildDemoTrainingCourses(Bytes& out, std::string*) {
    out = Table(20, CrewRecords, [](host::LeWriter& w, int n) {
        const int entry = n % 17;
        w.I16(6, I16(entry));
        for (int col = 0; col < 5; ++col) w.I16(8 + 2 * col, I16(10 + 5 * entry + col));
    });
    return true;
}

bool BuildDemoMapNodes(Bytes& out, std::string*) {
    out = Table(46, MapNodeRecords, [](host::LeWriter& w, int i) {
        const int node = i + 1;
        const DemoNodeLayout layout = DemoMapNodeLayout(node);
        const int* links = layout.links;
        w.I16(0, I16(node));
        w.I16(2, I16(layout.type));
        w.I16(8, I16(layout.x));
        w.I16(10, I16(layout.y));
        // Roads without a record of their own: each is walked as the straight line.
        for (int l = 0; l < DemoNodeLayout::LinkSlots; ++l) {
            w.I16(12 + 2 * l, I16(links[l]));
            w.I16(22 + 2 * l, I16(links[l] ? node * 5 + l : 0));
        }
        for (int v = 0; v < 6; ++v) w.I16(32 + 2 * v, I16((node + v) % 4));
        w.I16(44, I16(node % 30));  // stage of a battle here
    });
    return true;
}

bool BuildDemoSkills(Bytes& out, std::string*) {
    out = Table(64, SkillCount, [](host::LeWriter& w, int s) {
        for (int f = 0; f < 32; ++f) w.I16(2 * f, I16((s + f) % 10));  // fields no rule reads
        // icon: 1..63, each a label of its own (icon 0 is no label)
        w.I16(4, I16(1 + s % 63));
        w.I16(6, I16(s % 12));  // explanation pages: index 11 has two
        w.I16(20, 0);           // lowest condition
        w.I16(22, 100);         // highest condition
        const DemoSkill k = DemoSkillRecord(s);
        w.I16(8, I16(k.breakValue));
        w.I16(10, 1);  // no bonus part
        w.I16(12, I16(k.kind));
        w.I16(14, I16(k.uses));
        w.I16(16, I16(k.useLimit));
        w.I16(18, I16(k.target));
        w.I16(26, I16(k.power));
        w.I16(28, I16(k.power != 0));  // powers are amounts, not shares of hit points
        w.I16(30, I16(k.guardValue));
        w.I16(38, 0);  // no use change
        w.I16(48, 1);  // plain: no bonus part
        w.I16(52, I16(k.buffer));
        w.I16(60, I16(k.hits));
        w.I16(62, I16(k.recoil));
        const int modifierOffsets[7] = {40, 42, 44, 46, 32, 34, 36};
        for (int m = 0; m < 7; ++m) w.I16(modifierOffsets[m], I16(k.modifiers[m]));
    });
    return true;
}

bool BuildDemoEventBattles(Bytes& out, std::string*) {
    out = Table(102, EventBattleRecords, [](host::LeWriter& w, int n) {
        w.I16(0, 1);
        w.I16(2, I16(-(1 + n % 30)));
        w.I16(4, -1);
    });
    return true;
}

const std::vector<DemoEnemySquad>& DemoMapEnemySquads() {
    // Near the castle on node 40 where the demo's squad sets out: a guard that takes the
    // enemy's base on node 41 and strikes at squads beside it, and a raiding party that
    // marches on the player's base on node 45. Both act every turn.
    static const std::vector<DemoEnemySquad> squads = {
        {6, {41, 42, 43}, 3, 41, 42, 42},
        {7, {44, 45, 46}, 4, 45, 47, 48},
    };
    return squads;
}

const std::vector<DemoEnemySquad>& DemoStage2EnemySquads() {
    // The captain's squad holds his camp on node 30; his guard holds the road on node 28 and
    // strikes at a squad that comes beside it; its supporter strengthens the squad. Their
    // members are of the lowest enemy level.
    static const std::vector<DemoEnemySquad> squads = {
        {8, {48, 56, 64}, 1, 30, 30, 30},
        {9, {72, 80, 88}, 3, 28, 29, 28},
    };
    return squads;
}

const DemoStageRanks& DemoStage2Ranks() {
    // A short stage: three turns for the first rank, twelve for the fourth. A rank without a
    // mana bonus (-1) shows no mana line.
    static const DemoStageRanks ranks = {
        {3, 5, 8, 12},
        {{900, 700, 5, 4}, {700, 500, 4, 3}, {500, 300, 3, 2}, {300, -1, 2, 1}, {100, -1, -1, -1}},
    };
    return ranks;
}

const std::vector<DemoFile>& DemoRecordTableFiles() {
    static const std::vector<DemoFile> files = {
        {"data13.gd", BuildDemoCharacterTemplates},
        {"data14.gd", BuildDemoEnemySquads},
        {"data15.gd", BuildDemoCharacterDefinitions},
        {"data16.gd", BuildDemoSkillLists},
        {"data17.gd", BuildDemoStages},
        {"data18.gd", BuildDemoBuildCrews},
        {"data19.gd", BuildDemoTrainingCourses},
        {"data20.gd", BuildDemoMapNodes},
        {"data21.gd", BuildDemoSkills},
        {"data22.gd", BuildDemoEventBattles},
    };
    return files;
}

Bytes DemoGrowthTableBody(int growthClass) {
    constexpr int Ranks = 10;
    constexpr int Levels = 100;
    Bytes body(static_cast<std::size_t>(Ranks) * Levels * 20, 0);
    host::LeWriter w(body.data(), body.size());
    for (int rank = 1; rank <= Ranks; ++rank) {
        for (int level = 0; level < Levels; ++level) {
            const std::size_t at = static_cast<std::size_t>((rank - 1) * Levels + level) * 20;
            w.I32(at + 0, level);
            w.I32(at + 4, 50 * level * rank + growthClass);                   // training cost
            w.I32(at + 8, 100 + 20 * level + 50 * (rank - 1) + growthClass);  // maximum HP
            for (int k = 0; k < 3; ++k) w.I16(at + 12 + 2 * k, I16(40 + level / 2 + 5 * k));
        }
    }
    return body;
}

}  // namespace devkit
