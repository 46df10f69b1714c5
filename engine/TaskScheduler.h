#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// A task's procedure: called once per walk; it finds its data through the scheduler.
using TaskProc = void (*)();

// One task of the tree. The links are plain pointers into the scheduler's fixed pool.
struct TaskNode {
    int killed = 0;
    TaskNode* nextSibling = nullptr;
    TaskNode* prevSibling = nullptr;
    TaskNode* parent = nullptr;
    TaskNode* firstChild = nullptr;
    std::int16_t inUse = 0;
    std::int16_t index = 0;  // the task id, fixed at start-up
    std::int16_t ownsData = 0;
    TaskProc proc = nullptr;
    std::unique_ptr<std::byte[]> data;
    // What the data block holds: its type's tag and the destructor that runs before the block
    // goes; none for a raw block.
    const void* dataType = nullptr;
    void (*destroyData)(void*) = nullptr;
    // Raised on every creation, so the walk can tell a node that was removed and handed to a
    // new task during a procedure from the task it was visiting.
    std::uint32_t generation = 0;
};

// Runs the game's cooperative tasks: up to 256 in a tree, walked depth first once per frame
// step, each parent before its children. A task created while another runs becomes that task's
// child; one created outside the walk hangs under the root. The scheduler owns the tasks' data
// blocks.
class TaskScheduler {
  public:
    static constexpr int Capacity = 256;
    // Spare bytes behind every data block.
    static constexpr std::size_t DataSlack = 64;

    // The pool is numbered from construction on, so ids are right even before Init.
    TaskScheduler();
    // Numbers the pool and seeds the game's random numbers from the clock; once at start-up.
    void Init();
    // The new task's id 0..255, or -1 when no node or no memory is left (after a box).
    std::int16_t Create(TaskProc proc, std::size_t dataSize);
    // The same with a data block that holds a T made from the arguments; the T is destroyed
    // with its task.
    template <class T, class... Args>
    std::int16_t CreateTask(TaskProc proc, Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        const std::int16_t id = Create(proc, sizeof(T));
        if (id < 0) return -1;
        ::new (GetData(id)) T(std::forward<Args>(args)...);
        SetDataType(id, &TypeTag<T>::tag, [](void* p) { static_cast<T*>(p)->~T(); });
        return id;
    }
    // The T of a task made by CreateTask<T>; none for another type, a raw block or a bad id.
    template <class T>
    T* Data(int id) {
        return HoldsType(id, &TypeTag<T>::tag) ? static_cast<T*>(GetData(id)) : nullptr;
    }
    template <class T>
    T* CurrentData() {
        const bool holds = current_ && current_->data && current_->dataType == &TypeTag<T>::tag;
        return holds ? static_cast<T*>(static_cast<void*>(current_->data.get())) : nullptr;
    }
    void KillCurrent();
    // Only a running task that has a procedure takes the new one; it runs from its next visit.
    void SetCurrentProc(TaskProc proc);
    // Removes a task with its subtree at once; nothing for a free node or a bad id.
    void RemoveAt(int id);
    void RemoveCurrentChildren();
    // One walk of the whole tree.
    void RunFrame();
    // Every engine release: drops every task and its data; no procedure runs.
    void RemoveAll();
    // Every engine set-up.
    void Reset();

    std::int16_t CurrentIndex() const { return currentIndex_; }
    std::int16_t NodeCount() const { return nodeCount_; }
    bool InsideWalk() const { return insideWalk_ != 0; }
    // For tests and diagnostics: whether an id holds a task, and its parent's id (-1 for the
    // root, for a free node and for a bad id).
    bool InUse(int id) const;
    std::int16_t ParentOf(int id) const;
    // The procedure of a task in use; none for a free node and for a bad id.
    TaskProc ProcOf(int id) const;

  private:
    // The raw data block of a task id; none outside 0..255 (the node is not tested for use).
    void* GetData(int id);
    template <class T>
    struct TypeTag {
        static constexpr char tag = 0;
    };
    void SetDataType(int id, const void* type, void (*destroy)(void*));
    bool HoldsType(int id, const void* type) const;
    void RunNode(TaskNode* node);
    void Remove(TaskNode* node);
    void DestroySubtree(TaskNode* node);
    void ClearNode(TaskNode* node);
    // The task whose procedure runs now, or none once it was removed during its own call.
    TaskNode* LiveCurrent();
    void ShowExhaustedBox(const char* text);

    std::int16_t currentIndex_ = 0;
    std::int16_t nodeCount_ = 0;
    std::uint8_t insideWalk_ = 0;
    TaskNode root_;
    TaskNode nodes_[Capacity];
    TaskNode* current_ = nullptr;
    std::uint32_t currentGeneration_ = 0;
};

extern TaskScheduler taskScheduler;
