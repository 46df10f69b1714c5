#include <cstdint>
#include <initializer_list>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "devkit/lib/DemoRecordTables.h"

namespace devkit {

namespace {

// Entries 0..25 are the rule tables of the stages, 26..40 the extra tables 1 to 15.
constexpr int DemoRuleTables = 41;
// Extra table 2 (tables 0 and 1 are on from a new game).
constexpr int ExtraTable2Entry = 27;
// Stage 2's rule table (entry n is the table of the 0-based stage n).
constexpr int Stage2Entry = 1;

// One condition or action: kind and two operands.
struct Term {
    std::int32_t kind, a, b;
};
struct Rule {
    Term c1, c2, a1, a2;
};

// Condition kinds.
constexpr std::int32_t Always = 0, FlagIs = 1, MovedOnto = 2, ArrivedAtBase = 3, BattleWiped = 5,
                       SquadOnMap = 22;
// Action kinds.
constexpr std::int32_t SetFlag = 1, EnemyEnters = 2, UnlockCrew = 5, AddMana = 8, RunMapScript = 11,
                       StageCleared = 12, Prompt = 21, StageResult = 35, GameOver = 38,
                       SavePrompt = 61, TableOn = 64, RestPrompt = 72;
// Actions the player sees or hears on the map: the map's music, the pointer over a squad, a place
// shown with the camera kept, a picture, a battle at a node, the stage switch, effects at a node,
// squads' acted marks, an enemy squad that enters and fights.
constexpr std::int32_t MapMusic = 31, PointAtSquad = 24, ShowNode = 25, Picture = 32,
                       BattleAtNode = 43, SwitchStage = 50, Effects = 57, SquadsActed = 63,
                       EnemyEntersAndFights = 70;
// Operands: a definition (not a squad) for the pointer; the camera stored and restored around
// the shown place; the effect sets (one tall effect; a rising and a flat one together); the
// enemy attacks.
constexpr std::int32_t IsDefinition = 1, KeepCamera = 1, OneEffect = 0, TwoEffects = 1,
                       EnemyAttacks = 1;
constexpr std::int32_t PlayerSide = -1, EnemySide = -2;

// The demo stage's places and its enemy squad's definition.
using demo::EnemyDefinition;
using demo::EnemyFortNode;
using demo::HomeBase;
using demo::Outpost;
using demo::OutpostNode;
// Map scripts: the opening, the outpost reached, the supplies of the extra table.
constexpr std::int32_t OpeningScript = 0, OutpostScript = 3, SuppliesScript = 4;
// The story script that follows the cleared stage.
constexpr std::int32_t NextStory = 14;
// The demo's flags: each rule that fires once sets its own.
constexpr std::int32_t FlagOpening = 310, FlagOutpost = 311, FlagEnemy = 312, FlagAsked = 313,
                       FlagYes = 314, FlagTableOn = 316, FlagSupplies = 317, FlagResult = 318,
                       FlagCleared = 319, FlagLost = 320, FlagMana = 321, FlagCrew1 = 322,
                       FlagCrew2 = 323, FlagFunds = 324;
// The build crews the demo's player starts with, and the mana for a first construction.
constexpr std::int32_t FirstCrew = 1, SecondCrew = 2, StartingMana = 6000;
// Each of the stage's opening enemy squads enters once, after the opening script.
constexpr std::int32_t FlagFirstEnemyEntered = 325;
// The rest offered at the outpost, with its value (the mana reserve gains ten times it on a yes),
// and the save offered after it, before the march on the enemy's fort; each asked once.
using demo::RestValue;
constexpr std::int32_t FlagRestOffered = 360, FlagSaveOffered = 361;
// The enemy's fort shown once the outpost is reached, the pointer over the squad that left it,
// the flames over the fort once its squad is beaten, and the switch to stage 2 when the map
// opens after the story that follows the cleared stage.
constexpr std::int32_t FlagFortShown = 362, FlagPointed = 363, FlagFortBurns = 364,
                       FlagSwitched = 365;
// The second stage, 1-based as the switch takes it.
constexpr std::int32_t Stage2 = 2;
// The yes / no prompt of the prompt table.
constexpr std::int32_t YesNoPrompt = 0;
// The operand that switches extra table 2 on.
constexpr std::int32_t ExtraTable2 = 61;

constexpr Term Once(std::int32_t flag) {
    return {FlagIs, flag, 0};
}
constexpr Term After(std::int32_t flag) {
    return {FlagIs, flag, 1};
}
constexpr Term Mark(std::int32_t flag) {
    return {SetFlag, flag, 1};
}

Bytes Encode(std::initializer_list<Rule> rules, const std::vector<Rule>& more = {}) {
    Bytes out;
    auto put = [&out](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    };
    auto encode = [&put](const Rule& r) {
        for (const Term& t : {r.c1, r.c2, r.a1, r.a2}) {
            put(t.kind);
            put(t.a);
            put(t.b);
        }
    };
    for (const Rule& r : rules) encode(r);
    for (const Rule& r : more) encode(r);
    return out;
}

// The enemy squads that enter the map when the opening script has been seen.
std::vector<Rule> OpeningEnemies() {
    std::vector<Rule> rules;
    std::int32_t flag = FlagFirstEnemyEntered;
    for (const DemoEnemySquad& e : DemoMapEnemySquads()) {
        rules.push_back(
            {After(FlagOpening), Once(flag), {EnemyEnters, e.definition, e.node}, Mark(flag)});
        ++flag;
    }
    return rules;
}

// Stage 1 of the demo: the opening script and the enemy squads near the castle; two build crews and
// mana to build with; the outpost reached plays its script and brings the enemy out of its fort; a
// yes / no question whose yes switches on extra table 2; the enemy beaten shows the result and
// clears the stage to the next story; the enemy at the home fort loses the game; the outpost
// reached offers its squad a rest, then a save.
Bytes DemoStageRules() {
    return Encode(
        {
            {Once(FlagOpening),
             {Always, 0, 0},
             {RunMapScript, OpeningScript, 0},
             Mark(FlagOpening)},
            {Once(FlagCrew1), {Always, 0, 0}, {UnlockCrew, FirstCrew, 0}, Mark(FlagCrew1)},
            {After(FlagCrew1), Once(FlagCrew2), {UnlockCrew, SecondCrew, 0}, Mark(FlagCrew2)},
            {After(FlagCrew2), Once(FlagFunds), {AddMana, StartingMana, 0}, Mark(FlagFunds)},
            {{ArrivedAtBase, HomeBase, EnemySide},
             Once(FlagLost),
             {GameOver, 0, 0},
             Mark(FlagLost)},
            // Before the clearing rule, so that it waits for the next map start.
            {After(FlagCleared), Once(FlagSwitched), {SwitchStage, Stage2, 0}, Mark(FlagSwitched)},
            {{BattleWiped, PlayerSide, EnemyDefinition},
             Once(FlagResult),
             {StageResult, 0, 0},
             Mark(FlagResult)},
            {After(FlagResult),
             Once(FlagFortBurns),
             {Effects, TwoEffects, EnemyFortNode},
             Mark(FlagFortBurns)},
            {After(FlagResult), Once(FlagCleared), {StageCleared, NextStory, 0}, Mark(FlagCleared)},
            {{ArrivedAtBase, Outpost, PlayerSide},
             Once(FlagOutpost),
             {RunMapScript, OutpostScript, 0},
             Mark(FlagOutpost)},
            {After(FlagOutpost),
             Once(FlagEnemy),
             {EnemyEnters, EnemyDefinition, EnemyFortNode},
             Mark(FlagEnemy)},
            {After(FlagOutpost),
             Once(FlagFortShown),
             {ShowNode, EnemyFortNode, KeepCamera},
             Mark(FlagFortShown)},
            {After(FlagEnemy), Once(FlagAsked), {Prompt, YesNoPrompt, FlagYes}, Mark(FlagAsked)},
            // Once the squad has come out of its fort (at the look after the question).
            {{SquadOnMap, EnemyDefinition, 0},
             Once(FlagPointed),
             {PointAtSquad, EnemyDefinition, IsDefinition},
             Mark(FlagPointed)},
            {After(FlagYes), Once(FlagTableOn), {TableOn, ExtraTable2, 0}, Mark(FlagTableOn)},
            {{ArrivedAtBase, Outpost, PlayerSide},
             Once(FlagRestOffered),
             {RestPrompt, OutpostNode, RestValue},
             Mark(FlagRestOffered)},
            {After(FlagRestOffered),
             Once(FlagSaveOffered),
             {SavePrompt, 0, 0},
             Mark(FlagSaveOffered)},
        },
        OpeningEnemies());
}

// Stage 2 of the demo, after the bridge: the first squad sets out from the bridge's end (node 26,
// placed by the story), the captain holds his camp on node 30 and his guard the road on node 28.
// What is left of stage 1's enemy leaves the map first. The captain beaten shows the result,
// which sends the guard off, and clears the stage to the last story.
namespace stage2 {
// Enemy actions: squads leave the map; every enemy squad (a = -1).
constexpr std::int32_t EnemiesLeave = 3, AllEnemies = -1;
// The stage's opening map script (the replay list's first entry for stage 2 plays it again).
constexpr std::int32_t OpeningScript = 14;
// The result sends the enemy squads still on the map away.
constexpr std::int32_t ClearTheEnemies = 1;
// The story that follows the cleared stage: the sunrise over the river and the ending.
constexpr std::int32_t NextStory = 16;
// Its flags, each set by the rule that fires once.
constexpr std::int32_t FlagLeft = 340, FlagOpening = 341, FlagCaptain = 342, FlagGuard = 343,
                       FlagResult = 344, FlagCleared = 345, FlagOrders = 346, FlagAmbushWest = 347,
                       FlagAmbushBeaten = 348, FlagAmbushEast = 349, FlagMusic = 350;
// The music of the captain's land, the map's from then on.
using demo::CampMusic;
// The stage's orders (its picture), and the light over the bridge's end where the army stands.
constexpr std::int32_t OrdersPicture = 2;
using demo::BridgeEndNode;
// Ambushes on the roads off the bridge's end, each once: on node 25 the ambushers enter and
// fight at once; on node 27 they enter, then the battle is called at the node. The first beaten,
// the squad that met them may march on in the same turn.
using demo::AmbushDefinition;
using demo::AmbushEast;
using demo::AmbushWest;
constexpr std::int32_t FirstSquad = 0, NotActed = 0;
}  // namespace stage2

Bytes DemoStage2Rules() {
    const DemoEnemySquad& captain = DemoStage2EnemySquads()[0];
    const DemoEnemySquad& guard = DemoStage2EnemySquads()[1];
    return Encode({
        {Once(stage2::FlagLeft),
         {Always, 0, 0},
         {stage2::EnemiesLeave, stage2::AllEnemies, 0},
         Mark(stage2::FlagLeft)},
        {After(stage2::FlagLeft),
         Once(stage2::FlagOpening),
         {RunMapScript, stage2::OpeningScript, 0},
         Mark(stage2::FlagOpening)},
        {After(stage2::FlagOpening),
         Once(stage2::FlagCaptain),
         {EnemyEnters, captain.definition, captain.node},
         Mark(stage2::FlagCaptain)},
        {After(stage2::FlagOpening),
         Once(stage2::FlagGuard),
         {EnemyEnters, guard.definition, guard.node},
         Mark(stage2::FlagGuard)},
        {After(stage2::FlagOpening),
         Once(stage2::FlagOrders),
         {Picture, stage2::OrdersPicture, 0},
         {Effects, OneEffect, stage2::BridgeEndNode}},
        {After(stage2::FlagOpening), Once(stage2::FlagOrders), Mark(stage2::FlagOrders), {0, 0, 0}},
        {After(stage2::FlagOpening),
         Once(stage2::FlagMusic),
         {MapMusic, stage2::CampMusic, 0},
         Mark(stage2::FlagMusic)},
        {{MovedOnto, stage2::AmbushWest, PlayerSide},
         Once(stage2::FlagAmbushWest),
         {EnemyEntersAndFights, stage2::AmbushDefinition, stage2::AmbushWest},
         Mark(stage2::FlagAmbushWest)},
        {{MovedOnto, stage2::AmbushEast, PlayerSide},
         Once(stage2::FlagAmbushEast),
         {EnemyEnters, stage2::AmbushDefinition, stage2::AmbushEast},
         {BattleAtNode, EnemyAttacks, stage2::AmbushEast}},
        {{MovedOnto, stage2::AmbushEast, PlayerSide},
         Once(stage2::FlagAmbushEast),
         Mark(stage2::FlagAmbushEast),
         {0, 0, 0}},
        {{BattleWiped, PlayerSide, stage2::AmbushDefinition},
         Once(stage2::FlagAmbushBeaten),
         {SquadsActed, stage2::FirstSquad, stage2::NotActed},
         Mark(stage2::FlagAmbushBeaten)},
        {{BattleWiped, PlayerSide, captain.definition},
         Once(stage2::FlagResult),
         {StageResult, stage2::ClearTheEnemies, 0},
         Mark(stage2::FlagResult)},
        {After(stage2::FlagResult),
         Once(stage2::FlagCleared),
         {StageCleared, stage2::NextStory, 0},
         Mark(stage2::FlagCleared)},
    });
}

// Extra table 2: the villagers' supplies, once the question was answered yes.
Bytes DemoExtraTable2() {
    return Encode({
        {Once(FlagSupplies), {Always, 0, 0}, {RunMapScript, SuppliesScript, 0}, Mark(FlagSupplies)},
        {After(FlagSupplies), Once(FlagMana), {AddMana, 500, 0}, Mark(FlagMana)},
    });
}

}  // namespace

// data09: map rule tables of 48-byte rules after a 4-byte prefix.
bool BuildDemoMapRules(ArchivePacker& packer, std::string*) {
    for (int i = 0; i < DemoRuleTables; ++i) {
        if (i == 0)
            packer.Add(WithPrefix(DemoStageRules()));
        else if (i == Stage2Entry)
            packer.Add(WithPrefix(DemoStage2Rules()));
        else if (i == ExtraTable2Entry)
            packer.Add(WithPrefix(DemoExtraTable2()));
        else
            packer.Add(WithPrefix({}));
    }
    return true;
}

}  // namespace devkit
