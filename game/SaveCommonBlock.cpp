/*
 * Turns the common block into its fixed little-endian bytes and back, field by field, at offsets
 * counted from the block's start. Write and Read must agree on the offset and width of each field,
 * or a saved file loads wrong values. Read takes the values as it finds them; RepairSettings is a
 * separate step that puts out-of-range settings back to their start-up values, so it belongs after
 * Read.
 */
#include "game/SaveCommonBlock.h"

namespace {

// Offsets of the scalar fields.
constexpr std::size_t TextAtOnceAt = 8;
constexpr std::size_t GlyphAntialiasAt = 12;
constexpr std::size_t TextShadowAt = 16;
constexpr std::size_t SeVolumeAt = 792;
constexpr std::size_t VoiceVolumeAt = 794;
constexpr std::size_t BgmVolumeAt = 796;
constexpr std::size_t SaveScreenFirstSlotAt = 800;
constexpr std::size_t SaveScreenRowAt = 802;
// The last field: its two bytes end at 940, and the 888 bytes from there to Size are reserved.
constexpr std::size_t EveryFrameDrawnAt = 938;

constexpr std::int16_t MaxVolume = 255;
constexpr std::int16_t MaxTextSpeed = 255;  // frames a typing step
constexpr std::int16_t MaxRoutesCleared = 3;

template <typename T>
int Repair(T& value, T low, T high, T startValue) {
    // Both limits count as valid. Anything outside gets the start value, not the nearest limit: a
    // seVolume of 300 becomes 174, not 255.
    if (value >= low && value <= high) return 0;
    value = startValue;
    return 1;
}

}  // namespace

void SaveCommonBlock::Write(host::LeWriter& out, std::size_t at) const {
    // Reserved bytes first, so that a reused buffer holds no stale bytes.
    static constexpr std::uint8_t Zeros[Size] = {};
    // This clears the whole block, fields included, so it has to come before the field writes.
    out.Bytes(at, Zeros, Size);
    out.I32(at + TextAtOnceAt, textAtOnce);
    out.I32(at + GlyphAntialiasAt, glyphAntialias);
    out.I32(at + TextShadowAt, textShadow);
    out.Bytes(at + EventPicturesAt, eventPicturesSeen.Bytes(), EventPictureSet::ByteCount);
    out.Bytes(at + ScriptsReadAt, scriptsRead.Bytes(), ScriptReadSet::ByteCount);
    out.I16(at + TextSpeedAt, textSpeed);
    out.I16(at + SeVolumeAt, seVolume);
    out.I16(at + VoiceVolumeAt, voiceVolume);
    out.I16(at + BgmVolumeAt, bgmVolume);
    out.I16(at + SaveScreenFirstSlotAt, saveScreenFirstSlot);
    out.I16(at + SaveScreenRowAt, saveScreenRow);
    out.I32(at + ClearCountAt, clearCount);
    out.I16(at + RoutesClearedAt, routesCleared);
    out.Bytes(at + MapScriptsReadAt, mapScriptsRead.Bytes(), MapScriptReadSet::ByteCount);
    out.I16(at + EveryFrameDrawnAt, everyFrameDrawn);
}

SaveCommonBlock SaveCommonBlock::Read(host::LeReader& in, std::size_t at) {
    SaveCommonBlock b;
    b.textAtOnce = in.I32(at + TextAtOnceAt);
    b.glyphAntialias = in.I32(at + GlyphAntialiasAt);
    b.textShadow = in.I32(at + TextShadowAt);
    in.Bytes(at + EventPicturesAt, b.eventPicturesSeen.Bytes(), EventPictureSet::ByteCount);
    in.Bytes(at + ScriptsReadAt, b.scriptsRead.Bytes(), ScriptReadSet::ByteCount);
    b.textSpeed = in.I16(at + TextSpeedAt);
    b.seVolume = in.I16(at + SeVolumeAt);
    b.voiceVolume = in.I16(at + VoiceVolumeAt);
    b.bgmVolume = in.I16(at + BgmVolumeAt);
    b.saveScreenFirstSlot = in.I16(at + SaveScreenFirstSlotAt);
    b.saveScreenRow = in.I16(at + SaveScreenRowAt);
    b.clearCount = in.I32(at + ClearCountAt);
    b.routesCleared = in.I16(at + RoutesClearedAt);
    in.Bytes(at + MapScriptsReadAt, b.mapScriptsRead.Bytes(), MapScriptReadSet::ByteCount);
    b.everyFrameDrawn = in.I16(at + EveryFrameDrawnAt);
    return b;
}

int SaveCommonBlock::RepairSettings() {
    // A default-constructed block supplies the replacements, so the start-up values are defined
    // only once, in the member initializers.
    const SaveCommonBlock start;
    int replaced = 0;
    replaced += Repair(textAtOnce, 0, 1, start.textAtOnce);
    replaced += Repair(glyphAntialias, 0, 1, start.glyphAntialias);
    replaced += Repair(textShadow, 0, 1, start.textShadow);
    // T is named here because the literal 0 is an int, which would conflict with the std::int16_t
    // field in deduction.
    replaced += Repair<std::int16_t>(textSpeed, 0, MaxTextSpeed, start.textSpeed);
    replaced += Repair<std::int16_t>(seVolume, 0, MaxVolume, start.seVolume);
    replaced += Repair<std::int16_t>(voiceVolume, 0, MaxVolume, start.voiceVolume);
    replaced += Repair<std::int16_t>(bgmVolume, 0, MaxVolume, start.bgmVolume);
    replaced += Repair<std::int16_t>(everyFrameDrawn, 0, 1, start.everyFrameDrawn);
    replaced += Repair<std::int16_t>(routesCleared, 0, MaxRoutesCleared, start.routesCleared);
    // The upper limit is the type's own maximum, so only a negative count is replaced.
    replaced += Repair(clearCount, 0, INT32_MAX, start.clearCount);
    return replaced;
}
