/*
 * Holds the values that scenes, scripts and battles pass to one another through handOver_,
 * together with the saved event queue and a world-to-screen projection. A battle starts as a
 * request in the series record, either for one map node or for an entry of the built-in table;
 * StartRequestedBattle turns it into a squad pair and fills the battle request from that. For a
 * listed series, NextSeriesBattle supplies the later pairs until BattleSeriesDone reports the end.
 * The pointers handed out for the request, the series and the event battle records lead to the
 * live data, so writes through them take effect at once.
 */
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuMath.h"

namespace {

// Passed to MapNode::Field by StageOfNode to read the stage of a node's record.
constexpr int MapNodeStageOffset = 44;

// The compiled-in battle series: {enemy attacks, count, nodes, player squads, definitions}.
struct SeriesEntry {
    std::int16_t enemyAttacks;
    // Only the first `count` slots of the arrays below hold battles. The rest are filler: 0 for
    // nodes, but -1 for squads and definitions, because 0 is a valid squad number.
    std::int16_t count;
    std::int16_t nodes[SeriesBattleCount];
    std::int16_t playerSquads[SeriesBattleCount];
    std::int16_t definitions[SeriesBattleCount];
};
constexpr SeriesEntry SeriesTable[] = {
    {0, 1, {9, 0, 0, 0}, {0, -1, -1, -1}, {5, -1, -1, -1}},
    {1, 2, {9, 9, 0, 0}, {0, 1, -1, -1}, {6, 7, -1, -1}},
};
// Derived from the table, so a new row becomes requestable without another edit; with the two rows
// above, entries 0 and 1 are accepted.
constexpr int SeriesTableCount = sizeof SeriesTable / sizeof SeriesTable[0];

}  // namespace

// Plain values: each getter and setter reads or writes its value and nothing else.
#define HAND_OVER_VALUE(Getter, Setter, Type, field) \
    Type GameState::Getter() {                       \
        return handOver_.field;                      \
    }                                                \
    void GameState::Setter(Type v) {                 \
        handOver_.field = v;                         \
    }
HAND_OVER_VALUE(FocusCharacter, SetFocusCharacter, std::int16_t, focusCharacter)
HAND_OVER_VALUE(ScreenEntry, SetScreenEntry, std::int16_t, screenEntry)
HAND_OVER_VALUE(ReturnScene, SetReturnScene, std::int16_t, returnScene)
HAND_OVER_VALUE(AdvScript, SetAdvScript, std::int16_t, advScript)
HAND_OVER_VALUE(ResumeTextBlock, SetResumeTextBlock, std::int16_t, resumeTextBlock)
HAND_OVER_VALUE(SaveOrigin, SetSaveOrigin, std::int16_t, saveOrigin)
HAND_OVER_VALUE(SlotImagePending, SetSlotImagePending, std::int16_t, slotImagePending)
HAND_OVER_VALUE(RegisteredAdvSaveBlock, SetAdvSaveBlock, AdvSaveBlock*, advSaveBlock)
HAND_OVER_VALUE(MapViewMode, SetMapViewMode, std::int16_t, mapViewMode)
HAND_OVER_VALUE(IsMapBackdropOff, SetMapBackdropOff, std::int16_t, mapBackdropOff)
HAND_OVER_VALUE(FormationSwitchA, SetFormationSwitchA, std::int16_t, formationSwitchA)
HAND_OVER_VALUE(FormationSwitchB, SetFormationSwitchB, std::int16_t, formationSwitchB)
HAND_OVER_VALUE(RosterChanged, SetRosterChanged, std::int16_t, rosterChanged)
HAND_OVER_VALUE(IsBattlePending, SetBattlePending, std::int16_t, battlePending)
HAND_OVER_VALUE(ResumeBattleSetup, SetResumeBattleSetup, std::int16_t, resumeBattleSetup)
HAND_OVER_VALUE(ForcedBattle, SetForcedBattle, std::int16_t, forcedBattle)
HAND_OVER_VALUE(BattleRoundCount, SetBattleRoundCount, std::int16_t, battleRoundCount)
HAND_OVER_VALUE(BattleHpFloor, SetBattleHpFloor, std::int32_t, battleHpFloor)
HAND_OVER_VALUE(EventBattleNumber, SetEventBattleNumber, std::int16_t, eventBattleNumber)
#undef HAND_OVER_VALUE

void GameState::SetCurrentScript(std::int16_t script) {
    handOver_.currentScript = script;
}

// Both pointers are written without a check, so the caller must pass two valid ones; the same
// holds for StoredMapCamera.
void GameState::GetMapViewPosition(std::int32_t* x, std::int32_t* y) {
    *x = handOver_.mapViewX;
    *y = handOver_.mapViewY;
}

void GameState::SetMapViewPosition(std::int16_t x, std::int16_t y) {
    handOver_.mapViewX = x;
    handOver_.mapViewY = y;
}

void GameState::StoredMapCamera(std::int32_t* a, std::int32_t* b) {
    *a = handOver_.storedCamera[0];
    *b = handOver_.storedCamera[1];
}

void GameState::StoreMapCamera(std::int32_t a, std::int32_t b) {
    handOver_.storedCamera[0] = a;
    handOver_.storedCamera[1] = b;
}

void GameState::CountBattleRound() {
    ++handOver_.battleRoundCount;
}

// An index outside the list reads as track 0, and SetBattleBgm ignores a write to it, so callers
// need no range check of their own.
std::int16_t GameState::BattleBgm(std::int16_t i) {
    return i >= 0 && i < BattleBgmCount ? handOver_.battleBgm[i] : 0;
}

void GameState::SetBattleBgm(std::int16_t i, std::int16_t track) {
    if (i >= 0 && i < BattleBgmCount) handOver_.battleBgm[i] = track;
}

std::int32_t GameState::IsEventBattle() {
    return handOver_.eventBattle;
}
void GameState::MarkEventBattle() {
    handOver_.eventBattle = 1;
}
void GameState::ClearEventBattle() {
    handOver_.eventBattle = 0;
}

// The read skip and the force-render mark belong to the frame step's state.
std::int16_t GameState::ReadSkip() {
    return readSkip_;
}
// While this is nonzero the frame step turns skip mode on and renders nothing; tasks still run.
void GameState::SetReadSkip(std::int16_t v) {
    readSkip_ = v;
}
// Asks the frame step to render even where its skip counters would pass over the picture. The mark
// is dropped at the end of a full step, so it counts once, and a step under read skip uses it up
// without rendering. A step that returns early leaves it for the next one.
void GameState::ForceRender() {
    forceRender_ = 1;
}
void GameState::SetRendering() {
    handOver_.rendering = 1;
}
void GameState::ClearRendering() {
    handOver_.rendering = 0;
}

std::int32_t GameState::MoviePlaying() {
    return handOver_.moviePlaying;
}
std::int32_t GameState::MovieStatus() {
    return handOver_.movieStatus;
}

// Status 0 stands for a movie that has not ended; without this reset the -1 left by an earlier
// StopMovie would still be read.
void GameState::MarkMoviePlaying() {
    handOver_.moviePlaying = 1;
    handOver_.movieStatus = 0;
}

// Sets the flag and the status even when there is no player, so code waiting for the end sees -1
// either way.
void GameState::StopMovie() {
    if (moviePlayer) moviePlayer->Stop();
    handOver_.moviePlaying = 0;
    handOver_.movieStatus = -1;
}

// Updates the status alone. MoviePlaying stays 1 after the movie has ended, until StopMovie is
// called.
void GameState::PollMovie() {
    // Without a movie player the movie counts as ended.
    handOver_.movieStatus = moviePlayer ? moviePlayer->Step() : -1;
}

// The value is kept here for the getter and also passed on if the upper layer has set its hook;
// with no hook it is only stored. The shadow and speed setters work the same way.
void GameState::SetTextAtOnce(std::int32_t v) {
    handOver_.textAtOnce = v;
    if (upperLayer.setTextAtOnce) upperLayer.setTextAtOnce(v);
}
std::int32_t GameState::TextAtOnce() {
    return handOver_.textAtOnce;
}
void GameState::SetTextShadow(std::int32_t v) {
    handOver_.textShadow = v;
    if (upperLayer.setTextShadow) upperLayer.setTextShadow(v);
}
std::int32_t GameState::TextShadow() {
    return handOver_.textShadow;
}
void GameState::SetTextSpeed(std::int16_t v) {
    handOver_.textSpeed = v;
    if (upperLayer.setTextSpeed) upperLayer.setTextSpeed(v);
}
std::int16_t GameState::TextSpeed() {
    return handOver_.textSpeed;
}

// The picture cache gets its own copy of the setting, so writing the field alone would leave the
// glyphs unchanged.
void GameState::SetGlyphAntialias(std::int32_t v) {
    handOver_.glyphAntialias = v;
    pictureCache.SetGlyphAntialias(v);
}

std::int32_t GameState::GlyphAntialias() {
    return handOver_.glyphAntialias;
}

// ---- character queue ----

void GameState::ClearCharacterQueue() {
    // Zeroing the entries matters as well as the counters: PopCharacterQueue does not look at the
    // count, and returns whatever the slot holds.
    for (auto& c : handOver_.characterQueue) c = 0;
    handOver_.characterQueueCount = 0;
    handOver_.characterQueueRead = 0;
}

void GameState::PushCharacterQueue(std::int16_t c) {
    // A push past the 22 entries is dropped rather than written past the queue.
    if (handOver_.characterQueueCount < 0 || handOver_.characterQueueCount >= CharacterQueueLength)
        return;
    // Slots are filled once and not reused after a pop. After 22 pushes and 5 pops the queue still
    // takes no more until ClearCharacterQueue.
    handOver_.characterQueue[handOver_.characterQueueCount++] = c;
}

// The read position is checked against the queue's length, not against the pushed count. A pop
// with nothing pending therefore still moves the position on, so ask CharacterQueuePending first.
std::int16_t GameState::PopCharacterQueue() {
    const std::int16_t at = handOver_.characterQueueRead;
    if (at < 0 || at >= CharacterQueueLength) return 0;
    ++handOver_.characterQueueRead;
    return handOver_.characterQueue[at];
}

std::int16_t GameState::CharacterQueuePending() {
    return handOver_.characterQueueRead < handOver_.characterQueueCount ? 1 : 0;
}

// ---- battle requests ----

BattleRequest* GameState::GetBattleRequest() {
    return &handOver_.request;
}

void GameState::ClearBattleRequest() {
    handOver_.request = BattleRequest{};
    // Squad 0 is a real squad, so "none" has to be -1 rather than the zero of a fresh record.
    handOver_.request.stage = handOver_.request.playerSquad = handOver_.request.enemySquad = -1;
}

namespace {
// A node without a record gives stage 0.
std::int16_t StageOfNode(const RecordTables& tables, std::int16_t node) {
    const MapNode* record = tables.Node(node);
    return record ? record->Field(MapNodeStageOffset) : 0;
}
}  // namespace

void GameState::SetBattleRequest(std::int16_t enemySquad, std::int16_t playerSquad,
                                 std::int16_t enemyAttacks) {
    BattleRequest& r = handOver_.request;
    r.enemySquad = enemySquad;
    r.playerSquad = playerSquad;
    r.enemyNode = SquadNode(enemySquad);
    r.playerNode = SquadNode(playerSquad);
    // The battle takes place where the attacked side stands: with enemyAttacks 0 that is the
    // enemy's node, otherwise the player's. Both nodes must be filled in before this line.
    r.stage = StageOfNode(tables_, enemyAttacks == 0 ? r.enemyNode : r.playerNode);
    r.enemyWiped = 0;
    r.word7 = 0;
    r.ended = 0;
    r.enemyAttacks = enemyAttacks;
}

// Stores only the node; the squads are looked up when StartRequestedBattle runs, so it meets
// whoever stands there at that moment. Clearing `listed` is what selects that path.
void GameState::RequestBattleAtNode(std::int16_t node, std::int16_t enemyAttacks) {
    BattleSeries& s = handOver_.series;
    s.state = 1;
    s.enemyAttacks = enemyAttacks;
    s.node = node;
    s.listed = 0;
    handOver_.forcedBattle = 1;
}

void GameState::RequestBattleSeries(std::int16_t entry) {
    // Only the entries of the built-in table can be requested.
    if (entry < 0 || entry >= SeriesTableCount) return;
    const SeriesEntry& e = SeriesTable[entry];
    BattleSeries& s = handOver_.series;
    // The next index is not rewound here. StartRequestedBattle takes the first pair only while it
    // is 0, so an earlier series has to be cleared with ResetBattleSeries before this call.
    s.state = 1;
    s.enemyAttacks = e.enemyAttacks;
    s.count = e.count;
    for (int i = 0; i < SeriesBattleCount; ++i) {
        s.nodes[i] = e.nodes[i];
        s.playerSquads[i] = e.playerSquads[i];
        s.enemyDefinitions[i] = e.definitions[i];
    }
    s.listed = 1;
    handOver_.forcedBattle = 1;
}

std::int16_t GameState::BattleSeriesState() {
    return handOver_.series.state;
}
void GameState::SetBattleSeriesState(std::int16_t v) {
    handOver_.series.state = v;
}
std::int16_t GameState::IsBattleSeriesListed() {
    return handOver_.series.listed;
}
BattleSeries* GameState::GetBattleSeries() {
    return &handOver_.series;
}

// For entry 1 of the table, starting at index 0, this takes player squad 0 and the enemy squad of
// definition 6 and leaves the index at 1. NextSeriesBattle then gives squad 1 and definition 7,
// the index becomes 2, equals the count, and the series is done.
void GameState::StartRequestedBattle() {
    BattleSeries& s = handOver_.series;
    // Once a listed pair has been taken, a new start finds no pair of its own: no squads.
    std::int16_t player = -1;
    std::int16_t enemy = -1;
    if (!s.listed) {
        player = PlayerSquadAtNode(s.node);
        enemy = EnemySquadAtNode(s.node);
    } else if (s.nextIndex == 0) {
        NextSeriesBattle(&player, &enemy);
    }
    SetBattleRequest(enemy, player, s.enemyAttacks);
}

// Hands out the current pair and moves on, so each call uses up one battle. It checks the four
// slots but not `count`; asking BattleSeriesDone first keeps callers off the filler slots.
void GameState::NextSeriesBattle(std::int16_t* playerSquad, std::int16_t* enemySquad) {
    BattleSeries& s = handOver_.series;
    // A next index past the four listed battles (a broken save) yields no pair.
    if (s.nextIndex < 0 || s.nextIndex >= SeriesBattleCount) {
        *playerSquad = -1;
        *enemySquad = -1;
        return;
    }
    *playerSquad = s.playerSquads[s.nextIndex];
    *enemySquad = FindEnemySquad(s.enemyDefinitions[s.nextIndex]);
    ++s.nextIndex;
}

// Tests for equality, so an index that has moved past the count no longer reads as done.
std::int16_t GameState::BattleSeriesDone() {
    return handOver_.series.nextIndex == handOver_.series.count ? 1 : 0;
}

void GameState::ResetBattleSeries() {
    BattleSeries& s = handOver_.series;
    s = BattleSeries{};
    // Here -1 means that no side has been chosen, since 0 and 1 both name an attacker.
    s.enemyAttacks = -1;
    for (int i = 0; i < SeriesBattleCount; ++i) {
        s.nodes[i] = 0;
        s.playerSquads[i] = -1;
        s.enemyDefinitions[i] = -1;
    }
}

void GameState::ClearEventBattleRecord(std::int16_t n) {
    EventBattleRecord* r = GetEventBattleRecord(n);
    if (!r) return;
    r->bgm = 0;
    r->stage = 0;
    // Script 0 is not used as the empty value here; -1 marks that no script follows.
    r->nextScript = -1;
    for (EventBattleUnit& u : r->units) {
        u.character = u.hp = 0;
        u.values[0] = u.values[1] = 0;
        u.attackSkill = 0;
    }
}

// Returns nullptr for a number outside the records, so callers must test the result as
// ClearEventBattleRecord does.
EventBattleRecord* GameState::GetEventBattleRecord(std::int16_t n) {
    return n >= 0 && n < EventBattleRecordCount ? &handOver_.eventBattles[n] : nullptr;
}

// ---- the strategy map's event queue, kept between scenes ----

void GameState::StoreEventQueue(const EventQueueEntry* entries, std::int16_t count,
                                std::int16_t first, std::int16_t value) {
    ClearEventQueue();
    std::int16_t stored = 0;
    // Entries before `first` are dropped and the rest move to the front, which is why the read
    // position restarts at 0. With count 5 and first 2, entries 2, 3 and 4 land in slots 0 to 2
    // and the stored count is 3. Entries beyond the queue's length are left out.
    for (std::int16_t i = first < 0 ? 0 : first; i < count && stored < EventQueueLength; ++i)
        eventQueue_[stored++] = entries[i];
    eventQueueCount_ = stored;
    eventQueueReadPos_ = 0;
    eventQueueValue_ = value;
}

void GameState::LoadEventQueue(EventQueueEntry* entries, std::int16_t* count,
                               std::int16_t* position, std::int16_t* value) {
    // Copies the full length whatever the count is, so the caller's array must have room for
    // EventQueueLength entries.
    for (int i = 0; i < EventQueueLength; ++i) entries[i] = eventQueue_[i];
    *count = eventQueueCount_;
    *position = eventQueueReadPos_;
    *value = eventQueueValue_;
}

void GameState::WorldToScreen(std::int32_t out[2], float x, float y, float z) {
    const host::gpu::Matrix viewProjection =
        host::gpu::MatrixMultiply(modelLayer.ViewMatrix(), modelLayer.ProjectionMatrix());
    const host::gpu::Vec3 p = host::gpu::Vec3TransformCoord({x, y, z}, viewProjection);
    // Maps -1..1 to the 640 by 480 screen, with y turned over because screen rows grow downwards:
    // (0, 0) becomes (320, 240) and (-1, 1) becomes (0, 0). Points outside the view are not
    // clamped.
    out[0] = static_cast<std::int32_t>((p.x + 1.0f) * 320.0f);
    out[1] = static_cast<std::int32_t>((1.0f - p.y) * 240.0f);
}
