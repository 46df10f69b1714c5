#pragma once
#include <cstdint>

#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"

namespace host::gpu {

// The drawing device: textures, vertex and index buffers, a state machine whose states persist
// across draws and frames, indexed triangle lists, and the frame's begin, end and present.
// Fixed for every draw: blending on, alpha test "alpha > 0" after texturing, no depth buffer,
// no culling, no lighting, wrap addressing, no mip levels.
class Device {
  public:
    virtual ~Device() = default;

    // Textures of one level. Returns 0 for a size outside 1..MaxTextureSize, an unknown format
    // or pool.
    virtual TextureHandle CreateTexture(int width, int height, std::int32_t format,
                                        std::int32_t pool) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;
    virtual bool DescribeTexture(TextureHandle texture, TextureDesc& desc) const = 0;
    // System-memory textures only: their pixels, rows top to bottom, pitch = width x bytes per
    // pixel. Null for video-memory textures and unknown handles.
    virtual std::uint8_t* LockTexture(TextureHandle texture, int& pitch) = 0;
    virtual void UnlockTexture(TextureHandle texture) = 0;
    // Copies srcRect of a system-memory texture to (dstX, dstY) of a texture of the same
    // format in either pool, without stretching. False when the formats differ, the source is
    // not in system memory or the rectangle does not fit either texture.
    virtual bool CopyRect(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                          const Rect& srcRect) = 0;
    // Whether every texel of a video texture in the rectangle (wrapped into the texture, as
    // addressing repeats it) is known to draw with full alpha, from what was copied into it.
    virtual bool TexelsOpaque(TextureHandle texture, const Rect& texels) const = 0;

    // Vertex buffers of one of the three vertex formats; their storage stays readable.
    virtual VertexBufferHandle CreateVertexBuffer(int vertexCount, std::int32_t vertexFormat) = 0;
    virtual void ReleaseVertexBuffer(VertexBufferHandle buffer) = 0;
    virtual void* LockVertexBuffer(VertexBufferHandle buffer) = 0;
    virtual void UnlockVertexBuffer(VertexBufferHandle buffer) = 0;
    // Index buffers of 16-bit indices.
    virtual IndexBufferHandle CreateIndexBuffer(int indexCount) = 0;
    virtual void ReleaseIndexBuffer(IndexBufferHandle buffer) = 0;
    virtual std::uint16_t* LockIndexBuffer(IndexBufferHandle buffer) = 0;
    virtual void UnlockIndexBuffer(IndexBufferHandle buffer) = 0;

    // States. Codes outside their range change nothing.
    virtual void SetBlendMode(int code) = 0;
    virtual void SetColorOp(int code) = 0;
    virtual void SetFilter(int code) = 0;
    // 0 binds no texture: draws take the diffuse colour and alpha.
    virtual void SetTexture(TextureHandle texture) = 0;
    virtual void SetTransform(Transform which, const Matrix& matrix) = 0;
    virtual Matrix GetTransform(Transform which) const = 0;
    // Clips every draw and the clear; screen vertices stay in back-buffer pixels.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    virtual void SetVertexBuffer(VertexBufferHandle buffer) = 0;
    virtual void SetIndexBuffer(IndexBufferHandle buffer) = 0;
    // A triangle list over the first vertexCount vertices, from index 0.
    virtual void DrawIndexedTriangles(int vertexCount, int triangleCount) = 0;
    // Clears the current viewport of the back buffer to 0xAARRGGBB.
    virtual void Clear(std::uint32_t argb) = 0;

    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the back buffer; false while the device is lost.
    virtual bool Present() = 0;
    // 0 when the device is usable, else lost.
    virtual int TestCooperativeLevel() = 0;
    // Releases every video-memory texture, applies the parameters, returns every state to its
    // initial value and makes a lost device usable. False leaves the device lost.
    virtual bool Reset(const PresentParameters& parameters) = 0;
    // Makes the device report itself lost until the next Reset (tests).
    virtual void SimulateLoss() = 0;

    // The back buffer as pixels of its format, rows top to bottom; what is written shows once
    // it is unlocked.
    virtual std::uint8_t* LockBackBuffer(BackBufferDesc& desc) = 0;
    virtual void UnlockBackBuffer() = 0;
    // The back buffer as 0xAARRGGBB values, rows top to bottom, width x height of them.
    virtual bool ReadBackBuffer(std::uint32_t* argb) = 0;
    virtual PresentParameters Parameters() const = 0;

    // Counts every change that can make a frame drawn again with the same calls look different:
    // buffer and video-texture contents, resources made or released, resets and, for a device
    // on a window, the window being exposed or resized. Equal counts between two frames mean
    // that the same calls would draw the same picture.
    virtual std::uint32_t ChangeCount() const { return changes_; }

    static constexpr int MaxTextureSize = 4096;
    static constexpr int MaxBufferElements = 1 << 20;

  protected:
    void NoteChange() { ++changes_; }

  private:
    std::uint32_t changes_ = 0;
};

}  // namespace host::gpu
