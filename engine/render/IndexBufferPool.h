#pragma once
#include <cstdint>

#include "host/gpu/GpuTypes.h"

// One index buffer: 16-bit indices, three per triangle.
struct IndexBufferSlot {
    host::gpu::IndexBufferHandle buffer = 0;
    std::int32_t triangleCount = 0;
    std::int16_t used = 0;
};

// Owns the index buffers with which display nodes draw their vertex buffers: 256 per scene
// and two fixed ones, -2 (one quad) and -12 (three quads, the quit dialog's bar).
class IndexBufferPool {
  public:
    static constexpr int Capacity = 256;
    static constexpr std::int16_t QuadId = -2;
    static constexpr std::int16_t QuitBarId = -12;

    // -2 and -12 name the fixed slots; other ids outside 0..255 name none.
    IndexBufferSlot* SlotOf(std::int16_t id);
    std::int16_t NewBuffer(std::int32_t triangles);
    void Fill(std::int16_t id, const std::uint16_t* indices, std::int32_t bytes);
    std::int16_t NewQuadList(std::int32_t quads);
    void Init();
    void ReleaseAll();
    void ClearFixed();
    void ReleaseFixed();

  private:
    bool CreateIn(IndexBufferSlot& slot, std::int32_t triangles);
    void FreeSlot(IndexBufferSlot& slot);

    IndexBufferSlot slots_[Capacity];
    IndexBufferSlot quad_;
    IndexBufferSlot quitBar_;
};

extern IndexBufferPool indexBufferPool;
