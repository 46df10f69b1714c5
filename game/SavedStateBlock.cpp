/*
 * Moves the play-through state between the game's own structures and one fixed byte layout. Write
 * zeroes the block and runs Walk with a Store; Read runs the same Walk with a Load, so the io type
 * alone decides which way the values travel. Walk hands nested records to small helpers together
 * with an absolute offset, and no step relies on a stream position left by an earlier one. Check
 * examines a stored block without touching game state and has to pass before Read, which takes
 * over whatever values it finds.
 */
#include "game/SavedStateBlock.h"

#include <cstring>

namespace {

// One layout walk serves both directions, so the written and the read offsets cannot drift
// apart: Store writes each value at its offset, Load reads it back into place.
struct Store {
    // The methods take non-const references to match Load, whose versions assign through them;
    // that lets one Walk body call either type.
    host::LeWriter& out;
    void I16(std::size_t at, std::int16_t& v) { out.I16(at, v); }
    void I32(std::size_t at, std::int32_t& v) { out.I32(at, v); }
    void U32(std::size_t at, std::uint32_t& v) { out.U32(at, v); }
    void U8(std::size_t at, std::uint8_t& v) { out.U8(at, v); }
    void Bytes(std::size_t at, std::uint8_t* p, std::size_t n) { out.Bytes(at, p, n); }
};

struct Load {
    host::LeReader& in;
    void I16(std::size_t at, std::int16_t& v) { v = in.I16(at); }
    void I32(std::size_t at, std::int32_t& v) { v = in.I32(at); }
    void U32(std::size_t at, std::uint32_t& v) { v = in.U32(at); }
    void U8(std::size_t at, std::uint8_t& v) { v = in.U8(at); }
    void Bytes(std::size_t at, std::uint8_t* p, std::size_t n) { in.Bytes(at, p, n); }
};

// Record sizes in the block.
constexpr std::size_t SquadSize = 60;
constexpr std::size_t BaseSize = 92;
constexpr std::size_t OrderSize = 14;
constexpr std::size_t TimerSize = 8;
constexpr std::size_t EventEntrySize = 12;
// The highest map mode an event queue entry can name.
constexpr std::int16_t LastMapMode = 25;

// N comes from the array's declaration, so lengthening a member array also lengthens its stored
// range, while the fields after it keep their fixed offsets and would be overlapped. The elements
// must be real int16_t objects, because a converted temporary cannot bind to the reference that
// I16 takes.
template <typename Io, typename T, std::size_t N>
void I16s(Io& io, std::size_t at, T (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) io.I16(at + 2 * i, values[i]);
}

// The 32-bit counterpart of I16s, with a stride of four: element 2 of an array at 12084 lies at
// 12092.
template <typename Io, std::size_t N>
void I32s(Io& io, std::size_t at, std::int32_t (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) io.I32(at + 4 * i, values[i]);
}

template <typename Io>
void SquadRecord(Io& io, std::size_t at, Squad& s) {
    I16s(io, at + 0, s.members);
    io.I16(at + 6, s.word3);
    io.I32(at + 8, s.cleared1);
    io.I32(at + 12, s.cleared2);
    io.I16(at + 16, s.deployed);
    io.I16(at + 18, s.node);
    io.I16(at + 20, s.exists);
    io.I16(at + 22, s.acted);
    io.I16(at + 24, s.behaviour);
    io.I16(at + 26, s.waitTurns);
    io.I16(at + 28, s.turnsWaited);
    io.I16(at + 30, s.definition);
    io.I16(at + 32, s.target);
    io.I16(at + 34, s.altTarget);
    io.I16(at + 36, s.secondWait);
    io.I16(at + 38, s.headingAlt);
    io.I16(at + 40, s.fightsOn);
    io.I16(at + 42, s.callsNext);
    io.I16(at + 44, s.battleMusic);
    io.I16(at + 46, s.locked);
    I16s(io, at + 48, s.memberLocked);
    I16s(io, at + 54, s.tail);
}

// Serves both the construction log and the live construction queue, so a change to this layout
// moves fields in two areas of the block.
template <typename Io>
void ConstructionRecord(Io& io, std::size_t at, ConstructionOrder& o) {
    io.I16(at + 0, o.active);
    io.I16(at + 2, o.base);
    io.I16(at + 4, o.kind);
    io.I16(at + 6, o.level);
    io.I16(at + 8, o.crew);
    io.I16(at + 10, o.elapsed);
    io.I16(at + 12, o.duration);
}

template <typename Io>
void TrainingRecord(Io& io, std::size_t at, TrainingOrder& o) {
    io.I16(at + 0, o.active);
    io.I16(at + 2, o.base);
    io.I16(at + 4, o.character);
    io.I16(at + 6, o.targetLevel);
    io.I16(at + 8, o.course);
    io.I16(at + 10, o.elapsed);
    io.I16(at + 12, o.duration);
}

template <typename Io>
void BaseRecord(Io& io, std::size_t at, Base& b) {
    io.I16(at + 0, b.number);
    io.I16(at + 2, b.baseClass);
    io.I16(at + 4, b.node);
    io.I16(at + 6, b.capacity);
    io.I16(at + 8, b.facilityCount);
    io.I16(at + 10, b.owner);
    io.I32(at + 12, b.value);
    // Slot k starts 16 + 6 * k bytes into the base, so slot 2 is at 28. Twelve slots fit before
    // hasOrder at 88; a larger slot count would overwrite it.
    for (int k = 0; k < FacilitySlotCount; ++k) {
        const std::size_t slot = at + 16 + 6 * static_cast<std::size_t>(k);
        io.I16(slot + 0, b.slots[k].kind);
        io.I16(slot + 2, b.slots[k].level);
        io.I16(slot + 4, b.slots[k].active);
    }
    io.I16(at + 88, b.hasOrder);
    io.I16(at + 90, b.orderIndex);
}

// Used for the build crews and again for the training courses. Each entry takes four bytes, the
// order index first and the busy word after it.
template <typename Io>
void CrewRecords(Io& io, std::size_t at, CrewState (&crews)[CrewEntryCount]) {
    for (std::size_t i = 0; i < CrewEntryCount; ++i) {
        io.I16(at + 4 * i, crews[i].orderIndex);
        io.I16(at + 4 * i + 2, crews[i].busy);
    }
}

// Check reads nextIndex (+6) and count (+10) of this record by literal offsets, so moving either
// field means changing both places.
template <typename Io>
void SeriesRecord(Io& io, std::size_t at, BattleSeries& s) {
    io.I16(at + 0, s.enemyAttacks);
    io.I16(at + 2, s.node);
    io.I16(at + 4, s.word2);
    io.I16(at + 6, s.nextIndex);
    io.I16(at + 8, s.listed);
    io.I16(at + 10, s.count);
    I16s(io, at + 12, s.nodes);
    I16s(io, at + 20, s.playerSquads);
    I16s(io, at + 28, s.enemyDefinitions);
    io.I16(at + 36, s.state);
}

// The regions are const here, yet Load still changes the game: const on the struct does not reach
// through its reference and pointer members. A new field needs bytes that no other call covers,
// and the block's Size and existing offsets must stay put for stored blocks to remain readable.
template <typename Io>
void Walk(Io& io, const SavedStateBlock::Regions& r, std::size_t at) {
    Resources& res = r.resources;
    HandOverState& ho = r.handOver;
    OrderQueues& q = r.queues;
    CharacterTable& ch = r.characters;
    SquadTable& sq = r.squads;

    for (std::size_t s = 0; s < SquadCount; ++s)
        SquadRecord(io, at + SavedStateBlock::SquadsAt + SquadSize * s, sq.squads[s]);
    I16s(io, at + SavedStateBlock::InPlayAt, ch.inPlay);
    for (std::size_t n = 0; n < NodeValueCount; ++n) io.U8(at + 11796 + n, res.nodeValues[n]);
    io.I32(at + 12048, ho.mapViewX);
    io.I32(at + 12052, ho.mapViewY);
    I16s(io, at + 12056, ho.battleBgm);
    io.I16(at + SavedStateBlock::ChapterAt, r.story.chapter);
    io.I16(at + 12068, res.currentSide);
    io.I16(at + 12070, res.phaseStart);
    io.I16(at + 12072, res.mapBgm);
    io.I32(at + 12076, res.totalTurns);
    io.I32(at + 12080, res.enemiesDefeated);
    I32s(io, at + 12084, res.points);
    io.I32(at + 12176, res.reserveGained);
    io.I32(at + 12180, res.basesTaken);
    io.I32(at + 12184, res.manaGained);
    // Each timer packs two words and a 32-bit count into eight bytes, so timer 1 starts at 12196
    // and its count lies at 12200.
    for (std::size_t t = 0; t < TurnTimerCount; ++t) {
        const std::size_t timer = at + 12188 + TimerSize * t;
        io.I16(timer + 0, res.timers[t].inUse);
        io.I16(timer + 2, res.timers[t].id);
        io.I32(timer + 4, res.timers[t].count);
    }
    io.I16(at + 12348, res.stageNumber);
    io.I32(at + 12352, res.stageTurns);
    io.I32(at + 12356, res.stageReserveGained);
    io.I32(at + 12360, res.stageManaGained);
    io.I32(at + 12364, res.stageBasesTaken);
    io.I32(at + 12368, res.stageEnemiesDefeated);
    I32s(io, at + 12372, res.stagePoints);
    // In the logs the count comes before the entries, whereas in the live queues below the placed
    // counter follows them.
    io.I16(at + 12464, q.constructionLogCount);
    for (std::size_t i = 0; i < ConstructionOrderCount; ++i)
        ConstructionRecord(io, at + 12466 + OrderSize * i, q.constructionLog[i]);
    io.I16(at + 12970, q.trainingLogCount);
    for (std::size_t i = 0; i < TrainingOrderCount; ++i)
        TrainingRecord(io, at + 12972 + OrderSize * i, q.trainingLog[i]);
    for (std::size_t i = 0; i < ConstructionOrderCount; ++i)
        ConstructionRecord(io, at + 13196 + OrderSize * i, q.construction[i]);
    io.I16(at + 13700, q.constructionPlaced);
    for (std::size_t i = 0; i < TrainingOrderCount; ++i)
        TrainingRecord(io, at + 13702 + OrderSize * i, q.training[i]);
    io.I16(at + 13926, q.trainingPlaced);
    for (std::size_t b = 0; b < BaseCount; ++b)
        BaseRecord(io, at + SavedStateBlock::BasesAt + BaseSize * b, r.bases.bases[b]);
    io.I32(at + SavedStateBlock::ManaAt, res.mana);
    io.I32(at + SavedStateBlock::ManaReserveAt, res.reserve);
    io.I32(at + 17344, res.conversionCapacity);
    I16s(io, at + 17350, q.crewUnlocked);
    I16s(io, at + 17384, q.courseUnlocked);
    I16s(io, at + 17418, r.bases.owned);
    // The word for character 22 would fall at 17492 + 2 * 22 = 17536, which is where the crew
    // records begin.
    I16s(io, at + 17492, ch.armyFlags);
    // Crew 0's order index is character 22's army flag: one word, written once.
    CrewRecords(io, at + SavedStateBlock::ArmyFlag22At, q.crews);
    CrewRecords(io, at + 17604, q.courses);
    io.Bytes(at + SavedStateBlock::GameFlagsAt, r.flags.Bytes(), GameFlagSet::ByteCount);
    // All entries are stored, including those at or beyond eventQueueCount; Check only judges the
    // ones below the count. An entry has a kind word and room for five parameter words in its
    // twelve bytes.
    for (std::size_t e = 0; e < GameState::EventQueueLength; ++e) {
        const std::size_t entry = at + SavedStateBlock::EventQueueAt + EventEntrySize * e;
        io.I16(entry, r.eventQueue[e].kind);
        I16s(io, entry + 2, r.eventQueue[e].params);
    }
    io.I16(at + 28936, r.eventQueueCount);
    io.I16(at + 28938, r.eventQueueReadPosition);
    io.I16(at + 28940, r.eventQueueValue);
    SeriesRecord(io, at + 28942, ho.series);
    io.I16(at + 28980, sq.activeSquad);
    I16s(io, at + 28982, sq.counters);
    I16s(io, at + 29102, sq.lineupMembers);
    io.I16(at + 29126, sq.lineupUnused);
    I16s(io, at + 29128, sq.lineupSlot1);
    io.U32(at + SavedStateBlock::PlayMillisecondsAt, r.playMilliseconds);
    io.U32(at + SavedStateBlock::PlayMinutesAt, r.playMinutes);
    I16s(io, at + 29140, res.ruleTables);
    I16s(io, at + 29172, r.bases.ownerFlags);
    I32s(io, at + SavedStateBlock::StoredMapCameraAt, ho.storedCamera);
    io.I16(at + 29208, ho.battleRoundCount);
    I16s(io, at + 29210, sq.lineupNodes);
    io.I16(at + 29222, res.lostUnits);
    io.I16(at + 29224, res.dismissedUnits);
    io.I16(at + 29226, ho.mapBackdropOff);
    io.I16(at + 29228, ho.formationSwitchA);
    io.I16(at + 29230, ho.formationSwitchB);
    io.I16(at + 29232, ch.keptCondition3);
    io.I16(at + 29234, ch.keptBond3);
    io.I16(at + 29236, r.story.clearCountCopy);
    io.I16(at + SavedStateBlock::RouteAt, r.story.route);
    io.I16(at + 29240, r.story.defeatReason);
    io.I16(at + 29242, r.story.commandMenuLimit);
    io.I16(at + 29244, ch.handOverCountdown);
    io.I16(at + 29246, ho.rosterChanged);
    I16s(io, at + 29248, ch.classChangeResults);
}

// Both ends are inclusive, so callers pass count - 1 for an index but the full count for a number
// of entries.
bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
}

}  // namespace

void SavedStateBlock::Write(const Regions& from, host::LeWriter& out, std::size_t at) {
    // Static storage keeps this block-sized array off the stack.
    static constexpr std::uint8_t Zeros[Size] = {};
    // This has to come before Walk, or it would erase the values. It gives the gaps between fields
    // a defined content, such as the two bytes at 17348 between conversionCapacity and
    // crewUnlocked.
    out.Bytes(at, Zeros, Size);
    Store store{out};
    Walk(store, from, at);
}

// Values are assigned straight into the live structures one at a time, with no range test and no
// way to roll back.
void SavedStateBlock::Read(const Regions& to, host::LeReader& in, std::size_t at) {
    Load load{in};
    Walk(load, to, at);
}

// Returns at the first problem found. The offsets are spelled out here instead of going through
// Walk, because Walk needs game structures to fill; a field moved there must be moved here as
// well.
const char* SavedStateBlock::Check(host::LeReader& in, std::size_t at) {
    // The first test protects the subtraction: with a size of 50 and at = 100, the unsigned
    // difference would wrap to a huge number and pass as long enough.
    if (at > in.Size() || in.Size() - at < Size) return "short block";
    for (std::size_t s = 0; s < SquadCount; ++s) {
        const std::size_t squad = at + SquadsAt + SquadSize * s;
        // Zero passes because it marks an empty member slot.
        for (std::size_t k = 0; k < 3; ++k)
            if (!InRange(in.I16(squad + 2 * k), 0, CharacterCount - 1)) return "squad member";
        if (!InRange(in.I16(squad + 18), 0, NodeValueCount - 1)) return "squad node";
    }
    // Unlike the other indices this one may be -1, the value activeSquad has before a squad is
    // chosen.
    if (!InRange(in.I16(at + 28980), -1, SquadCount - 1)) return "active squad";
    // The line-up is stored in two pieces, twelve members at 29102 and two more at 29128. The word
    // between them, at 29126, is lineupUnused and is not tested.
    for (std::size_t i = 0; i < 12; ++i)
        if (!InRange(in.I16(at + 29102 + 2 * i), 0, CharacterCount - 1)) return "line-up member";
    for (std::size_t i = 0; i < 2; ++i)
        if (!InRange(in.I16(at + 29128 + 2 * i), 0, CharacterCount - 1)) return "line-up member";
    if (!InRange(in.I16(at + 12464), 0, ConstructionOrderCount)) return "construction log count";
    if (!InRange(in.I16(at + 12970), 0, TrainingOrderCount)) return "training log count";
    // The count is validated before it bounds the loop below, which keeps that loop inside the
    // queue's area.
    const std::int16_t queued = in.I16(at + 28936);
    if (!InRange(queued, 0, GameState::EventQueueLength)) return "event queue count";
    // A position equal to the queue length is accepted, meaning one past the last entry.
    if (!InRange(in.I16(at + 28938), 0, GameState::EventQueueLength)) return "event queue position";
    // Each waiting entry names a map mode (1..25); anything else would stop the map in it.
    for (std::int16_t e = 0; e < queued; ++e)
        if (!InRange(in.I16(at + EventQueueAt + EventEntrySize * static_cast<std::size_t>(e)), 1,
                     LastMapMode))
            return "event queue entry";
    // Both values may equal SeriesBattleCount: nextIndex can stand just past the final battle, and
    // count can describe a full series.
    const std::int16_t seriesNext = in.I16(at + 28942 + 6);
    const std::int16_t seriesCount = in.I16(at + 28942 + 10);
    if (!InRange(seriesCount, 0, SeriesBattleCount) || !InRange(seriesNext, 0, SeriesBattleCount))
        return "battle series";
    if (!InRange(in.I16(at + RouteAt), 0, RouteCount - 1)) return "route";
    // Even when each tested value was in range, a reader that reports a failure makes the block
    // count as short.
    return in.Ok() ? nullptr : "short block";
}
