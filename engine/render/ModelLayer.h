#pragma once
#include <cstdint>

#include "engine/render/DisplayNode.h"
#include "engine/render/Geometry.h"
#include "host/gpu/GpuMath.h"

namespace host::gpu {
class Device;
}

// What the renderer needs of the game object; the game fills these in at start-up.
struct RenderHooks {
    std::int16_t (*currentScene)() = nullptr;
    void (*setRendering)() = nullptr;
    void (*clearRendering)() = nullptr;
    bool (*moviePlaying)() = nullptr;
    void (*pollMovie)() = nullptr;
};

// Pass codes of the frame.
constexpr std::int16_t PassOpaque3D = 1;
constexpr std::int16_t PassBlended3D = 2;
constexpr std::int16_t PassOpaque2D = 3;
constexpr std::int16_t PassBlended2D = 4;
constexpr std::int16_t PassBackground2D = 5;

// The single owner of every display node: 4096 per scene, five fixed ones (cursor, fade and
// the quit dialog's three) and the 3D and 2D roots. Game code holds node ids and calls the
// layer's operations with them; an id that names no node is ignored.
class ModelLayer {
  public:
    static constexpr int Capacity = 4096;
    static constexpr std::int16_t Root3D = -2;
    static constexpr std::int16_t Root2D = -3;
    static constexpr std::int16_t CursorNode = -10;
    static constexpr std::int16_t FadeNode = -11;
    static constexpr std::int16_t QuitBarNode = -12;
    static constexpr std::int16_t QuitPanelNode = -13;
    static constexpr std::int16_t QuitHighlightNode = -14;

    DisplayNode* NodeFromId(std::int16_t id);

    // Allocation and tree.
    std::int16_t NewNode();
    int Attach(std::int16_t parent, std::int16_t child);
    int Detach(std::int16_t id);
    void MoveToFront(std::int16_t id);
    void MoveTo2DRoot(std::int16_t id);
    void InsertAfter(std::int16_t anchor, std::int16_t id);
    void FreeNode(std::int16_t id);
    void ReleaseAll();
    void ResetIds();
    void Init();

    // Factories.
    std::int16_t NewNodeWith(std::int16_t indexBuffer, std::int16_t vertexBuffer,
                             std::int16_t texture);
    std::int16_t New2DNode();
    std::int16_t NewQuad(std::int16_t indexBuffer, std::int16_t vertexBuffer, std::int16_t texture);
    std::int16_t NewSpriteFromPicture(std::int16_t picture);
    std::int16_t NewSpriteFromTexture(std::int16_t texture);
    std::int16_t NewSpriteFromRects(const FloatPoint& texturePoint, const FloatPoint& size,
                                    const FloatPoint& position, const FloatPoint& textureSize,
                                    std::int16_t texture);

    // Setters.
    void SetOrigin(std::int16_t id, float x, float y);
    void SetSize(std::int16_t id, float width, float height);
    void SetAlpha(std::int16_t id, int alpha);
    void AddAlpha(std::int16_t id, int delta);
    void SetColor(std::int16_t id, int red, int green, int blue);
    void AddColor(std::int16_t id, int dr, int dg, int db);
    void SetPosition(std::int16_t id, float x, float y, float z);
    void MoveBy(std::int16_t id, float dx, float dy, float dz);
    void SetRotation(std::int16_t id, float x, float y, float z);
    void RotateBy(std::int16_t id, float dx, float dy, float dz);
    void SetScale(std::int16_t id, float x, float y, float z);
    void ScaleBy(std::int16_t id, float dx, float dy, float dz);
    void SetMesh(std::int16_t id, std::int16_t vertexBuffer);
    void SetIndexBuffer(std::int16_t id, std::int16_t indexBuffer);
    void SetTexture(std::int16_t id, std::int16_t texture);
    void SetBlendMode(std::int16_t id, std::int16_t code);
    void SetColorOp(std::int16_t id, std::int16_t code);
    void SetFilter(std::int16_t id, std::int16_t code);
    void SetBackground(std::int16_t id, std::int16_t on);
    void SetAutoQuad(std::int16_t id, std::int16_t mode);
    void SetBillboard(std::int16_t id, std::int16_t on);
    void Show(std::int16_t id);
    // Show or Hide by a flag.
    void SetShown(std::int16_t id, bool shown);
    void Hide(std::int16_t id);
    void SetMatrixMode(std::int16_t id, std::int16_t mode);

    // Accessors (pool ids).
    std::int16_t GetVertexBuffer(std::int16_t id);
    std::int16_t GetTexture(std::int16_t id);
    int GetAlpha(std::int16_t id);
    float* GetPosition(float* out, std::int16_t id);
    float* GetScale(float* out, std::int16_t id);
    float* GetOrigin(float* out, std::int16_t id);
    const host::gpu::Matrix& WorldMatrix(std::int16_t id);
    const host::gpu::Matrix& ViewMatrix() const { return viewMatrix_; }
    const host::gpu::Matrix& ProjectionMatrix() const { return projectionMatrix_; }
    const host::gpu::Matrix& BillboardMatrix() const { return billboardMatrix_; }

    int HitTest(std::int16_t id, std::int16_t x, std::int16_t y);
    void StartBlink(std::int16_t id, int period, int limit, int alpha1, int alpha2);
    void StopBlink(std::int16_t id);

    // Rendering. A frame that would show exactly what the last presented one shows (no node,
    // buffer, texture or camera changed, no movie playing, the window not exposed) is neither
    // drawn nor presented; the back buffer keeps the last frame and the hooks run as usual.
    void RenderFrame();
    // Whether the last RenderFrame drew and presented a frame.
    bool DrewLastFrame() const { return drewLastFrame_; }
    // Whether nodes hidden under an opaque node over the whole image are left undrawn (on unless
    // turned off, to compare against).
    void CullHidden(bool on) {
        cullHidden_ = on;
        changed_ = true;
    }
    void DrawTree(DisplayNode* node, bool parentChanged);
    // One node for the current pass, without its children and siblings.
    void DrawOne(DisplayNode* node, bool& changed);
    void Draw3DNode(DisplayNode* node);
    void Draw2DNode(DisplayNode* node);
    void Submit(DisplayNode* node);
    void BuildQuadVertices(DisplayNode* node);
    void BuildBillboardMatrix();

    // The fixed overlay nodes, each drawn alone after the passes: the quit dialog, the fade,
    // then the cursor over everything.
    static constexpr std::int16_t OverlayNodes[5] = {QuitBarNode, QuitPanelNode, QuitHighlightNode,
                                                     FadeNode, CursorNode};

    RenderHooks hooks;

  private:
    // NodeFromId without marking the frame changed, for the layer's own setters.
    DisplayNode* Find(std::int16_t id);
    void Note(bool changed) { changed_ = changed_ || changed; }
    template <class T>
    void Set(T& field, T value) {
        Note(field != value);
        field = value;
    }
    bool FrameUnchanged(host::gpu::Device& device, bool battle) const;
    static bool InPass(const DisplayNode* node, std::int16_t pass);
    // The visit (as DrawOne counts them through the frame) of the last node that hides all
    // drawn before it; 0 for none.
    int FindCover();
    // Whether the node, as it will be drawn, replaces every pixel of the image.
    bool Covers(const DisplayNode* node);
    template <class F>
    static void WalkInDrawOrder(DisplayNode* node, F& fn);
    // Writes the quad's positions and colours as its marks ask, without clearing them.
    static void WriteQuadMarks(const DisplayNode* node, void* vertices);
    bool MoviePlaying() const { return hooks.moviePlaying && hooks.moviePlaying(); }
    // Whether the node, bound and with its marks applied, would leave every pixel as it is.
    bool DrawsNothing(const DisplayNode* node);
    void Unlink(DisplayNode* node);
    void Link(DisplayNode* parent, DisplayNode* child);
    void BuildFixedNodes();
    void Update3DNode(DisplayNode* node, bool& changed);
    void WriteNodeColours(DisplayNode* node, bool writeAlpha, bool writeColour);
    void ApplyCodes(DisplayNode* node);

    std::int16_t lastBlend_ = -1, lastColorOp_ = -1, lastFilter_ = -1;
    std::int16_t pass_ = 0;
    std::int16_t wrapped_ = 0;
    std::int16_t nextId_ = 0;
    host::gpu::Matrix viewMatrix_;
    host::gpu::Matrix projectionMatrix_;
    host::gpu::Matrix billboardMatrix_;
    DisplayNode pool_[Capacity];
    DisplayNode fixed_[5];
    DisplayNode root3D_;
    DisplayNode root2D_;
    // Binding cache.
    std::int16_t boundIndexBuffer_ = -1, boundVertexBuffer_ = -1, boundTexture_ = -1,
                 boundFormat_ = -1;
    std::int32_t boundVertexCount_ = 0, boundTriangleCount_ = 0;
    DisplayNode* worldOwner_ = nullptr;
    std::uint32_t blinkSerial_ = 0;
    // What the last presented frame was drawn from, to know when a frame would repeat it.
    bool changed_ = true;
    int visit_ = 0;       // nodes visited so far this frame, over every pass
    int coverVisit_ = 0;  // draws of earlier visits are hidden
    bool cullHidden_ = true;
    std::int16_t writtenBuffers_[64] = {};  // FindCover's scratch
    bool drewLastFrame_ = false;
    const host::gpu::Device* drawnDevice_ = nullptr;
    std::uint32_t drawnChanges_ = 0;
    bool drawnBattle_ = false;
    bool drawnMovie_ = false;
    host::gpu::Matrix drawnView_;
};

extern ModelLayer modelLayer;
