#pragma once
#include <cstdint>

// The command menu's one ten-row list: a framed list panel with rows 26 pixels apart, the up
// and down arrows with their glows, a highlight bar and a mark beside each row. Every list
// screen of the menu drives it with its own item images (on the list panel), entry ids and
// count; the menu keeps the scroll position per menu state. Everything is made once by Create,
// hidden, and afterwards only shown, moved and re-cut.
class ScrollList {
  public:
    static constexpr int Rows = 10;
    static constexpr int MaxEntries = 50;
    static constexpr int RowStep = 26;
    // The pointer warps to this screen x on a key move; row r lies at y 109 + 26 r.
    static constexpr int WarpX = 54, WarpY = 109;
    static constexpr std::int16_t FramePicture = 23305;
    static constexpr std::int16_t MarkPicture = 23261;

    // A newly highlighted row's entry id goes to this function of the list's screen.
    using HoverFn = void (*)(void* owner, std::int16_t id);

    void Create();
    // One frame of input over the entries (images indexed by entry id, ids in list order):
    // the picked list index, -1 none. An empty list highlights and picks nothing.
    std::int16_t Update(const std::int16_t* images, const std::int16_t* ids, std::int16_t count,
                        HoverFn hover, void* owner);
    void Redraw(const std::int16_t* images, const std::int16_t* ids, std::int16_t count,
                std::int16_t top);
    void SetRowEnabled(std::int16_t index, std::int32_t flag);
    void EnableAllRows();
    void SetRowMark(std::int16_t index, std::int16_t kind);
    void ClearRowMarks();
    void ShowRowMark(std::int16_t index, std::int16_t kind);
    // Visible row 0..min(count, 10) - 1 whose hit area holds the point, else -1.
    std::int16_t RowAtPoint(std::int32_t x, std::int32_t y, std::int16_t count) const;
    void MoveHighlightToRow(std::int16_t row);
    void ShowHighlight(std::int16_t show);
    // 0 the up arrow, 1 the down arrow, -1 none.
    std::int16_t ArrowAtPoint(std::int32_t x, std::int32_t y) const;
    // 1 grey, 2 lit, 3 lit with its glow.
    void SetArrowLook(std::int16_t arrow, std::int16_t look);
    void SetArrowsForCount(std::int16_t count);
    void Show(std::int16_t show);

    // Scroll state: the first visible entry, the highlighted row (-1 none), whether a saved
    // row is to be shown again, whether the rows are rebuilt on the next update.
    std::int16_t top = 0;
    std::int16_t cursor = -1;
    std::int16_t restorePending = 0;
    std::int16_t refreshPending = 0;

    std::int16_t panel = -1;
    std::int16_t frameSlot = -1;
    std::int16_t markSlot = -1;
    std::int16_t hitAreas[Rows] = {};
    std::int16_t marks[MaxEntries] = {};
    std::int32_t rowEnabled[MaxEntries] = {};
    std::int16_t markKind[MaxEntries] = {};
    // Up arrow, down arrow, up glow, down glow.
    std::int16_t arrows[4] = {-1, -1, -1, -1};
    std::int16_t highlights[2] = {-1, -1};
    std::int16_t arrowLook[2] = {0, 0};
};
