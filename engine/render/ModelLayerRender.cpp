// One frame of the drawing layer: the five passes over the node trees and the fixed overlay
// nodes on top.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/SceneId.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"
#include "host/gpu/GpuTypes.h"

namespace {

// The game's perspective and the two viewports.
constexpr float FovY = 43.531f;
constexpr float FovXFactor = 1.291f;
constexpr float NearZ = 200.0f;
constexpr float FarZ = 1800.0f;
const host::gpu::Viewport FullView{0, 0, 640, 480, 0.0f, 1.0f};
const host::gpu::Viewport BattleView{0, 88, 640, 304, 0.0f, 1.0f};

constexpr int ScreenColourOffset = 16;
constexpr int WorldColourOffset = 12;

void PutU32(void* p, int at, std::uint32_t v) {
    std::memcpy(static_cast<char*>(p) + at, &v, 4);
}
std::uint32_t GetU32(const void* p, int at) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const char*>(p) + at, 4);
    return v;
}

}  // namespace

void ModelLayer::BuildBillboardMatrix() {
    host::gpu::Matrix view =
        renderDevice ? renderDevice->GetTransform(host::gpu::Transform::View) : viewMatrix_;
    billboardMatrix_ = host::gpu::Matrix{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) billboardMatrix_.m[r][c] = view.m[c][r];
    billboardMatrix_.m[3][3] = 1;
}

bool ModelLayer::FrameUnchanged(host::gpu::Device& device, bool battle) const {
    if (changed_ || drawnDevice_ != &device || device.ChangeCount() != drawnChanges_) return false;
    if (battle != drawnBattle_ || std::memcmp(&viewMatrix_, &drawnView_, sizeof(viewMatrix_)) != 0)
        return false;
    // A movie frame may be due; and the first frame after a movie no longer shows it.
    if (MoviePlaying() || drawnMovie_) return false;
    // A lost device is left to the present, which resets it.
    return device.TestCooperativeLevel() == 0;
}

void ModelLayer::RenderFrame() {
    if (!renderDevice) return;
    host::gpu::Device& device = *renderDevice;
    lastBlend_ = lastColorOp_ = lastFilter_ = -1;
    bool battle = hooks.currentScene && hooks.currentScene() == SceneBattle;
    viewMatrix_ = host::gpu::MatrixLookAtLH(camera.workingEye, camera.workingTarget, camera.up);
    if (FrameUnchanged(device, battle)) {
        drewLastFrame_ = false;
        if (hooks.setRendering) hooks.setRendering();
        if (hooks.clearRendering) hooks.clearRendering();
        return;
    }

    device.SetViewport(FullView);
    device.Clear(0xFF000000u);
    device.BeginScene();
    if (hooks.setRendering) hooks.setRendering();

    device.SetTransform(host::gpu::Transform::View, viewMatrix_);
    BuildBillboardMatrix();
    float fovY = battle ? FovY * 304.0f / 480.0f : FovY;
    Camera::BuildPerspective(projectionMatrix_, FovY * FovXFactor, fovY, NearZ, FarZ);
    device.SetTransform(host::gpu::Transform::Projection, projectionMatrix_);

    if (MoviePlaying() && hooks.pollMovie) hooks.pollMovie();

    // The frame's fixed states: point filtering, opaque blending, the stage's default arguments.
    device.SetFilter(host::gpu::FilterPoint);
    device.SetBlendMode(host::gpu::BlendOpaque);
    device.SetColorOp(host::gpu::ColorOpDefault);
    if (battle) device.SetViewport(BattleView);

    worldOwner_ = nullptr;
    boundIndexBuffer_ = boundVertexBuffer_ = boundTexture_ = boundFormat_ = -1;
    boundVertexCount_ = boundTriangleCount_ = 0;
    device.SetTexture(0);

    // What an opaque node over the whole image hides is not drawn: the nodes before it are
    // walked as ever (3D nodes keep their matrices, quads their vertices) but not submitted.
    coverVisit_ = cullHidden_ ? FindCover() : 0;
    visit_ = 0;
    pass_ = PassBackground2D;
    DrawTree(&root2D_, false);
    pass_ = PassOpaque3D;
    DrawTree(&root3D_, false);
    pass_ = PassBlended3D;
    DrawTree(&root3D_, false);
    device.SetViewport(FullView);
    pass_ = PassOpaque2D;
    DrawTree(&root2D_, false);
    pass_ = PassBlended2D;
    DrawTree(&root2D_, false);
    // The overlay nodes, each alone: quit dialog, fade, then the cursor over everything.
    for (std::int16_t id : OverlayNodes) {
        bool changed = false;
        DrawOne(Find(id), changed);
    }

    device.EndScene();
    if (hooks.clearRendering) hooks.clearRendering();
    // The graphics device tests the device, waits for an active window, presents and resets on
    // failure; a bare device (tests, benchmarks) just presents.
    // The count is taken before presenting: a reset on the way in makes the next frame draw.
    // What changed while drawing (quads rebuilt from their marks) is in this frame already.
    drawnChanges_ = device.ChangeCount();
    bool presented = false;
    if (graphicsDevice && graphicsDevice->Device() == &device) {
        presented = graphicsDevice->PresentFrame() == 0;
    } else {
        presented = device.Present();
    }
    changed_ = !presented;
    drewLastFrame_ = presented;
    drawnMovie_ = MoviePlaying();
    drawnDevice_ = &device;
    drawnBattle_ = battle;
    drawnView_ = viewMatrix_;
}

bool ModelLayer::InPass(const DisplayNode* node, std::int16_t pass) {
    if (node->kind == Node2D) {
        return (pass == PassBackground2D && node->background == 1) ||
               (pass == PassOpaque2D && node->blendMode == 1 && node->background != 1) ||
               (pass == PassBlended2D && node->blendMode != 1 && node->background != 1);
    }
    return (pass == PassOpaque3D && node->blendMode == 1) ||
           (pass == PassBlended3D && node->blendMode != 1);
}

void ModelLayer::DrawOne(DisplayNode* node, bool& changed) {
    ++visit_;
    if (pass_ == PassOpaque3D && node->kind == Node3D) Update3DNode(node, changed);
    if (!InPass(node, pass_)) return;
    if (node->kind == Node2D) {
        Draw2DNode(node);
    } else {
        Draw3DNode(node);
    }
}

void ModelLayer::DrawTree(DisplayNode* node, bool parentChanged) {
    // A loop over the siblings, recursion into the children: the same order as recursing on
    // both, without a stack depth that grows with long sibling lists.
    for (; node; node = node->nextSibling) {
        bool changed = parentChanged;
        DrawOne(node, changed);
        if (node->firstChild) DrawTree(node->firstChild, changed);
    }
}

void ModelLayer::Update3DNode(DisplayNode* node, bool& changed) {
    if (node->matrixMode == 1) {
        bool self = false;
        if (node->positionChanged || node->rotationChanged || node->originChanged) {
            node->BuildLocalMatrix();
            node->positionChanged = node->rotationChanged = 0;
            self = true;
        }
        if (node->scaleChanged || node->originChanged) {
            node->BuildScaleMatrix();
            node->scaleChanged = 0;
            self = true;
        }
        if (self || changed) {
            bool scaled = node->hasScale || node->originChanged;
            node->UpdateWorldMatrix(billboardMatrix_);
            node->finalMatrix =
                scaled ? host::gpu::MatrixMultiply(node->scaleMatrix, node->worldMatrix)
                       : node->worldMatrix;
            node->originChanged = 0;
        }
        changed = changed || self;
    }
    if (node->alphaChanged || node->colorChanged) {
        WriteNodeColours(node, true, true);
        node->alphaChanged = node->colorChanged = 0;
    }
}

void ModelLayer::WriteNodeColours(DisplayNode* node, bool writeAlpha, bool writeColour) {
    // Only buffers whose vertices carry a colour: the screen and world layouts.
    VertexBufferSlot* slot = meshManager.SlotOf(node->vertexBuffer);
    if (!slot || !slot->buffer) return;
    int offset = slot->format == host::gpu::VertexScreen  ? ScreenColourOffset
                 : slot->format == host::gpu::VertexWorld ? WorldColourOffset
                                                          : -1;
    if (offset < 0) return;
    int stride = host::gpu::VertexStride(slot->format);
    void* v = meshManager.Lock(node->vertexBuffer);
    if (!v) return;
    for (int i = 0; i < slot->vertexCount; ++i) {
        char* vertex = static_cast<char*>(v) + static_cast<size_t>(i) * stride;
        std::uint32_t c = GetU32(vertex, offset);
        if (writeAlpha) c = (c & 0x00FFFFFFu) | std::uint32_t{node->alpha} << 24;
        if (writeColour) {
            c = (c & 0xFF000000u) | std::uint32_t{node->red} << 16 |
                std::uint32_t{node->green} << 8 | node->blue;
        }
        PutU32(vertex, offset, c);
    }
    meshManager.Unlock(node->vertexBuffer);
}

void ModelLayer::ApplyCodes(DisplayNode* node) {
    if (node->blendMode != lastBlend_) {
        node->ApplyBlendMode();
        lastBlend_ = node->blendMode;
    }
    if (node->colorOp != lastColorOp_) {
        node->ApplyColorOp();
        lastColorOp_ = node->colorOp;
    }
    if (node->filterMode != lastFilter_) {
        node->ApplyFilter();
        lastFilter_ = node->filterMode;
    }
}

void ModelLayer::Draw3DNode(DisplayNode* node) {
    if (node->vertexBuffer == -1 || !node->visible) return;
    ApplyCodes(node);
    if (node->matrixMode == 1) {
        renderDevice->SetTransform(host::gpu::Transform::World,
                                   node->hasScale ? node->finalMatrix : node->worldMatrix);
        worldOwner_ = nullptr;
    } else if (node->matrixMode == 2 && node->parent) {
        // Each group of nodes drawn with a parent's matrix gets that parent's matrix; down a
        // chain of such nodes it is the matrix of the first ancestor that has one of its own.
        DisplayNode* owner = node->parent;
        while (owner->matrixMode == 2 && owner->parent) owner = owner->parent;
        if (owner != worldOwner_) {
            renderDevice->SetTransform(host::gpu::Transform::World, owner->worldMatrix);
            worldOwner_ = owner;
        }
    }
    Submit(node);
}

void ModelLayer::Draw2DNode(DisplayNode* node) {
    if (!node->visible || node->vertexBuffer == -1) return;
    ApplyCodes(node);
    if (node->AnyDrawMark()) {
        if (node->quadMode == 1) {
            BuildQuadVertices(node);
        } else if (node->alphaChanged || node->colorChanged) {
            WriteNodeColours(node, node->alphaChanged != 0, node->colorChanged != 0);
            node->alphaChanged = node->colorChanged = 0;
        }
    }
    Submit(node);
}

void ModelLayer::BuildQuadVertices(DisplayNode* node) {
    VertexBufferSlot* slot = meshManager.SlotOf(node->vertexBuffer);
    if (!slot || slot->format != host::gpu::VertexScreen || slot->vertexCount < 4) return;
    void* v = meshManager.Lock(node->vertexBuffer);
    if (!v) return;
    WriteQuadMarks(node, v);
    node->positionChanged = node->rotationChanged = node->scaleChanged = 0;
    node->alphaChanged = node->colorChanged = node->originChanged = 0;
    meshManager.Unlock(node->vertexBuffer);
}

void ModelLayer::WriteQuadMarks(const DisplayNode* node, void* v) {
    float left = -node->originX - 0.5f, right = node->width - node->originX - 0.5f;
    float top = -node->originY - 0.5f, bottom = node->height - node->originY - 0.5f;
    if (node->hasScale) {
        left *= node->scaleX;
        right *= node->scaleX;
        top *= node->scaleY;
        bottom *= node->scaleY;
    }
    const float cornersX[4] = {left, left, right, right};
    const float cornersY[4] = {bottom, top, bottom, top};
    if (node->hasRotation) {
        double t = node->rotZ * DegToRad;
        float c = static_cast<float>(std::cos(t)), s = static_cast<float>(std::sin(t));
        for (int i = 0; i < 4; ++i) {
            MeshManager::SetVertexPosition(
                static_cast<char*>(v) + i * 28, node->posX + c * cornersX[i] - s * cornersY[i],
                node->posY + s * cornersX[i] + c * cornersY[i], node->posZ);
        }
    } else if (node->positionChanged || node->alphaChanged || node->colorChanged ||
               node->hasScale) {
        for (int i = 0; i < 4; ++i) {
            MeshManager::SetVertexPosition(static_cast<char*>(v) + i * 28, node->posX + cornersX[i],
                                           node->posY + cornersY[i], node->posZ);
        }
    }
    if (node->alphaChanged || node->colorChanged) {
        for (int i = 0; i < 4; ++i)
            MeshManager::SetScreenVertexColor(static_cast<char*>(v) + i * 28, node->Colour());
    }
}

template <class F>
void ModelLayer::WalkInDrawOrder(DisplayNode* node, F& fn) {
    for (; node; node = node->nextSibling) {
        fn(node);
        if (node->firstChild) WalkInDrawOrder(node->firstChild, fn);
    }
}

int ModelLayer::FindCover() {
    // The frame's walk without drawing, counting the visits as DrawOne does: the last node that
    // covers the image is the first one whose drawing can be seen.
    int visit = 0, cover = 0, written = 0;
    bool overflow = false;
    auto noteWrite = [&](std::int16_t buffer) {
        if (written < static_cast<int>(std::size(writtenBuffers_))) {
            writtenBuffers_[written++] = buffer;
        } else {
            overflow = true;
        }
    };
    std::int16_t pass = 0;
    auto consider = [&](DisplayNode* node) {
        ++visit;
        // 3D nodes rewrite their colours in the opaque 3D pass, drawn or not.
        if (pass == PassOpaque3D && node->kind == Node3D &&
            (node->alphaChanged || node->colorChanged))
            noteWrite(node->vertexBuffer);
        if (!InPass(node, pass) || node->kind != Node2D || !node->visible ||
            node->vertexBuffer == -1)
            return;
        // A buffer that an earlier node rewrites this frame is not known before that node draws.
        bool shared = overflow;
        for (int i = 0; i < written && !shared; ++i)
            shared = writtenBuffers_[i] == node->vertexBuffer;
        if (!shared && Covers(node)) cover = visit;
        if (node->AnyDrawMark() &&
            (node->quadMode == 1 || node->alphaChanged || node->colorChanged))
            noteWrite(node->vertexBuffer);
    };
    for (std::int16_t p :
         {PassBackground2D, PassOpaque3D, PassBlended3D, PassOpaque2D, PassBlended2D}) {
        pass = p;
        WalkInDrawOrder(p == PassOpaque3D || p == PassBlended3D ? &root3D_ : &root2D_, consider);
    }
    // The overlays are drawn after the last pass, in it.
    for (std::int16_t id : OverlayNodes) consider(Find(id));
    return cover;
}

bool ModelLayer::Covers(const DisplayNode* node) {
    // A 2D quad of the fixed quad indices over the whole image, whose every pixel replaces what
    // lies under it: opaque blending with nothing discarded, or alpha blending at full alpha.
    if (node->kind != Node2D || node->indexBuffer != IndexBufferPool::QuadId) return false;
    if (node->blendMode != host::gpu::BlendOpaque && node->blendMode != host::gpu::BlendAlpha)
        return false;
    if (node->colorOp < host::gpu::ColorOpTexture ||
        node->colorOp > host::gpu::ColorOpTextureMinusDiffuse)
        return false;
    VertexBufferSlot* slot = meshManager.SlotOf(node->vertexBuffer);
    IndexBufferSlot* indices = indexBufferPool.SlotOf(node->indexBuffer);
    if (!slot || !slot->buffer || !slot->data || slot->format != host::gpu::VertexScreen ||
        slot->vertexCount != 4 || !indices || !indices->buffer || indices->triangleCount != 2) {
        return false;
    }
    // The vertices as the node's marks will leave them when it is drawn.
    constexpr int Stride = 28;
    char v[4 * Stride];
    std::memcpy(v, slot->data, sizeof(v));
    if (node->AnyDrawMark()) {
        if (node->quadMode == 1) {
            WriteQuadMarks(node, v);
        } else if (node->alphaChanged || node->colorChanged) {
            for (int i = 0; i < 4; ++i) {
                std::uint32_t c = GetU32(v + i * Stride, ScreenColourOffset);
                if (node->alphaChanged) c = (c & 0x00FFFFFFu) | std::uint32_t{node->alpha} << 24;
                if (node->colorChanged) c = (c & 0xFF000000u) | (node->Colour() & 0x00FFFFFFu);
                PutU32(v + i * Stride, ScreenColourOffset, c);
            }
        }
    }
    float x[4], y[4], u[4], tv[4];
    bool opaqueDiffuse = true;
    for (int i = 0; i < 4; ++i) {
        const char* vertex = v + i * Stride;
        float rhw = 0;
        std::memcpy(&x[i], vertex, 4);
        std::memcpy(&y[i], vertex + 4, 4);
        std::memcpy(&rhw, vertex + 12, 4);
        std::memcpy(&u[i], vertex + 20, 4);
        std::memcpy(&tv[i], vertex + 24, 4);
        // 1 / rhw scales the position away again, unless it overflows.
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(rhw) ||
            (rhw > 0 && (rhw < 1e-6f || rhw > 1e6f))) {
            return false;
        }
        opaqueDiffuse = opaqueDiffuse && GetU32(vertex, ScreenColourOffset) >> 24 == 0xFF;
    }
    // Corners 1 and 2 share the two triangles' edge: opposite corners, 0 and 3 the other two.
    const float left = std::min(x[1], x[2]), right = std::max(x[1], x[2]);
    const float top = std::min(y[1], y[2]), bottom = std::max(y[1], y[2]);
    const bool corners0and3 = (x[0] == x[1] && y[0] == y[2] && x[3] == x[2] && y[3] == y[1]) ||
                              (x[0] == x[2] && y[0] == y[1] && x[3] == x[1] && y[3] == y[2]);
    if (!corners0and3 || left > -0.5f || top > -0.5f || right < FullView.width - 0.5f ||
        bottom < FullView.height - 0.5f) {
        return false;
    }
    // Which alphas the colour operation multiplies; without a drawable texture the diffuse
    // colour is drawn as it stands.
    const host::gpu::TextureHandle texture =
        node->colorOp == host::gpu::ColorOpDiffuse || node->texture == -1
            ? 0
            : pictureCache.TextureOf(node->texture);
    const bool takesDiffuse = !texture || (node->colorOp != host::gpu::ColorOpTexture &&
                                           node->colorOp != host::gpu::ColorOpModulateColor);
    if (takesDiffuse && !opaqueDiffuse) return false;
    if (!texture) return true;
    host::gpu::TextureDesc desc;
    if (!renderDevice->DescribeTexture(texture, desc) || desc.pool != host::gpu::PoolVideo)
        return false;
    // The texels the corners span and two around them (rounding, linear filtering).
    const float u0 = *std::min_element(u, u + 4) * desc.width,
                u1 = *std::max_element(u, u + 4) * desc.width;
    const float v0 = *std::min_element(tv, tv + 4) * desc.height,
                v1 = *std::max_element(tv, tv + 4) * desc.height;
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1) ||
        std::max({-u0, u1, -v0, v1}) > 1e7f) {
        return false;
    }
    const host::gpu::Rect texels{
        static_cast<int>(std::floor(u0)) - 2, static_cast<int>(std::floor(v0)) - 2,
        static_cast<int>(std::floor(u1)) + 3, static_cast<int>(std::floor(v1)) + 3};
    return renderDevice->TexelsOpaque(texture, texels);
}

bool ModelLayer::DrawsNothing(const DisplayNode* node) {
    // Every fragment fails the alpha test when all vertices carry alpha 0 and the colour
    // operation takes the diffuse alpha: every operation does but 1 and 6 with a texture bound.
    // A code outside 1..9 leaves the last operation in force, which is not known here.
    if (node->colorOp < 1 || node->colorOp > 9) return false;
    const bool textured =
        node->colorOp != 2 && node->texture != -1 && pictureCache.TextureOf(node->texture) != 0;
    if (textured && (node->colorOp == 1 || node->colorOp == 6)) return false;
    VertexBufferSlot* slot = meshManager.SlotOf(node->vertexBuffer);
    if (!slot || !slot->data || slot->vertexCount <= 0) return false;
    const int offset = slot->format == host::gpu::VertexScreen  ? ScreenColourOffset
                       : slot->format == host::gpu::VertexWorld ? WorldColourOffset
                                                                : -1;
    if (offset < 0) return false;
    const int stride = host::gpu::VertexStride(slot->format);
    const int count = std::min(slot->vertexCount, boundVertexCount_);
    for (int i = 0; i < count; ++i) {
        const char* vertex = static_cast<const char*>(slot->data) + static_cast<size_t>(i) * stride;
        if (GetU32(vertex, offset) >> 24 != 0) return false;
    }
    return true;
}

void ModelLayer::Submit(DisplayNode* node) {
    host::gpu::Device& device = *renderDevice;
    // A node without an index buffer has nothing to draw with.
    if (node->indexBuffer == -1) return;
    if (visit_ < coverVisit_) return;
    if (node->vertexBuffer != boundVertexBuffer_) {
        VertexBufferSlot* slot = meshManager.SlotOf(node->vertexBuffer);
        if (!slot) return;
        boundFormat_ = static_cast<std::int16_t>(slot->format);
        device.SetVertexBuffer(slot->buffer);
        boundVertexCount_ = slot->vertexCount;
        boundVertexBuffer_ = node->vertexBuffer;
    }
    if (node->indexBuffer != boundIndexBuffer_) {
        IndexBufferSlot* slot = indexBufferPool.SlotOf(node->indexBuffer);
        if (!slot) return;
        device.SetIndexBuffer(slot->buffer);
        boundTriangleCount_ = slot->triangleCount;
        boundIndexBuffer_ = node->indexBuffer;
    }
    if (node->colorOp == 2) {
        device.SetTexture(0);
        boundTexture_ = -1;
    } else if (node->texture != boundTexture_) {
        // Texture -1 draws untextured instead of with whatever was bound before.
        device.SetTexture(node->texture == -1 ? 0 : pictureCache.TextureOf(node->texture));
        boundTexture_ = node->texture;
    }
    if (DrawsNothing(node)) return;
    device.DrawIndexedTriangles(boundVertexCount_, boundTriangleCount_);
}
