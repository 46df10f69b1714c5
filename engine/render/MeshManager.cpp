/*
 * Creates vertex buffers, names them by id and writes quads into them as raw bytes. A builder gets
 * an id from NewBuffer or Target, locks the buffer through LockFor, writes four vertices per quad
 * and unlocks it; the returned id can be valid even if no device buffer could be made. Screen
 * quads take pixel coordinates with y down, world quads have y up. Per-scene slots restart with
 * Init, while the fixed quads stay until ClearFixed or ReleaseFixed.
 */
#include "engine/render/MeshManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/IdHandOut.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"

MeshManager meshManager;

namespace {

// Field offsets of the three vertex layouts.
constexpr int ScreenRhw = 12, ScreenColour = 16, ScreenU = 20;
// World vertices carry no rhw, so the colour follows the position directly and a vertex takes 24
// bytes, against 28 for a screen vertex. The builders below use these two strides as plain
// numbers.
constexpr int WorldColour = 12, WorldU = 16;

// Copying bytes lets a field be written at any offset without treating the buffer as a C++ struct.
void PutFloat(void* v, int at, float f) {
    std::memcpy(static_cast<char*>(v) + at, &f, 4);
}
void PutU32(void* v, int at, std::uint32_t x) {
    std::memcpy(static_cast<char*>(v) + at, &x, 4);
}
std::uint32_t GetU32(const void* v, int at) {
    std::uint32_t x;
    std::memcpy(&x, static_cast<const char*>(v) + at, 4);
    return x;
}
void* VertexAt(void* vertices, int index, int stride) {
    return static_cast<char*>(vertices) + static_cast<size_t>(index) * stride;
}

// The four corners in quad order (left-bottom, left-top, right-bottom, right-top) with their
// texture corners, for screen quads (y down) and world quads (y2 the upper edge).
struct Corner {
    float x, y, u, v;
};
// Position and texture corner are paired by name: wherever y1 ends up on screen, it shows uv.y1.
// The index patterns of IndexBufferPool rely on this order of four.
void QuadCorners(const FloatRect& r, const FloatRect& uv, Corner out[4]) {
    out[0] = {r.x1, r.y2, uv.x1, uv.y2};
    out[1] = {r.x1, r.y1, uv.x1, uv.y1};
    out[2] = {r.x2, r.y2, uv.x2, uv.y2};
    out[3] = {r.x2, r.y1, uv.x2, uv.y1};
}

// The six fixed quads: screen rectangles and texture rectangles, one or three quads each.
struct FixedQuad {
    // Says how many entries of rects and uvs count; the rest are zero.
    int quads;
    FloatRect rects[3];
    FloatRect uvs[3];
};
// The position in the table decides the id: entry i becomes FirstFixedId - i, so reordering
// entries renames the quads. The three pieces of the bar share their edges at 63.5 and 607.5,
// which leaves no gap between them.
const FixedQuad FixedQuads[6] = {
    {1, {{0, 0, 31, 31}}, {{0, 0, 1, 1}}},    // -10 mouse cursor
    {1, {{0, 0, 639, 479}}, {{0, 0, 1, 1}}},  // -11 full screen
    {3,                                       // -12 quit dialog bar
     {{-0.5f, 0, 63.5f, 32}, {63.5f, 0, 607.5f, 32}, {607.5f, 0, 639.5f, 32}},
     {{0, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}}},
    {1, {{192, 112, 448, 222}}, {{0, 0, 1, 0.42578125f}}},              // -13 dialog panel
    {1, {{0, 0, 64, 32}}, {{0, 0.4296875f, 0.3046875f, 0.52734375f}}},  // -14 highlight 1
    {1, {{0, 0, 64, 32}}, {{0, 0.53125f, 0.3046875f, 0.62890625f}}},    // -15 highlight 2
};

}  // namespace

VertexBufferSlot* MeshManager::SlotOf(std::int16_t id) {
    if (id >= 0 && id < Capacity) return &slots_[id];
    // Fixed ids count downwards, so the distance from FirstFixedId is the index: two below it is
    // fixed_[2].
    if (id <= FirstFixedId && id >= LastFixedId) return &fixed_[FirstFixedId - id];
    return nullptr;
}

// Format, count and the used mark are set before anything can fail, so a slot without device
// memory still occupies its id. The old handle is overwritten, not released; a slot that owns a
// buffer must be freed before it comes here.
bool MeshManager::CreateIn(VertexBufferSlot& slot, std::int32_t vertexCount, std::int32_t format) {
    slot.format = format;
    slot.vertexCount = vertexCount;
    slot.used = 1;
    slot.buffer = 0;
    slot.data = nullptr;
    if (!renderDevice || vertexCount <= 0 || host::gpu::VertexStride(format) == 0) return false;
    slot.buffer = renderDevice->CreateVertexBuffer(vertexCount, format);
    if (!slot.buffer) return false;
    // Nothing is written during this lock; it only records the address the device gives.
    slot.data = renderDevice->LockVertexBuffer(slot.buffer);
    renderDevice->UnlockVertexBuffer(slot.buffer);
    return true;
}

void MeshManager::FreeSlot(VertexBufferSlot& slot) {
    if (slot.buffer && renderDevice) renderDevice->ReleaseVertexBuffer(slot.buffer);
    // The id belongs to the slot, not to the buffer, and has to survive the reset to defaults.
    std::int16_t id = slot.id;
    slot = VertexBufferSlot{};
    slot.id = id;
}

// Returns -1 only when the slots have run out. A failed device allocation still yields an id,
// whose Lock returns null and whose Fill does nothing.
std::int16_t MeshManager::NewBuffer(std::int32_t vertexCount, std::int32_t format) {
    int n = HandOutId(nextId_, wrapped_, slots_, Capacity);
    if (n >= Capacity) return -1;
    CreateIn(slots_[n], vertexCount, format);
    return static_cast<std::int16_t>(n);
}

void MeshManager::Fill(std::int16_t id, const void* data, std::int32_t format, std::int32_t bytes) {
    VertexBufferSlot* slot = SlotOf(id);
    if (!slot || !slot->buffer || !renderDevice || !data || bytes <= 0) return;
    // The bytes are copied unconverted, so data in another layout would be read with its fields at
    // the wrong offsets.
    if (format != slot->format) return;
    // Never more than the buffer holds.
    std::int32_t capacity = slot->vertexCount * host::gpu::VertexStride(slot->format);
    void* dst = renderDevice->LockVertexBuffer(slot->buffer);
    if (!dst) return;
    slot->data = dst;
    // Longer data is cut to size: a buffer of four screen vertices takes 112 bytes, even if 200
    // are offered.
    std::memcpy(dst, data, static_cast<size_t>(std::min(bytes, capacity)));
    renderDevice->UnlockVertexBuffer(slot->buffer);
}

// A non-null result must be followed by Unlock with the same id. Null means that the id has no
// buffer or that the device refused the lock.
void* MeshManager::Lock(std::int16_t id) {
    VertexBufferSlot* slot = SlotOf(id);
    if (!slot || !slot->buffer || !renderDevice) return nullptr;
    slot->data = renderDevice->LockVertexBuffer(slot->buffer);
    return slot->data;
}

void MeshManager::Unlock(std::int16_t id) {
    VertexBufferSlot* slot = SlotOf(id);
    if (slot && slot->buffer && renderDevice) renderDevice->UnlockVertexBuffer(slot->buffer);
}

std::int32_t MeshManager::VertexCount(std::int16_t id) {
    VertexBufferSlot* slot = SlotOf(id);
    return slot ? slot->vertexCount : 0;
}

std::int32_t MeshManager::Format(std::int16_t id) {
    VertexBufferSlot* slot = SlotOf(id);
    return slot ? slot->format : 0;
}

// Releasing an unused slot does nothing. A released id is not handed out again until the numbering
// has wrapped.
void MeshManager::Release(std::int16_t id) {
    VertexBufferSlot* slot = SlotOf(id);
    if (slot && slot->used) FreeSlot(*slot);
}

// The numbering goes on where it was; only Init starts it again at 0.
void MeshManager::ReleaseAll() {
    for (auto& slot : slots_) {
        if (slot.used) FreeSlot(slot);
    }
}

// Slots are overwritten without releasing their buffers, so ReleaseAll must come first.
void MeshManager::Init() {
    for (int i = 0; i < Capacity; ++i) {
        slots_[i] = VertexBufferSlot{};
        slots_[i].id = static_cast<std::int16_t>(i);
    }
    nextId_ = 0;
    wrapped_ = 0;
    // The first slot's mark stands for all six, which are built and cleared together.
    if (!fixed_[0].used) BuildFixedQuads();
}

void MeshManager::BuildFixedQuads() {
    for (int i = 0; i < 6; ++i) {
        const FixedQuad& q = FixedQuads[i];
        VertexBufferSlot& slot = fixed_[i];
        slot.id = static_cast<std::int16_t>(FirstFixedId - i);
        CreateIn(slot, 4 * q.quads, host::gpu::VertexScreen);
        // The slot is marked used even so, and Init will not try again until ClearFixed or
        // ReleaseFixed has dropped the mark. The device should therefore exist before the first
        // Init.
        if (!slot.buffer) continue;
        void* v = renderDevice->LockVertexBuffer(slot.buffer);
        if (!v) continue;
        // The table's rectangles are written as they stand, without the half pixel that
        // WriteScreenQuads adds on each side.
        for (int k = 0; k < q.quads; ++k)
            WriteScreenQuad(VertexAt(v, 4 * k, 28), q.rects[k], q.uvs[k], host::gpu::OpaqueWhite);
        renderDevice->UnlockVertexBuffer(slot.buffer);
    }
}

// With the marks gone, the next Init builds the quads again. The handles stay in the slots until
// then, so ReleaseFixed can still release them in between.
void MeshManager::ClearFixed() {
    for (auto& slot : fixed_) slot.used = 0;
}

void MeshManager::ReleaseFixed() {
    for (auto& slot : fixed_) FreeSlot(slot);
}

void MeshManager::WriteScreenVertex(void* v, float x, float y, float z, float rhw,
                                    std::uint32_t colour, float u, float tv) {
    SetVertexPosition(v, x, y, z);
    PutFloat(v, ScreenRhw, rhw);
    PutU32(v, ScreenColour, colour);
    SetScreenVertexUv(v, u, tv);
}

void MeshManager::WriteWorldVertex(void* v, float x, float y, float z, std::uint32_t colour,
                                   float u, float tv) {
    SetVertexPosition(v, x, y, z);
    PutU32(v, WorldColour, colour);
    SetWorldVertexUv(v, u, tv);
}

void MeshManager::SetVertexPosition(void* v, float x, float y, float z) {
    PutFloat(v, 0, x);
    PutFloat(v, 4, y);
    PutFloat(v, 8, z);
}

void MeshManager::SetScreenVertexUv(void* v, float u, float tv) {
    PutFloat(v, ScreenU, u);
    PutFloat(v, ScreenU + 4, tv);
}

void MeshManager::SetWorldVertexUv(void* v, float u, float tv) {
    PutFloat(v, WorldU, u);
    PutFloat(v, WorldU + 4, tv);
}

// Reads the stored colour back and replaces its top byte, so the vertex must already hold a
// colour: 0xFFFFFFFF with alpha 0x80 becomes 0x80FFFFFF.
void MeshManager::SetScreenVertexAlpha(void* v, std::uint8_t alpha) {
    PutU32(v, ScreenColour, (GetU32(v, ScreenColour) & 0x00FFFFFFu) | std::uint32_t{alpha} << 24);
}

void MeshManager::SetWorldVertexAlpha(void* v, std::uint8_t alpha) {
    PutU32(v, WorldColour, (GetU32(v, WorldColour) & 0x00FFFFFFu) | std::uint32_t{alpha} << 24);
}

// The counterpart for the lower three bytes: 0x80FFFFFF with 1, 2, 3 becomes 0x80010203 and keeps
// its alpha.
void MeshManager::SetScreenVertexRgb(void* v, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PutU32(v, ScreenColour, (GetU32(v, ScreenColour) & 0xFF000000u) | r << 16 | g << 8 | b);
}

void MeshManager::SetWorldVertexRgb(void* v, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PutU32(v, WorldColour, (GetU32(v, WorldColour) & 0xFF000000u) | r << 16 | g << 8 | b);
}

void MeshManager::SetScreenVertexColor(void* v, std::uint32_t colour) {
    PutU32(v, ScreenColour, colour);
}

// The checks come before the lock, so a caller that gets null has nothing to unlock.
void* MeshManager::LockFor(std::int16_t id, std::int32_t format, std::int32_t vertices) {
    VertexBufferSlot* slot = SlotOf(id);
    if (!slot || !slot->buffer || slot->format != format || slot->vertexCount < vertices)
        return nullptr;
    return Lock(id);
}

// Lets one builder serve both new and existing buffers: -1 asks for a new one, and another id is
// returned unchanged if it fits. A larger buffer is accepted, and its vertices beyond the
// requested number keep their old contents.
std::int16_t MeshManager::Target(std::int16_t id, std::int32_t format, std::int32_t vertices) {
    if (id == -1) return NewBuffer(vertices, format);
    VertexBufferSlot* slot = SlotOf(id);
    // A buffer given by id must have room: the builders never write past its end.
    if (!slot || slot->format != format || slot->vertexCount < vertices) return -1;
    return id;
}

FloatRect MeshManager::TexRect(const FloatPoint& p, const FloatPoint& size,
                               const FloatPoint& texSize) {
    // A size of 0 divides by 1 instead, which avoids infinite coordinates. At (64, 32) with size
    // (64, 32) in a 256 x 128 texture, the result is 0.25, 0.25, 0.5, 0.5.
    float tw = texSize.x != 0 ? texSize.x : 1.0f;
    float th = texSize.y != 0 ? texSize.y : 1.0f;
    return {p.x / tw, p.y / th, (p.x + size.x) / tw, (p.y + size.y) / th};
}

// The caller must hold the lock and have room for 112 bytes. Depth 0 and rhw 1 suit corners that
// are already in screen space, and no half-pixel shift is made here.
void MeshManager::WriteScreenQuad(void* vertices, const FloatRect& rect, const FloatRect& uv,
                                  std::uint32_t colour) {
    Corner c[4];
    QuadCorners(rect, uv, c);
    for (int i = 0; i < 4; ++i)
        WriteScreenVertex(VertexAt(vertices, i, 28), c[i].x, c[i].y, 0.0f, 1.0f, colour, c[i].u,
                          c[i].v);
}

std::int16_t MeshManager::WriteScreenQuads(const FloatRect* rects, const FloatRect* uvs,
                                           std::uint32_t colour, std::int32_t n, std::int16_t id) {
    if (n <= 0 || !rects || !uvs) return -1;
    id = Target(id, host::gpu::VertexScreen, 4 * n);
    if (id < 0) return -1;
    void* v = LockFor(id, host::gpu::VertexScreen, 4 * n);
    // The id is returned even if nothing could be written, so that the caller can still release
    // the slot.
    if (!v) return id;
    for (std::int32_t i = 0; i < n; ++i) {
        const FloatRect& r = rects[i];
        // Corners name the first and last pixel covered, so half a pixel is added outwards: 0 to
        // 31 becomes -0.5 to 31.5, a full 32 pixels.
        FloatRect moved{r.x1 - 0.5f, r.y1 - 0.5f, r.x2 + 0.5f, r.y2 + 0.5f};
        WriteScreenQuad(VertexAt(v, 4 * i, 28), moved, uvs[i], colour);
    }
    Unlock(id);
    return id;
}

std::int16_t MeshManager::NewRectQuad(float x1, float y1, float x2, float y2) {
    FloatRect rect{x1, y1, x2, y2};
    // Staying slightly inside the texture keeps sampling off its outermost edge.
    FloatRect uv{0.001f, 0.001f, 0.999f, 0.999f};
    return WriteScreenQuads(&rect, &uv, host::gpu::OpaqueWhite, 1, -1);
}

std::int16_t MeshManager::NewTexturedQuads(const FloatPoint* positions, const FloatPoint* texPoints,
                                           const FloatPoint* sizes, const FloatPoint& texSize,
                                           std::int32_t n, std::int16_t id) {
    if (n <= 0 || !positions || !texPoints || !sizes) return -1;
    // Quad i covers the pixels x .. x + width - 1 and y .. y + height - 1.
    std::vector<FloatRect> rects(static_cast<size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const FloatPoint& p = positions[i];
        // The last pixel is inclusive: x = 10 with width 32 gives 10 to 41, which the next step
        // widens to 9.5 to 41.5.
        rects[i] = {p.x, p.y, p.x + sizes[i].x - 1, p.y + sizes[i].y - 1};
    }
    return NewTexturedQuadsFromRects(rects.data(), texPoints, sizes, texSize, n, id);
}

// Here sizes measures only the piece of texture, while rects alone decides the area covered. If
// the two differ, the picture is stretched or shrunk.
std::int16_t MeshManager::NewTexturedQuadsFromRects(const FloatRect* rects,
                                                    const FloatPoint* texPoints,
                                                    const FloatPoint* sizes,
                                                    const FloatPoint& texSize, std::int32_t n,
                                                    std::int16_t id) {
    if (n <= 0 || !rects || !texPoints || !sizes) return -1;
    id = Target(id, host::gpu::VertexScreen, 4 * n);
    if (id < 0) return -1;
    void* v = LockFor(id, host::gpu::VertexScreen, 4 * n);
    if (!v) return id;
    for (std::int32_t i = 0; i < n; ++i) {
        const FloatRect& r = rects[i];
        FloatRect moved{r.x1 - 0.5f, r.y1 - 0.5f, r.x2 + 0.5f, r.y2 + 0.5f};
        WriteScreenQuad(VertexAt(v, 4 * i, 28), moved, TexRect(texPoints[i], sizes[i], texSize),
                        host::gpu::OpaqueWhite);
    }
    Unlock(id);
    return id;
}

std::int16_t MeshManager::NewFlippedQuad(const FloatPoint& texPoint, const FloatPoint& size,
                                         const FloatPoint& texSize, std::int32_t flip,
                                         std::int16_t id) {
    id = Target(id, host::gpu::VertexScreen, 4);
    if (id < 0) return -1;
    RefillFlippedQuad(id, texPoint, size, texSize, flip);
    return id;
}

void MeshManager::RefillFlippedQuad(std::int16_t id, const FloatPoint& texPoint,
                                    const FloatPoint& size, const FloatPoint& texSize,
                                    std::int32_t flip) {
    void* v = LockFor(id, host::gpu::VertexScreen, 4);
    if (!v) return;
    FloatRect uv = TexRect(texPoint, size, texSize);
    // Bit 1 mirrors left to right, bit 2 top to bottom, and 3 does both. Swapping texture edges
    // instead of corners leaves the winding of the triangles unchanged.
    if (flip & 1) std::swap(uv.x1, uv.x2);
    if (flip & 2) std::swap(uv.y1, uv.y2);
    // The quad is one unit wide and high, so its size when drawn has to come from a scale.
    WriteScreenQuad(v, FloatRect{0, 0, 1, 1}, uv, host::gpu::OpaqueWhite);
    Unlock(id);
}

void MeshManager::SetQuadUv(std::int16_t id, const FloatPoint& texPoint, const FloatPoint& size,
                            const FloatPoint& texSize) {
    SetQuadUvRect(id, TexRect(texPoint, size, texSize));
}

// Changes only the first four vertices, that is the first quad of a longer list, and leaves
// positions and colours alone. A buffer in some other format is locked and unlocked without
// change.
void MeshManager::SetQuadUvRect(std::int16_t id, const FloatRect& uv) {
    VertexBufferSlot* slot = SlotOf(id);
    if (!slot || slot->vertexCount < 4) return;
    void* v = Lock(id);
    if (!v) return;
    int stride = host::gpu::VertexStride(slot->format);
    // The same order as QuadCorners: vertex 0 takes x1 and y2, vertex 3 takes x2 and y1.
    const float us[4] = {uv.x1, uv.x1, uv.x2, uv.x2};
    const float vs[4] = {uv.y2, uv.y1, uv.y2, uv.y1};
    for (int i = 0; i < 4; ++i) {
        if (slot->format == host::gpu::VertexScreen) {
            SetScreenVertexUv(VertexAt(v, i, stride), us[i], vs[i]);
        } else if (slot->format == host::gpu::VertexWorld) {
            SetWorldVertexUv(VertexAt(v, i, stride), us[i], vs[i]);
        }
    }
    Unlock(id);
}

std::int16_t MeshManager::NewCenteredQuad(std::int16_t textureId) {
    std::int16_t id = NewBuffer(4, host::gpu::VertexWorld);
    if (id < 0) return -1;
    RefillCenteredQuad(id, textureId);
    return id;
}

void MeshManager::RefillCenteredQuad(std::int16_t id, std::int16_t textureId) {
    void* v = LockFor(id, host::gpu::VertexWorld, 4);
    if (!v) return;
    // The quad is centred on the node's own origin: a 32-pixel picture reaches from -16.5 to 16.5.
    float hw = static_cast<float>(pictureCache.Width(textureId) / 2) + 0.5f;
    float hh = static_cast<float>(pictureCache.Height(textureId) / 2) + 0.5f;
    // The upper edge, +hh, comes first and takes the small v, since y points up here while v runs
    // down the texture.
    WriteWorldVertex(VertexAt(v, 0, 24), -hw, hh, 0, host::gpu::OpaqueWhite, 0.002f, 0.002f);
    WriteWorldVertex(VertexAt(v, 1, 24), -hw, -hh, 0, host::gpu::OpaqueWhite, 0.002f, 0.998f);
    WriteWorldVertex(VertexAt(v, 2, 24), hw, hh, 0, host::gpu::OpaqueWhite, 0.998f, 0.002f);
    WriteWorldVertex(VertexAt(v, 3, 24), hw, -hh, 0, host::gpu::OpaqueWhite, 0.998f, 0.998f);
    Unlock(id);
}

std::int16_t MeshManager::NewWorldRectQuad(float x1, float y1, float x2, float y2) {
    std::int16_t id = NewBuffer(4, host::gpu::VertexWorld);
    // If no slot was free, id is -1, which names no slot; LockFor then gives null and -1 is
    // returned.
    void* v = LockFor(id, host::gpu::VertexWorld, 4);
    if (!v) return id;
    WriteWorldVertex(VertexAt(v, 0, 24), x1, y2, 1.0f, host::gpu::OpaqueWhite, 0.001f, 0.001f);
    WriteWorldVertex(VertexAt(v, 1, 24), x1, y1, 1.0f, host::gpu::OpaqueWhite, 0.001f, 0.999f);
    WriteWorldVertex(VertexAt(v, 2, 24), x2, y2, 1.0f, host::gpu::OpaqueWhite, 0.999f, 0.001f);
    WriteWorldVertex(VertexAt(v, 3, 24), x2, y1, 1.0f, host::gpu::OpaqueWhite, 0.999f, 0.999f);
    Unlock(id);
    return id;
}

// QuadCorners ties y2, the upper edge here, to the uv's y2. An upright picture therefore needs the
// texture's top row in y2, for instance {0, 1, 1, 0} for a whole texture.
std::int16_t MeshManager::NewWorldQuads(const FloatRect* rects, const FloatRect* uvs,
                                        std::uint32_t colour, std::int32_t n) {
    if (n <= 0 || !rects || !uvs) return -1;
    std::int16_t id = NewBuffer(4 * n, host::gpu::VertexWorld);
    void* v = LockFor(id, host::gpu::VertexWorld, 4 * n);
    if (!v) return id;
    for (std::int32_t i = 0; i < n; ++i) {
        Corner c[4];
        QuadCorners(rects[i], uvs[i], c);
        for (int k = 0; k < 4; ++k)
            WriteWorldVertex(VertexAt(v, 4 * i + k, 24), c[k].x, c[k].y, 1.0f, colour, c[k].u,
                             c[k].v);
    }
    Unlock(id);
    return id;
}

std::int16_t MeshManager::NewWorldSpriteQuads(const FloatPoint* positions,
                                              const FloatPoint* texPoints, const FloatPoint* sizes,
                                              const FloatPoint& texSize, std::int32_t n) {
    if (n <= 0 || !positions || !texPoints || !sizes) return -1;
    std::int16_t id = NewBuffer(4 * n, host::gpu::VertexWorld);
    void* v = LockFor(id, host::gpu::VertexWorld, 4 * n);
    if (!v) return id;
    for (std::int32_t i = 0; i < n; ++i) {
        const FloatPoint& p = positions[i];
        const FloatPoint& s = sizes[i];
        FloatRect uv = TexRect(texPoints[i], s, texSize);
        // The position is the upper left corner and the sprite hangs down from it: (10, 50) with
        // size (32, 16) covers x 10 to 42 and y 34 to 50. Unlike the screen builders, no pixel is
        // taken off and no half pixel added.
        WriteWorldVertex(VertexAt(v, 4 * i + 0, 24), p.x, p.y, 1, host::gpu::OpaqueWhite, uv.x1,
                         uv.y1);
        WriteWorldVertex(VertexAt(v, 4 * i + 1, 24), p.x, p.y - s.y, 1, host::gpu::OpaqueWhite,
                         uv.x1, uv.y2);
        WriteWorldVertex(VertexAt(v, 4 * i + 2, 24), p.x + s.x, p.y, 1, host::gpu::OpaqueWhite,
                         uv.x2, uv.y1);
        WriteWorldVertex(VertexAt(v, 4 * i + 3, 24), p.x + s.x, p.y - s.y, 1,
                         host::gpu::OpaqueWhite, uv.x2, uv.y2);
    }
    Unlock(id);
    return id;
}
