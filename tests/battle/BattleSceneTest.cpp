// Scene 0 on the game object: the battle computed at its start, played back action by action on
// the demo's animation scripts, ended by the L key or its closing action, the results written
// back and the hand-over to the story or the map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "BattleFixture.h"
#include "battle/BattleHud.h"
#include "battle/BattleNumbersTask.h"
#include "battle/BattleOverlay.h"
#include "battle/BattleScene.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/DemoGame.h"
#include "support/TestData.h"

namespace {

class BattleSceneTest : public DemoGameTest {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(animtest::Pictures());
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder()));
    }
    void TearDown() override {
        animationManager.StopAll();
        animationManager.SetPortraitCall(nullptr);
        DemoGameTest::TearDown();
    }

    // Steps until `scene` is asked for, before the next scene takes the hand-over values up.
    bool StepUntilRequested(std::int16_t scene, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (gameState.PendingScene() == scene) return true;
            game_->Step();
        }
        return false;
    }
    bool StepUntilScene(std::int16_t scene, int limit = 4000) {
        return DemoGameTest::StepUntilScene(scene, limit);
    }
    static BattleScene* Battle() {
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (BattleScene* b = BattleScene::FromTask(static_cast<std::int16_t>(id))) return b;
        return nullptr;
    }

    static inline std::unique_ptr<TestData> data_;
};

TEST_F(BattleSceneTest, StoryEventBattlePlaysBackAndReturnsToTheStory) {
    // The demo story's village battle.
    gameState.SetAdvScript(8);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Rules().eventBattle, 1);
    EXPECT_EQ(b->Rules().stage, 3);
    ASSERT_GT(b->Rules().actionCount, 3);
    const std::int32_t closing = b->Rules().actionCount - 1;
    // Played back one action after another, each with its scripts on the channels.
    std::int32_t highest = -1;
    bool hit = false;
    for (int n = 0; n < 6000 && gameState.CurrentScene() == SceneBattle; ++n) {
        game_->Step();
        if (Battle() == nullptr) break;
        EXPECT_GE(b->CurrentAction(), highest);
        highest = b->CurrentAction();
        if (b->State() == BattleScene::StateHits && b->HitCounter() > 0) hit = true;
    }
    EXPECT_TRUE(hit) << "the acting scripts' effect events time the hits";
    EXPECT_EQ(highest, closing) << "every action was shown, up to the closing one";
    ASSERT_TRUE(StepUntilScene(SceneAdv));
    EXPECT_EQ(gameState.AdvScript(), 9);
    EXPECT_EQ(gameState.IsEventBattle(), 0);
    EXPECT_EQ(gameState.GetEventBattleRecord(0)->units[0].character, 0) << "record 0 is cleared";
    // An event battle leaves the records alone.
    EXPECT_EQ(gameState.CharacterRecord(3)->hp, gameState.CharacterRecord(3)->maxHp);
}

}  // namespace

namespace {

// Two squads of the demo data: squad 0 of the player's against squad 6, as the map leaves
// them in the battle request.
class MapBattleSceneTest : public BattleSceneTest {
  protected:
    void RequestMapBattle() { RequestDemoSquadBattle(); }
};

TEST_F(MapBattleSceneTest, MapBattleReturnsToTheMapWithHitPointsAndUsesWrittenBack) {
    RequestMapBattle();
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Rules().eventBattle, 0);
    for (int u = 0; u < 6; ++u) EXPECT_NE(b->Rules().unitCharacter[u], 0) << u;
    std::int32_t hp[6];
    for (int u = 0; u < 6; ++u) hp[u] = b->Rules().hp[u];
    const std::int16_t usesAfter = gameState.SelectedSkillValue(33, 0);
    ASSERT_TRUE(StepUntilRequested(SceneStrategyMap, 20000));
    const BattleRequest& q = *gameState.GetBattleRequest();
    EXPECT_EQ(q.ended, 1);
    const std::int16_t characters[6] = {33, 43, 53, 42, 52, 62};
    for (int u = 0; u < 6; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(gameState.CharacterRecord(characters[u])->hp, hp[u]);
    }
    // The uses the computed battle spent stay spent in the records.
    EXPECT_EQ(gameState.SelectedSkillValue(33, 0), usesAfter);
}

TEST_F(MapBattleSceneTest, KeyLEndsTheBattleAtOnceWithTheWholeComputedResult) {
    RequestMapBattle();
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    game_->Steps(40);  // into the playback
    ASSERT_NE(b->State(), BattleScene::StateDone);
    const std::int32_t enemyHp = b->Rules().hp[3];
    const bool enemyFell = b->Rules().down[3] != 0;
    game_->HoldKey(KeyL, true);
    game_->Step();
    game_->HoldKey(KeyL, false);
    ASSERT_TRUE(StepUntilRequested(SceneStrategyMap, 3));
    EXPECT_EQ(gameState.GetBattleRequest()->ended, 1);
    if (!enemyFell) {
        EXPECT_EQ(gameState.CharacterRecord(42)->hp, enemyHp);
    } else
        EXPECT_EQ(gameState.SquadMember(6, 0), 0) << "a fallen enemy leaves its squad";
}

}  // namespace

namespace {

// What a battle showed, action by action and caption by caption, as the playback reached it.
struct ShownCaption {
    OverlayElement caption;
    int action = -1;  // the action being shown when the caption was made
};
struct BattleLog {
    std::vector<BattleAction> actions;  // the whole computed queue
    std::vector<int> shown;             // actions in the order the playback reached them
    std::vector<ShownCaption> captions;
    std::vector<BattleNumbersTask::NumberRequest> numbers;
    std::int16_t eventBattle = 0;
    std::int16_t bossSide[2] = {0, 0};
    std::int32_t maxHp[6] = {};
};

// The demo's battles played through the scene table: the story's two event battles, and the
// army against each enemy squad of the demo's map in the formations a player may choose.
class DemoBattlesTest : public BattleSceneTest {
  protected:
    // Plays the battle scene that is running or about to run to its end.
    BattleLog PlayOut() {
        BattleLog log;
        EXPECT_TRUE(StepUntilScene(SceneBattle));
        BattleScene* b = Battle();
        if (!b) {
            ADD_FAILURE() << "no battle";
            return log;
        }
        for (int n = 0; n < b->Rules().actionCount; ++n)
            log.actions.push_back(b->Rules().Action(n));
        log.eventBattle = b->Rules().eventBattle;
        for (std::int16_t side = 0; side < 2; ++side)
            log.bossSide[side] = b->Rules().IsBossSide(side);
        for (int u = 0; u < 6; ++u) log.maxHp[u] = b->Rules().maxHp[u];
        std::set<std::int16_t> live;
        BattleNumbersTask::NumberRequest seenNumbers[BattleNumbersTask::Capacity];
        for (int n = 0; n < 40000 && Battle() == b; ++n) {
            game_->Step();
            if (Battle() != b) break;
            if (log.shown.empty() || log.shown.back() != b->CurrentAction())
                log.shown.push_back(b->CurrentAction());
            std::set<std::int16_t> now;
            for (int id = 0; id < TaskScheduler::Capacity; ++id) {
                if (taskScheduler.ProcOf(id) != OverlayElementTaskProc) continue;
                now.insert(static_cast<std::int16_t>(id));
                if (live.count(static_cast<std::int16_t>(id))) continue;
                const OverlayElement* e = taskScheduler.Data<OverlayElement>(id);
                if (e) log.captions.push_back({*e, b->CurrentAction()});
            }
            live = now;
            const auto* numbers =
                taskScheduler.ProcOf(b->Displays().NumbersTask()) == BattleNumbersTaskProc
                    ? taskScheduler.Data<BattleNumbersTask>(b->Displays().NumbersTask())
                    : nullptr;
            // The task shows a number in the frame it was asked for and may empty its queue
            // then: a request is seen as a changed entry.
            if (numbers) {
                for (int k = 0; k < BattleNumbersTask::Capacity; ++k) {
                    const auto& r = numbers->Entry(k);
                    auto& was = seenNumbers[k];
                    if (r.value != was.value || r.x != was.x || r.red != was.red ||
                        r.green != was.green || r.blue != was.blue)
                        log.numbers.push_back(r);
                    was = r;
                }
            }
        }
        EXPECT_NE(Battle(), b) << "the battle did not end";
        return log;
    }

    // The army's squad 0 against enemy squad 6 of the given members, the enemy attacking or not.
    void RequestMapBattle(const std::vector<std::int16_t>& army,
                          const std::vector<std::int16_t>& enemy, std::int16_t enemyAttacks) {
        // Every battle from the records the story starts with.
        for (std::int16_t slot = 0; slot < 3; ++slot)
            for (std::int16_t c : {army[slot], enemy[slot]})
                if (c > 0) gameState.LoadCharacter(c);
        for (std::int16_t slot = 0; slot < 3; ++slot)
            for (std::int16_t c : {army[slot], enemy[slot]})
                if (c > 0) gameState.SetCharacterInPlay(c, c);
        RequestSquadBattle(army.data(), enemy.data(), enemyAttacks);
    }

    BattleLog PlayStoryBattle(std::int16_t script) {
        gameState.SetAdvScript(script);
        gameState.RequestScene(SceneAdv, 0);
        return PlayOut();
    }

    static std::vector<std::int16_t> Members(const devkit::DemoEnemySquad& e) {
        return {static_cast<std::int16_t>(e.members[0]), static_cast<std::int16_t>(e.members[1]),
                static_cast<std::int16_t>(e.members[2])};
    }
};

// What the rules make of a skill, as the demo's records give it.
enum class SkillUse { Attack, Heal, Buff, Debuff, Field, Revive, Intercept };

SkillUse UseOf(std::int16_t skill) {
    const devkit::DemoSkill k = devkit::DemoSkillRecord(skill);
    if (k.kind == 4) return SkillUse::Intercept;
    if (k.target == 15) return SkillUse::Revive;
    if (k.target >= 11) return SkillUse::Field;
    if (k.target < 6) return k.power != 0 ? SkillUse::Heal : SkillUse::Buff;
    return k.power != 0 ? SkillUse::Attack : SkillUse::Debuff;
}

TEST_F(DemoBattlesTest, ShowEveryActionModeCaptionAndSkillKindAsTheRulesGiveThem) {
    const auto& stage1 = devkit::DemoMapEnemySquads();
    const auto& stage2 = devkit::DemoStage2EnemySquads();
    struct MapBattle {
        std::vector<std::int16_t> army, enemy;
        std::int16_t enemyAttacks;
    };
    // The army as the story forms it, with its reserve (15) in the supporter's place, and with
    // its three changing places.
    const std::vector<MapBattle> mapBattles = {
        {{3, 7, 5}, Members(stage1[0]), 0},   // the base's guard: its interceptor stops the healer
        {{3, 7, 15}, Members(stage1[1]), 1},  // the raiders attack; the reserve backs the army
        {{3, 7, 5}, Members(stage2[0]), 0},   // the captain: the healer breaks through
        {{5, 3, 7}, Members(stage2[1]), 0},   // the guard strengthens itself, the army weakens it
    };
    std::vector<BattleLog> logs;
    logs.push_back(PlayStoryBattle(8));   // the village
    logs.push_back(PlayStoryBattle(15));  // the bridge
    for (const MapBattle& m : mapBattles) {
        RequestMapBattle(m.army, m.enemy, m.enemyAttacks);
        logs.push_back(PlayOut());
    }

    std::set<int> modes, captionKinds;
    std::set<SkillUse> uses;
    bool greenHeal = false, mapBattleWithNumbers = false;
    for (std::size_t battle = 0; battle < logs.size(); ++battle) {
        SCOPED_TRACE(battle);
        const BattleLog& log = logs[battle];
        ASSERT_FALSE(log.actions.empty());
        EXPECT_EQ(log.actions.back().mode, 5) << "the queue ends in its closing action";
        // Every action is shown once, in order.
        std::vector<int> all(log.actions.size());
        for (std::size_t n = 0; n < all.size(); ++n) all[n] = static_cast<int>(n);
        EXPECT_EQ(log.shown, all);

        std::map<int, std::vector<OverlayElement>> byAction;
        for (const ShownCaption& c : log.captions) {
            captionKinds.insert(c.caption.kind);
            byAction[c.action].push_back(c.caption);
        }
        auto count = [&](int n, int kind) {
            int k = 0;
            for (const OverlayElement& e : byAction[n]) k += e.kind == kind;
            return k;
        };
        for (std::size_t n = 0; n < log.actions.size(); ++n) {
            const BattleAction& a = log.actions[n];
            SCOPED_TRACE(testing::Message() << "action " << n << " mode " << a.mode);
            const int i = static_cast<int>(n);
            modes.insert(a.mode);
            if (a.mode == 0 || a.mode == 3) uses.insert(UseOf(a.skill));
            if (a.phase == 1) {
                // Each standing unit of the side gets its mark over it.
                std::vector<OverlayElement> marks;
                for (const OverlayElement& e : byAction[i])
                    if (e.kind == OverlayElement::KindIconLabel) marks.push_back(e);
                std::size_t standing = 0;
                for (int j = 0; j < 3; ++j) {
                    if (a.fellAtStart[a.side * 3 + j]) continue;
                    ASSERT_LT(standing, marks.size());
                    const OverlayElement& m = marks[standing++];
                    EXPECT_EQ(m.index, log.bossSide[a.side] ? 3 : j);
                    EXPECT_EQ(m.x, a.side == 0 ? 384 - 128 * j : 128 + 128 * j);
                    EXPECT_EQ(m.y, 200);
                }
                EXPECT_EQ(marks.size(), standing);
            }
            // Banners: the interceptor's, whole when it stopped the skill, broken when not.
            EXPECT_EQ(count(i, OverlayElement::KindBanner),
                      static_cast<int>(a.banner == 1 || a.banner == 4));
            for (const OverlayElement& e : byAction[i])
                if (e.kind == OverlayElement::KindBanner) {
                    EXPECT_EQ(e.flag, a.banner == 4);
                    EXPECT_EQ(e.x, 320);
                    EXPECT_EQ(e.y, 240);
                }
            // A skill that broke through drops the interceptor's plates.
            EXPECT_EQ(count(i, OverlayElement::KindPlateDrop), static_cast<int>(a.mode == 3));
            for (const OverlayElement& e : byAction[i])
                if (e.kind == OverlayElement::KindPlateDrop) {
                    EXPECT_EQ(e.side, a.side ^ 1);
                }
            if (a.mode == 1) {
                // Shown without effect, its banner left up for the answer.
                EXPECT_EQ(a.amount[0], 0);
                EXPECT_EQ(a.targetMotion[0], 16);
                EXPECT_EQ(count(i, OverlayElement::KindSkillPlate), 1);
                ASSERT_LT(n + 1, log.actions.size());
                const BattleAction& answer = log.actions[n + 1];
                EXPECT_NE(answer.side, a.side);
                EXPECT_TRUE(answer.banner == 1 || answer.mode == 2);
                if (answer.banner == 1) {
                    int leaving = 0;
                    for (const OverlayElement& e : byAction[i + 1])
                        leaving += e.kind == OverlayElement::KindSkillPlate && e.leave != 0 &&
                                   e.side == a.side;
                    EXPECT_EQ(leaving, 1) << "the stopped skill's plate leaves as the answer hits";
                }
            }
            if (a.banner == 1 && a.targetSide >= 0) {
                EXPECT_EQ(count(i, OverlayElement::KindPopWord), 1) << "the stopped skill's word";
            }
            // The stamp of a physical strike, over each target it reached.
            int standingTargets = 0;
            for (int t = 0; t < (a.targetSlot == 3 ? 3 : 1) && a.targetSide >= 0; ++t)
                standingTargets +=
                    !a.fellAtStart[a.targetSide * 3 + (a.targetSlot == 3 ? t : a.targetSlot)];
            if (a.mode == 0 && a.motion == 18 && a.targetMotion[0] == 12) {
                EXPECT_EQ(count(i, OverlayElement::KindStampWord), standingTargets);
            }
            if ((a.mode == 0 || a.mode == 3) && a.skill > 0) {
                const devkit::DemoSkill k = devkit::DemoSkillRecord(a.skill);
                const int targetUnit = a.targetSide * 3 + (a.targetSlot == 3 ? 0 : a.targetSlot);
                switch (UseOf(a.skill)) {
                    case SkillUse::Heal:
                        // A heal gives the skill's amount back, no more than the unit lacked.
                        EXPECT_EQ(a.amount[0], -k.power);
                        break;
                    case SkillUse::Revive:
                        EXPECT_GE(a.amount[0], 0);
                        EXPECT_LE(a.amount[0], log.maxHp[targetUnit] / 2);
                        break;
                    case SkillUse::Buff:
                    case SkillUse::Debuff:
                    case SkillUse::Field: {
                        // Modifiers only: no amount, a floating label per changed value.
                        int changed = 0;
                        for (int w = 0; w < 7; ++w) {
                            EXPECT_EQ(a.modifiers[w], k.modifiers[w]);
                            changed += k.modifiers[w] != 0;
                        }
                        EXPECT_EQ(a.amount[0], 0);
                        EXPECT_EQ(count(i, OverlayElement::KindFloatingLabel),
                                  changed * (a.targetSide < 0 ? 1 : standingTargets));
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        if (!log.eventBattle) {
            mapBattleWithNumbers = mapBattleWithNumbers || !log.numbers.empty();
            for (const auto& r : log.numbers)
                greenHeal = greenHeal || (r.red == 0 && r.green == 255 && r.blue == 128);
        } else {
            EXPECT_TRUE(log.numbers.empty()) << "an event battle shows no numbers";
        }
    }
    for (int mode = 0; mode <= 5; ++mode) EXPECT_TRUE(modes.count(mode)) << "mode " << mode;
    for (int kind = 0; kind <= 9; ++kind) {
        if (kind != OverlayElement::KindWideLabel) {
            EXPECT_TRUE(captionKinds.count(kind)) << "caption kind " << kind;
        }
    }
    for (SkillUse u : {SkillUse::Attack, SkillUse::Heal, SkillUse::Buff, SkillUse::Debuff,
                       SkillUse::Field, SkillUse::Revive, SkillUse::Intercept})
        EXPECT_TRUE(uses.count(u)) << "skill use " << static_cast<int>(u);
    EXPECT_TRUE(mapBattleWithNumbers);
    EXPECT_TRUE(greenHeal) << "a heal shows its green number";
}

}  // namespace

namespace {

// The end of a battle between two squads, in each of its branches: enemy squads of the demo's
// definitions placed on the map's nodes, the battle ended by its debug keys.
class BattleEndTest : public BattleSceneTest {
  protected:
    void TearDown() override {
        ArchiveManager::SetCommandLine(0, nullptr);
        BattleSceneTest::TearDown();
    }
    static void VictorySwitch() {
        static char program[] = "zerithl", victory[] = "VICTORY";
        static char* argv[] = {program, victory, nullptr};
        ArchiveManager::SetCommandLine(2, argv);
    }
    // A listed series of two forced battles whose second pair is squad 1 against definition 12;
    // the second pair's enemy squad, made now.
    static std::int16_t ListSeriesWithSecondPair() {
        const std::int16_t second = gameState.CreateEnemySquad(12);
        BattleSeries* s = gameState.GetBattleSeries();
        s->listed = 1;
        s->count = 2;
        s->nextIndex = 1;
        s->playerSquads[1] = 1;
        s->enemyDefinitions[1] = 12;
        gameState.SetForcedBattle(1);
        return second;
    }
    // The army in squad 0 on node 20 against a new enemy squad of definition d on node 21.
    std::int16_t RequestBattle(const std::vector<std::int16_t>& army, std::int16_t d,
                               std::int16_t enemyAttacks = 0) {
        for (std::int16_t c : army)
            if (c > 0) gameState.SetCharacterInPlay(c, c);
        for (std::int16_t slot = 0; slot < 3; ++slot) gameState.AssignToSquad(0, slot, army[slot]);
        gameState.SetSquadNode(0, 20);
        const std::int16_t enemy = gameState.CreateEnemySquad(d);
        gameState.SetSquadNode(enemy, 21);
        // Each battle starts from the records the game starts with: what an earlier case
        // spent or lost is given back.
        for (std::int16_t squad : {std::int16_t{0}, enemy})
            for (std::int16_t slot = 0; slot < 3; ++slot) {
                const std::int16_t c = gameState.SquadMember(squad, slot);
                ::CharacterRecord* r = c > 0 ? gameState.CharacterRecord(c) : nullptr;
                if (!r) continue;
                const std::int16_t inSquad = r->squad, at = r->squadSlot;
                gameState.LoadCharacter(c);
                r->squad = inSquad;
                r->squadSlot = at;
            }
        BattleRequest* q = gameState.GetBattleRequest();
        q->stage = 5;
        q->playerSquad = 0;
        q->enemySquad = enemy;
        q->playerNode = 20;
        q->enemyNode = 21;
        q->enemyAttacks = enemyAttacks;
        gameState.RequestScene(SceneBattle, 0);
        return enemy;
    }
    // True when the computed battle wipes out neither side (a precondition of the case).
    bool NeitherSideFalls() {
        const BattleScene* b = Battle();
        if (!b) return false;
        for (int side = 0; side < 2; ++side) {
            int down = 0;
            for (int slot = 0; slot < 3; ++slot) down += b->Rules().down[side * 3 + slot] != 0;
            if (down == 3) return false;
        }
        return true;
    }
    // Into the playback, then the key; true when the battle asked for `scene` next.
    bool EndWith(std::uint8_t key, std::int16_t scene) {
        if (!StepUntilScene(SceneBattle)) return false;
        game_->Steps(40);
        game_->HoldKey(key, true);
        game_->Step();
        game_->HoldKey(key, false);
        return StepUntilRequested(scene, 3);
    }
};

TEST_F(BattleEndTest, KeyKWinsOnlyWithTheVictorySwitchAndLeavesTheArmyAsItCame) {
    // Without the switch the key does nothing.
    RequestBattle({3, 7, 5}, 6);
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    game_->Steps(40);
    game_->HoldKey(KeyK, true);
    game_->Step();
    game_->HoldKey(KeyK, false);
    game_->Steps(3);
    EXPECT_EQ(Battle(), b) << "the battle goes on";
    EXPECT_FALSE(b->WonByKey());

    VictorySwitch();
    const std::int32_t armyHp = gameState.CharacterRecord(7)->hp;
    const std::int32_t uses = gameState.SelectedSkillValue(3, 0);
    game_->HoldKey(KeyK, true);
    game_->Step();
    game_->HoldKey(KeyK, false);
    ASSERT_TRUE(StepUntilRequested(SceneStrategyMap, 3));
    const BattleRequest& q = *gameState.GetBattleRequest();
    EXPECT_EQ(q.enemyWiped, 1);
    EXPECT_EQ(q.playerWiped, 0);
    for (std::int16_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(gameState.SquadMember(q.enemySquad, slot), 0) << "the enemy's units fell";
    EXPECT_EQ(gameState.CharacterRecord(7)->hp, armyHp) << "the army's records are not written";
    EXPECT_EQ(gameState.SelectedSkillValue(3, 0), uses);
}

TEST_F(BattleEndTest, AVictoryLedByTheHeroesBondsTheArmyWhileTheirLeaderIsWell) {
    VictorySwitch();
    for (const std::int16_t condition : {50, 49}) {
        SCOPED_TRACE(condition);
        RequestBattle({3, 1, 7}, 6);
        gameState.SetCharacterCondition(1, condition);
        const std::int16_t bond3 = gameState.CharacterBond(3), bond7 = gameState.CharacterBond(7);
        ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
        const int gain = condition >= 50 ? 1 : 0;
        EXPECT_EQ(gameState.CharacterBond(3), bond3 + gain);
        EXPECT_EQ(gameState.CharacterBond(7), bond7 + gain);
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
    }
    // Without character 1 or 2 on the army's side, nobody gains.
    RequestBattle({3, 7, 5}, 6);
    gameState.SetCharacterCondition(1, 80);
    const std::int16_t bond = gameState.CharacterBond(3);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    EXPECT_EQ(gameState.CharacterBond(3), bond);
}

TEST_F(BattleEndTest, MusicFollowsTheEnemySquadThenWhoAttacked) {
    gameState.SetBattleBgm(0, 11);
    gameState.SetBattleBgm(1, 12);
    struct Case {
        std::int16_t definition, enemyAttacks, track;
    } cases[] = {
        {400, 0, 20},              // the definition with a track of its own
        {3, 0, 3},                 // squads asking for tracks 3 and 2
        {2, 1, 2},    {6, 0, 11},  // any other: the player's attack, or the enemy's
        {6, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        ASSERT_EQ(gameState.SquadBattleBgm(gameState.CreateEnemySquad(c.definition)),
                  c.definition == 400 || c.definition == 6 ? 0 : c.track);
        RequestBattle({3, 7, 5}, c.definition, c.enemyAttacks);
        ASSERT_TRUE(StepUntilScene(SceneBattle));
        EXPECT_EQ(gameState.CurrentBgmTrack(), c.track);
        ASSERT_TRUE(EndWith(KeyL, SceneStrategyMap));
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
    }
}

TEST_F(BattleEndTest, AForcedBattleGoesOnAgainstTheNextSquadOrEnds) {
    VictorySwitch();
    gameState.SetForcedBattle(1);
    gameState.SetMapBackdropOff(1);
    // Definition 11 calls the next squad on its node, definition 6 does not.
    ASSERT_NE(gameState.SquadCallsNext(gameState.CreateEnemySquad(11)), 0);
    const std::int16_t next = gameState.CreateEnemySquad(12);
    gameState.SetSquadNode(next, 21);
    RequestBattle({3, 7, 5}, 11);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    EXPECT_EQ(gameState.GetBattleRequest()->enemySquad, next) << "the next squad steps up";
    EXPECT_EQ(gameState.ForcedBattle(), 1);
    EXPECT_EQ(gameState.BattleRoundCount(), 0);
    ASSERT_TRUE(StepUntilScene(SceneStrategyMap));

    gameState.SetForcedBattle(1);
    gameState.SetMapBackdropOff(1);
    RequestBattle({3, 7, 5}, 6);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    EXPECT_EQ(gameState.ForcedBattle(), 0) << "nobody calls a next squad: the battle is over";
    EXPECT_EQ(gameState.IsMapBackdropOff(), 0);
}

TEST_F(BattleEndTest, AListedSeriesTakesItsNextPairUntilItIsDone) {
    VictorySwitch();
    const std::int16_t second = ListSeriesWithSecondPair();
    RequestBattle({3, 7, 5}, 6);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    EXPECT_EQ(gameState.GetBattleRequest()->playerSquad, 1);
    EXPECT_EQ(gameState.GetBattleRequest()->enemySquad, second);
    EXPECT_EQ(gameState.ForcedBattle(), 1);
    ASSERT_TRUE(StepUntilScene(SceneStrategyMap));

    RequestBattle({3, 7, 5}, 12);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    EXPECT_EQ(gameState.ForcedBattle(), 0) << "the series is done";
}

TEST_F(BattleEndTest, EachBeatenSquadPaysItsOwnRewardOnce) {
    VictorySwitch();
    const std::int32_t worth6 = gameState.EnemySquadReward(6);
    const std::int32_t worth11 = gameState.EnemySquadReward(11);
    const std::int32_t worth12 = gameState.EnemySquadReward(12);
    // A reward paid for the squad that steps up next would show as a different sum.
    ASSERT_NE(worth11, worth12);
    ASSERT_NE(worth6, worth12);
    std::int32_t expected = gameState.ManaReserve();

    // A map battle pays at its end; the map taking up the result adds nothing.
    RequestBattle({3, 7, 5}, 6);
    ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
    expected += worth6;
    EXPECT_EQ(gameState.ManaReserve(), expected);
    ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
    EXPECT_EQ(gameState.ManaReserve(), expected);

    {
        SCOPED_TRACE("a forced battle whose beaten squad calls the next");
        gameState.SetForcedBattle(1);
        gameState.SetMapBackdropOff(1);
        const std::int16_t next = gameState.CreateEnemySquad(12);
        gameState.SetSquadNode(next, 21);
        RequestBattle({3, 7, 5}, 11);
        ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
        ASSERT_EQ(gameState.GetBattleRequest()->enemySquad, next);
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
        expected += worth11;
        EXPECT_EQ(gameState.ManaReserve(), expected);
    }
    {
        SCOPED_TRACE("a listed series moving on to its next pair");
        const std::int16_t second = ListSeriesWithSecondPair();
        RequestBattle({3, 7, 5}, 6);
        ASSERT_TRUE(EndWith(KeyK, SceneStrategyMap));
        ASSERT_EQ(gameState.GetBattleRequest()->enemySquad, second);
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
        expected += worth6;
        EXPECT_EQ(gameState.ManaReserve(), expected);
    }
}

TEST_F(BattleEndTest, TheTwentyFirstRoundOfAForcedBattleIsLost) {
    gameState.SetForcedBattle(1);
    for (const std::int16_t rounds : {19, 20}) {
        SCOPED_TRACE(rounds);
        gameState.SetBattleRoundCount(rounds);
        // Without its attacker the army cannot beat the raiders, nor they the army.
        RequestBattle({0, 7, 5}, 7);
        ASSERT_TRUE(StepUntilScene(SceneBattle));
        ASSERT_TRUE(NeitherSideFalls());
        ASSERT_TRUE(EndWith(KeyL, SceneStrategyMap));
        EXPECT_EQ(gameState.BattleRoundCount(), rounds + 1);
        EXPECT_EQ(gameState.TestFlag(0), rounds + 1 > 20 ? 1 : 0);
        EXPECT_EQ(gameState.DefeatReason(), rounds + 1 > 20 ? 2 : 0);
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
    }
}

TEST_F(BattleEndTest, ASquadBattleTheStoryStartedPaysItsRewardAndGoesBackToTheStory) {
    VictorySwitch();
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won);
        gameState.SetAdvScript(10);  // the story waits at its choice
        gameState.MarkEventBattle();
        gameState.SetEventBattleNumber(-1);
        const std::int32_t reserve = gameState.ManaReserve();
        const std::int16_t enemy = RequestBattle({0, 7, 5}, 7);
        ASSERT_TRUE(StepUntilScene(SceneBattle));
        ASSERT_TRUE(NeitherSideFalls());
        ASSERT_TRUE(EndWith(won ? KeyK : KeyL, SceneAdv));
        EXPECT_EQ(gameState.ManaReserve(), reserve + (won ? gameState.EnemySquadReward(7) : 0));
        EXPECT_EQ(gameState.IsEventBattle(), 0);
        EXPECT_EQ(gameState.GetBattleRequest()->enemySquad, won ? -1 : enemy)
            << "a won battle's request is cleared";
        ASSERT_TRUE(StepUntilScene(SceneAdv));
    }
}

}  // namespace
