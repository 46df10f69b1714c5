#pragma once
#include <cstdint>
#include <type_traits>

#include "game/MessageRecord.h"
#include "scenario/MessageWindow.h"

class Backlog;

// Glyph cells: 256 x 256 textures of 12 x 12 cells of 20 x 20 pixels.
constexpr int GlyphCell = 20;
constexpr int GlyphTextureSize = 256;
constexpr int GlyphCellsPerRow = 12;
constexpr int GlyphCellCount = 144;
constexpr int GlyphTextures = 4;
constexpr std::uint16_t FullWidthBlank = 0x8140;
// Cells of one choice row: the 144 cells of a texture / 4.
constexpr int ChoiceRowCells = 36;
// The backlog view: six entries of three lines.
constexpr int BacklogViewRows = 6;
constexpr int BacklogViewLines = BacklogViewRows * MessageRecordLines;
// Most cells a message line may have: three lines must fit one glyph texture.
constexpr int MaxCellsPerLine = GlyphCellCount / MessageRecordLines;

// Text states.
constexpr std::int16_t TextIdle = 0;
constexpr std::int16_t TextLineStarted = 1;
constexpr std::int16_t TextLineDone = 2;
constexpr std::int16_t TextTyping = 3;
constexpr std::int16_t TextWaiting = 4;
constexpr std::int16_t TextComplete = 5;

// Choice states.
constexpr std::int16_t ChoiceNone = 0;
constexpr std::int16_t ChoiceOpening = 1;
constexpr std::int16_t ChoiceInputting = 2;
constexpr std::int16_t ChoiceConfirming = 3;
constexpr std::int16_t ChoiceResult = 4;

// The data block of the message window task: everything the window shows. It lives in the task
// scheduler's storage, so it holds no owning members.
struct MessageWindowTask {
    float originX, originY;
    std::int16_t width, lineCount;

    // Line nodes, [line][0 shadow, 1 text].
    std::int16_t lineNodes[MessageRecordLines][2];

    // Choice window.
    ChoiceRecord choices;
    std::int16_t choiceRowCells;
    std::int16_t rowNodes[ChoiceRows][2];
    std::int32_t choiceX, choiceY;

    // Backlog view.
    Backlog* backlog;
    std::int16_t viewNodes[GlyphTextures][2];
    std::int16_t backlogScroll;
    std::int16_t backlogOpen;

    float windowX, windowY;
    std::int16_t waitCursorNode;
    std::int32_t showAllRequest;
    std::int32_t instantText;
    std::int16_t cellSize, cellsPerLine;
    MessageRecord current;
    std::int32_t shadow;
    std::int16_t lineChars, currentLine, textState, waitFlag;
    std::int16_t glyphWidth, glyphHeight;
    std::int16_t systemTextures[GlyphTextures];
    std::int16_t videoTextures[GlyphTextures];
    std::int16_t head, frameInStep, speed, verticesPerLine;

    // Choice state.
    std::int16_t choiceState;
    std::uint32_t pulseCounter;
    std::uint32_t confirmFrame;
    std::int16_t chosenRow;
    std::int16_t boxNodes[6];
    std::int16_t rowY[ChoiceRows];
    std::int16_t hoverRow;
    std::int16_t gliding, glideTarget, glideFrame;
    float glideStep;
    std::int16_t openingCounter, choiceCount, ready;

    std::int16_t waitCursorTask;
    std::uint32_t glyphFormat;

    // ---- set-up and text ----
    void Setup(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t lines);
    void StartMessage(const MessageRecord& record, bool append);
    void StartLine(std::int16_t n);
    void Step();
    void StepText();
    void TypeStep();
    void FadePreviousLine(int virtualHead, float frac);
    void ShowAllLines();
    void Reset();
    void DrawMessage();
    void MoveTo(std::int16_t x, std::int16_t y);
    void SetSpeed(std::int16_t n);
    void StartWaitCursor();
    void StopWaitCursor();
    // Draws one glyph into a cell of a system-memory glyph texture; cells outside 0..143 are
    // left alone and code 0 draws the blank.
    void DrawGlyph(std::uint16_t code, int cell, std::int16_t texture);
    // Characters of line j of the current record that the window can show.
    int VisibleChars(const MessageLine& line) const;
    void ShowLineNodes(int line);

    // ---- choices ----
    void BuildChoiceWindow();
    void TakeChoices(const ChoiceRecord& record);
    void DrawChoices();
    void MoveChoiceWindow(std::int32_t x, std::int32_t y);
    void PlaceBox(std::int32_t x, std::int32_t y);
    void SetChoiceAlpha(std::uint8_t alpha);
    void StepChoice();
    bool ChoiceInput();
    bool ChoiceConfirm();
    std::int16_t GetChoice() const;

    // ---- backlog view ----
    void BuildBacklogView();
    void AppendBacklog(const MessageRecord& record);
    bool CanToggleBacklog() const;
    void OpenBacklog();
    void CloseBacklog();
    int PageStart() const;
    void DrawBacklogPage();
    void ScrollBacklogOlder(std::int16_t n);
    void ScrollBacklogNewer(std::int16_t n);
    void SetBacklogScroll(std::int16_t n);
    std::int16_t BacklogRowEntry(std::int16_t row) const;
    std::int16_t BacklogRowHasVoice(std::int16_t row) const;
    void ReplayBacklogVoice(std::int16_t row);
    void MoveBacklogView(std::int16_t x, std::int16_t y);
    // View lines a glyph texture holds, and how many of the 18 fall into texture t.
    int ViewLinesPerTexture() const;
    int ViewLinesIn(int texture) const;
};

// The scheduler frees data blocks without running destructors.
static_assert(std::is_trivially_destructible_v<MessageWindowTask>);

// The data block of the wait cursor's bobbing task.
struct WaitCursorTask {
    MessageWindowTask* owner;
    std::int16_t offsetX, offsetY;
    std::int16_t node;
    std::int16_t counter;
};
void WaitCursorTaskProc();

// Picture numbers the window shows.
constexpr std::int16_t WaitCursorPicture = 23235;
constexpr std::int16_t ChoiceBoxPicture = 290;
