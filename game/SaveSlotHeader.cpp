/*
 * Converts a slot header to and from its 12 bytes and tests its values. Read checks nothing, so
 * IsPlausible has to be asked before values from a file are relied on.
 */
#include "game/SaveSlotHeader.h"

namespace {
constexpr std::uint8_t MaxRoute = 2;
}

bool SaveSlotHeader::IsPlausible() const {
    if (IsEmpty()) return true;  // the other bytes of an empty slot mean nothing
    // The fields without a lower bound here are unsigned, so zero is their natural minimum.
    return chapterNumber <= MaxChapterNumber && month >= 1 && month <= 12 && day >= 1 &&
           day <= 31 && hour <= 23 && minute <= 59 && origin <= 1 && route <= MaxRoute;
}

void SaveSlotHeader::Write(host::LeWriter& out, std::size_t at) const {
    out.U16(at + 0, chapterNumber);
    out.U16(at + 2, year);
    out.U16(at + 4, month);
    out.U16(at + 6, day);
    out.U8(at + 8, hour);
    // Origin lies between hour and minute, here and in Read.
    out.U8(at + 9, origin);
    out.U8(at + 10, minute);
    out.U8(at + 11, route);
}

SaveSlotHeader SaveSlotHeader::Read(host::LeReader& in, std::size_t at) {
    SaveSlotHeader h;
    h.chapterNumber = in.U16(at + 0);
    h.year = in.U16(at + 2);
    h.month = in.U16(at + 4);
    h.day = in.U16(at + 6);
    h.hour = in.U8(at + 8);
    h.origin = in.U8(at + 9);
    h.minute = in.U8(at + 10);
    h.route = in.U8(at + 11);
    return h;
}
