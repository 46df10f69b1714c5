/*
 * Checks the character records: loading from templates, guarded access, condition and bond, skill
 * slots, form switches and the hand-over to a partner. Records are indexed by character number,
 * but the template table starts at 0, so character c reads record c - 1 on route 0, and route 2
 * begins at 8184. Skill positions 0 to 89 form three groups of 30, and a record has three slots
 * for each group, so slot s of group g is entry g * 3 + s. Tests that load templates write the
 * file and open the tables first.
 */
#include "GameDataFixture.h"

namespace {

using CharacterTest = GameDataTest;

// Template fields as the character tests write them: record n describes character n + 1.
void WriteTemplates(int count, const std::function<void(host::LeWriter&, std::int32_t)>& extra) {
    // The extra function runs after the defaults, so a test can overwrite single fields of a
    // chosen record. The nine slots start at byte 12 and their uses at byte 30, which puts slot 3
    // at 18 and its uses at 36.
    WriteRecordTable("DATA/data13.gd", 68, count, [&](host::LeWriter& out, std::int32_t n) {
        out.I32(0, 777);  // HP without a growth table
        out.I16(4, 5);    // level
        out.I16(6, 1);    // class rank
        out.I16(8, 60);   // condition
        for (int i = 0; i < 9; ++i) out.I16(12 + 2 * i, -1);
        out.I16(12, 2);   // attack slot 0: position 2
        out.I16(30, -1);  // its uses: the skill's maximum
        out.I16(48, 1234);
        out.I16(50, 3);                             // type
        out.I16(54, static_cast<std::int16_t>(n));  // picture base = record number
        out.I16(56, 64);
        out.I16(58, 6);  // faction
        out.I16(64, 9);  // name cell
        if (extra) extra(out, n);
    });
}

TEST_F(CharacterTest, GuardedAccessRefusesNumbersPastTheLastFourRecords) {
    EXPECT_NE(game().CharacterRecord(4091), nullptr);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_EQ(game().GetQuitDialog().State(), 0);

    ::CharacterRecord* r = game().CharacterRecord(4092);
    // 4092 is refused with a message and the quit dialog is confirmed, yet the caller still gets
    // the record; the negative number below gives null instead.
    EXPECT_EQ(r, &game().Characters().records[4092]);  // still the record, after the message
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
    EXPECT_EQ(boxes[0].text, "system:キャラデータポインタが異常 chara_no = 4092");
    EXPECT_EQ(game().GetQuitDialog().State(), QuitDialog::Confirmed);

    EXPECT_EQ(game().CharacterRecord(-3), nullptr);
    EXPECT_EQ(game().CharacterPicture(-3), 0);  // a getter on no record reads nothing
    game().SetCharacterNameCell(5000, 1);       // and a setter writes nothing
    // Drops the boxes left by the calls above, so that the single box counted below belongs to
    // IsBoss alone.
    host::TakeRecordedBoxes();

    EXPECT_EQ(game().IsBoss(4095), 0);
    boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "system:ボスキャラチェックが異常 chara_no = 4095");
}

TEST_F(CharacterTest, BossByDefinitionOrByTheLastTwoSquads) {
    game().Tables().DefinitionSlot(30).boss = 1;
    EXPECT_EQ(game().IsBoss(30), 1);
    EXPECT_EQ(game().IsBoss(31), 0);
    game().Characters().records[31].squad = 5;
    EXPECT_EQ(game().IsBoss(31), 1);
}

TEST_F(CharacterTest, RecordLayoutRoundTripsAtItsOffsets) {
    ::CharacterRecord r;
    r.number = 3;
    r.maxHp = 0x01020304;
    r.trainingOrder = 7;
    r.selectedSlot[2] = 2;
    r.slots[8] = 29;
    r.uses[8] = -5;
    // Four spare bytes let the record be written at base 4, which shows that the field offsets
    // count from the given base and not from the buffer's start.
    std::uint8_t bytes[::CharacterRecord::Size + 4] = {};
    host::LeWriter out(bytes, sizeof bytes);
    r.Write(out, 4);
    EXPECT_EQ(bytes[4 + 20], 0x04);
    EXPECT_EQ(bytes[4 + 50], 7);
    EXPECT_EQ(bytes[4 + 66], 2);
    EXPECT_EQ(bytes[4 + 84], 29);
    // As a 16-bit word -5 is 0xFFFB, stored low byte first, so 0xFB stands at the offset. The uses
    // start at 86, which puts entry 8 at 86 + 16 = 102.
    EXPECT_EQ(bytes[4 + 102], 0xFB);
    host::LeReader in(bytes, sizeof bytes);
    const ::CharacterRecord back = ::CharacterRecord::Read(in, 4);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(back.maxHp, r.maxHp);
    EXPECT_EQ(back.uses[8], -5);
    EXPECT_EQ(back.slots[8], 29);
}

TEST_F(CharacterTest, PairMembersShareConditionAndBondWhileOutOfPlay) {
    game().SetCharacterCondition(4, 70);
    game().SetCharacterBond(4, 9);
    EXPECT_EQ(game().CharacterCondition(3), 70);  // 3 is out of play: 4's values
    EXPECT_EQ(game().CharacterBond(3), 9);
    // 3 is out of play, so the 55 goes to 4 as well as into 3's own record. Once in play, 3 reads
    // its own 55, while 4 has moved on to 20.
    game().SetCharacterCondition(3, 55);
    EXPECT_EQ(game().CharacterCondition(4), 55);
    game().SetCharacterCondition(4, 20);
    game().SetCharacterInPlay(3, 3);
    EXPECT_EQ(game().CharacterCondition(3), 55);  // setting 4 left 3 alone
    game().SetCharacterCondition(12, 300);
    EXPECT_EQ(game().CharacterCondition(12), 100);
    game().SetCharacterCondition(12, -4);
    EXPECT_EQ(game().CharacterCondition(12), 0);
}

TEST_F(CharacterTest, ConditionChangesForOneCharacterAndForTheWholeCast) {
    game().SetCharacterCondition(1, 50);
    game().SetFlag(1);
    // With flag 1 set a gain is dropped but a loss still counts: 50 stays 50, then falls to 40.
    game().AddCharacterCondition(1, 10);
    EXPECT_EQ(game().Characters().records[1].condition, 50);
    game().AddCharacterCondition(1, -10);
    EXPECT_EQ(game().Characters().records[1].condition, 40);

    // The -1 form: cast members in play only, each clamped; flag 1 does not hold back 1.
    game().Characters().records[1].condition = 95;
    game().Characters().records[14].condition = 50;
    game().Characters().records[15].condition = 50;
    game().SetCharacterInPlay(1, 1);
    game().SetCharacterInPlay(14, 14);
    game().AddCharacterCondition(-1, 10);
    EXPECT_EQ(game().Characters().records[1].condition, 100);
    EXPECT_EQ(game().Characters().records[14].condition, 60);
    EXPECT_EQ(game().Characters().records[15].condition, 50);
}

TEST_F(CharacterTest, SkillSlotsAndPositions) {
    const std::int16_t c = 11;
    game().Tables().DefinitionSlot(c).skillClass = 4;
    // Position p holds skill 500 + p, learnt at level p up to position 39; -1 marks the rest as
    // not learnable. In group 1, positions 30 to 59, only the first ten can therefore be learnt.
    for (int p = 0; p < 90; ++p)
        game().Tables().SetSkillList(4, p, static_cast<std::int16_t>(500 + p),
                                     static_cast<std::int16_t>(p < 40 ? p : -1));
    SkillRecord skill;
    skill.useLimit = 6;
    game().Tables().SetSkill(537, skill);

    // The slot is given a position relative to its group: 30 + 7 makes 37, which holds skill 537.
    // Entry 1 * 3 + 2 = 5 of the uses gets that skill's limit of 6.
    game().SetSkillSlot(c, 1, 2, 7);
    EXPECT_EQ(game().CharacterSlotPosition(c, 1, 2), 37);
    EXPECT_EQ(game().CharacterSlotSkill(c, 1, 2), 537);
    EXPECT_EQ(game().Characters().records[c].uses[5], 6);
    game().SetSkillSlot(c, 1, 2, 30);  // ignored
    EXPECT_EQ(game().CharacterSlotPosition(c, 1, 2), 37);
    game().SetSkillSlot(c, 3, 0, 1);  // no such group
    // Slot 3 of group 1 would work out as entry 6, the first of group 2, which is why that entry
    // is checked to be still 0.
    game().SetSkillSlot(c, 1, 3, 1);  // no such slot
    EXPECT_EQ(game().Characters().records[c].slots[6], 0);

    game().SelectSkillSlot(c, 1, 2);
    game().SelectSkillSlot(c, 1, 5);  // ignored
    EXPECT_EQ(game().CharacterSelectedSkill(c, 1), 537);
    game().SetSelectedSkillUses(c, 1, 2);
    EXPECT_EQ(game().SelectedSkillValue(c, 1), 2);
    game().Characters().records[c].selectedSlot[1] = 9;  // broken save: no slot selected
    EXPECT_EQ(game().SelectedSkillValue(c, 1), 0);

    EXPECT_EQ(game().CharacterSkillTableIndex(c, 560), 60);
    EXPECT_EQ(game().CharacterSkillTableIndex(c, 7), -1);
    EXPECT_EQ(game().SkillLearnLevelAt(c, -1), 0);
    // Positions 30 to 39 are learnt at levels 30 to 39, so level 35 reaches position 35 and no
    // further.
    EXPECT_EQ(game().BestLearnablePosition(c, 35, 1), 35);
    EXPECT_EQ(game().BestLearnablePosition(c, 100, 2), -1);  // group 2 is all unused
    EXPECT_EQ(game().BestLearnablePosition(c, 0, 0), -1);
    EXPECT_EQ(game().BestLearnablePosition(0, 10, 0), -1);
}

TEST_F(CharacterTest, OddPairMembersAreKeptFromTheHandedOverPositions) {
    struct Case {
        std::int16_t c, i, allowed;
    };
    // Position 17 is refused to 3 but open to 4 and to 11, so an odd number alone does not decide;
    // 1 and 3 are each refused one position here and allowed another.
    for (const Case& k : {Case{3, 17, 0}, Case{4, 17, 1}, Case{11, 17, 1}, Case{9, 48, 0},
                          Case{1, 76, 0}, Case{1, 79, 1}, Case{3, 15, 1}})
        EXPECT_EQ(game().IsSkillAllowed(k.c, k.i), k.allowed) << k.c << "," << k.i;
}

TEST_F(CharacterTest, LoadCharacterFromItsTemplateAndGrowthTable) {
    // 8185 records reach exactly to index 8184, the one that character 1 reads on route 2 at the
    // end of this test.
    WriteTemplates(4092 * 2 + 1, [](host::LeWriter& out, std::int32_t n) {
        if (n == 20) {
            out.I16(30, 1);  // a second block slot: -2 picks the best learnable skill
            out.I16(12 + 2 * 3, -2);
            // -1 in the uses stands for the skill's own limit, here the 4 given to skill 901
            // below.
            out.I16(36, -1);
        }
    });
    game().OpenRecordTables(RecordTableId::CharacterTemplates);
    const std::int16_t c = 21;
    game().Tables().DefinitionSlot(c).skillClass = 2;
    game().Tables().SetSkillList(2, 2, 900, 1);
    game().Tables().SetSkillList(2, 37, 901, 5);
    // Closes the positions above 37 in group 1, so that 37, learnt at level 5, is the best one for
    // a character of level 5.
    for (int p = 38; p < 60; ++p) game().Tables().SetSkillList(2, p, 0, -1);
    SkillRecord skill;
    skill.useLimit = 4;
    game().Tables().SetSkill(901, skill);
    GiveGrowth(c);

    game().Characters().records[c].squad = 3;
    game().LoadCharacter(c);
    const ::CharacterRecord& r = game().Characters().records[c];
    EXPECT_EQ(r.number, c);
    EXPECT_EQ(r.squad, -1);
    EXPECT_EQ(r.level, 5);
    EXPECT_EQ(r.maxHp, 1005);  // growth record 5 + (1 - 1) * 100, not the template's HP
    EXPECT_EQ(r.hp, 1005);
    EXPECT_EQ(r.trainingCost, 60);  // the following record's cost
    EXPECT_EQ(r.condition, 60);
    EXPECT_EQ(r.faction, 6);
    EXPECT_EQ(r.picture, 20);
    EXPECT_EQ(r.copiedWord, 1234);
    EXPECT_EQ(r.trainingOrder, -1);
    EXPECT_EQ(r.slots[0], 2);
    EXPECT_EQ(r.uses[0], 1);   // from the template
    EXPECT_EQ(r.slots[3], 7);  // the best learnable defense position 37, stored relative
    EXPECT_EQ(r.uses[3], 4);

    // Without a growth table the template's HP stays.
    game().LoadCharacter(40);
    EXPECT_EQ(game().Characters().records[40].hp, 777);
    EXPECT_EQ(game().Characters().records[40].maxHp, 0);

    // Route 2: character 1 reads record 8184.
    game().SetRoute(2);
    game().LoadCharacter(1);
    EXPECT_EQ(game().Characters().records[1].picture, 8184);
}

TEST_F(CharacterTest, ArmyFlagOfCharacter22SharesBuildCrewZerosWord) {
    game().JoinArmy(22);
    // The army flag of character 22 and crew 0's orderIndex are one word: joining writes 1 there,
    // and clearing orderIndex takes 22 out of the army. Whoever changes one changes the other.
    EXPECT_EQ(game().Queues().crews[0].orderIndex, 1);
    EXPECT_EQ(game().CharacterInPlay(22), 22);
    game().Queues().crews[0].orderIndex = 0;
    EXPECT_EQ(game().IsInArmy(22), 0);

    // Beyond the cast there is no flag to write; the in-play value still changes.
    const OrderQueues before = game().Queues();
    game().JoinArmy(40);
    EXPECT_EQ(game().IsInArmy(40), 0);
    EXPECT_EQ(game().CharacterInPlay(40), 40);
    EXPECT_EQ(std::memcmp(&before.crews, &game().Queues().crews, sizeof before.crews), 0);
    game().LeaveArmy(40);
    EXPECT_EQ(game().CharacterInPlay(40), 0);
}

TEST_F(CharacterTest, FormSwitchKeepsConditionAndBondOfCharacter3) {
    // 3009 records are needed to reach index 3008. That record alone has 64 at byte 56, which is
    // what makes IsCharacter6Class64 answer 1 after the switch.
    WriteTemplates(3009, [](host::LeWriter& out, std::int32_t n) {
        out.I16(56, static_cast<std::int16_t>(n == 3008 ? 64 : 1));
    });
    game().OpenRecordTables(RecordTableId::CharacterTemplates);
    game().SetCharacterInPlay(3, 3);
    game().SetCharacterCondition(3, 80);
    game().SetCharacterBond(3, 12);
    game().SwitchCharacter3Form(1);
    EXPECT_EQ(game().CharacterPicture(3), 3004);
    // Values set while the other form is on do not last: switching back brings the 80 and 12 from
    // before the first switch.
    game().SetCharacterCondition(3, 10);
    game().SetCharacterBond(3, 0);
    game().SwitchCharacter3Form(0);
    EXPECT_EQ(game().CharacterPicture(3), 2);
    EXPECT_EQ(game().CharacterCondition(3), 80);
    EXPECT_EQ(game().CharacterCondition(4), 80);
    EXPECT_EQ(game().CharacterBond(3), 12);

    game().SwitchCharacter6Form(1);
    EXPECT_EQ(game().IsCharacter6Class64(), 1);
    game().SwitchCharacter6Form(0);
    EXPECT_EQ(game().IsCharacter6Class64(), 0);
}

TEST_F(CharacterTest, HandOverWithFlags3And4MovesCharacter12To13) {
    for (std::int16_t c : {1, 2, 12, 13}) GiveGrowth(c);
    for (std::int16_t c : {1, 2, 12, 13}) {
        game().Characters().records[c].classRank = 1;
        game().Characters().records[c].squad = -1;
    }
    game().Tables().DefinitionSlot(13).classLine = 2;
    // Only 1 and 12 join the army and a squad; 2 and 13 must get their squad place, level and
    // condition from the hand-over. 1 stands in squad 0 at place 1, 12 in squad 2 at place 0.
    game().JoinArmy(1);
    game().JoinArmy(12);
    game().AssignToSquad(0, 1, 1);
    game().AssignToSquad(2, 0, 12);
    game().SetCharacterLevel(1, 30, 0);
    game().SetCharacterLevel(12, 44, 0);
    game().SetCharacterCondition(1, 66);
    game().SetCharacterCondition(12, 95);
    game().SetCharacterBond(12, 7);
    game().Characters().records[12].slots[4] = 11;
    game().SetFlag(3);
    game().SetFlag(4);

    game().HandOverCharacters();

    EXPECT_EQ(game().SquadMember(0, 1), 2);
    EXPECT_EQ(game().CharacterInPlay(1), 0);
    EXPECT_EQ(game().IsInArmy(2), 1);
    EXPECT_EQ(game().CharacterLevel(2), 30);
    EXPECT_EQ(game().CharacterCondition(2), 66);

    EXPECT_EQ(game().SquadMember(2, 0), 13);
    EXPECT_EQ(game().IsInArmy(12), 0);
    EXPECT_EQ(game().CharacterLevel(13), 44);
    EXPECT_EQ(game().CharacterCondition(13), 95);
    EXPECT_EQ(game().CharacterBond(13), 7);
    EXPECT_EQ(game().Characters().records[13].slots[4], 11);
    EXPECT_EQ(game().CharacterClassRank(13), 10);  // line 2's extra row: condition 95, no losses
    EXPECT_EQ(game().HandOverCountdown(), 4);
    EXPECT_EQ(game().RosterChanged(), 1);
}

TEST_F(CharacterTest, SkillLearnedAtLevelFollowsTheHandOverCountdown) {
    const std::int16_t c = 14;
    game().Tables().DefinitionSlot(c).skillClass = 1;
    for (int p = 0; p < 90; ++p) game().Tables().SetSkillList(1, p, 1, -1);
    game().Tables().SetSkillList(1, 33, 1, 12);
    game().Characters().records[c].level = 12;
    EXPECT_EQ(game().SkillLearnedAtLevel(c), 33);
    game().SetRoute(1);
    // While the countdown runs, the character's level is passed over for entry 17 of a group: 17,
    // 30 + 17, 60 + 17, then group 0 again. At 0 the lookup by level returns and gives 33.
    game().Characters().handOverCountdown = 4;
    const std::int16_t expected[] = {17, 47, 77, 17};  // countdowns 4, 3, 2, 1
    for (std::int16_t e : expected) {
        EXPECT_EQ(game().SkillLearnedAtLevel(c), e);
        game().DecrementHandOverCountdown();
    }
    EXPECT_EQ(game().SkillLearnedAtLevel(c), 33);
}

}  // namespace
