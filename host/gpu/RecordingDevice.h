#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/ResourceStore.h"

namespace host::gpu {

enum class Call {
    CreateTexture,
    ReleaseTexture,
    LockTexture,
    UnlockTexture,
    CopyRect,
    CreateVertexBuffer,
    ReleaseVertexBuffer,
    LockVertexBuffer,
    UnlockVertexBuffer,
    CreateIndexBuffer,
    ReleaseIndexBuffer,
    LockIndexBuffer,
    UnlockIndexBuffer,
    SetBlendMode,
    SetColorOp,
    SetFilter,
    SetTexture,
    SetTransform,
    SetViewport,
    SetVertexBuffer,
    SetIndexBuffer,
    DrawIndexedTriangles,
    Clear,
    BeginScene,
    EndScene,
    Present,
    TestCooperativeLevel,
    Reset,
    LockBackBuffer,
    UnlockBackBuffer,
};

// One call and its arguments (what each argument is: see Describe).
struct RecordedCall {
    Call call;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t d = 0;
};

// A draw with the states in force when it was issued.
struct RecordedDraw {
    DeviceState state;
    int vertexCount = 0;
    int triangleCount = 0;
    bool drawn = false;  // false when a buffer was missing or the range did not fit
};

// A device that draws nothing: it records every call and keeps every resource, video textures
// included, in CPU memory, so that the drawing layer can be tested without GL. Clear does
// fill its back buffer.
class RecordingDevice : public Device {
  public:
    explicit RecordingDevice(const PresentParameters& parameters = {});

    TextureHandle CreateTexture(int width, int height, std::int32_t format,
                                std::int32_t pool) override;
    void ReleaseTexture(TextureHandle texture) override;
    bool DescribeTexture(TextureHandle texture, TextureDesc& desc) const override;
    std::uint8_t* LockTexture(TextureHandle texture, int& pitch) override;
    void UnlockTexture(TextureHandle texture) override;
    bool CopyRect(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                  const Rect& srcRect) override;
    bool TexelsOpaque(TextureHandle texture, const Rect& texels) const override;

    VertexBufferHandle CreateVertexBuffer(int vertexCount, std::int32_t vertexFormat) override;
    void ReleaseVertexBuffer(VertexBufferHandle buffer) override;
    void* LockVertexBuffer(VertexBufferHandle buffer) override;
    void UnlockVertexBuffer(VertexBufferHandle buffer) override;
    IndexBufferHandle CreateIndexBuffer(int indexCount) override;
    void ReleaseIndexBuffer(IndexBufferHandle buffer) override;
    std::uint16_t* LockIndexBuffer(IndexBufferHandle buffer) override;
    void UnlockIndexBuffer(IndexBufferHandle buffer) override;

    void SetBlendMode(int code) override;
    void SetColorOp(int code) override;
    void SetFilter(int code) override;
    void SetTexture(TextureHandle texture) override;
    void SetTransform(Transform which, const Matrix& matrix) override;
    Matrix GetTransform(Transform which) const override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return state_.viewport; }
    void SetVertexBuffer(VertexBufferHandle buffer) override;
    void SetIndexBuffer(IndexBufferHandle buffer) override;
    void DrawIndexedTriangles(int vertexCount, int triangleCount) override;
    void Clear(std::uint32_t argb) override;

    void BeginScene() override;
    void EndScene() override;
    bool Present() override;
    int TestCooperativeLevel() override;
    bool Reset(const PresentParameters& parameters) override;
    void SimulateLoss() override { lost_ = true; }

    std::uint8_t* LockBackBuffer(BackBufferDesc& desc) override;
    void UnlockBackBuffer() override;
    bool ReadBackBuffer(std::uint32_t* argb) override;
    PresentParameters Parameters() const override { return parameters_; }

    // For tests.
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<std::string> CallLog() const;
    static std::string Describe(const RecordedCall& call);
    const std::vector<RecordedDraw>& Draws() const { return draws_; }
    void ClearRecord();
    // Stops or resumes recording calls and draws (resources and states still change).
    void SetRecording(bool on) { recording_ = on; }
    const DeviceState& State() const { return state_; }
    // Pixels of any texture, video ones included; null for unknown handles.
    const std::vector<std::uint8_t>* TexturePixels(TextureHandle texture) const;
    const VertexBufferRecord* VertexBufferOf(VertexBufferHandle buffer);
    const IndexBufferRecord* IndexBufferOf(IndexBufferHandle buffer);
    int LiveTextureCount() const { return store_.TextureCount(); }
    int ResetCount() const { return resetCount_; }
    int PresentCount() const { return presentCount_; }
    // Makes the next resets fail (the device then stays lost).
    void FailResets(bool fail) { failResets_ = fail; }

  private:
    void Record(Call call, std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0,
                std::int64_t d = 0);
    void AllocateBackBuffer();

    ResourceStore store_;
    DeviceState state_;
    PresentParameters parameters_;
    std::vector<std::uint8_t> backBuffer_;
    std::vector<RecordedCall> calls_;
    std::vector<RecordedDraw> draws_;
    bool recording_ = true;
    bool lost_ = false;
    bool failResets_ = false;
    int resetCount_ = 0;
    int presentCount_ = 0;
};

}  // namespace host::gpu
