/*
 * Small data files are written with values computed from the record number, so a read from the
 * wrong record or offset gives a wrong figure. A table has to be opened before its records can be
 * read singly or loaded as a block into the in-memory tables, and a closed or missing one delivers
 * nothing. The remaining tests need no file: they parse a record from a buffer, fill the in-memory
 * tables directly or look into the tables built into the program.
 */
#include "GameDataFixture.h"

namespace {

using RecordTablesTest = GameDataTest;

TEST_F(RecordTablesTest, ReadsRecordsAfterTheHeaderFieldByField) {
    WriteRecordTable("DATA/data14.gd", 24, 3, [](host::LeWriter& out, std::int32_t n) {
        // Word w of record n holds 100 * n + w, so a value names both its record and its word: 205
        // below is word 5 of record 2.
        for (int w = 0; w < 12; ++w) out.I16(2 * w, static_cast<std::int16_t>(100 * n + w));
    });
    game().OpenRecordTables(RecordTableId::EnemySquads);
    std::uint8_t bytes[24] = {};
    ASSERT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 0, bytes), 0);
    EXPECT_EQ(bytes[0], 0);  // record 0 starts at file offset 4, not at the header
    const EnemySquadDefinition d = EnemySquadDefinition::Parse(bytes);
    // Members begin at word 1, not word 0, so the first of them reads 1.
    EXPECT_EQ(d.members[0], 1);
    EXPECT_EQ(d.members[2], 3);
    EXPECT_EQ(d.behaviour, 4);
    EXPECT_EQ(d.callsNext, 11);

    ASSERT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 2, bytes), 0);
    EXPECT_EQ(EnemySquadDefinition::Parse(bytes).target, 205);
}

TEST_F(RecordTablesTest, RecordsOutsideTheFileOrAMissingFileDeliverNothing) {
    // Two records and half of a third.
    WriteRecordTable("DATA/data14.gd", 12, 5,
                     [](host::LeWriter& out, std::int32_t) { out.I16(0, 7); });
    game().OpenRecordTables(RecordTableId::EnemySquads);
    std::uint8_t bytes[24];
    // The filler shows that a failed read leaves the caller's buffer untouched, also for record 2,
    // of which half is there: the five pieces of 12 bytes make 60, while record 2 would need bytes
    // 48 to 71.
    std::memset(bytes, 0x5A, sizeof bytes);
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 2, bytes), -1);
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 100000, bytes), -1);
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, -1, bytes), -1);
    for (std::uint8_t b : bytes) EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 1, bytes), 0);
    // Reading out of range is reported by the return value alone and raises no message box.
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());

    // data13 is missing: the stream's load-error box, and reads deliver nothing.
    game().OpenRecordTables(RecordTableId::CharacterTemplates);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("data13.gd"), std::string::npos);
    // The successful read of record 1 has overwritten the filler, so it is laid down again.
    std::memset(bytes, 0x5A, sizeof bytes);
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::CharacterTemplates, 0, bytes), -1);
    EXPECT_EQ(bytes[0], 0x5A);
    game().CloseRecordTables(RecordTableId::EnemySquads);
    // The same record was readable before the table was closed.
    EXPECT_EQ(game().ReadTableRecord(RecordTableId::EnemySquads, 1, bytes), -1);
}

TEST_F(RecordTablesTest, RouteBlocksOfStagesCrewsAndCourses) {
    WriteRecordTable("DATA/data17.gd", 92, 90, [](host::LeWriter& out, std::int32_t n) {
        out.I16(0, static_cast<std::int16_t>(n));
        // Rank entries are 16 bytes long and start at offset 12. Entry 4 starts at 76, and its
        // fourth value at 88 is the last in the 92-byte record.
        out.I32(12 + 16 * 4 + 12, 1000 + n);  // rank entry 4, value for characters 3..10
    });
    WriteRecordTable("DATA/data19.gd", 20, 51, [](host::LeWriter& out, std::int32_t n) {
        out.I16(8, static_cast<std::int16_t>(n));
    });
    WriteRecordTable("DATA/data18.gd", 14, 51, [](host::LeWriter& out, std::int32_t n) {
        out.I16(4, static_cast<std::int16_t>(n));
    });
    for (int t : {RecordTableId::Stages, RecordTableId::TrainingCourses, RecordTableId::BuildCrews})
        game().OpenRecordTables(static_cast<std::int16_t>(t));

    struct Case {
        std::int16_t route;
        std::int16_t firstStage;
        std::int16_t firstCrew;
    };
    // A route selects where its block starts: 26 stages and 17 crews or courses further on for
    // each route. The stage blocks overlap, because indices up to 29 are loaded: route 0 reaches
    // file record 29, though route 1 starts at 26. For route 2 the last crew is 34 + 16 = 50, the
    // last record in the file.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 26, 17}, Case{2, 52, 34}}) {
        // The route must be set before the three loads, which use it to choose their block.
        game().SetRoute(c.route);
        game().LoadStageRecords();
        game().LoadTrainingCourses();
        game().LoadBuildCrews();
        const RecordTables& t = game().Tables();
        EXPECT_EQ(t.Stage(0).turnThresholds[0], c.firstStage) << "route " << c.route;
        EXPECT_EQ(t.Stage(29).turnThresholds[0], c.firstStage + 29);
        EXPECT_EQ(t.Stage(3).ranks[4].values[3], 1000 + c.firstStage + 3);
        // Field takes a byte offset into the record, here the 8 at which the course number was
        // written.
        EXPECT_EQ(t.Course(16).Field(8), c.firstCrew + 16);
        EXPECT_EQ(t.Crew(5).Field(4), c.firstCrew + 5);
    }
}

TEST_F(RecordTablesTest, SkillListsSplitIntoIdsAndLearnLevels) {
    // A record is one class's list of 90 pairs, each an id followed by a learn level, 4 bytes to a
    // pair. Pair 61 of class 42 holds id 42 * 100 + 61 = 4261 and level 61 / 3 = 20.
    WriteRecordTable("DATA/data16.gd", 360, 100, [](host::LeWriter& out, std::int32_t n) {
        for (int p = 0; p < 90; ++p) {
            out.I16(4 * p, static_cast<std::int16_t>(n * 100 + p));
            out.I16(4 * p + 2, static_cast<std::int16_t>(p == 89 ? -1 : p / 3));
        }
    });
    WriteRecordTable("DATA/data21.gd", 64, 1234, [](host::LeWriter& out, std::int32_t n) {
        out.I16(4, static_cast<std::int16_t>(n + 1));   // icon
        out.I16(16, static_cast<std::int16_t>(n % 7));  // maximum uses
        out.I16(48, static_cast<std::int16_t>(n == 9 ? 2 : 1));
    });
    WriteRecordTable("DATA/data20.gd", 46, 249, [](host::LeWriter& out, std::int32_t n) {
        out.I16(8, static_cast<std::int16_t>(n * 2));
        out.I16(10, static_cast<std::int16_t>(-n));
        out.I16(16, static_cast<std::int16_t>(n % 2));  // third link on every other node
    });
    for (int t : {RecordTableId::SkillLists, RecordTableId::Skills, RecordTableId::MapNodes})
        game().OpenRecordTables(static_cast<std::int16_t>(t));
    game().LoadSkillLists();
    game().LoadSkillRecords();
    game().LoadMapNodes();

    const RecordTables& t = game().Tables();
    EXPECT_EQ(t.SkillIdAt(42, 61), 4261);
    EXPECT_EQ(t.LearnLevelAt(42, 61), 20);
    // The last pair of the last class also checks that a level of -1 keeps its sign.
    EXPECT_EQ(t.LearnLevelAt(99, 89), -1);
    EXPECT_EQ(t.SkillIdAt(100, 0), -1);  // outside the 100 classes
    EXPECT_EQ(game().SkillIcon(1233), 1234);
    // 15 % 7 = 1, the value written at offset 16.
    EXPECT_EQ(game().SkillUseLimit(15), 1);
    // The word at offset 48 decides this, and skill 9 alone was given a 2 there.
    EXPECT_EQ(game().IsSkillRecordKind2(9), 1);
    EXPECT_EQ(game().IsSkillRecordKind2(10), 0);
    EXPECT_EQ(game().SkillIcon(1234), 0);  // no such skill

    // Node i + 1 is file record i; node 0 stays zero.
    std::int32_t pos[2];
    game().MapNodePosition(10, pos);
    // Node 10 is file record 9, so x is 2 * 9 and y is -9.
    EXPECT_EQ(pos[0], 18);
    EXPECT_EQ(pos[1], -9);
    game().MapNodePosition(0, pos);
    EXPECT_EQ(pos[0], 0);
    game().BuildNodeList();
    // The list must not be empty before its first entry is read below.
    ASSERT_GT(game().NodeListCount(), 0);
    EXPECT_EQ(game().NodeList()[0], 2);  // file record 1
    // The list takes the nodes whose third link is not zero. Among records 0 to 248 those are the
    // odd ones, 1 to 247, which makes 124.
    EXPECT_EQ(game().NodeListCount(), 124);
}

// Every word of a skill record holds its own offset + 1000, so a field read from the wrong
// offset shows.
TEST(SkillRecordTest, NamesEachFieldAtItsOffset) {
    std::uint8_t bytes[64];
    host::LeWriter out(bytes, sizeof bytes);
    for (int at = 0; at < 64; at += 2) out.I16(at, static_cast<std::int16_t>(1000 + at));
    const SkillRecord k = SkillRecord::Parse(bytes);
    struct Case {
        // A pointer to member lets one loop check differently named fields against their offsets.
        int offset;
        std::int16_t SkillRecord::*field;
    };
    for (const Case& c : {Case{2, &SkillRecord::family},
                          Case{4, &SkillRecord::icon},
                          Case{6, &SkillRecord::pageIndex},
                          Case{8, &SkillRecord::breakValue},
                          Case{10, &SkillRecord::bonusIndex},
                          Case{12, &SkillRecord::kind},
                          Case{14, &SkillRecord::usesPerBattle},
                          Case{16, &SkillRecord::useLimit},
                          Case{18, &SkillRecord::targetKind},
                          Case{20, &SkillRecord::lowestCondition},
                          Case{22, &SkillRecord::highestCondition},
                          Case{26, &SkillRecord::power},
                          Case{28, &SkillRecord::fixed},
                          Case{30, &SkillRecord::guardValue},
                          Case{38, &SkillRecord::useChange},
                          Case{48, &SkillRecord::plain},
                          Case{52, &SkillRecord::modifierBuffer},
                          Case{54, &SkillRecord::familyRule},
                          Case{60, &SkillRecord::hitCount},
                          Case{62, &SkillRecord::recoilPercent}})
        EXPECT_EQ(k.*c.field, 1000 + c.offset) << "offset " << c.offset;
    // The modifier vector's words lie out of its order: indices 0..3 first, then 4..6 before.
    const int modifierOffsets[SkillRecord::ModifierCount] = {40, 42, 44, 46, 32, 34, 36};
    // For example, modifiers[0] must read 1040 and modifiers[4] must read 1032, although 4 comes
    // later in the vector.
    for (int i = 0; i < SkillRecord::ModifierCount; ++i)
        EXPECT_EQ(k.modifiers[i], 1000 + modifierOffsets[i]) << "modifier " << i;
}

TEST_F(RecordTablesTest, SkillIdsOutsideTheTableReadAnEmptyRecord) {
    SkillRecord k;
    k.power = 40;
    game().Tables().SetSkill(SkillCount - 1, k);
    // The index one past the end is dropped without harming the last valid record, which still
    // holds 40.
    game().Tables().SetSkill(SkillCount, k);  // ignored
    EXPECT_EQ(game().Tables().Skill(SkillCount - 1).power, 40);
    // 40000 does not fit a signed 16-bit number, so it also covers an id far beyond the table. Bad
    // ids yield a zeroed record rather than a null, so callers can read its fields without a
    // check.
    for (std::int32_t id : {-1, SkillCount, 40000}) {
        const SkillRecord& none = game().Tables().Skill(id);
        EXPECT_EQ(none.power, 0) << id;
        EXPECT_EQ(none.useLimit, 0) << id;
    }
}

TEST_F(RecordTablesTest, GrowthTablesDropAnIncompleteRecordAndAClassOfZeroHasNone) {
    auto bytes = MakeGrowthTable(
        3, [](int i) { return 5 * i; }, [](int i) { return 100 + i; });
    // Seven bytes are too few for another record, so the table keeps entries 0 to 2 and asking for
    // 3 gives null.
    bytes.resize(bytes.size() + 7);  // a torn fourth record
    RecordTables& t = game().Tables();
    // The table is stored under index 36 but asked for as class 37: class numbers start at 1,
    // which leaves class 0 without a table.
    t.SetGrowthTable(36, bytes.data(), bytes.size());
    ASSERT_NE(t.Growth(37, 2), nullptr);
    EXPECT_EQ(t.Growth(37, 2)->trainingCost, 10);
    EXPECT_EQ(t.Growth(37, 2)->maxHp, 102);
    EXPECT_EQ(t.Growth(37, 2)->percentages[2], 4);
    EXPECT_EQ(t.Growth(37, 3), nullptr);
    EXPECT_EQ(t.Growth(0, 0), nullptr);
    EXPECT_EQ(t.Growth(38, 0), nullptr);
    t.FreeGrowthTables();
    // Freeing drops the tables as well as their contents, so the class that had one reads null
    // again.
    EXPECT_EQ(t.Growth(37, 0), nullptr);
}

TEST(BuiltInTablesTest, FacilityLevelsFollowTheirKinds) {
    // The arguments are kind and level, both counted from 1. Level 0 and kind 12 give null, as
    // checked further down.
    const FacilityLevelRecord* k1 = FacilityLevelOf(1, 10);
    EXPECT_EQ(k1->cost, 50000);
    EXPECT_EQ(k1->conversion, 60000);
    EXPECT_EQ(k1->duration, 16);
    EXPECT_EQ(k1->requirements[1], 10);

    // A level that a kind does not have still yields a record, with -1 in cost and space, so a
    // null test is not enough to detect it. Its number 12 fits ten levels of kind 1 followed by
    // level 2 of kind 2.
    const FacilityLevelRecord* missing = FacilityLevelOf(2, 2);
    EXPECT_EQ(missing->cost, -1);
    EXPECT_EQ(missing->space, -1);
    EXPECT_EQ(missing->number, 12);  // the running number is kept
    // Not all fields of such a record are -1; this one stays 0.
    EXPECT_EQ(missing->zero2, 0);

    const FacilityLevelRecord* k4 = FacilityLevelOf(4, 8);
    EXPECT_EQ(k4->space, 4);
    EXPECT_EQ(k4->bonuses[0], 8);
    EXPECT_EQ(k4->bonuses[5], 40);
    EXPECT_EQ(k4->requirements[2], 8);

    const FacilityLevelRecord* k8 = FacilityLevelOf(8, 10);
    EXPECT_EQ(k8->cost, 30000);
    EXPECT_EQ(k8->bonuses[3], 50);
    EXPECT_EQ(k8->bonuses[4], 15);
    EXPECT_EQ(k8->requirements[2], 8);
    EXPECT_EQ(FacilityLevelOf(7, 10)->cost, 35000);

    EXPECT_EQ(FacilityLevelOf(9, 3)->screenValues[2], 4);
    EXPECT_EQ(FacilityLevelOf(9, 3)->requirements[0], 8);
    EXPECT_EQ(FacilityLevelOf(11, 1)->cost, 128000);
    EXPECT_EQ(FacilityLevelOf(12, 1), nullptr);
    EXPECT_EQ(FacilityLevelOf(1, 0), nullptr);

    // The table is laid out in blocks of 37 bases, and the same place in each block has its own
    // value. Place 13 of the third block is index 2 * 37 + 13 = 87, which is also the number
    // stored there.
    const BaseTemplate* bases = BaseTemplateTable();
    EXPECT_EQ(bases[13].value, 100000);
    EXPECT_EQ(bases[37 + 13].value, 600000);
    EXPECT_EQ(bases[2 * 37 + 13].value, 1600000);
    EXPECT_EQ(bases[2 * 37 + 13].node, 221);
    EXPECT_EQ(bases[2 * 37 + 13].number, 87);
}

}  // namespace
