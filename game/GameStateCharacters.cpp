/*
 * Manages the character records: loading them from templates, army membership, condition and bond,
 * skill slots, and the scenario commands that pass one character's state to another. A record
 * stores skills as positions within a group, and the character's definition turns these into skill
 * ids and learn levels. Characters 1 to 10 form pairs of an odd member and the even one after it;
 * the condition and bond getters fall back to the even one when the odd one is out of play, and
 * HandOverCharacters replaces odd members by their partners. Rec quietly gives null for a bad
 * number, while CharacterRecord reports it first.
 */
#include <algorithm>
#include <cstdio>

#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/os/MessageBox.h"

namespace {

constexpr std::int16_t GuardedCharacterLimit = 4091;  // the guarded checks refuse 4092..4095

// True for 1, 3, 5, 7 and 9. The partner is c + 1, so code that relies on this check can index up
// to record 10.
bool IsOddPairMember(std::int16_t c) {
    return c >= 1 && c <= 9 && (c & 1);
}
bool ValidGroup(std::int16_t g) {
    return g >= 0 && g < CharacterRecord::SkillGroups;
}
bool ValidSlot(std::int16_t k) {
    return k >= 0 && k < CharacterRecord::GroupSlots;
}

std::int16_t ClampCondition(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp(v, 0, 100));
}

}  // namespace

::CharacterRecord* GameState::Rec(std::int16_t c) {
    if (c < 0 || c >= CharacterCount) return nullptr;
    return &characters_.records[c];
}

const CharacterDefinition* GameState::Definition(std::int16_t c) {
    return tables_.Definition(c);
}

// Takes the button pressed as no decision: ConfirmQuit runs after either answer.
void GameState::ReportBrokenGameData(const char* text, bool yesNo) {
    if (graphicsDevice) graphicsDevice->Reset(1);
    host::ShowMessageBox("ゲームの終了確認", text,
                         yesNo ? host::BoxButtons::YesNo : host::BoxButtons::Ok,
                         host::BoxIcon::Question);
    ConfirmQuit();
}

::CharacterRecord* GameState::CharacterRecord(std::int16_t c) {
    // The report does not replace the null check. If control comes back from it, Rec still decides
    // whether there is a record, so callers must handle null.
    if (c < 0 || c > GuardedCharacterLimit) {
        char text[96];
        std::snprintf(text, sizeof text, "system:キャラデータポインタが異常 chara_no = %d", c);
        ReportBrokenGameData(text, false);
    }
    return Rec(c);
}

std::int16_t GameState::IsBoss(std::int16_t c) {
    if (c < 0 || c > GuardedCharacterLimit) {
        char text[96];
        std::snprintf(text, sizeof text, "system:ボスキャラチェックが異常 chara_no = %d", c);
        ReportBrokenGameData(text, false);
    }
    const ::CharacterRecord* r = Rec(c);
    const CharacterDefinition* d = Definition(c);
    if (!r || !d) return 0;
    // Being placed in squad 4 or 5 makes a character count as a boss even when its definition does
    // not say so.
    return d->boss == 1 || r->squad == 4 || r->squad == 5 ? 1 : 0;
}

// Getters and setters of single record fields, all through the guarded access.
#define CHARACTER_FIELD_GETTER(Name, field)              \
    std::int16_t GameState::Name(std::int16_t c) {       \
        const ::CharacterRecord* r = CharacterRecord(c); \
        return r ? r->field : 0;                         \
    }
// A setter does nothing when there is no record, after the guarded access has reported the bad
// number.
#define CHARACTER_FIELD_SETTER(Name, field)                          \
    void GameState::Name(std::int16_t c, std::int16_t v) {           \
        if (::CharacterRecord* r = CharacterRecord(c)) r->field = v; \
    }
// This icon comes from the record's faction and can differ from game to game, while icons A and B
// are read from the fixed definition.
CHARACTER_FIELD_GETTER(CharacterStatusIconC, faction)
CHARACTER_FIELD_GETTER(CharacterPicture, picture)
CHARACTER_FIELD_SETTER(SetCharacterPicture, picture)
CHARACTER_FIELD_GETTER(CharacterClassPicture, classPicture)
CHARACTER_FIELD_SETTER(SetCharacterClassPicture, classPicture)
CHARACTER_FIELD_GETTER(CharacterBattleAnimSet, battleAnimSet)
CHARACTER_FIELD_SETTER(SetCharacterBattleAnimSet, battleAnimSet)
CHARACTER_FIELD_GETTER(CharacterSpeechSet, speechSet)
CHARACTER_FIELD_SETTER(SetCharacterSpeechSet, speechSet)
CHARACTER_FIELD_GETTER(CharacterNameCell, nameCell)
CHARACTER_FIELD_SETTER(SetCharacterNameCell, nameCell)
CHARACTER_FIELD_GETTER(CharacterType, type)
#undef CHARACTER_FIELD_GETTER
#undef CHARACTER_FIELD_SETTER

std::int16_t GameState::CharacterSquad(std::int16_t c) {
    // Zero and negative numbers are answered before the guarded access, so asking about an empty
    // place brings up no message. A number above the limit still does.
    if (c <= 0) return -1;
    const ::CharacterRecord* r = CharacterRecord(c);
    return r ? r->squad : -1;
}

std::int16_t GameState::CharacterSquadSlot(std::int16_t c) {
    if (c <= 0) return -1;
    const ::CharacterRecord* r = CharacterRecord(c);
    return r ? r->squadSlot : -1;
}

// Gives the same squad as CharacterSquad, but through Rec, so no number brings up a message.
std::int16_t GameState::SquadOfCharacter(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    return r ? r->squad : -1;
}

std::int16_t GameState::CharacterSlotOfSquad(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    return r ? r->squadSlot : -1;
}

std::int16_t GameState::CharacterStatusIconA(std::int16_t c) {
    const CharacterDefinition* d = Definition(c);
    return d ? d->statusIconA : 0;
}

std::int16_t GameState::CharacterStatusIconB(std::int16_t c) {
    const CharacterDefinition* d = Definition(c);
    return d ? d->statusIconB : 0;
}

std::int16_t GameState::CharacterClassLine(std::int16_t c) {
    const CharacterDefinition* d = Definition(c);
    return d ? d->classLine : 0;
}

std::int32_t GameState::CharacterRankValue(std::int16_t c, std::int16_t r) {
    const CharacterDefinition* d = Definition(c);
    // Only ranks 1..10 have a rank value; any other rank is worth nothing.
    if (c == 0 || !d || r < 1 || r > 10) return 0;
    return d->rankValues[r - 1];
}

// ---- in play and army ----

std::int16_t GameState::CharacterInPlay(std::int16_t c) {
    if (c <= 0 || c >= CharacterCount) return 0;
    return characters_.inPlay[c];
}

void GameState::SetCharacterInPlay(std::int16_t c, std::int16_t v) {
    if (c < 0 || c >= CharacterCount) return;
    characters_.inPlay[c] = v;
}

namespace {
// The army flag word of a cast member; character 22's word is build crew 0's order index.
std::int16_t* ArmyFlagWord(CharacterTable& characters, OrderQueues& queues, std::int16_t c) {
    // Character numbers above CastCount have no flag word: for them, joining or leaving the army
    // changes only the in-play entry.
    if (c >= 0 && c < CastCount) return &characters.armyFlags[c];
    if (c == CastCount) return &queues.crews[0].orderIndex;
    return nullptr;
}
}  // namespace

// The in-play entry holds the character's own number rather than 1, so readers should test it for
// nonzero.
void GameState::JoinArmy(std::int16_t c) {
    if (std::int16_t* flag = ArmyFlagWord(characters_, queues_, c)) *flag = 1;
    SetCharacterInPlay(c, c);
}

void GameState::LeaveArmy(std::int16_t c) {
    if (std::int16_t* flag = ArmyFlagWord(characters_, queues_, c)) *flag = 0;
    SetCharacterInPlay(c, 0);
}

// For character 22 this returns build crew 0's order index, so the result can be something other
// than 0 or 1.
std::int16_t GameState::IsInArmy(std::int16_t c) {
    const std::int16_t* flag = ArmyFlagWord(characters_, queues_, c);
    return flag ? *flag : 0;
}

// Pays out the character's worth and current rank value before the character leaves. Character 1
// loses 30 condition, down to 0 at the lowest: 20 becomes 0. Flag 1 does not prevent this, as it
// blocks only gains.
void GameState::DismissCharacter(std::int16_t c) {
    AddManaReserve(CharacterWorth(c));
    AddManaReserve(CurrentRankValue(c));
    AddCharacterCondition(1, -30);
    LeaveArmy(c);
}

void GameState::LoadCharacter(std::int16_t c) {
    ::CharacterRecord* r = Rec(c);
    if (c <= 0 || !r) return;
    CharacterTemplate t;
    // Templates count from 0 and characters from 1, and each route has its own block. Character 5
    // on route 2 reads entry 4 + 2 * TemplateRouteStep.
    tables_.ReadTemplate((c - 1) + Route() * TemplateRouteStep, t);
    *r = ::CharacterRecord{};
    r->squad = r->squadSlot = -1;
    // Passing the template matters: without it, LoadCharacterSkills would read entry c - 1 and so
    // miss the route's block. The level of -1 makes it use the level in that template.
    LoadCharacterSkills(c, -1, &t);
    r->number = c;
    for (auto& s : r->selectedSlot) s = 0;
    r->squad = r->squadSlot = -1;
    r->copiedWord = t.copiedWord;
    r->classRank = t.classRank;
    r->hp = t.hp;
    r->type = t.type;
    r->inTraining = 0;
    r->trainingOrder = -1;
    SetCharacterLevel(c, t.level, 0);
    r->condition = t.condition;
    r->bond = 0;
    r->picture = t.picture;
    r->classPicture = t.classPicture;
    r->faction = t.faction;
    r->battleAnimSet = t.battleAnimSet;
    r->speechSet = t.speechSet;
    r->nameCell = t.nameCell;
}

// Fills the nine slots and their use counts. A level of -1 means the template's own level; another
// level affects only slots the template leaves to be chosen automatically.
void GameState::LoadCharacterSkills(std::int16_t c, std::int16_t level,
                                    const CharacterTemplate* t) {
    ::CharacterRecord* r = Rec(c);
    if (!r) return;
    CharacterTemplate read;
    if (!t) {
        tables_.ReadTemplate(c - 1, read);
        t = &read;
    }
    if (level == -1) level = t->level;
    for (std::int16_t g = 0; g < CharacterRecord::SkillGroups; ++g) {
        for (std::int16_t k = 0; k < 3; ++k) {
            const int i = g * 3 + k;
            std::int16_t slot = t->slots[i];
            // In the first slot of a group, -2 asks for the best skill at this level.
            // BestLearnablePosition counts over the whole list, so the group's start is taken off:
            // position 47 in group 1 is stored as 17.
            if (k == 0 && slot == -2) {
                const std::int16_t best = BestLearnablePosition(c, level, g);
                slot = best >= 0 ? static_cast<std::int16_t>(best - SkillGroupPositions * g) : -1;
            }
            // A slot value from the table outside the group's 30 positions leaves the slot empty.
            if (slot < -1 || slot >= SkillGroupPositions) slot = -1;
            // Must be stored before the uses are worked out, because CharacterSlotSkill reads the
            // slot back from the record. A use count of -1 then becomes the skill's full limit,
            // but stays -1 for an empty slot.
            r->slots[i] = slot;
            std::int16_t uses = t->uses[i];
            if (uses == -1 && slot != -1) uses = SkillUseLimit(CharacterSlotSkill(c, g, k));
            r->uses[i] = uses;
        }
    }
}

void GameState::ResetCharacters() {
    // The definition is loaded ahead of the character because automatic slots and use limits are
    // looked up through definitions while the record is being filled.
    for (std::int32_t i = 0; i < CharacterCount - 1; ++i) {
        tables_.LoadCharacterDefinition(i);
        LoadCharacter(static_cast<std::int16_t>(i + 1));
        characters_.inPlay[i] = static_cast<std::int16_t>(i);
    }
    // Takes the cast out of play again, so its members appear once JoinArmy is called. The numbers
    // beyond the cast keep the nonzero entries from the loop above.
    for (int c = 0; c <= CastCount; ++c) characters_.inPlay[c] = 0;
    ResetSquads();
}

// ---- condition and bond ----

std::int16_t GameState::CharacterCondition(std::int16_t c) {
    // An odd member out of play is represented by its partner: with 3 absent, asking for 3 gives
    // the condition of 4.
    if (IsOddPairMember(c) && !CharacterInPlay(c)) c = static_cast<std::int16_t>(c + 1);
    const ::CharacterRecord* r = Rec(c);
    return r ? r->condition : 0;
}

// A write to an odd member is copied to its partner, so the pair agrees whichever one is in play.
// A write to the even member is not copied back.
void GameState::SetCharacterCondition(std::int16_t c, std::int16_t v) {
    v = ClampCondition(v);
    if (::CharacterRecord* r = Rec(c)) r->condition = v;
    if (IsOddPairMember(c)) characters_.records[c + 1].condition = v;
}

void GameState::AddCharacterCondition(std::int16_t c, std::int16_t d) {
    // -1 addresses the cast members in play. This path does not look at flag 1.
    if (c == -1) {
        for (std::int16_t i = 1; i <= CastCount; ++i)
            if (CharacterInPlay(i))
                SetCharacterCondition(i, ClampCondition(characters_.records[i].condition + d));
        return;
    }
    // While flag 1 is set, character 1 cannot gain condition but can still lose it. The sum is
    // clamped, so 95 plus 10 gives 100.
    if (c < 2 && TestFlag(1) && d > 0) d = 0;
    const ::CharacterRecord* r = Rec(c);
    if (!r) return;
    SetCharacterCondition(c, ClampCondition(r->condition + d));
}

std::int16_t GameState::CharacterBond(std::int16_t c) {
    if (IsOddPairMember(c) && !CharacterInPlay(c)) c = static_cast<std::int16_t>(c + 1);
    const ::CharacterRecord* r = Rec(c);
    return r ? r->bond : 0;
}

// Unlike condition, bond is neither clamped nor copied to the partner. Code that replaces an odd
// member has to carry it over itself.
void GameState::SetCharacterBond(std::int16_t c, std::int16_t v) {
    if (::CharacterRecord* r = Rec(c)) r->bond = v;
}

void GameState::AddCharacterBond(std::int16_t c, std::int16_t d) {
    if (::CharacterRecord* r = Rec(c)) r->bond = static_cast<std::int16_t>(r->bond + d);
}

// ---- skills ----

void GameState::SelectSkillSlot(std::int16_t c, std::int16_t g, std::int16_t k) {
    ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g) || !ValidSlot(k)) return;
    r->selectedSlot[g] = k;
}

// The index i counts within the group, 0 to 29, and -1 empties the slot; anything else is refused.
// The slot is written first because the use limit is looked up from its new content, and the uses
// restart at that limit.
void GameState::SetSkillSlot(std::int16_t c, std::int16_t g, std::int16_t k, std::int16_t i) {
    ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g) || !ValidSlot(k) || i > 29 || i < -1) return;
    r->slots[g * 3 + k] = i;
    r->uses[g * 3 + k] = SkillUseLimit(CharacterSlotSkill(c, g, k));
}

namespace {
// The index of group g's selected slot in the nine slots; -1 when the stored selection is
// outside 0..2 (a broken save).
int SelectedIndex(const CharacterRecord& r, std::int16_t g) {
    const std::int16_t k = r.selectedSlot[g];
    return k >= 0 && k < 3 ? g * 3 + k : -1;
}
}  // namespace

// Returns the use count stored for the selected slot, or 0 if the selection is invalid.
std::int16_t GameState::SelectedSkillValue(std::int16_t c, std::int16_t g) {
    const ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g)) return 0;
    const int i = SelectedIndex(*r, g);
    return i >= 0 ? r->uses[i] : 0;
}

void GameState::SetSelectedSkillUses(std::int16_t c, std::int16_t g, std::int16_t v) {
    ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g)) return;
    const int i = SelectedIndex(*r, g);
    if (i >= 0) r->uses[i] = v;
}

// Turns a slot's index within its group into a position in the whole skill list. Index 16 in group
// 2 becomes 16 + 30 * 2 = 76. An empty slot stays -1 instead of being shifted into a neighbouring
// group.
std::int16_t GameState::CharacterSlotPosition(std::int16_t c, std::int16_t g, std::int16_t k) {
    const ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g) || !ValidSlot(k)) return -1;
    const std::int16_t slot = r->slots[g * 3 + k];
    return slot == -1 ? -1 : static_cast<std::int16_t>(slot + SkillGroupPositions * g);
}

std::int16_t GameState::CharacterSlotSkill(std::int16_t c, std::int16_t g, std::int16_t k) {
    return CharacterSkillAt(c, CharacterSlotPosition(c, g, k));
}

std::int16_t GameState::CharacterSelectedSkill(std::int16_t c, std::int16_t g) {
    const ::CharacterRecord* r = Rec(c);
    if (!r || !ValidGroup(g)) return -1;
    return CharacterSlotSkill(c, g, r->selectedSlot[g]);
}

// Characters whose definitions name the same skill class share one skill list, so a position means
// the same skill for each of them.
std::int16_t GameState::CharacterSkillAt(std::int16_t c, std::int16_t i) {
    const CharacterDefinition* d = Definition(c);
    return d ? tables_.SkillIdAt(d->skillClass, i) : -1;
}

// An empty position (-1) counts as level 0, while a character without a definition gives -1, which
// BestLearnablePosition treats as not learnable.
std::int16_t GameState::SkillLearnLevelAt(std::int16_t c, std::int16_t i) {
    if (i == -1) return 0;
    const CharacterDefinition* d = Definition(c);
    return d ? tables_.LearnLevelAt(d->skillClass, i) : -1;
}

// Searches the whole list and returns the first position holding skill s, or -1.
std::int16_t GameState::CharacterSkillTableIndex(std::int16_t c, std::int16_t s) {
    for (std::int16_t i = 0; i < SkillListPositions; ++i)
        if (CharacterSkillAt(c, i) == s) return i;
    return -1;
}

std::int16_t GameState::BestLearnablePosition(std::int16_t c, std::int16_t level, std::int16_t g) {
    if (c <= 0 || level < 1 || !ValidGroup(g)) return -1;
    std::int16_t best = -1;
    for (std::int16_t i = static_cast<std::int16_t>(g * SkillGroupPositions);
         i < (g + 1) * SkillGroupPositions; ++i) {
        const std::int16_t learn = SkillLearnLevelAt(c, i);
        // A later position replaces an earlier one even if its learn level is lower, so the order
        // of the list decides. With learn levels 1, 5 and 9 and level 6, the second position is
        // chosen.
        if (learn != -1 && learn <= level) best = i;
    }
    return best;
}

// Returns a list position, not a skill id. While the countdown is above 0, the answer depends on
// the countdown and route alone, and neither the character nor its level matters.
std::int16_t GameState::SkillLearnedAtLevel(std::int16_t c) {
    const std::int16_t countdown = characters_.handOverCountdown;
    if (countdown <= 0) {
        const std::int16_t level = CharacterLevel(c);
        for (std::int16_t i = 0; i < SkillListPositions; ++i)
            if (SkillLearnLevelAt(c, i) == level) return i;
        return -1;
    }
    // The positions kept back from the odd pair members, handed over in this order.
    switch (countdown) {
        case 1:
        case 4:
            return static_cast<std::int16_t>(Route() + 16);
        case 3:
            return static_cast<std::int16_t>(Route() + 46);
        case 2:
            return static_cast<std::int16_t>(Route() + 76);
        default:
            return -1;
    }
}

std::int16_t GameState::HandOverCountdown() {
    return characters_.handOverCountdown;
}
// The caller has to step this after each skill it hands out; SkillLearnedAtLevel only reads it. At
// 0 or below, learning by level resumes.
void GameState::DecrementHandOverCountdown() {
    --characters_.handOverCountdown;
}

std::int16_t GameState::SkillIcon(std::int16_t s) {
    return tables_.SkillField(s, 4);
}
std::int16_t GameState::SkillUseLimit(std::int16_t s) {
    return tables_.SkillField(s, 16);
}

// Both limits are inclusive. The condition comes from CharacterCondition, so an absent odd pair
// member is judged by its partner's condition.
std::int16_t GameState::SkillUsableAtCondition(std::int16_t c, std::int16_t s) {
    const std::int16_t condition = CharacterCondition(c);
    return tables_.SkillField(s, 20) <= condition && condition <= tables_.SkillField(s, 22) ? 1 : 0;
}

// The index i is a list position, not a skill id. Odd pair members are refused 16 to 18, 46 to 48
// and 76 to 78, which covers the positions SkillLearnedAtLevel hands over on routes 0 to 2.
std::int16_t GameState::IsSkillAllowed(std::int16_t c, std::int16_t i) {
    if (!IsOddPairMember(c)) return 1;
    for (std::int16_t first : {16, 46, 76})
        if (i >= first && i <= first + 2) return 0;
    return 1;
}

std::int16_t GameState::IsSkillRecordKind2(std::int16_t s) {
    return tables_.SkillField(s, 48) == 2 ? 1 : 0;
}

// ---- scenario commands ----

void GameState::CopyLearnedSkills(std::int16_t from, std::int16_t to) {
    const ::CharacterRecord* src = Rec(from);
    ::CharacterRecord* dst = Rec(to);
    if (!src || !dst) return;
    for (int g = 0; g < CharacterRecord::SkillGroups; ++g)
        dst->selectedSlot[g] = src->selectedSlot[g];
    for (int i = 0; i < 9; ++i) dst->slots[i] = src->slots[i];
}

void GameState::TakeOverCharacter(std::int16_t from, std::int16_t to) {
    // `to` takes the squad place `from` held (or the first squad with room).
    const std::int16_t squad = SquadOfCharacter(from);
    const std::int16_t slot = CharacterSlotOfSquad(from);
    CancelTraining(from);
    LeaveArmy(from);
    if (squad >= 0 && squad < SquadCount && ValidSlot(slot)) {
        // The old occupant is cleared from the place, and the new character joins the army before
        // being put there.
        AssignToSquad(squad, slot, 0);
        JoinArmy(to);
        AssignToSquad(squad, slot, to);
    } else {
        AddCharacterToSquad(to, -1);
    }
}

void GameState::HandOverCharacters() {
    // Done while character 1 is still in play. After TakeOverCharacter, the getter would answer
    // with the condition of character 2.
    SetCharacterCondition(2, CharacterCondition(1));
    SetCharacterLevel(2, CharacterLevel(1), 0);
    CopyLearnedSkills(1, 2);
    TakeOverCharacter(1, 2);
    ApplyHandOverClassRank(2);
    characters_.handOverCountdown = 1;

    // Picks the odd member of a second pair: flag 4 gives 3, flag 6 gives 5, flag 5 gives 7 and
    // flag 3 gives 9. At most one of them may be set; flags 4 and 6 together would add up to 8,
    // which is not an odd member.
    const std::int16_t n = static_cast<std::int16_t>(3 * TestFlag(4) + 5 * TestFlag(6) +
                                                     7 * TestFlag(5) + 9 * TestFlag(3));
    if (n != 0) {
        const std::int16_t next = static_cast<std::int16_t>(n + 1);
        // Must be read before the takeover. Once n has left play, CharacterBond(n) returns the
        // partner's bond instead.
        const std::int16_t bond = CharacterBond(n);
        TakeOverCharacter(n, next);
        SetCharacterCondition(next, CharacterCondition(n));
        SetCharacterBond(next, bond);
        SetCharacterLevel(next, CharacterLevel(n), 0);
        CopyLearnedSkills(n, next);
        ApplyHandOverClassRank(next);
        // Raises the countdown from 1 to 4, so that SkillLearnedAtLevel goes through the three
        // positions 4, 3 and 2 stand for before the last one.
        characters_.handOverCountdown =
            static_cast<std::int16_t>(characters_.handOverCountdown + 3);
    }
    SetRosterChanged(1);
}

namespace {
// Copies only how the character is shown and heard. Level, skills, squad place and condition stay
// with the record.
void CopyFormFields(CharacterRecord& r, const CharacterTemplate& t) {
    r.nameCell = t.nameCell;
    r.battleAnimSet = t.battleAnimSet;
    r.picture = t.picture;
    r.classPicture = t.classPicture;
    r.speechSet = t.speechSet;
}
}  // namespace

// Switching on saves condition and bond, and switching off restores them, dropping changes made in
// between. The calls must alternate: a second switch on overwrites the saved values, and switching
// off first restores whatever was stored before.
void GameState::SwitchCharacter3Form(std::int16_t on) {
    if (on != 0) {
        characters_.keptCondition3 = CharacterCondition(3);
        characters_.keptBond3 = CharacterBond(3);
    } else {
        SetCharacterCondition(3, characters_.keptCondition3);
        SetCharacterBond(3, characters_.keptBond3);
    }
    CharacterTemplate t;
    // Entry 2 is character 3's normal template, by the c - 1 rule and without a route offset. If
    // the template cannot be read, the looks stay unchanged.
    if (tables_.ReadTemplate(on != 0 ? 3004 : 2, t)) CopyFormFields(characters_.records[3], t);
}

// Swaps only the presentation fields; condition and bond carry on through the change, unlike for
// character 3. Entry 5 is the normal template of character 6.
void GameState::SwitchCharacter6Form(std::int16_t on) {
    CharacterTemplate t;
    if (tables_.ReadTemplate(on != 0 ? 3008 : 5, t)) CopyFormFields(characters_.records[6], t);
}

std::int16_t GameState::IsCharacter6Class64() {
    // Tests the class picture in the record, so the answer changes with SwitchCharacter6Form and
    // with SetCharacterClassPicture.
    return characters_.records[6].classPicture == 64 ? 1 : 0;
}
