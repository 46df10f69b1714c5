#pragma once
#include <cstdint>

#include "ui/PictureElement.h"

struct CharacterRecord;

// One character that the squad formation screen can show, with where it stands.
struct RosterEntry {
    std::int32_t inUse = 0;
    std::int16_t index = 0;
    std::int16_t character = 0;
    std::int16_t node = 9;  // its squad's node; 9 when it is in no squad
    std::int16_t squad = -1, slot = -1;
    std::int16_t nameTexture = -1, classTexture = -1;
    CharacterRecord* record = nullptr;
};

// One squad slot, extra row or reserve row of the formation screen as shown. A squad card keeps
// its place (squad and slot); a reserve row has squad and slot -1.
struct FormationCard {
    enum Kind : std::int16_t { SquadSlot, ExtraRow, ReserveRow };
    static constexpr int ElementCount = 7;
    enum Element { Frame, Name, ClassPicture, TypeIcon, Level, Hp, MaxHp };

    std::int32_t inUse = 0;
    std::int16_t index = -1;
    std::int16_t character = 0;
    std::int16_t squad = -1, slot = -1;
    std::int16_t node = 9;
    CharacterRecord* record = nullptr;
    RosterEntry* entry = nullptr;
    PictureElement elements[ElementCount];
    // Screen place of the frame at rest, and what the card is.
    float left = 0, top = 0;
    Kind kind = SquadSlot;
    std::int16_t brightness = 255;

    bool IsReserveRow() const { return kind == ReserveRow; }
    bool ShowsCharacter() const { return inUse != 0 && character > 0; }
};
