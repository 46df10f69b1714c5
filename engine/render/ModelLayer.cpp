/*
 * Keeps the tree of display nodes and lets callers build and edit it through 16-bit ids.
 * NodeFromId turns an id into a pool node, a fixed node or a root, and the operations built on it
 * do nothing or return a failure value when it gives null. Factories take a slot with NewNode and
 * fill it in, and the 2D ones also hang it under the 2D root; later moves in the tree go through
 * Unlink and Link. Setters store values and, for geometry and colour, raise change marks on the
 * node. Blinking runs as a scheduler task that calls back into SetAlpha and is tied to its node by
 * a serial.
 */
#include "engine/render/ModelLayer.h"

#include <algorithm>

#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/render/IdHandOut.h"
#include "engine/render/MeshManager.h"
#include "engine/render/PictureCache.h"
#include "host/os/MessageBox.h"

// The blink step receives no arguments, so it reaches the layer through this global.
ModelLayer modelLayer;

namespace {

// The data block of a blink task.
struct NodeBlinkData {
    std::int16_t node;
    std::int32_t frame;
    std::int32_t period;
    // One-way passes finished so far; going there and back counts as two.
    std::int32_t sweeps;
    // Number of passes after which the blink ends, or -1 to run until StopBlink.
    std::int32_t limit;
    float alpha;
    // Change of alpha per call; its sign flips at the end of each pass.
    float step;
    std::uint8_t upper;
    std::uint8_t lower;
    std::uint32_t serial;  // matches the node's, so a stop never hits another task
};

// Runs one frame of a blink. With period 10 and limit 2, calls 1 to 10 make the first pass, call
// 11 turns the step round, and call 21 counts the second pass and ends the blink.
void NodeBlinkStep() {
    auto* d = taskScheduler.CurrentData<NodeBlinkData>();
    if (!d) return;
    if (d->frame >= d->period) {
        ++d->sweeps;
        d->frame = 0;
        d->step = -d->step;
    }
    // The running value stays a float held between lower and upper, so a step that overshoots
    // stops at the bound instead of wrapping when it is stored as a byte.
    d->alpha = std::min<float>(std::max<float>(d->alpha + d->step, d->lower), d->upper);
    modelLayer.SetAlpha(d->node, static_cast<int>(d->alpha));
    if (d->limit != -1 && d->sweeps >= d->limit) {
        // A blink that ends by its limit leaves the node fully opaque, whatever alpha it had
        // before; this overrides the value set just above.
        modelLayer.SetAlpha(d->node, 255);
        DisplayNode* node = modelLayer.NodeFromId(d->node);
        // The node may have started a newer blink since; its task number must then stay, or
        // StopBlink could no longer find that task.
        if (node && node->blinkSerial == d->serial) node->blinkTask = -1;
        taskScheduler.KillCurrent();
        return;
    }
    ++d->frame;
}

// Takes an int so that a sum is clamped before it is narrowed: 250 + 10 gives 255, not 4.
std::uint8_t Clamp255(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// Fixed ids run downwards from -10, so -12 maps to fixed_[2]. Ids between the ranges, such as -1
// or -5, give null. A pool id is answered whether or not its slot is in use.
DisplayNode* ModelLayer::NodeFromId(std::int16_t id) {
    if (id >= 0 && id < Capacity) return &pool_[id];
    if (id == Root3D) return &root3D_;
    if (id == Root2D) return &root2D_;
    if (id <= CursorNode && id >= QuitHighlightNode) return &fixed_[CursorNode - id];
    return nullptr;
}

// Takes a free pool slot and returns its index as the id. The node is not linked into a tree here;
// that is left to New2DNode or Attach.
std::int16_t ModelLayer::NewNode() {
    int n = HandOutId(nextId_, wrapped_, pool_, Capacity);
    // An index of Capacity or more means no slot was found. The answer to the box is not used: the
    // caller gets -1 either way.
    if (n >= Capacity) {
        ResetDeviceBeforeBox();
        host::ShowMessageBox("ゲームの終了確認", "オブジェクト確保失敗！", host::BoxButtons::YesNo,
                             host::BoxIcon::Question);
        return -1;
    }
    DisplayNode& node = pool_[n];
    node.Reset();
    node.used = 1;
    node.visible = 1;
    return static_cast<std::int16_t>(n);
}

// Takes a node out of its sibling list and keeps its children under it. Neighbours and the
// parent's end pointers are mended while the node's own links are still intact, since those links
// are what they are mended from.
void ModelLayer::Unlink(DisplayNode* node) {
    DisplayNode* parent = node->parent;
    if (node->prevSibling) node->prevSibling->nextSibling = node->nextSibling;
    if (node->nextSibling) node->nextSibling->prevSibling = node->prevSibling;
    if (parent) {
        if (parent->firstChild == node) parent->firstChild = node->nextSibling;
        if (parent->lastChild == node) parent->lastChild = node->prevSibling;
    }
    node->parent = node->prevSibling = node->nextSibling = nullptr;
}

// Appends the child at the end of the parent's list. It does not look at an earlier parent, so the
// child must already be out of any list.
void ModelLayer::Link(DisplayNode* parent, DisplayNode* child) {
    child->parent = parent;
    child->nextSibling = nullptr;
    child->prevSibling = parent->lastChild;
    if (parent->lastChild) {
        parent->lastChild->nextSibling = child;
    } else {
        parent->firstChild = child;
    }
    parent->lastChild = child;
}

int ModelLayer::Attach(std::int16_t parent, std::int16_t child) {
    DisplayNode* p = NodeFromId(parent);
    DisplayNode* c = NodeFromId(child);
    if (!p || !c || p == c) return -1;
    // A node under an earlier parent is taken from it first, so no list is left broken.
    if (c->parent) Unlink(c);
    // Attaching a node again to the parent it already has moves it to the end of that parent's
    // list.
    Link(p, c);
    return 0;
}

// Returns 0 also for a node that had no parent; -1 means only that the id names no node.
int ModelLayer::Detach(std::int16_t id) {
    DisplayNode* node = NodeFromId(id);
    if (!node) return -1;
    if (node->parent) Unlink(node);
    return 0;
}

// The front is the end of the sibling list, so unlinking and linking again under the same parent
// is enough.
void ModelLayer::MoveToFront(std::int16_t id) {
    DisplayNode* node = NodeFromId(id);
    if (!node || !node->parent) return;
    DisplayNode* parent = node->parent;
    Unlink(node);
    Link(parent, node);
}

void ModelLayer::MoveTo2DRoot(std::int16_t id) {
    DisplayNode* node = NodeFromId(id);
    // The root itself is refused, as it would become its own parent.
    if (!node || node == &root2D_) return;
    if (node->parent) Unlink(node);
    Link(&root2D_, node);
}

void ModelLayer::InsertAfter(std::int16_t anchor, std::int16_t id) {
    DisplayNode* a = NodeFromId(anchor);
    DisplayNode* node = NodeFromId(id);
    if (!a || !node || a == node || !a->parent) return;
    // Must come before the anchor's nextSibling is read. If the node already follows the anchor,
    // unlinking changes that pointer, and a value read earlier would make the node its own
    // sibling.
    if (node->parent) Unlink(node);
    DisplayNode* parent = a->parent;
    node->parent = parent;
    node->prevSibling = a;
    node->nextSibling = a->nextSibling;
    if (a->nextSibling) {
        a->nextSibling->prevSibling = node;
    } else {
        parent->lastChild = node;
    }
    a->nextSibling = node;
}

// Clears only this node's own links and its used flag. Parent, neighbours and children keep their
// pointers, so a linked node has to be detached first. Its vertex buffer and texture are not
// released. Fixed nodes and roots are ignored.
void ModelLayer::FreeNode(std::int16_t id) {
    if (id < 0 || id >= Capacity) return;
    DisplayNode& node = pool_[id];
    node.nextSibling = node.prevSibling = node.parent = node.firstChild = node.lastChild = nullptr;
    node.used = 0;
}

void ModelLayer::ReleaseAll() {
    for (int i = 0; i < Capacity; ++i) {
        if (pool_[i].used) FreeNode(static_cast<std::int16_t>(i));
    }
    // The pool nodes were freed without being unlinked, so the roots must forget their children
    // too, or they would still lead into free slots.
    for (DisplayNode* root : {&root3D_, &root2D_}) {
        root->firstChild = root->lastChild = nullptr;
        root->nextSibling = root->prevSibling = root->parent = nullptr;
    }
}

void ModelLayer::ResetIds() {
    for (int i = 0; i < Capacity; ++i) pool_[i].id = static_cast<std::int16_t>(i);
    for (int i = 0; i < 5; ++i) {
        fixed_[i].Reset();
        // The reverse of the lookup in NodeFromId: index 4 gets id -14.
        fixed_[i].id = static_cast<std::int16_t>(CursorNode - i);
    }
    root3D_.id = Root3D;
    root2D_.id = Root2D;
}

// Empties both trees and the whole pool and restarts the id counters, so ids held from before no
// longer name their old nodes.
void ModelLayer::Init() {
    wrapped_ = 0;
    nextId_ = 0;
    root3D_.worldMatrix = host::gpu::MatrixIdentity();
    root2D_.worldMatrix = host::gpu::MatrixIdentity();
    root3D_.firstChild = root3D_.lastChild = nullptr;
    root2D_.firstChild = root2D_.lastChild = nullptr;
    for (auto& node : pool_) {
        node.Reset();
        node.used = 0;
    }
    // The fixed nodes outlive the pool's contents and are built only while the first of them is
    // not marked as used.
    if (!fixed_[0].used) BuildFixedNodes();
}

// Fills the five fixed nodes from a table whose row order must match the ids from CursorNode down.
// The vertex buffers -10 to -14 are fixed quads of MeshManager. Only the cursor starts visible.
void ModelLayer::BuildFixedNodes() {
    struct Fixed {
        std::int16_t indexBuffer, vertexBuffer, texture, quadMode;
        float width, height;
        std::int16_t colorOp;
        std::uint8_t alpha;
        bool visible;
    };
    // Cursor, fade overlay, quit dialog bar, panel and highlight.
    const Fixed table[5] = {
        {-2, -10, -10, 1, 32, 32, 1, 255, true},  {-2, -11, -1, 1, 640, 480, 2, 128, false},
        {-12, -12, -12, 0, 0, 0, 1, 255, false},  {-2, -13, -14, 0, 0, 0, 1, 255, false},
        {-2, -14, -14, 1, 78, 25, 3, 255, false},
    };
    for (int i = 0; i < 5; ++i) {
        DisplayNode& node = fixed_[i];
        node.Reset();
        node.id = static_cast<std::int16_t>(CursorNode - i);
        node.kind = Node2D;
        node.background = 0;
        node.used = 1;
        node.indexBuffer = table[i].indexBuffer;
        node.vertexBuffer = table[i].vertexBuffer;
        node.texture = table[i].texture;
        node.quadMode = table[i].quadMode;
        node.width = table[i].width;
        node.height = table[i].height;
        node.blendMode = 2;
        node.colorOp = table[i].colorOp;
        node.alpha = table[i].alpha;
        node.visible = table[i].visible ? 1 : 0;
    }
}

// Unlike NewQuad, this sets no kind and links the node nowhere; the caller has to attach it.
std::int16_t ModelLayer::NewNodeWith(std::int16_t indexBuffer, std::int16_t vertexBuffer,
                                     std::int16_t texture) {
    std::int16_t id = NewNode();
    if (id < 0) return -1;
    pool_[id].indexBuffer = indexBuffer;
    pool_[id].vertexBuffer = vertexBuffer;
    pool_[id].texture = texture;
    return id;
}

// Makes an opaque 2D node without buffers or texture, already linked as the last child of the 2D
// root. Callers that know the size change quadMode to 1 afterwards.
std::int16_t ModelLayer::New2DNode() {
    std::int16_t id = NewNode();
    if (id < 0) return -1;
    DisplayNode& node = pool_[id];
    node.kind = Node2D;
    node.texture = node.indexBuffer = node.vertexBuffer = -1;
    node.alpha = 255;
    node.background = 0;
    node.quadMode = 2;
    Link(&root2D_, &node);
    return id;
}

std::int16_t ModelLayer::NewQuad(std::int16_t indexBuffer, std::int16_t vertexBuffer,
                                 std::int16_t texture) {
    std::int16_t id = New2DNode();
    if (id < 0) return -1;
    pool_[id].indexBuffer = indexBuffer;
    pool_[id].vertexBuffer = vertexBuffer;
    pool_[id].texture = texture;
    return id;
}

std::int16_t ModelLayer::NewSpriteFromTexture(std::int16_t texture) {
    std::int16_t id = New2DNode();
    if (id < 0) return -1;
    DisplayNode& node = pool_[id];
    node.quadMode = 1;
    node.texture = texture;
    node.width = pictureCache.Width(texture);
    node.height = pictureCache.Height(texture);
    node.indexBuffer = -2;
    // The corners stop one short of the size: a 64 by 32 texture gives a quad from (0, 0) to (63,
    // 31), while width and height stay 64 and 32. Each sprite gets a vertex buffer of its own.
    node.vertexBuffer = meshManager.NewRectQuad(0, 0, node.width - 1, node.height - 1);
    return id;
}

std::int16_t ModelLayer::NewSpriteFromPicture(std::int16_t picture) {
    // A picture that cannot be loaded gives a node without texture rather than slot -1's.
    return NewSpriteFromTexture(pictureCache.LoadPictureToVram(picture));
}

std::int16_t ModelLayer::NewSpriteFromRects(const FloatPoint& texturePoint, const FloatPoint& size,
                                            const FloatPoint& position,
                                            const FloatPoint& textureSize, std::int16_t texture) {
    // Flip 0 keeps the picture as it is, and id -1 asks for a new buffer rather than a refill.
    std::int16_t vb = meshManager.NewFlippedQuad(texturePoint, size, textureSize, 0, -1);
    std::int16_t id = NewQuad(-2, vb, texture);
    if (id < 0) return -1;
    DisplayNode& node = pool_[id];
    node.posX = position.x;
    node.posY = position.y;
    node.posZ = 0;
    node.positionChanged = 1;
    node.width = size.x;
    node.height = size.y;
    node.originX = node.originY = 0;
    node.originChanged = 1;
    node.hasOrigin = 1;
    node.blendMode = 2;
    node.quadMode = 1;
    node.colorOp = 3;
    // The sprite starts hidden, unlike one from NewSpriteFromTexture, so the caller must Show it.
    node.visible = 0;
    return id;
}

void ModelLayer::SetOrigin(std::int16_t id, float x, float y) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->originX = x;
        n->originY = y;
        // The origin is subtracted from the position, as in HitTest, so moving it also moves the
        // node and both marks are raised.
        n->positionChanged = n->originChanged = n->hasOrigin = 1;
    }
}

void ModelLayer::SetSize(std::int16_t id, float width, float height) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->width = width;
        n->height = height;
        // Size has no mark of its own and uses the position mark.
        n->positionChanged = 1;
    }
}

void ModelLayer::SetAlpha(std::int16_t id, int alpha) {
    if (DisplayNode* n = NodeFromId(id)) {
        // The value is narrowed, not clamped, so callers keep to 0..255: 256 would be stored as 0.
        // AddAlpha clamps instead.
        n->alpha = static_cast<std::uint8_t>(alpha);
        n->alphaChanged = 1;
    }
}

void ModelLayer::AddAlpha(std::int16_t id, int delta) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->alpha = Clamp255(n->alpha + delta);
        n->alphaChanged = 1;
    }
}

void ModelLayer::SetColor(std::int16_t id, int red, int green, int blue) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->red = static_cast<std::uint8_t>(red);
        n->green = static_cast<std::uint8_t>(green);
        n->blue = static_cast<std::uint8_t>(blue);
        n->colorChanged = 1;
    }
}

// Each channel is clamped separately, so a large delta saturates one channel without disturbing
// the others.
void ModelLayer::AddColor(std::int16_t id, int dr, int dg, int db) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->red = Clamp255(n->red + dr);
        n->green = Clamp255(n->green + dg);
        n->blue = Clamp255(n->blue + db);
        n->colorChanged = 1;
    }
}

void ModelLayer::SetPosition(std::int16_t id, float x, float y, float z) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->posX = x;
        n->posY = y;
        n->posZ = z;
        n->positionChanged = 1;
    }
}

void ModelLayer::MoveBy(std::int16_t id, float dx, float dy, float dz) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->posX += dx;
        n->posY += dy;
        n->posZ += dz;
        n->positionChanged = 1;
    }
}

void ModelLayer::SetRotation(std::int16_t id, float x, float y, float z) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->rotX = x;
        n->rotY = y;
        n->rotZ = z;
        // The changed mark reports this edit, while hasRotation says the node has a rotation at
        // all. No setter here lowers it, even for angles of zero.
        n->rotationChanged = n->hasRotation = 1;
    }
}

void ModelLayer::RotateBy(std::int16_t id, float dx, float dy, float dz) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->rotX += dx;
        n->rotY += dy;
        n->rotZ += dz;
        n->rotationChanged = n->hasRotation = 1;
    }
}

void ModelLayer::SetScale(std::int16_t id, float x, float y, float z) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->scaleX = x;
        n->scaleY = y;
        n->scaleZ = z;
        n->scaleChanged = n->hasScale = 1;
    }
}

// Adds to the scale and does not multiply: from 1, two calls with 0.5 give 2, not 2.25.
void ModelLayer::ScaleBy(std::int16_t id, float dx, float dy, float dz) {
    if (DisplayNode* n = NodeFromId(id)) {
        n->scaleX += dx;
        n->scaleY += dy;
        n->scaleZ += dz;
        n->scaleChanged = n->hasScale = 1;
    }
}

// This and the setters down to SetBillboard store the value without raising a mark on the node.
// The buffer that was set before is not released, so its owner has to keep the id.
void ModelLayer::SetMesh(std::int16_t id, std::int16_t vb) {
    if (DisplayNode* n = NodeFromId(id)) n->vertexBuffer = vb;
}
void ModelLayer::SetIndexBuffer(std::int16_t id, std::int16_t ib) {
    if (DisplayNode* n = NodeFromId(id)) n->indexBuffer = ib;
}
void ModelLayer::SetTexture(std::int16_t id, std::int16_t texture) {
    if (DisplayNode* n = NodeFromId(id)) n->texture = texture;
}
void ModelLayer::SetBlendMode(std::int16_t id, std::int16_t code) {
    if (DisplayNode* n = NodeFromId(id)) n->blendMode = code;
}
void ModelLayer::SetColorOp(std::int16_t id, std::int16_t code) {
    if (DisplayNode* n = NodeFromId(id)) n->colorOp = code;
}
void ModelLayer::SetFilter(std::int16_t id, std::int16_t code) {
    if (DisplayNode* n = NodeFromId(id)) n->filterMode = code;
}
void ModelLayer::SetBackground(std::int16_t id, std::int16_t on) {
    if (DisplayNode* n = NodeFromId(id)) n->background = on;
}
void ModelLayer::SetAutoQuad(std::int16_t id, std::int16_t mode) {
    if (DisplayNode* n = NodeFromId(id)) n->quadMode = mode;
}
void ModelLayer::SetBillboard(std::int16_t id, std::int16_t on) {
    if (DisplayNode* n = NodeFromId(id)) n->billboard = on;
}
void ModelLayer::Show(std::int16_t id) {
    if (DisplayNode* n = NodeFromId(id)) n->visible = 1;
}
void ModelLayer::Hide(std::int16_t id) {
    if (DisplayNode* n = NodeFromId(id)) n->visible = 0;
}
void ModelLayer::SetShown(std::int16_t id, bool shown) {
    shown ? Show(id) : Hide(id);
}
// Works on pool nodes only; fixed nodes and roots are left alone.
void ModelLayer::SetMatrixMode(std::int16_t id, std::int16_t mode) {
    if (id >= 0 && id < Capacity) pool_[id].matrixMode = mode;
}

// The accessors take pool ids; anything else answers from a zeroed node rather than reading
// outside the pool.
namespace {
DisplayNode& NoNode() {
    static DisplayNode none;
    // Wiped on each call, so nothing stored through an earlier reference shows up later. Being
    // static, it also lets WorldMatrix return a reference that outlives the call.
    none = DisplayNode{};
    return none;
}
}  // namespace

std::int16_t ModelLayer::GetVertexBuffer(std::int16_t id) {
    return id >= 0 && id < Capacity ? pool_[id].vertexBuffer : -1;
}
std::int16_t ModelLayer::GetTexture(std::int16_t id) {
    return id >= 0 && id < Capacity ? pool_[id].texture : -1;
}
// Fixed nodes are outside the pool, so this gives 0 for FadeNode even though SetAlpha works on it.
int ModelLayer::GetAlpha(std::int16_t id) {
    return id >= 0 && id < Capacity ? pool_[id].alpha : 0;
}

// The caller supplies room for three floats and gets the same pointer back.
float* ModelLayer::GetPosition(float* out, std::int16_t id) {
    const DisplayNode& n = id >= 0 && id < Capacity ? pool_[id] : NoNode();
    out[0] = n.posX;
    out[1] = n.posY;
    out[2] = n.posZ;
    return out;
}

float* ModelLayer::GetScale(float* out, std::int16_t id) {
    const DisplayNode& n = id >= 0 && id < Capacity ? pool_[id] : NoNode();
    out[0] = n.scaleX;
    out[1] = n.scaleY;
    out[2] = n.scaleZ;
    return out;
}

// Writes two floats only, as an origin has no depth.
float* ModelLayer::GetOrigin(float* out, std::int16_t id) {
    const DisplayNode& n = id >= 0 && id < Capacity ? pool_[id] : NoNode();
    out[0] = n.originX;
    out[1] = n.originY;
    return out;
}

const host::gpu::Matrix& ModelLayer::WorldMatrix(std::int16_t id) {
    return id >= 0 && id < Capacity ? pool_[id].finalMatrix : NoNode().finalMatrix;
}

// Tests the node's own rectangle, with all four edges included: posX 100, originX 16 and width 32
// hit from 84 to 116. Parents, scale, rotation and visibility play no part, and nodes with another
// quadMode than 1 are never hit.
int ModelLayer::HitTest(std::int16_t id, std::int16_t x, std::int16_t y) {
    DisplayNode* n = NodeFromId(id);
    if (!n || n->kind != Node2D || n->quadMode != 1) return 0;
    float left = n->posX - n->originX;
    float top = n->posY - n->originY;
    return x >= left && x <= left + n->width && y >= top && y <= top + n->height ? 1 : 0;
}

// Starts a task that moves alpha from alpha1 towards alpha2 over period frames and back again, for
// limit passes. If no task can be had, the node is left as it was.
void ModelLayer::StartBlink(std::int16_t id, int period, int limit, int alpha1, int alpha2) {
    DisplayNode* node = NodeFromId(id);
    if (!node) return;
    std::int16_t task = taskScheduler.CreateTask<NodeBlinkData>(NodeBlinkStep);
    if (task < 0) return;
    auto* d = taskScheduler.Data<NodeBlinkData>(task);
    if (!d) return;
    if (period == 0) period = 1;  // a period of 0 would divide by zero
    d->node = id;
    d->frame = 0;
    d->period = period;
    d->sweeps = 0;
    d->limit = limit;
    d->alpha = static_cast<float>(alpha1);
    // The division is between ints and drops the remainder: 255 to 0 over 30 frames gives a step
    // of -8, so the pass turns round at 15 instead of 0. A difference smaller than the period
    // gives a step of 0.
    d->step = static_cast<float>((alpha2 - alpha1) / period);
    auto a1 = static_cast<std::uint8_t>(alpha1), a2 = static_cast<std::uint8_t>(alpha2);
    // alpha1 may be the larger or the smaller one, so the bounds are sorted here and the sign of
    // step alone holds the direction.
    d->upper = std::max(a1, a2);
    d->lower = std::min(a1, a2);
    // Task and node get the same new number, which later proves that they still belong together.
    d->serial = ++blinkSerial_;
    node->blinkTask = task;
    node->blinkSerial = d->serial;
}

void ModelLayer::StopBlink(std::int16_t id) {
    DisplayNode* node = NodeFromId(id);
    if (!node || node->blinkTask == -1) return;
    // Only the blink this node started: its id may since have gone to another task.
    auto* d = taskScheduler.Data<NodeBlinkData>(node->blinkTask);
    // The procedure is compared as well as the serial, because the data of another kind of task is
    // not a NodeBlinkData and its serial would mean nothing.
    if (taskScheduler.InUse(node->blinkTask) &&
        taskScheduler.ProcOf(node->blinkTask) == NodeBlinkStep && d &&
        d->serial == node->blinkSerial) {
        taskScheduler.RemoveAt(node->blinkTask);
    }
    // Done even if the task was no longer this node's: the stale number is dropped and the node
    // becomes fully opaque, not the alpha it had before the blink.
    node->blinkTask = -1;
    node->alpha = 255;
    node->alphaChanged = 1;
}
