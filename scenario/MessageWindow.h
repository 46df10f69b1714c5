#pragma once
#include <cstdint>

#include "game/MessageRecord.h"

struct MessageWindowTask;

// Up to four choice rows; of each line only chars and text are used.
constexpr int ChoiceRows = 4;
struct ChoiceRecord {
    MessageLine lines[ChoiceRows];
    std::int16_t count = 0;
};

// The story's message window, one object for the whole run. It gathers the lines of the next
// message and of the next choice and hands everything else to the window task that the scene
// creates with Create; the task does the drawing, typing, choice input and backlog view.
// Without a window task the operations do nothing (queries answer idle, no choice).
class MessageWindow {
  public:
    // Every engine set-up: the old scene's task is gone.
    void Init();
    // Creates the window task with its text at (x, y), `width` pixels wide, `lines` lines.
    // The task id, or -1 when no task could be made.
    std::int16_t Create(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t lines);
    std::int16_t TaskId() const { return taskId_; }
    // The window task's data block, or none.
    MessageWindowTask* Task();

    // ---- message ----
    // Queues a line of `chars` two-byte characters (-1: the text's byte length / 2); the copy
    // stops early at a NUL byte and never reads past `length` bytes. Returns the number of
    // queued lines. Lines past the third, and characters past 50, are dropped.
    std::int16_t PushLine(const std::uint8_t* text, std::int32_t length, std::int16_t stop,
                          std::int16_t chars);
    // The same for NUL-terminated text.
    std::int16_t PushLine(const char* text, std::int16_t stop, std::int16_t chars = -1);
    void SetVoice(std::int16_t voice);
    void Clear();
    void Show();
    void ShowWithoutBacklog();
    std::int16_t IsIdle();
    std::int16_t IsWaiting();
    void Continue();
    void RequestShowAll();
    void ShowAllNow();
    void Reset();
    void Redraw();
    void MoveTo(std::int16_t x, std::int16_t y);
    void SetSpeed(std::int16_t n);
    void SetInstantText(std::int32_t flag);
    std::int32_t InstantText();
    void SetShadow(std::int32_t flag);
    void StartWaitCursor();
    void StopWaitCursor();

    // ---- choices ----
    // Queues a choice row; as PushLine. Rows past the fourth are dropped.
    std::int16_t PushChoice(const std::uint8_t* text, std::int32_t length, std::int16_t chars);
    std::int16_t PushChoice(const char* text, std::int16_t chars = -1);
    void ShowChoices();
    void MoveChoiceWindow(std::int16_t x, std::int16_t y);
    void MoveChoiceWindowBy(std::int16_t dx, std::int16_t dy);
    void GetChoicePosition(std::int32_t& x, std::int32_t& y);
    void SetChoiceAlpha(std::uint8_t alpha);
    void StartChoiceInput();
    std::int16_t ChoiceCount();
    // The picked row + 1 (1..4) in the one frame the window publishes it, else 0.
    std::int16_t GetChoice();

    // ---- backlog view ----
    void OpenBacklog();
    void CloseBacklog();
    std::int16_t IsBacklogOpen();
    void ScrollBacklogOlder(std::int16_t n);
    void ScrollBacklogNewer(std::int16_t n);
    void SetBacklogScroll(std::int16_t n);
    void GetBacklogState(std::int16_t& scroll, std::int16_t& head, std::int16_t& wrapped);
    std::int16_t BacklogRowEntry(std::int16_t row);
    std::int16_t BacklogRowHasVoice(std::int16_t row);
    void ReplayBacklogVoice(std::int16_t row);
    void MoveBacklogView(std::int16_t x, std::int16_t y);

    // The queued message and choices (kept across scenes).
    const MessageRecord& Queued() const { return queued_; }
    std::int16_t PendingLines() const { return pendingLines_; }
    const ChoiceRecord& QueuedChoices() const { return queuedChoices_; }
    std::int16_t PendingChoices() const { return pendingChoices_; }

  private:
    void ShowQueued(bool toBacklog);

    MessageRecord queued_;
    std::int16_t pendingLines_ = 0;
    ChoiceRecord queuedChoices_;
    std::int16_t pendingChoices_ = 0;
    std::int16_t taskId_ = -1;
};

extern MessageWindow messageWindow;

// The window task's procedure.
void MessageWindowTaskProc();
