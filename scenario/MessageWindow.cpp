/*
 * Collects the lines of a message and the rows of a choice in two records, then hands each record
 * to the window task in one go. Message callers push lines, set a voice and call one of the show
 * methods; choice callers push rows, call ShowChoices and poll GetChoice. The remaining operations
 * find the task through Task() and forward to it or read its fields. The queues belong to the
 * window object, not to the task, so they can be filled before a task exists.
 */
#include "scenario/MessageWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "scenario/MessageWindowTask.h"

MessageWindow messageWindow;

namespace {

// Copies 2 x chars bytes of text into a line (stopping at a NUL byte, never past `length`)
// and clears the rest of its text, so that no earlier message shows through.
void CopyLine(MessageLine& line, const std::uint8_t* text, std::int32_t length,
              std::int16_t chars) {
    // A null text becomes an empty one: the length of 0 keeps both memchr and the copy loop from
    // reading it.
    if (!text) length = 0;
    length = std::max<std::int32_t>(length, 0);
    // Counts the characters up to the first NUL or the end of the text. Five bytes give two
    // characters, and the odd last byte is left out. The limit is applied before the narrowing
    // cast, so a very long text cannot wrap to a negative count.
    if (chars == -1) {
        const void* nul = length > 0 ? std::memchr(text, 0, static_cast<size_t>(length)) : nullptr;
        std::int32_t bytes =
            nul ? static_cast<std::int32_t>(static_cast<const std::uint8_t*>(nul) - text) : length;
        chars = static_cast<std::int16_t>(std::min<std::int32_t>(bytes / 2, MessageLineMaxChars));
    }
    // Covers counts given by the caller as well: negative ones other than -1 become 0, and large
    // ones are cut to the line's capacity.
    chars = std::clamp<std::int16_t>(chars, 0, MessageLineMaxChars);
    // The count may promise more than the text holds, so the byte length is a second limit.
    std::int32_t bytes = std::min<std::int32_t>(2 * chars, length);
    std::int32_t copied = 0;
    while (copied < bytes && text[copied] != 0) {
        line.text[copied] = text[copied];
        ++copied;
    }
    std::memset(line.text + copied, 0, static_cast<size_t>(MessageLineBytes - copied));
    // This is the clamped count, not the number of characters copied. With chars = 10 and a NUL
    // after 6 bytes, the line says 10 and the last seven characters are zero bytes.
    line.chars = chars;
}

}  // namespace

// Only forgets the id. It kills no task and leaves the queued lines and choices alone.
void MessageWindow::Init() {
    taskId_ = -1;
}

// The id is stored even if the scheduler failed; being negative, it makes Task() answer null, so
// later calls do nothing.
std::int16_t MessageWindow::Create(std::int16_t x, std::int16_t y, std::int16_t width,
                                   std::int16_t lines) {
    std::int16_t id = taskScheduler.CreateTask<MessageWindowTask>(MessageWindowTaskProc);
    taskId_ = id;
    if (id < 0) return -1;
    auto* task = taskScheduler.Data<MessageWindowTask>(id);
    task->Setup(x, y, width, lines);
    return id;
}

// Looked up afresh by the operations instead of keeping a pointer, because the task can end
// between two calls.
MessageWindowTask* MessageWindow::Task() {
    // An id left from a scene that has gone names no window task any more.
    if (taskId_ < 0 || taskScheduler.ProcOf(taskId_) != MessageWindowTaskProc) return nullptr;
    // The matching procedure is what makes this type right: a reused id could belong to a task
    // with a different data block.
    return taskScheduler.Data<MessageWindowTask>(taskId_);
}

void MessageWindowTaskProc() {
    if (auto* task = taskScheduler.CurrentData<MessageWindowTask>()) task->Step();
}

// ---- message ----

std::int16_t MessageWindow::PushLine(const std::uint8_t* text, std::int32_t length,
                                     std::int16_t stop, std::int16_t chars) {
    // A full queue returns its unchanged count, so the caller can tell that the line was dropped
    // because the number did not grow.
    if (pendingLines_ < 0 || pendingLines_ >= MessageRecordLines) return pendingLines_;
    MessageLine& line = queued_.lines[pendingLines_];
    CopyLine(line, text, length, chars);
    // CopyLine sets only text and character count, so the stop mark is written here.
    line.stop = stop;
    return ++pendingLines_;
}

std::int16_t MessageWindow::PushLine(const char* text, std::int16_t stop, std::int16_t chars) {
    // strlen must not see a null pointer. A null text still takes up a line, an empty one.
    auto length = static_cast<std::int32_t>(text ? std::strlen(text) : 0);
    return PushLine(reinterpret_cast<const std::uint8_t*>(text), length, stop, chars);
}

// The voice belongs to the whole message. Clear does not reset it, so it stays for later messages
// until it is set again.
void MessageWindow::SetVoice(std::int16_t voice) {
    queued_.voice = voice;
}

// Empties all lines, not just the used ones, and resets both the record's count and the push
// position.
void MessageWindow::Clear() {
    for (MessageLine& line : queued_.lines) line = MessageLine{};
    queued_.lineCount = 0;
    pendingLines_ = 0;
}

// With no window task this returns before Clear, so the lines stay queued and later pushes add to
// them.
void MessageWindow::ShowQueued(bool toBacklog) {
    MessageWindowTask* task = Task();
    if (!task) return;
    // The record's own count is filled in only now; while lines are being pushed, pendingLines_ is
    // the number that counts.
    queued_.lineCount = pendingLines_;
    task->StartMessage(queued_, toBacklog);
    task->StartLine(0);
    // The next box starts from empty lines: a shorter one carries nothing of this one's text
    // into the window's record or the backlog.
    Clear();
}

void MessageWindow::Show() {
    ShowQueued(true);
}
void MessageWindow::ShowWithoutBacklog() {
    ShowQueued(false);
}

// No task counts as idle, so a caller waiting for the message to finish is not held up. An open
// backlog makes both this and IsWaiting answer 0, whatever the text is doing.
std::int16_t MessageWindow::IsIdle() {
    MessageWindowTask* task = Task();
    if (!task) return 1;
    return task->textState == TextIdle && !task->backlogOpen ? 1 : 0;
}

std::int16_t MessageWindow::IsWaiting() {
    MessageWindowTask* task = Task();
    if (!task) return 0;
    return task->textState == TextWaiting && !task->backlogOpen ? 1 : 0;
}

// Does not advance the text itself: it clears the wait flag, and the task acts on that. Outside
// the waiting state the call is lost, not saved for the next stop.
void MessageWindow::Continue() {
    MessageWindowTask* task = Task();
    if (task && task->textState == TextWaiting) task->waitFlag = 0;
}

// Leaves a request for the task to pick up, whereas ShowAllNow does the work inside the call.
void MessageWindow::RequestShowAll() {
    if (MessageWindowTask* task = Task()) task->showAllRequest = 1;
}

void MessageWindow::ShowAllNow() {
    if (MessageWindowTask* task = Task()) task->ShowAllLines();
}

void MessageWindow::Reset() {
    if (MessageWindowTask* task = Task()) task->Reset();
}

void MessageWindow::Redraw() {
    if (MessageWindowTask* task = Task()) task->DrawMessage();
}

void MessageWindow::MoveTo(std::int16_t x, std::int16_t y) {
    if (MessageWindowTask* task = Task()) task->MoveTo(x, y);
}

void MessageWindow::SetSpeed(std::int16_t n) {
    if (MessageWindowTask* task = Task()) task->SetSpeed(n);
}

void MessageWindow::SetInstantText(std::int32_t flag) {
    if (MessageWindowTask* task = Task()) task->instantText = flag;
}

std::int32_t MessageWindow::InstantText() {
    MessageWindowTask* task = Task();
    return task ? task->instantText : 0;
}

void MessageWindow::SetShadow(std::int32_t flag) {
    if (MessageWindowTask* task = Task()) task->shadow = flag;
}

void MessageWindow::StartWaitCursor() {
    if (MessageWindowTask* task = Task()) task->StartWaitCursor();
}

void MessageWindow::StopWaitCursor() {
    if (MessageWindowTask* task = Task()) task->StopWaitCursor();
}

// ---- choices ----

std::int16_t MessageWindow::PushChoice(const std::uint8_t* text, std::int32_t length,
                                       std::int16_t chars) {
    if (pendingChoices_ < 0 || pendingChoices_ >= ChoiceRows) return pendingChoices_;
    // Choice rows go through the same copy as message lines, with the same limits; their stop mark
    // is not touched.
    CopyLine(queuedChoices_.lines[pendingChoices_], text, length, chars);
    return ++pendingChoices_;
}

std::int16_t MessageWindow::PushChoice(const char* text, std::int16_t chars) {
    auto length = static_cast<std::int32_t>(text ? std::strlen(text) : 0);
    return PushChoice(reinterpret_cast<const std::uint8_t*>(text), length, chars);
}

// The pending count returns to 0 even without a task, so these rows are lost then, unlike queued
// message lines. The row texts need no clearing: CopyLine wipes the rest of a row when it is used
// again.
void MessageWindow::ShowChoices() {
    queuedChoices_.count = pendingChoices_;
    if (MessageWindowTask* task = Task()) task->TakeChoices(queuedChoices_);
    pendingChoices_ = 0;
}

void MessageWindow::MoveChoiceWindow(std::int16_t x, std::int16_t y) {
    if (MessageWindowTask* task = Task()) task->MoveChoiceWindow(x, y);
}

// Relative to the position the task holds now, so repeated calls add up.
void MessageWindow::MoveChoiceWindowBy(std::int16_t dx, std::int16_t dy) {
    if (MessageWindowTask* task = Task())
        task->MoveChoiceWindow(task->choiceX + dx, task->choiceY + dy);
}

// Both outputs are written in every case, 0 without a task.
void MessageWindow::GetChoicePosition(std::int32_t& x, std::int32_t& y) {
    MessageWindowTask* task = Task();
    x = task ? task->choiceX : 0;
    y = task ? task->choiceY : 0;
}

void MessageWindow::SetChoiceAlpha(std::uint8_t alpha) {
    if (MessageWindowTask* task = Task()) task->SetChoiceAlpha(alpha);
}

void MessageWindow::StartChoiceInput() {
    if (MessageWindowTask* task = Task()) task->ready = 1;
}

std::int16_t MessageWindow::ChoiceCount() {
    MessageWindowTask* task = Task();
    return task ? task->choiceCount : 0;
}

std::int16_t MessageWindow::GetChoice() {
    MessageWindowTask* task = Task();
    return task ? task->GetChoice() : 0;
}

// ---- backlog view ----

void MessageWindow::OpenBacklog() {
    if (MessageWindowTask* task = Task()) task->OpenBacklog();
}

void MessageWindow::CloseBacklog() {
    if (MessageWindowTask* task = Task()) task->CloseBacklog();
}

std::int16_t MessageWindow::IsBacklogOpen() {
    MessageWindowTask* task = Task();
    return task ? task->backlogOpen : 0;
}

void MessageWindow::ScrollBacklogOlder(std::int16_t n) {
    if (MessageWindowTask* task = Task()) task->ScrollBacklogOlder(n);
}

void MessageWindow::ScrollBacklogNewer(std::int16_t n) {
    if (MessageWindowTask* task = Task()) task->ScrollBacklogNewer(n);
}

void MessageWindow::SetBacklogScroll(std::int16_t n) {
    if (MessageWindowTask* task = Task()) task->SetBacklogScroll(n);
}

void MessageWindow::GetBacklogState(std::int16_t& scroll, std::int16_t& head,
                                    std::int16_t& wrapped) {
    // The backlog pointer is tested apart from the task, since a window task can be without a
    // store.
    MessageWindowTask* task = Task();
    scroll = task ? task->backlogScroll : 0;
    head = task && task->backlog ? task->backlog->Head() : 0;
    wrapped = task && task->backlog ? task->backlog->Wrapped() : 0;
}

std::int16_t MessageWindow::BacklogRowEntry(std::int16_t row) {
    MessageWindowTask* task = Task();
    // The answer for no task is -1 because 0 is a valid entry number.
    return task ? task->BacklogRowEntry(row) : -1;
}

std::int16_t MessageWindow::BacklogRowHasVoice(std::int16_t row) {
    MessageWindowTask* task = Task();
    return task ? task->BacklogRowHasVoice(row) : 0;
}

void MessageWindow::ReplayBacklogVoice(std::int16_t row) {
    if (MessageWindowTask* task = Task()) task->ReplayBacklogVoice(row);
}

void MessageWindow::MoveBacklogView(std::int16_t x, std::int16_t y) {
    if (MessageWindowTask* task = Task()) task->MoveBacklogView(x, y);
}
