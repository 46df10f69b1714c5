#include "engine/TaskScheduler.h"

#include <cstdint>
#include <new>

#include "engine/Random.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"

TaskScheduler taskScheduler;

namespace {

constexpr const char* ExhaustedCaption = "ゲームの終了確認";

}  // namespace

TaskScheduler::TaskScheduler() {
    for (int i = 0; i < Capacity; ++i) nodes_[i].index = static_cast<std::int16_t>(i);
}

void TaskScheduler::Init() {
    currentIndex_ = 0;
    nodeCount_ = 0;
    insideWalk_ = 0;
    for (int i = 0; i < Capacity; ++i) nodes_[i].index = static_cast<std::int16_t>(i);
    // The game's only seeding of its random numbers.
    SeedGameRand(host::NowMs());
}

TaskNode* TaskScheduler::LiveCurrent() {
    if (!current_) return nullptr;
    if (current_ == &root_) return current_;
    if (!current_->inUse || current_->generation != currentGeneration_) return nullptr;
    return current_;
}

std::int16_t TaskScheduler::Create(TaskProc proc, std::size_t dataSize) {
    // The parent is chosen before a node is taken: a running task that removed itself (or an
    // ancestor) during its call may have freed the very node taken next. Such a task has no
    // place in the tree any more, so what it creates hangs under the root.
    TaskNode* parent = &root_;
    if (insideWalk_) {
        if (TaskNode* running = LiveCurrent()) parent = running;
    }

    TaskNode* node = nullptr;
    for (TaskNode& candidate : nodes_) {
        if (!candidate.inUse) {
            node = &candidate;
            break;
        }
    }
    if (!node) {
        ShowExhaustedBox("タスク確保失敗！");
        return -1;
    }
    node->inUse = 1;
    node->killed = 0;
    ++node->generation;

    node->parent = parent;
    if (!parent->firstChild) {
        parent->firstChild = node;
    } else {
        TaskNode* last = parent->firstChild;
        while (last->nextSibling) last = last->nextSibling;
        last->nextSibling = node;
        node->prevSibling = last;
    }
    ++nodeCount_;
    node->proc = proc;

    if (dataSize != 0) {
        // Blocks start zeroed: several tasks read fields their set-up never writes.
        if (dataSize <= SIZE_MAX - DataSlack) {
            node->data.reset(new (std::nothrow) std::byte[dataSize + DataSlack]());
        }
        if (!node->data) {
            ShowExhaustedBox("タスク用バッファ確保失敗！");
            Remove(node);
            return -1;
        }
        node->ownsData = 1;
    }
    return node->index;
}

void* TaskScheduler::GetData(int id) {
    if (id < 0 || id >= Capacity) return nullptr;
    return nodes_[id].data.get();
}

void TaskScheduler::KillCurrent() {
    TaskNode* running = LiveCurrent();
    // The root is never removed; a removed task has nothing left to kill.
    if (running && running != &root_) running->killed = 1;
}

void TaskScheduler::SetCurrentProc(TaskProc proc) {
    TaskNode* running = LiveCurrent();
    if (running && running->proc) running->proc = proc;
}

void TaskScheduler::RemoveAt(int id) {
    if (id < 0 || id >= Capacity) return;
    if (!nodes_[id].inUse) return;
    Remove(&nodes_[id]);
}

void TaskScheduler::RemoveCurrentChildren() {
    TaskNode* running = LiveCurrent();
    if (!running) return;
    DestroySubtree(running->firstChild);
    running->firstChild = nullptr;
}

void TaskScheduler::RunFrame() {
    insideWalk_ = 1;
    RunNode(&root_);
    insideWalk_ = 0;
}

void TaskScheduler::RunNode(TaskNode* node) {
    const std::uint32_t generation = node->generation;
    // Whether the node still holds the task this visit began with; links are read afresh
    // after every call, and a removed node's branch ends.
    auto stillHere = [&] {
        return node == &root_ || (node->inUse && node->generation == generation);
    };

    current_ = node;
    currentIndex_ = node->index;
    currentGeneration_ = generation;
    if (node->proc) node->proc();
    if (!stillHere()) return;

    if (node->killed) {
        // Later siblings still run; the killed task's children do not.
        if (node->nextSibling) RunNode(node->nextSibling);
        if (stillHere()) Remove(node);
        return;
    }
    if (node->firstChild) RunNode(node->firstChild);
    if (!stillHere()) return;
    if (node->nextSibling) RunNode(node->nextSibling);
}

void TaskScheduler::Remove(TaskNode* node) {
    if (node->prevSibling) node->prevSibling->nextSibling = node->nextSibling;
    if (node->nextSibling) node->nextSibling->prevSibling = node->prevSibling;
    if (node->parent && node->parent->firstChild == node) {
        node->parent->firstChild = node->nextSibling;
    }
    DestroySubtree(node->firstChild);
    node->firstChild = nullptr;
    --nodeCount_;
    ClearNode(node);
}

void TaskScheduler::DestroySubtree(TaskNode* node) {
    // Takes the node with all its following siblings: only ever called on a first child.
    if (!node) return;
    DestroySubtree(node->nextSibling);
    DestroySubtree(node->firstChild);
    --nodeCount_;
    ClearNode(node);
}

void TaskScheduler::ClearNode(TaskNode* node) {
    if (node->destroyData && node->data) node->destroyData(node->data.get());
    node->destroyData = nullptr;
    node->dataType = nullptr;
    node->data.reset();
    node->ownsData = 0;
    node->proc = nullptr;
    node->killed = 0;
    node->nextSibling = nullptr;
    node->prevSibling = nullptr;
    node->parent = nullptr;
    node->firstChild = nullptr;
    node->inUse = 0;
}

void TaskScheduler::SetDataType(int id, const void* type, void (*destroy)(void*)) {
    if (id < 0 || id >= Capacity || !nodes_[id].data) return;
    nodes_[id].dataType = type;
    nodes_[id].destroyData = destroy;
}

bool TaskScheduler::HoldsType(int id, const void* type) const {
    return id >= 0 && id < Capacity && nodes_[id].inUse && nodes_[id].data &&
           nodes_[id].dataType == type;
}

void TaskScheduler::RemoveAll() {
    for (TaskNode& node : nodes_) {
        if (node.inUse) ClearNode(&node);
    }
    ClearNode(&root_);
    nodeCount_ = 0;
}

void TaskScheduler::Reset() {
    // Clears whole nodes, not only their in-use words, so a reset without a release before it
    // leaves no stale links or blocks behind.
    RemoveAll();
    currentIndex_ = 0;
    insideWalk_ = 0;
    current_ = nullptr;
}

bool TaskScheduler::InUse(int id) const {
    return id >= 0 && id < Capacity && nodes_[id].inUse != 0;
}

std::int16_t TaskScheduler::ParentOf(int id) const {
    if (!InUse(id)) return -1;
    const TaskNode* parent = nodes_[id].parent;
    if (!parent || parent == &root_) return -1;
    return parent->index;
}

void TaskScheduler::ShowExhaustedBox(const char* text) {
    // The device is reset before every box of the game's own checks.
    if (graphicsDevice) graphicsDevice->Reset(1);
    host::ShowMessageBox(ExhaustedCaption, text, host::BoxButtons::YesNo, host::BoxIcon::Question);
}

TaskProc TaskScheduler::ProcOf(int id) const {
    if (id < 0 || id >= Capacity || !nodes_[id].inUse) return nullptr;
    return nodes_[id].proc;
}
