// The ending's sprites, their shared textures, keyframe tracks and scroll tracks.
#include <algorithm>
#include <cstdint>

#include "engine/platform/Platform.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/EndingSequence.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Sprites record what they want as request bits, and LoadTextures and ReleaseTextures later carry
// those requests out. A picture is loaded once into system memory and, where asked for, copied
// into a work slot taken from a small fixed pool, and sprites showing the same picture share both.
// The loading and releasing code therefore checks the other sprites before it gives anything back.
// The TrackValue overloads turn keyframe tables into values for a moment in time. The scroll code
// is set up once, then stepped with the elapsed time, moving work slots to the items that are on
// the screen.
constexpr std::uint32_t LoadRequests = EndingSequence::RequestVram | EndingSequence::RequestSystem;

// A work slot as the trace names it.
std::uint32_t SlotTag(const EndingWorkTexture* slot) {
    // Keeps the low 32 bits of the address, enough for a trace line but not to be turned back into
    // a pointer.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(slot));
}

// A picture number from a table; one that no picture can have names none.
std::uint16_t PictureFrom(std::int32_t value) {
    // The upper limit is what fits a signed 16-bit number, because LoadTextures casts the picture
    // to int16_t for the cache. So 0x7fff passes, while 0x8000 and -1 both become NoPicture.
    return value >= 0 && value <= 0x7fff ? static_cast<std::uint16_t>(value)
                                         : EndingSequence::NoPicture;
}

// Hands Lerp the start value, the signed difference and the fraction of the span that has passed.
// Going from 200 at 1000 to 50 at 1400, t = 1100 gives 200, -150 and 0.25. The sums are done in
// double, so the difference cannot overflow, and the result is cut toward zero. t0 and t1 must
// differ, since their difference is the divisor.
std::int32_t Interpolate(std::int32_t v0, std::int32_t v1, std::uint32_t t0, std::uint32_t t1,
                         std::int32_t t) {
    const double from = static_cast<std::int32_t>(t0);
    const double to = static_cast<std::int32_t>(t1);
    return static_cast<std::int32_t>(
        EndingSequence::Lerp(v0, static_cast<double>(v1) - v0, (t - from) / (to - from)));
}

}  // namespace

// Can be called again for the same sprite: the old vertex buffer is handed back to the mesh
// manager and an existing node is pointed at the new mesh. The sprite ends up hidden with alpha 0,
// so the caller has to set an alpha and show it. An index without a sprite is ignored.
void EndingSequence::BuildSprite(int i, const FloatPoint& position, const FloatPoint& texturePoint,
                                 const FloatPoint& size, const FloatPoint& textureSize,
                                 std::uint32_t colour) {
    EndingSprite* sprite = Sprite(i);
    if (!sprite) return;
    sprite->vertexBuffer = meshManager.NewTexturedQuads(&position, &texturePoint, &size,
                                                        textureSize, 1, sprite->vertexBuffer);
    // A negative node means that none has been made for this sprite yet.
    if (sprite->node < 0) {
        sprite->node = modelLayer.NewQuad(-2, sprite->vertexBuffer, sprite->vramTexture);
    } else {
        modelLayer.SetMesh(sprite->node, sprite->vertexBuffer);
        modelLayer.SetTexture(sprite->node, sprite->vramTexture);
    }
    const std::int16_t node = sprite->node;
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    // The colour is 0xRRGGBB and its top byte is ignored: 0xFF8000 gives 255, 128, 0.
    modelLayer.SetColor(node, (colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
    modelLayer.SetPosition(node, position.x, position.y, 0);
    modelLayer.SetSize(node, size.x, size.y);
    modelLayer.SetOrigin(node, 0, 0);
    modelLayer.SetScale(node, 1, 1, 1);
    modelLayer.SetRotation(node, 0, 0, 0);
    modelLayer.SetAlpha(node, 0);
    modelLayer.Hide(node);
    // Only the width is kept. It later picks the group of work slots, so a sprite that is to go
    // into VRAM needs 512 or 1024 here.
    sprite->sizeClass = static_cast<std::uint32_t>(textureSize.x);
}

// Nothing is loaded here. The picture number changes at once, but the sprite keeps its old
// textures until LoadTextures runs. Bits are added to those already pending.
void EndingSequence::RequestImage(int i, std::uint16_t picture, bool intoVram, bool intoSystem) {
    EndingSprite* sprite = Sprite(i);
    if (!sprite) return;
    sprite->picture = picture;
    if (intoVram) sprite->requests |= RequestVram;
    if (intoSystem) sprite->requests |= RequestSystem;
}

// Sets a bit only when there is something to give up, and leaves the work to ReleaseTextures. A
// system release is also accepted for a sprite with just a VRAM texture, because it gives up the
// work slot too.
void EndingSequence::RequestRelease(int i, bool vram, bool system) {
    EndingSprite* sprite = Sprite(i);
    if (!sprite) return;
    if (vram && sprite->vramTexture >= 0) sprite->requests |= ReleaseVram;
    if (system && (sprite->systemTexture >= 0 || sprite->vramTexture >= 0))
        sprite->requests |= ReleaseSystem;
}

void EndingSequence::DropTextures(int i) {
    EndingSprite& sprite = sprites[i];
    // A slot or a picture is given up only when no other sprite keeps showing it; sprites that
    // are about to load something else lose their hold on it with it, so none keeps an id that
    // has gone.
    auto keptByOther = [this, i](auto uses) {
        // A sprite with a load pending does not count as a keeper.
        for (int k = 0; k < SpriteCount; ++k)
            if (k != i && uses(sprites[k]) && !(sprites[k].requests & LoadRequests)) return true;
        return false;
    };
    if (EndingWorkTexture* slot = sprite.workSlot) {
        // The test holds its own copy of the pointer, since the sprite's field is cleared before
        // the others are searched.
        auto uses = [slot](const EndingSprite& s) { return s.workSlot == slot; };
        sprite.workSlot = nullptr;
        sprite.vramTexture = -1;
        if (!keptByOther(uses)) {
            DebugTrace(
                "Ending : Load texture : Vram release : sprite=%u, image=%u, tex=%d [ worx=0x%08X "
                "]\n",
                static_cast<unsigned>(i), static_cast<unsigned>(sprite.picture),
                static_cast<int>(slot->texture), SlotTag(slot));
            FreeWorkTexture(slot);
            // Those still pointing at the slot all have a load pending, and must forget it before
            // the slot is given to another picture.
            for (EndingSprite& other : sprites) {
                if (!uses(other)) continue;
                other.workSlot = nullptr;
                other.vramTexture = -1;
            }
        }
    }
    if (const std::int16_t texture = sprite.systemTexture; texture >= 0) {
        auto uses = [texture](const EndingSprite& s) { return s.systemTexture == texture; };
        sprite.systemTexture = -1;
        if (!keptByOther(uses)) {
            DebugTrace("Ending : Load texture : Sysmem release : sprite=%u, image=%u, tex=%d\n",
                       static_cast<unsigned>(i), static_cast<unsigned>(sprite.picture),
                       static_cast<int>(texture));
            // One release is enough however many sprites held the texture, because they share a
            // single reference.
            pictureCache.Release(texture);
            for (EndingSprite& other : sprites)
                if (uses(other)) other.systemTexture = -1;
        }
    }
}

// Each pass takes the first sprite still waiting, finds or loads its picture, then serves all
// later sprites waiting for the same one. It returns false when a picture fails to load or no work
// slot is free. Sprites served by then keep their textures, and the rest keep their request bits,
// so a later call can try again unless ReleaseTextures has cleared them.
bool EndingSequence::LoadTextures() {
    for (int i = 0; i < SpriteCount; ++i) {
        if (!(sprites[i].requests & LoadRequests)) continue;
        const std::uint16_t picture = sprites[i].picture;
        // A sprite that already holds the picture shares it; one with a work slot is best.
        const EndingSprite* holder = nullptr;
        for (const EndingSprite& other : sprites) {
            // A sprite with a system request pending may already carry the new picture number
            // while its textures still belong to the old one, so it cannot be the source. One that
            // only asks for VRAM can be its own holder, which makes bringing a picture back a copy
            // instead of a load.
            if (other.picture != picture || other.systemTexture < 0 ||
                (other.requests & RequestSystem))
                continue;
            holder = &other;
            if (other.workSlot) break;
        }
        EndingWorkTexture* slot = nullptr;
        std::uint32_t sizeClass = sprites[i].sizeClass;
        std::int16_t system = -1;
        if (holder) {
            slot = holder->workSlot;
            sizeClass = holder->sizeClass;
            system = holder->systemTexture;
        } else {
            // The old textures go before the load, so a slot they free can be used again in this
            // same pass.
            DropTextures(i);
            system = pictureCache.LoadPicture(static_cast<std::int16_t>(picture), -1);
            if (system < 0) return false;
            // The ending keeps one reference to a picture however many sprites hold it; a sprite
            // that still held it before asking for another gave it the one.
            if (std::any_of(std::begin(sprites), std::end(sprites),
                            [system](const EndingSprite& s) { return s.systemTexture == system; }))
                pictureCache.Release(system);
            DebugTrace("Ending : Load texture : Sysmem : sprite=%u, image=%u, sysmem=%d\n",
                       static_cast<unsigned>(i), static_cast<unsigned>(picture),
                       static_cast<int>(system));
        }
        // Starting at i is enough, as the sprites before it have no load pending any more.
        for (int k = i; k < SpriteCount; ++k) {
            EndingSprite& sprite = sprites[k];
            if (!(sprite.requests & LoadRequests) || sprite.picture != picture) continue;
            // What it showed before goes first, so that nothing is left without a holder.
            if ((sprite.workSlot && sprite.workSlot != slot) ||
                (sprite.systemTexture >= 0 && sprite.systemTexture != system))
                DropTextures(k);
            sprite.systemTexture = system;
            // The size class follows the shared picture, so a sprite may lose the one BuildSprite
            // gave it.
            sprite.sizeClass = sizeClass;
            sprite.workSlot = slot;
            sprite.vramTexture = slot ? slot->texture : -1;
            // The slot found here stays in the variable for the rest of the loop. If three sprites
            // ask for one picture in VRAM, the first takes a slot and makes the copy, and the
            // other two just point at it.
            if ((sprite.requests & RequestVram) && !slot) {
                slot = FindFreeWorkTexture(sizeClass);
                // The sprite keeps its system texture and its request, so only the copy into VRAM
                // remains to be done.
                if (!slot) return false;
                // FindFreeWorkTexture does not reserve what it returns. Setting the owner does,
                // and it must happen before the next search.
                slot->owner = picture;
                pictureCache.CopyTexture(slot->texture, system);
                sprite.workSlot = slot;
                sprite.vramTexture = slot->texture;
                DebugTrace(
                    "Ending : Load texture : VRAM : sprite=%u, image=%u, tex=%d, sysmem=%d [ "
                    "worx=0x%08x ]\n",
                    static_cast<unsigned>(k), static_cast<unsigned>(picture),
                    static_cast<int>(slot->texture), static_cast<int>(system), SlotTag(slot));
            }
            sprite.requests &= ~LoadRequests;
        }
    }
    return true;
}

// Works in two steps: first the sprites let go and each handle is noted once, then the noted
// handles that no sprite uses any longer are freed. Freeing inside the first loop could take a
// texture from a sprite further on. Load requests still pending are cancelled for every sprite, so
// LoadTextures must run first if they matter.
void EndingSequence::ReleaseTextures() {
    // A sprite holds at most one slot and one system texture, so SpriteCount entries are enough
    // for both lists.
    EndingWorkTexture* notedSlots[SpriteCount];
    std::int16_t notedTextures[SpriteCount];
    int slotCount = 0, textureCount = 0;
    for (int i = 0; i < SpriteCount; ++i) {
        EndingSprite& sprite = sprites[i];
        // A system release gives up the work slot as well, so no sprite is left with a VRAM copy
        // after its source has gone.
        if ((sprite.requests & (ReleaseVram | ReleaseSystem)) && sprite.workSlot) {
            EndingWorkTexture* slot = sprite.workSlot;
            if (std::find(notedSlots, notedSlots + slotCount, slot) == notedSlots + slotCount)
                notedSlots[slotCount++] = slot;
            DebugTrace(
                "Ending : Release texture : VRAM : sprite=%u image=%u(%u), worx=0x%08X(0x%08X), "
                "tex=%d(%d), req=%u\n",
                static_cast<unsigned>(i), static_cast<unsigned>(sprite.picture),
                static_cast<unsigned>(slot->owner), SlotTag(slot), SlotTag(slot),
                static_cast<int>(sprite.vramTexture), static_cast<int>(slot->texture),
                static_cast<unsigned>(sprite.requests));
            sprite.vramTexture = -1;
            sprite.workSlot = nullptr;
            sprite.requests &= ~ReleaseVram;
        }
        if ((sprite.requests & ReleaseSystem) && sprite.systemTexture >= 0) {
            const std::int16_t texture = sprite.systemTexture;
            // A texture noted twice would be released twice, although its sprites share one
            // reference.
            if (std::find(notedTextures, notedTextures + textureCount, texture) ==
                notedTextures + textureCount)
                notedTextures[textureCount++] = texture;
            DebugTrace(
                "Ending : Release texture : Sysmem : sprite=%u image=%u(%u), worx=0x%08X(0x%08X), "
                "tex=%d(%d), req=%u\n",
                static_cast<unsigned>(i), static_cast<unsigned>(sprite.picture),
                static_cast<unsigned>(sprite.picture), 0u, 0u, static_cast<int>(texture),
                static_cast<int>(texture), static_cast<unsigned>(sprite.requests));
            sprite.systemTexture = -1;
            // The picture number is forgotten only with the system texture. After a VRAM release
            // alone it stays, and the sprite can get a new copy without loading.
            sprite.picture = NoPicture;
            sprite.requests &= ~(ReleaseVram | ReleaseSystem);
        }
        sprite.requests &= ~LoadRequests;
    }
    for (int n = 0; n < slotCount; ++n) {
        EndingWorkTexture* slot = notedSlots[n];
        const bool used = std::any_of(std::begin(sprites), std::end(sprites),
                                      [slot](const EndingSprite& s) { return s.workSlot == slot; });
        if (used) continue;
        DebugTrace("Ending : Release texture : VRAM : addr=0x%08X\n", SlotTag(slot));
        FreeWorkTexture(slot);
    }
    for (int n = 0; n < textureCount; ++n) {
        const std::int16_t texture = notedTextures[n];
        const bool used =
            std::any_of(std::begin(sprites), std::end(sprites),
                        [texture](const EndingSprite& s) { return s.systemTexture == texture; });
        if (used) continue;
        DebugTrace("Ending : Release texture : Sysmem: id=%d\n", static_cast<int>(texture));
        pictureCache.Release(texture);
    }
}

// Sprites keep their nodes and vertex buffers, so they can be built again without making new
// nodes.
void EndingSequence::ReleaseAll() {
    for (EndingSprite& sprite : sprites)
        if (sprite.picture != NoPicture) sprite.requests |= ReleaseVram | ReleaseSystem;
    ReleaseTextures();
}

void EndingSequence::HideAll() {
    for (const EndingSprite& sprite : sprites)
        if (sprite.node >= 0) modelLayer.Hide(sprite.node);
}

// Slots 0 and 1 serve size 1024 and slots 2 to 5 serve 512, with no borrowing between the groups.
// Returns null for any other size or when the group is full.
EndingWorkTexture* EndingSequence::FindFreeWorkTexture(std::uint32_t size) {
    int first = 0, last = 0;
    if (size == 512) {
        first = 2;
        last = 5;
    } else if (size == 1024) {
        first = 0;
        last = 1;
    } else {
        DebugTrace("dwSize の値が不正でござりまする！\n");
        return nullptr;
    }
    for (int i = first; i <= last; ++i) {
        if (workTextures[i].owner != 0xffff) continue;
        DebugTrace("Ending : worx=0x%08X : size=%u\n", SlotTag(&workTextures[i]),
                   static_cast<unsigned>(size));
        return &workTextures[i];
    }
    return nullptr;
}

// The texture itself stays allocated for the next picture; only its restore source is reset and
// the slot marked free with 0xffff. Sprites must have let go of the slot before this.
void EndingSequence::FreeWorkTexture(EndingWorkTexture* slot) {
    if (!slot) return;
    pictureCache.SetRestoreSource(slot->texture, slot->restoreSource);
    slot->owner = 0xffff;
}

// The picture is taken from the earlier key and holds until the next one is reached, while the
// alpha moves between the two. The returned time is that of the earlier key, not t. Without a
// matching key the result is NoPicture with alpha 0.
EndingPictureAlphaKey EndingSequence::TrackValue(const EndingPictureAlphaKey* track, int count,
                                                 std::int32_t t) {
    const int k = FindKeyframe(track, count, t);
    if (k < 0) return {0, NoPicture, 0};
    const EndingPictureAlphaKey& a = track[k];
    // Relies on FindKeyframe returning only keys that have another after them.
    const EndingPictureAlphaKey& b = track[k + 1];
    return {a.time, a.picture, Interpolate(a.alpha, b.alpha, a.time, b.time, t)};
}

// The scene steps from key to key, while the four alphas and the grey level are each interpolated
// on their own.
EndingEpilogueKey EndingSequence::TrackValue(const EndingEpilogueKey* track, int count,
                                             std::int32_t t) {
    const int k = FindKeyframe(track, count, t);
    if (k < 0) return {0, NoPicture, {0, 0, 0, 0}, 0};
    const EndingEpilogueKey& a = track[k];
    const EndingEpilogueKey& b = track[k + 1];
    EndingEpilogueKey value{a.time, a.scene, {}, 0};
    for (int n = 0; n < 4; ++n)
        value.alpha[n] = Interpolate(a.alpha[n], b.alpha[n], a.time, b.time, t);
    value.grey = Interpolate(a.grey, b.grey, a.time, b.time, t);
    return value;
}

// There is no picture to mark a miss, so a time outside the track looks the same as a key at time
// 0 with all alphas at 0.
EndingThreeAlphaKey EndingSequence::TrackValue(const EndingThreeAlphaKey* track, int count,
                                               std::int32_t t) {
    const int k = FindKeyframe(track, count, t);
    if (k < 0) return {0, {0, 0, 0}};
    const EndingThreeAlphaKey& a = track[k];
    const EndingThreeAlphaKey& b = track[k + 1];
    EndingThreeAlphaKey value{a.time, {}};
    for (int n = 0; n < 3; ++n)
        value.alpha[n] = Interpolate(a.alpha[n], b.alpha[n], a.time, b.time, t);
    return value;
}

// Both pictures change together at a key, but each fades with its own alpha.
EndingTwoPictureKey EndingSequence::TrackValue(const EndingTwoPictureKey* track, int count,
                                               std::int32_t t) {
    const int k = FindKeyframe(track, count, t);
    if (k < 0) return {0, NoPicture, 0, NoPicture, 0};
    const EndingTwoPictureKey& a = track[k];
    const EndingTwoPictureKey& b = track[k + 1];
    return {a.time, a.pictureA, Interpolate(a.alphaA, b.alphaA, a.time, b.time, t), a.pictureB,
            Interpolate(a.alphaB, b.alphaB, a.time, b.time, t)};
}

// Works out the distance and speed for StepScroll. With a height of 480, gaps of 100 and 20, a
// duration of 12000 and a lead-in of 2000, the distance is 600 in 10 seconds, so the speed is 60,
// the lead-in distance 120 and the total 720. The item array is not copied and must outlive the
// scroll. A null array gives no items and makes StepScroll do nothing.
void EndingSequence::SetupScroll(const EndingScrollItem* items, std::uint32_t count,
                                 std::int32_t visibleHeight, std::uint32_t durationMs,
                                 std::uint32_t leadInMs) {
    // Items beyond the sprites available from FirstScrollSprite onward are left out, and their
    // gaps do not count toward the distance.
    const std::uint32_t n =
        items ? std::min<std::uint32_t>(count, SpriteCount - FirstScrollSprite) : 0;
    double distance = visibleHeight;
    for (std::uint32_t i = 0; i < n; ++i) distance += items[i].gap;
    const double leadInSeconds = leadInMs / 1000.0;
    const double rollSeconds = durationMs / 1000.0 - leadInSeconds;
    // A track with no time left to roll in stands still rather than dividing by nothing.
    const double speed = rollSeconds > 0 ? distance / rollSeconds : 0;
    const double leadIn = leadInSeconds * speed;
    scroll.totalDistance = static_cast<std::int32_t>(distance + leadIn);
    scroll.leadInDistance = static_cast<std::int32_t>(leadIn);
    scroll.speed = static_cast<float>(speed);
    scroll.duration = durationMs;
    scroll.itemCount = n;
    scroll.visibleHeight = visibleHeight;
    scroll.items = items;
}

// Must run before StepScroll, which needs the nodes made here, and with the same items as
// SetupScroll. All requests are made before the single load, so items with the same picture share
// it. The system copy is always requested, because StepScroll makes its VRAM copies from it.
void EndingSequence::BuildScrollItems(const EndingScrollItem* items, std::uint32_t count,
                                      std::int32_t textureSize, bool intoVram) {
    if (!items) return;
    const int n = static_cast<int>(std::min<std::uint32_t>(count, SpriteCount - FirstScrollSprite));
    const float size = static_cast<float>(textureSize);
    for (int i = 0; i < n; ++i) {
        const EndingScrollItem& item = items[i];
        BuildSprite(
            FirstScrollSprite + i, {static_cast<float>(item.x), static_cast<float>(item.gap)},
            {static_cast<float>(item.textureX), static_cast<float>(item.textureY)},
            {static_cast<float>(item.width), static_cast<float>(item.height)}, {size, size}, White);
        RequestImage(FirstScrollSprite + i, PictureFrom(item.picture), intoVram, true);
    }
    LoadTextures();
    for (int i = 0; i < n; ++i) {
        const EndingSprite& sprite = sprites[FirstScrollSprite + i];
        // BuildSprite set the node's texture before the load, so it has to be set again. An item
        // that got no work slot receives -1 here, and StepScroll asks again once it is on the
        // screen.
        modelLayer.SetTexture(sprite.node, sprite.vramTexture);
        modelLayer.SetAlpha(sprite.node, 255);
        modelLayer.Show(sprite.node);
    }
}

// Positions are worked out afresh from t, so skipped or repeated times do no harm and no error
// builds up.
void EndingSequence::StepScroll(std::int32_t t) {
    if (!scroll.items) return;
    const std::int32_t h = scroll.visibleHeight;
    // The product needs 64 bits: a distance of 5000 at t = 600000 is already 3,000,000,000. A
    // duration of zero means no movement instead of a division by zero.
    const std::int64_t moved = scroll.duration ? static_cast<std::int64_t>(scroll.totalDistance) *
                                                     t / static_cast<std::int64_t>(scroll.duration)
                                               : 0;
    // The list starts half the lead-in distance below the bottom edge. With height 480, lead-in
    // 120, total 720 and duration 12000, t = 3000 has moved 180, so y is 360 before the first gap
    // is added.
    std::int32_t y = scroll.leadInDistance / 2 + (h - static_cast<std::int32_t>(moved));
    for (std::uint32_t i = 0; i < scroll.itemCount; ++i) {
        const EndingScrollItem& item = scroll.items[i];
        const int index = FirstScrollSprite + static_cast<int>(i);
        EndingSprite& sprite = sprites[index];
        // A gap runs from the top of one item to the top of the next, so it has to include the
        // height of the item above.
        y += item.gap;
        modelLayer.SetPosition(sprite.node, static_cast<float>(item.x), static_cast<float>(y), 0);
        // Only the items on the screen hold work textures.
        if (y > h || y < -item.height) {
            if (sprite.vramTexture >= 0) {
                RequestRelease(index, true, false);
                // Releasing at once, not after the loop, lets an item further down the list take
                // the freed slot in the same step.
                ReleaseTextures();
                // The slot may soon hold another picture, so the node must not keep pointing at
                // its texture.
                modelLayer.SetTexture(sprite.node, -1);
            }
        } else if (sprite.vramTexture < 0) {
            // Only VRAM is requested, as the system copy was kept. If no slot is free, the
            // sprite's texture stays negative and the next step tries again.
            RequestImage(index, PictureFrom(item.picture), true, false);
            LoadTextures();
            modelLayer.SetTexture(sprite.node, sprite.vramTexture);
        }
    }
}
