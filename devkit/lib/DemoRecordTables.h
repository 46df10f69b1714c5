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

// Where demo map node 1..249 lies (map pixels), its type and its links (0 none); the node
// table and the map's backdrop are both drawn from it.
struct DemoNodeLayout {
    int x = 0, y = 0, type = 0;
    int links[3] = {0, 0, 0};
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

// The ten files above with their names, in file-number order.
const std::vector<DemoFile>& DemoRecordTableFiles();

// Growth class 1..37: 10 class ranks of 100 records of 20 bytes, without the archive's 4-byte
// prefix (wrap it with WithPrefix for data11).
Bytes DemoGrowthTableBody(int growthClass);

}  // namespace devkit
