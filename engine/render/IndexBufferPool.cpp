/*
 * Hands out index buffers by id and fills them with triangle indices. NewQuadList takes a slot
 * through NewBuffer, builds the quad pattern in memory and copies it in through Fill, while Init
 * builds the two fixed buffers by the same CreateIn and Fill steps. The per-scene slots and the
 * fixed ones have separate lifetimes, so each group has its own release call.
 */
#include "engine/render/IndexBufferPool.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"

IndexBufferPool indexBufferPool;

namespace {

// The fixed buffers: one quad, and three quads side by side.
constexpr std::uint16_t QuadIndices[] = {0, 1, 2, 3, 1, 2};
constexpr std::uint16_t QuitBarIndices[] = {0, 1, 2, 3, 1, 2,  4,  5, 6,
                                            7, 5, 6, 8, 9, 10, 11, 9, 10};

}  // namespace

IndexBufferSlot* IndexBufferPool::SlotOf(std::int16_t id) {
    if (id == QuadId) return &quad_;
    if (id == QuitBarId) return &quitBar_;
    if (id < 0 || id >= Capacity) return nullptr;
    return &slots_[id];
}

// The slot counts as used even when there is no device or no triangle to hold; its id is then
// valid, and Fill does nothing for it.
bool IndexBufferPool::CreateIn(IndexBufferSlot& slot, std::int32_t triangles) {
    slot.triangleCount = triangles;
    slot.used = 1;
    if (renderDevice && triangles > 0) slot.buffer = renderDevice->CreateIndexBuffer(triangles * 3);
    return true;
}

void IndexBufferPool::FreeSlot(IndexBufferSlot& slot) {
    if (slot.buffer && renderDevice) renderDevice->ReleaseIndexBuffer(slot.buffer);
    slot = IndexBufferSlot{};
}

std::int16_t IndexBufferPool::NewBuffer(std::int32_t triangles) {
    for (int i = 0; i < Capacity; ++i) {
        if (!slots_[i].used) {
            CreateIn(slots_[i], triangles);
            return static_cast<std::int16_t>(i);
        }
    }
    return -1;
}

void IndexBufferPool::Fill(std::int16_t id, const std::uint16_t* indices, std::int32_t bytes) {
    IndexBufferSlot* slot = SlotOf(id);
    if (!slot || !slot->buffer || !renderDevice || !indices || bytes <= 0) return;
    // Never more than the buffer holds.
    std::int32_t capacity = slot->triangleCount * 6;
    // Three 2-byte indices make 6 bytes per triangle; an odd last byte is dropped.
    std::int32_t count = std::min(bytes, capacity) / 2;
    std::uint16_t* dst = renderDevice->LockIndexBuffer(slot->buffer);
    if (!dst) return;
    std::copy(indices, indices + count, dst);
    renderDevice->UnlockIndexBuffer(slot->buffer);
}

std::int16_t IndexBufferPool::NewQuadList(std::int32_t quads) {
    // Indices are 16 bits wide: 16384 quads end at vertex 65535, and one more would wrap to 0.
    if (quads <= 0 || quads > 65536 / 4) return -1;
    std::int16_t id = NewBuffer(quads * 2);
    if (id < 0) return -1;
    std::vector<std::uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (std::int32_t k = 0; k < quads; ++k) {
        auto base = static_cast<std::uint16_t>(4 * k);
        std::uint16_t* q = &indices[static_cast<size_t>(k) * 6];
        // Quad 1 gets 4, 5, 6 and 6, 5, 7, so both triangles wind the same way.
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base + 2;
        q[4] = base + 1;
        q[5] = base + 3;
    }
    Fill(id, indices.data(), quads * 12);
    return id;
}

void IndexBufferPool::Init() {
    // Handles are forgotten here, not released, so ReleaseAll has to run first.
    for (auto& slot : slots_) slot = IndexBufferSlot{};
    if (!quad_.used) {
        CreateIn(quad_, 2);
        Fill(QuadId, QuadIndices, sizeof(QuadIndices));
        CreateIn(quitBar_, 6);
        Fill(QuitBarId, QuitBarIndices, sizeof(QuitBarIndices));
    }
}

void IndexBufferPool::ReleaseAll() {
    for (auto& slot : slots_) {
        if (slot.used) FreeSlot(slot);
    }
}

void IndexBufferPool::ClearFixed() {
    // Only the marks go, which makes the next Init build both buffers again.
    quad_.used = 0;
    quitBar_.used = 0;
}

void IndexBufferPool::ReleaseFixed() {
    FreeSlot(quad_);
    FreeSlot(quitBar_);
}
