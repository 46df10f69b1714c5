/*
 * Moves a story scene's saved state between its fields and a block of bytes with fixed offsets,
 * and judges whether stored bytes hold usable values. Write and Read wrap the byte writer or
 * reader in a small adapter and pass it to Walk, which visits the fields in turn and hands each
 * portrait to PortraitRecord. Check runs the same Read into a temporary block and then tests the
 * values. Read applies no limits itself, so a caller that wants them must call Check on the same
 * bytes first. Nothing is kept between calls.
 */
#include "game/AdvSaveBlock.h"

#include <cmath>
#include <initializer_list>

#include "game/CharacterTable.h"
#include "game/SoundTables.h"

namespace {

// One layout walk serves writing, reading and checking, so their offsets cannot drift apart.
struct Store {
    host::LeWriter& out;
    // The value is a non-const reference only to match Load's signature; the templates below call
    // either adapter with the same expression.
    void I16(std::size_t at, std::int16_t& v) { out.I16(at, v); }
    void I32(std::size_t at, std::int32_t& v) { out.I32(at, v); }
    void U8(std::size_t at, std::uint8_t& v) { out.U8(at, v); }
    void F32(std::size_t at, float& v) { out.F32(at, v); }
};

// The mirror of Store: the same four method names, but each assigns to the field. A field type
// added to the walk needs a method in both adapters.
struct Load {
    host::LeReader& in;
    void I16(std::size_t at, std::int16_t& v) { v = in.I16(at); }
    void I32(std::size_t at, std::int32_t& v) { v = in.I32(at); }
    void U8(std::size_t at, std::uint8_t& v) { v = in.U8(at); }
    void F32(std::size_t at, float& v) { v = in.F32(at); }
};

// The count comes from the field's own array, while the offset of whatever follows is a literal in
// Walk. Four pulse values from 46 end at 54, where scrollRunning starts; a longer array would
// overlap it.
template <typename Io, typename T, std::size_t N>
void I16s(Io& io, std::size_t at, T (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) io.I16(at + 2 * i, values[i]);
}

template <typename Io, std::size_t N>
void U8s(Io& io, std::size_t at, std::uint8_t (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) io.U8(at + i, values[i]);
}

// Offsets are relative to the record's start, and the last float at 92 ends the record at 96
// bytes. The reserved fields are carried too, so their values survive a Read followed by a Write.
template <typename Io>
void PortraitRecord(Io& io, std::size_t at, PortraitSlot& p) {
    io.I32(at + 0, p.shown);
    io.I32(at + 4, p.plateShown);
    io.I16(at + 8, p.character);
    io.I16(at + 10, p.expression);
    io.I16(at + 12, p.reserved12);
    io.I16(at + 14, p.filter);
    io.I16(at + 16, p.blend);
    io.I16(at + 18, p.height);
    io.I16(at + 20, p.alpha);
    io.I16(at + 22, p.depth);
    io.I16(at + 24, p.secondHalf);
    io.I16(at + 26, p.ghost);
    io.I16(at + 28, p.mainNode);
    io.I16(at + 30, p.secondNode);
    io.I16(at + 32, p.ghostNode);
    io.I16(at + 34, p.secondGhostNode);
    io.I16(at + 36, p.texture);
    io.I16(at + 38, p.secondTexture);
    io.I16(at + 40, p.picture);
    io.I16(at + 42, p.secondPicture);
    io.I16(at + 44, p.plateNode);
    io.I16(at + 46, p.reserved46);
    io.I32(at + 48, p.x);
    io.I32(at + 52, p.y);
    io.I32(at + 56, p.ghostDx);
    io.I32(at + 60, p.ghostDy);
    io.F32(at + 64, p.rotation);
    U8s(io, at + 68, p.tint);
    io.U8(at + 71, p.reserved71);
    io.F32(at + 72, p.screenX);
    io.F32(at + 76, p.screenY);
    io.F32(at + 80, p.originX);
    io.F32(at + 84, p.originY);
    io.F32(at + 88, p.scaleX);
    io.F32(at + 92, p.scaleY);
}

template <typename Io>
void Walk(Io& io, AdvSaveBlock& b, std::size_t at) {
    U8s(io, at + 0, b.reserved0);
    io.I16(at + 4, b.scriptNumber);
    io.I16(at + 6, b.textBlockCounter);
    io.I16(at + 8, b.bgm);
    I16s(io, at + 10, b.loopedSe);
    io.I16(at + 30, b.backgroundNumber);
    io.I16(at + 32, b.blackedOut);
    io.I16(at + 34, b.shear);
    io.I16(at + 36, b.isEventPicture);
    io.I16(at + 38, b.sceneGhost);
    U8s(io, at + 40, b.backgroundTint);
    io.U8(at + 43, b.reserved43);
    io.I16(at + 44, b.pulseRunning);
    I16s(io, at + 46, b.pulse);
    io.I16(at + 54, b.scrollRunning);
    I16s(io, at + 56, b.scroll);
    io.I16(at + 60, b.swayRunning);
    I16s(io, at + 62, b.sway);
    io.I16(at + 72, b.shakeRunning);
    I16s(io, at + 74, b.shake);
    I16s(io, at + 84, b.shakeCamera);
    io.I32(at + 88, b.sceneOffsetX);
    io.I32(at + 92, b.sceneOffsetY);
    io.I32(at + 96, b.portraitOffsetX);
    io.I32(at + 100, b.portraitOffsetY);
    io.F32(at + 104, b.ghostOffsetX);
    io.F32(at + 108, b.ghostOffsetY);
    io.F32(at + 112, b.zoomX);
    io.F32(at + 116, b.zoomY);
    io.F32(at + 120, b.insetLeft);
    io.F32(at + 124, b.insetTop);
    io.F32(at + 128, b.insetRight);
    io.F32(at + 132, b.insetBottom);
    io.F32(at + 136, b.cameraX);
    io.F32(at + 140, b.cameraY);
    io.F32(at + 144, b.cameraRequestX);
    io.F32(at + 148, b.cameraRequestY);
    for (std::size_t n = 0; n < 2; ++n) {
        ColorOverlay& o = b.overlays[n];
        // Overlay 0 lies at 152 and overlay 1 at 160, which ends at 168 where the portraits begin.
        const std::size_t overlay = at + 152 + 8 * n;
        io.U8(overlay + 0, o.red);
        io.U8(overlay + 1, o.green);
        io.U8(overlay + 2, o.blue);
        io.U8(overlay + 3, o.alpha);
        io.I16(overlay + 4, o.blendMode);
        io.I16(overlay + 6, o.shown);
    }
    // The portraits have 1536 bytes before the reserved tail at 1704, which is sixteen records of
    // 96 bytes.
    for (std::size_t s = 0; s < AdvSaveBlock::PortraitSlotCount; ++s)
        PortraitRecord(io, at + 168 + AdvSaveBlock::PortraitSlotSize * s, b.portraitSlots[s]);
    U8s(io, at + 1704, b.reserved1704);
}

// Limits of the stored values. Screen and scene coordinates are 16-bit throughout the scene;
// a portrait's stored position is its own position plus the scene offset, so it may reach
// twice as far.
constexpr std::int32_t OffsetLimit = 32767;
// This is 65534, more than 16 bits can hold, which is why x and y are stored as 32-bit values.
constexpr std::int32_t PositionLimit = 2 * 32767;
constexpr float FloatLimit = 32767.0f;

// Both bounds are inclusive. The 16-bit fields widen to 32 bits unchanged, so one test serves both
// sizes.
bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
}

// NaN and the infinities are refused; exactly 32767 or -32767 still passes.
bool UsableFloat(float v) {
    return std::isfinite(v) && std::fabs(v) <= FloatLimit;
}

// Returns null when the record passes, otherwise a literal naming the first group that failed.
const char* CheckPortrait(const PortraitSlot& p) {
    // -1 is accepted besides the table's indices 0 to CharacterCount - 1.
    if (!InRange(p.character, -1, CharacterCount - 1)) return "portrait character";
    if (!InRange(p.shown, 0, 1) || !InRange(p.plateShown, 0, 1)) return "portrait shown";
    if (!InRange(p.ghost, 0, 1)) return "portrait mode";
    if (!InRange(p.alpha, 0, 255)) return "portrait alpha";
    if (!InRange(p.x, -PositionLimit, PositionLimit) ||
        !InRange(p.y, -PositionLimit, PositionLimit))
        return "portrait position";
    if (!InRange(p.ghostDx, -OffsetLimit, OffsetLimit) ||
        !InRange(p.ghostDy, -OffsetLimit, OffsetLimit))
        return "portrait ghost offset";
    for (float v : {p.rotation, p.screenX, p.screenY, p.originX, p.originY, p.scaleX, p.scaleY})
        if (!UsableFloat(v)) return "portrait placement";
    return nullptr;
}

}  // namespace

void AdvSaveBlock::Write(host::LeWriter& out, std::size_t at) const {
    Store store{out};
    // The walk takes its fields by reference for both directions; writing changes nothing.
    Walk(store, const_cast<AdvSaveBlock&>(*this), at);
}

void AdvSaveBlock::Read(host::LeReader& in, std::size_t at) {
    Load load{in};
    Walk(load, *this, at);
}

// The result is null for a usable block, otherwise a string literal the caller must not free. The
// tests run in order, so only the first failure is named.
const char* AdvSaveBlock::Check(host::LeReader& in, std::size_t at) {
    // The order matters: the sizes are unsigned, so with 100 bytes and a start of 101 the
    // subtraction would wrap to a huge number and pass as enough room.
    if (at > in.Size() || in.Size() - at < Size) return "short block";
    // Reading into a local block leaves the caller's own state untouched when the bytes are
    // refused.
    AdvSaveBlock b;
    b.Read(in, at);
    if (b.scriptNumber < 0 || b.textBlockCounter < 0) return "resume point";
    if (!InRange(b.bgm, -1, BgmTrackCount - 1)) return "music";
    for (std::int16_t se : b.loopedSe)
        if (!InRange(se, -1, SeNumberCount - 1)) return "looped sound effect";
    if (!InRange(b.backgroundNumber, -1, PictureNumberLimit - 1)) return "background";
    if (!InRange(b.blackedOut, 0, 1) || !InRange(b.isEventPicture, 0, 1)) return "background mode";
    for (std::int16_t running : {b.pulseRunning, b.scrollRunning, b.swayRunning, b.shakeRunning})
        if (!InRange(running, 0, 1)) return "running effect";
    if (!InRange(b.pulse[0], 0, 1)) return "overlay pulse";
    for (std::int32_t v : {b.sceneOffsetX, b.sceneOffsetY, b.portraitOffsetX, b.portraitOffsetY})
        if (!InRange(v, -OffsetLimit, OffsetLimit)) return "scene offset";
    for (float v :
         {b.ghostOffsetX, b.ghostOffsetY, b.zoomX, b.zoomY, b.insetLeft, b.insetTop, b.insetRight,
          b.insetBottom, b.cameraX, b.cameraY, b.cameraRequestX, b.cameraRequestY})
        if (!UsableFloat(v)) return "view";
    for (const ColorOverlay& o : b.overlays)
        if (!InRange(o.blendMode, 0, 3) || !InRange(o.shown, 0, 1)) return "colour overlay";
    for (const PortraitSlot& p : b.portraitSlots)
        if (const char* what = CheckPortrait(p)) return what;
    // The reader's status is asked last, so a value out of range is reported ahead of a failed
    // read.
    return in.Ok() ? nullptr : "short block";
}
