#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/PixelFormat.h"

// Small builders for device tests: quads in the game's vertex order and textures filled from
// 0xAARRGGBB values.
namespace gputest {

inline int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Whether two colours differ by at most tolerance in every channel (alpha included).
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    }
    return true;
}

// A vertex of the world format.
struct WorldVertex {
    float x, y, z;
    std::uint32_t c;
    float u, v;
};

struct Quad {
    host::gpu::VertexBufferHandle vertices = 0;
    host::gpu::IndexBufferHandle indices = 0;
};

inline host::gpu::IndexBufferHandle QuadIndices(host::gpu::Device& device) {
    host::gpu::IndexBufferHandle ib = device.CreateIndexBuffer(6);
    std::uint16_t* i = device.LockIndexBuffer(ib);
    const std::uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; ++k) i[k] = order[k];
    device.UnlockIndexBuffer(ib);
    return ib;
}

// A screen quad from (x1, y1) to (x2, y2) in vertex order (x1,y2) (x1,y1) (x2,y2) (x2,y1).
inline Quad ScreenQuad(host::gpu::Device& device, float x1, float y1, float x2, float y2,
                       std::uint32_t colour, float u1 = 0, float v1 = 0, float u2 = 1,
                       float v2 = 1) {
    struct V {
        float x, y, z, rhw;
        std::uint32_t c;
        float u, v;
    };
    static_assert(sizeof(V) == 28);
    Quad q;
    q.vertices = device.CreateVertexBuffer(4, host::gpu::VertexScreen);
    V* v = static_cast<V*>(device.LockVertexBuffer(q.vertices));
    v[0] = {x1, y2, 0, 1, colour, u1, v2};
    v[1] = {x1, y1, 0, 1, colour, u1, v1};
    v[2] = {x2, y2, 0, 1, colour, u2, v2};
    v[3] = {x2, y1, 0, 1, colour, u2, v1};
    device.UnlockVertexBuffer(q.vertices);
    q.indices = QuadIndices(device);
    return q;
}

inline void Draw(host::gpu::Device& device, const Quad& q, int vertices = 4, int triangles = 2) {
    device.SetVertexBuffer(q.vertices);
    device.SetIndexBuffer(q.indices);
    device.DrawIndexedTriangles(vertices, triangles);
}

// A system-memory texture filled by fill(x, y) -> 0xAARRGGBB, and its video-memory copy; the
// system one is released unless source asks for it.
template <class F>
host::gpu::TextureHandle MakeTexture(host::gpu::Device& device, int w, int h, std::int32_t format,
                                     F fill, host::gpu::TextureHandle* source = nullptr) {
    host::gpu::TextureHandle sys = device.CreateTexture(w, h, format, host::gpu::PoolSystem);
    int pitch = 0;
    std::uint8_t* p = device.LockTexture(sys, pitch);
    int bpp = host::gpu::BytesPerPixel(format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            host::gpu::WritePixel(format, fill(x, y), p + y * pitch + x * bpp);
    device.UnlockTexture(sys);
    host::gpu::TextureHandle video = device.CreateTexture(w, h, format, host::gpu::PoolVideo);
    device.CopyRect(video, 0, 0, sys, {0, 0, w, h});
    if (source) {
        *source = sys;
    } else {
        device.ReleaseTexture(sys);
    }
    return video;
}

}  // namespace gputest
