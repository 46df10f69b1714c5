#pragma once
#include <cstdint>

#include "engine/render/Geometry.h"
#include "host/gpu/GpuTypes.h"

// One vertex buffer of the pool.
struct VertexBufferSlot {
    host::gpu::VertexBufferHandle buffer = 0;
    std::int32_t format = 0;
    std::int32_t vertexCount = 0;
    std::int16_t used = 0;
    std::int16_t id = 0;
    void* data = nullptr;
};

// Owns every vertex buffer of the game: 4096 per scene (ids 0..4095) and six fixed quads
// (ids -10..-15) that live for the whole run; and the quad builders on top of them.
class MeshManager {
  public:
    static constexpr int Capacity = 4096;
    static constexpr std::int16_t FirstFixedId = -10;
    static constexpr std::int16_t LastFixedId = -15;

    VertexBufferSlot* SlotOf(std::int16_t id);

    // Pool.
    std::int16_t NewBuffer(std::int32_t vertexCount, std::int32_t format);
    void Fill(std::int16_t id, const void* data, std::int32_t format, std::int32_t bytes);
    void* Lock(std::int16_t id);
    void Unlock(std::int16_t id);
    std::int32_t VertexCount(std::int16_t id);
    std::int32_t Format(std::int16_t id);
    void Release(std::int16_t id);
    void ReleaseAll();
    void Init();
    void ClearFixed();
    void ReleaseFixed();

    // Vertex writers on a locked vertex pointer.
    static void WriteScreenVertex(void* v, float x, float y, float z, float rhw,
                                  std::uint32_t colour, float u, float tv);
    static void WriteWorldVertex(void* v, float x, float y, float z, std::uint32_t colour, float u,
                                 float tv);
    static void SetVertexPosition(void* v, float x, float y, float z);
    static void SetScreenVertexUv(void* v, float u, float tv);
    static void SetWorldVertexUv(void* v, float u, float tv);
    static void SetScreenVertexAlpha(void* v, std::uint8_t alpha);
    static void SetWorldVertexAlpha(void* v, std::uint8_t alpha);
    static void SetScreenVertexRgb(void* v, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static void SetWorldVertexRgb(void* v, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static void SetScreenVertexColor(void* v, std::uint32_t colour);

    // Screen quads (format 1).
    std::int16_t WriteScreenQuads(const FloatRect* rects, const FloatRect* uvs,
                                  std::uint32_t colour, std::int32_t n, std::int16_t id);
    static void WriteScreenQuad(void* vertices, const FloatRect& rect, const FloatRect& uv,
                                std::uint32_t colour);
    std::int16_t NewRectQuad(float x1, float y1, float x2, float y2);
    std::int16_t NewTexturedQuads(const FloatPoint* positions, const FloatPoint* texPoints,
                                  const FloatPoint* sizes, const FloatPoint& texSize,
                                  std::int32_t n, std::int16_t id);
    std::int16_t NewTexturedQuadsFromRects(const FloatRect* rects, const FloatPoint* texPoints,
                                           const FloatPoint* sizes, const FloatPoint& texSize,
                                           std::int32_t n, std::int16_t id);
    std::int16_t NewFlippedQuad(const FloatPoint& texPoint, const FloatPoint& size,
                                const FloatPoint& texSize, std::int32_t flip, std::int16_t id);
    void RefillFlippedQuad(std::int16_t id, const FloatPoint& texPoint, const FloatPoint& size,
                           const FloatPoint& texSize, std::int32_t flip);
    void SetQuadUv(std::int16_t id, const FloatPoint& texPoint, const FloatPoint& size,
                   const FloatPoint& texSize);
    // The same with the texture rectangle given in texture coordinates (x1, y1) - (x2, y2); a
    // world quad's may reach past 1 to repeat its texture.
    void SetQuadUvRect(std::int16_t id, const FloatRect& uv);

    // World quads (format 2).
    std::int16_t NewCenteredQuad(std::int16_t textureId);
    void RefillCenteredQuad(std::int16_t id, std::int16_t textureId);
    std::int16_t NewWorldRectQuad(float x1, float y1, float x2, float y2);
    std::int16_t NewWorldQuads(const FloatRect* rects, const FloatRect* uvs, std::uint32_t colour,
                               std::int32_t n);
    std::int16_t NewWorldSpriteQuads(const FloatPoint* positions, const FloatPoint* texPoints,
                                     const FloatPoint* sizes, const FloatPoint& texSize,
                                     std::int32_t n);

  private:
    bool CreateIn(VertexBufferSlot& slot, std::int32_t vertexCount, std::int32_t format);
    void FreeSlot(VertexBufferSlot& slot);
    // Locks id when it is a buffer of `format` with room for `vertices`; null otherwise.
    void* LockFor(std::int16_t id, std::int32_t format, std::int32_t vertices);
    // A buffer of `vertices` vertices of `format`: id when it has room, a new one for -1.
    std::int16_t Target(std::int16_t id, std::int32_t format, std::int32_t vertices);
    static FloatRect TexRect(const FloatPoint& point, const FloatPoint& size,
                             const FloatPoint& texSize);
    void BuildFixedQuads();

    VertexBufferSlot slots_[Capacity];
    VertexBufferSlot fixed_[6];
    std::int16_t nextId_ = 0;
    std::int16_t wrapped_ = 0;
};

extern MeshManager meshManager;
