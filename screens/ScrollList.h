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

    // Scroll state, set by the menu as it enters a list screen: the rows are rebuilt on the
    // next update, from the start or at a saved place with the saved row highlighted again.
    void ResetScroll();
    void RebuildOnNextUpdate();
    void RestoreOnNextUpdate(std::int16_t top, std::int16_t cursor);

    std::int16_t Panel() const { return panel_; }
    std::int16_t FrameSlot() const { return frameSlot_; }
    // The first visible entry; the highlighted row, -1 none; 1 while a saved row waits to be
    // shown again.
    std::int16_t Top() const { return top_; }
    std::int16_t Cursor() const { return cursor_; }
    std::int16_t RestorePending() const { return restorePending_; }
    std::int32_t RowEnabled(std::int16_t index) const;
    std::int16_t RowMark(std::int16_t index) const;
    std::int16_t ArrowLook(std::int16_t arrow) const;

  private:
    std::int16_t top_ = 0;
    std::int16_t cursor_ = -1;
    std::int16_t restorePending_ = 0;
    std::int16_t refreshPending_ = 0;

    std::int16_t panel_ = -1;
    std::int16_t frameSlot_ = -1;
    std::int16_t markSlot_ = -1;
    std::int16_t hitAreas_[Rows] = {};
    std::int16_t marks_[MaxEntries] = {};
    std::int32_t rowEnabled_[MaxEntries] = {};
    std::int16_t markKind_[MaxEntries] = {};
    // Up arrow, down arrow, up glow, down glow.
    std::int16_t arrows_[4] = {-1, -1, -1, -1};
    std::int16_t highlights_[2] = {-1, -1};
    std::int16_t arrowLook_[2] = {0, 0};
};
