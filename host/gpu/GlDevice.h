#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/DrawFootprint.h"
#include "host/gpu/FrameRecord.h"
#include "host/gpu/GlWindowBuffer.h"
#include "host/gpu/ResourceStore.h"

namespace host {
class Window;
}

namespace host::gpu {

// The device on OpenGL 3.3 core. While the window's drawable is the back buffer's size, a frame
// is drawn straight into the window's own buffer and Present only swaps; otherwise it is drawn
// into an off-screen image of the back buffer's size, which Present scales into the window,
// letter-boxed. The choice is made as each frame begins.
//
// A frame's clears and draws are kept until it is presented (or until something reads the back
// buffer or changes a texture the frame draws from). Where the buffer still holds the frame
// presented before, only the parts where the two frames differ are drawn and shown; a frame the
// same as the last one is not drawn or shown at all.
class GlDevice : public Device {
  public:
    // Null when the window carries no GL 3.3 core context or the shaders do not build.
    static std::unique_ptr<GlDevice> Create(Window* window, const PresentParameters& parameters);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    TextureHandle CreateTexture(int width, int height, std::int32_t format,
                                std::int32_t pool) override;
    void ReleaseTexture(TextureHandle texture) override;
    bool DescribeTexture(TextureHandle texture, TextureDesc& desc) const override;
    std::uint8_t* LockTexture(TextureHandle texture, int& pitch) override;
    void UnlockTexture(TextureHandle) override {}
    bool CopyRect(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                  const Rect& srcRect) override;
    bool TexelsOpaque(TextureHandle texture, const Rect& texels) const override;

    VertexBufferHandle CreateVertexBuffer(int vertexCount, std::int32_t vertexFormat) override;
    void ReleaseVertexBuffer(VertexBufferHandle buffer) override;
    void* LockVertexBuffer(VertexBufferHandle buffer) override;
    void UnlockVertexBuffer(VertexBufferHandle) override {}
    IndexBufferHandle CreateIndexBuffer(int indexCount) override;
    void ReleaseIndexBuffer(IndexBufferHandle buffer) override;
    std::uint16_t* LockIndexBuffer(IndexBufferHandle buffer) override;
    void UnlockIndexBuffer(IndexBufferHandle buffer) override;

    void SetBlendMode(int code) override;
    void SetColorOp(int code) override;
    void SetFilter(int code) override;
    void SetTexture(TextureHandle texture) override { state_.texture = texture; }
    void SetTransform(Transform which, const Matrix& matrix) override;
    Matrix GetTransform(Transform which) const override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return state_.viewport; }
    void SetVertexBuffer(VertexBufferHandle buffer) override { state_.vertexBuffer = buffer; }
    void SetIndexBuffer(IndexBufferHandle buffer) override { state_.indexBuffer = buffer; }
    void DrawIndexedTriangles(int vertexCount, int triangleCount) override;
    void Clear(std::uint32_t argb) override;

    void BeginScene() override {}
    void EndScene() override {}
    bool Present() override;
    int TestCooperativeLevel() override { return lost_ ? 1 : 0; }
    bool Reset(const PresentParameters& parameters) override;
    void SimulateLoss() override { lost_ = true; }

    std::uint8_t* LockBackBuffer(BackBufferDesc& desc) override;
    void UnlockBackBuffer() override;
    bool ReadBackBuffer(std::uint32_t* argb) override;
    PresentParameters Parameters() const override { return parameters_; }
    std::uint32_t ChangeCount() const override;

    // Counts the pixels the frames draw (fragments shaded where the driver counts them, else
    // those that pass) from now on; off again with false. The count restarts at 0.
    void CountPixels(bool on);
    std::uint64_t PixelsCounted() const { return pixelsCounted_; }
    // Whether the frames go straight into the window (tests, benchmarks).
    bool DrawsIntoWindow() const { return direct_; }
    // Waits until every call so far has been carried out (benchmarks).
    void Finish();
    // Whether draws are spared what cannot change a pixel: a textured draw is shaded only where
    // its texture can show, one of full alpha everywhere is not blended, a frame is drawn only
    // where it differs from the last (on unless turned off, to compare against).
    void SaveDrawing(bool on) { saveDrawing_ = on; }
    // Whether the last present drew only the part of the frame that differs from the one
    // before it (none at all when it was the same).
    bool DrewPartOfLastFrame() const { return drewPart_; }
    // Draws the frame last presented again, whole, from its commands, and presents it (to
    // compare against).
    void RedrawShownWhole();

  private:
    GlDevice() = default;
    bool Init(Window* window, const PresentParameters& parameters);
    bool MakeCurrent();
    bool CreateTarget();
    void DestroyTarget();
    void ForgetBindings();
    // Draws the frame's commands not drawn yet, each only inside the damage rectangles.
    void Execute(const Rect* damage, int damageCount);
    void ApplyViewport(const Viewport& v);
    void ScissorTo(const Rect& r);
    // Draws what the frame holds so far, whole: something is about to read the back buffer or
    // change what the frame draws from. The rest of the frame is then drawn whole too.
    void DrawPending();
    // Whether the buffer the frame goes to keeps its pixels across a present.
    bool KeepsFrame() const { return !direct_ || windowBuffer_.keepsPixels; }
    // Shows the back buffer's rectangles (all of it when whole).
    void Show(const Rect* rects, int count, bool whole);
    // Whether every fragment of the draw has full alpha: its vertices' and, where the colour
    // operation takes it, its texture's over the texels it samples.
    bool DrawsOpaque(const VertexBufferRecord& vb, int vertexCount, const TextureRecord* t,
                     bool hasTexture) const;
    static constexpr int MaxOpaqueCheckVertices = 256;
    void ReleaseVideoTextures();
    bool UploadRect(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                    const Rect& rect);
    void BindTexture(std::uint32_t name);
    // The first drawing call of a frame chooses where the frame goes; Present ends the frame.
    void OpenFrame();
    void CloseFrame();
    std::uint32_t DrawFramebuffer() const { return direct_ ? 0 : targetFramebuffer_; }
    std::uint32_t PixelQueryTarget() const;

    Window* window_ = nullptr;
    void* context_ = nullptr;
    ResourceStore store_;
    DeviceState state_;
    PresentParameters parameters_;
    bool lost_ = false;

    // GL objects.
    std::uint32_t program_ = 0;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t samplers_[2] = {0, 0};
    std::uint32_t targetFramebuffer_ = 0;
    std::uint32_t targetColor_ = 0;
    std::uint32_t uploadFramebuffer_ = 0;
    std::uint32_t uploadTexture_ = 0;
    std::uint32_t frameVertices_ = 0;  // the frame's copied vertices and indices
    std::uint32_t frameIndices_ = 0;
    int uniformScreen_ = -1;
    int uniformTransform_ = -1;
    int uniformViewport_ = -1;
    int uniformHasTexture_ = -1;
    int uniformColorOp_ = -1;

    bool direct_ = false;     // this frame goes into the window's own buffer
    bool frameOpen_ = false;  // a drawing call has come since the last Present
    bool pipelineStatistics_ = false;
    bool clipControl_ = false;
    bool countPixels_ = false;
    bool saveDrawing_ = true;
    int appliedBlend_ = -1;  // the blending GL holds
    DrawFootprint footprint_;
    // The frame being drawn and the one the buffer holds.
    FrameRecord record_;
    FrameRecord shown_;
    int executed_ = 0;                // commands of record_ already drawn
    bool drawWhole_ = false;          // the frame is drawn whole
    bool shownValid_ = false;         // the buffer holds the picture shown_ describes
    bool backBufferWritten_ = false;  // written around the commands this frame
    bool drewPart_ = false;
    std::uint32_t shownExposures_ = 0;
    std::uint32_t textureSerial_ = 0;
    WindowBuffer windowBuffer_;
    bool pixelQueryOpen_ = false;
    std::uint32_t pixelQuery_ = 0;
    std::uint64_t pixelsCounted_ = 0;

    // What GL holds now, so that unchanged states cost nothing.
    bool viewportDirty_ = true;
    Viewport appliedViewport_;
    Matrix appliedTransform_;
    bool transformDirty_ = true;
    int boundScreen_ = -1;
    int boundColorOp_ = -1;
    int boundHasTexture_ = -1;
    int boundFilter_ = -1;
    std::uint32_t boundTextureName_ = 0xFFFFFFFFu;
    std::uint32_t boundVertexAt_ = 0xFFFFFFFFu;
    std::int32_t boundVertexFormat_ = -1;

    std::vector<std::uint8_t> backBufferPixels_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace host::gpu
