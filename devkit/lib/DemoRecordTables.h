#pragma once
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"

namespace devkit {

// The demo record tables: the ten single files data13..data22 with placeholder values for a
// small cast (characters 1..22), a few hundred enemies, 249 map nodes and the route blocks, and
// the body of each of the 37 growth tables of data11.
bool BuildDemoCharacterTemplates(Bytes& out, std::string* error);    // data13
bool BuildDemoEnemySquads(Bytes& out, std::string* error);           // data14
bool BuildDemoCharacterDefinitions(Bytes& out, std::string* error);  // data15
bool BuildDemoSkillLists(Bytes& out, std::string* error);            // data16
bool BuildDemoStages(Bytes& out, std::string* error);                // data17
bool BuildDemoBuildCrews(Bytes& out, std::string* error);            // data18
bool BuildDemoTrainingCourses(Bytes& out, std::string* error);       // data19
bool BuildDemoMapNodes(Bytes& out, std::string* error);              // data20
bool BuildDemoSkills(Bytes& out, std::string* error);                // data21
bool BuildDemoEventBattles(Bytes& out, std::string* error);          // data22

// Where demo map node 1..249 lies (map pixels), its type and its links (up to five, 0 ends
// them); every link has its way back. The node table and the map's backdrop are both drawn
// from it.
struct DemoNodeLayout {
    static constexpr int LinkSlots = 5;
    int x = 0, y = 0, type = 0;
    int links[LinkSlots] = {0, 0, 0, 0, 0};
};
DemoNodeLayout DemoMapNodeLayout(int node);

// The enemy squads the demo stage brings onto the map at its start: their definitions in
// data14 and the node each enters on.
struct DemoEnemySquad {
    int definition;
    int members[3];
    int behaviour;  // 1 stationary, 2 advance or turn aside, 3 hold and strike, 4 advance
    int target, altTarget;
    int node;  // where it enters the map
};
const std::vector<DemoEnemySquad>& DemoMapEnemySquads();
// The enemy squads of the demo's second stage, which its rules bring onto the map: the
// captain in his camp, then his guard on the road to it.
const std::vector<DemoEnemySquad>& DemoStage2EnemySquads();
// Stage 2's turn limits and rank entries (the stage record of the 0-based stage 1).
struct DemoStageRanks {
    int turnLimits[4];
    int ranks[5][4];  // reserve bonus, mana bonus, value for character 1, condition value
};
const DemoStageRanks& DemoStage2Ranks();

// The demo's skills: twelve skill classes of 90 positions (skill id = 1 + class x 90 +
// position). Classes 0..5 are the army's, 6..11 the enemy's; the support group of class k
// does what k mod 6 names below. The attack and defence groups are alike within a side.
enum DemoSupportKind {
    DemoSupportBuff = 0,
    DemoSupportHeal = 1,
    DemoSupportRevive = 2,
    DemoSupportDebuff = 3,
    DemoSupportField = 4,
    DemoSupportIntercept = 5,
};
constexpr int DemoEnemyClasses = 6;
constexpr int DemoSkillClasses = 12;
int DemoSkillId(int skillClass, int position);
// The skill class of character c.
int DemoSkillClass(int c);
// The battle fields of a demo skill record.
struct DemoSkill {
    int kind = 0, target = 0, power = 0, hits = 1, uses = 0, useLimit = 0, buffer = 0;
    int recoil = 0, breakValue = 0, guardValue = 0;
    int modifiers[7] = {};
};
DemoSkill DemoSkillRecord(int id);

// The ten files above with their names, in file-number order.
const std::vector<DemoFile>& DemoRecordTableFiles();

// Growth class 1..37: 10 class ranks of 100 records of 20 bytes, without the archive's 4-byte
// prefix (wrap it with WithPrefix for data11).
Bytes DemoGrowthTableBody(int growthClass);

}  // namespace devkit
