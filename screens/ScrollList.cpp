/*
 * Runs a scrolling list of up to 50 entries through ten fixed rows, with arrows, a highlight and
 * row marks. Create makes all the images once; after that, a screen passes its own images and ids
 * to Update each frame, which turns pointer, wheel and key input into a hover call, a scroll or a
 * picked index. Redraw is the step that puts entries on rows. The reset, rebuild and restore calls
 * only set state, which the next Update acts on. Visible rows count from the top entry, so list
 * index is top plus row.
 */
#include "screens/ScrollList.h"

#include <algorithm>

#include "engine/KeyCode.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

namespace {

// DirectInput codes of the keys the list reads.
// The list panel: margins, size and place; its content area starts at screen (51, 101).
constexpr float PanelWidth = 262, PanelHeight = 326, PanelX = 30, PanelY = 61;
constexpr float RowWidth = 194, RowHeight = 24;
// Cells of the row-mark picture for mark kinds 1..8: x, y, width, height.
constexpr float MarkCells[9][4] = {{0, 0, 0, 0},     {0, 0, 75, 25},   {0, 25, 75, 25},
                                   {0, 50, 75, 25},  {75, 0, 50, 21},  {75, 21, 50, 21},
                                   {75, 42, 50, 21}, {75, 63, 50, 21}, {75, 84, 50, 21}};
constexpr float MarkX = 140;
// Arrow images from the frame picture, anchored to the frame corner: cell x, y, width,
// height, then the place.
constexpr float ArrowCells[4][6] = {{168, 184, 26, 8, 115, 29},
                                    {168, 198, 26, 8, 115, 307},
                                    {110, 176, 32, 16, 111, 26},
                                    {110, 192, 32, 16, 111, 303}};
// Frame ornaments: anchor, offset x, y, width, height, cell x, y.
constexpr float Ornaments[5][7] = {{2, -16, 16, 52, 88, 0, 168},
                                   {3, 16, 16, 52, 88, 54, 168},
                                   {1, 8, -8, 52, 102, 194, 0},
                                   {0, -8, -8, 52, 102, 204, 106},
                                   {4, 0, -8, 188, 32, 0, 0}};

// Guards the per-entry arrays, which are indexed by place in the list, not by entry id.
bool Valid(std::int16_t index) {
    return index >= 0 && index < ScrollList::MaxEntries;
}

}  // namespace

void ScrollList::Create() {
    panel_ = panelManager.CreatePanel();
    panelManager.SetMargins(panel_, 40, 24, 21, 24);
    frameSlot_ = panelManager.LoadPictureSlot(FramePicture);
    markSlot_ = panelManager.LoadPictureSlot(MarkPicture);
    for (const auto& o : Ornaments)
        panelManager.AddOrnament(panel_, static_cast<std::int16_t>(o[0]),
                                 static_cast<std::int16_t>(o[1]), static_cast<std::int16_t>(o[2]),
                                 o[3], o[4], o[5], o[6], frameSlot_);
    // The hit areas stay at fixed rows while entries scroll beneath them, so a hit gives a visible
    // row and not an entry.
    for (int r = 0; r < Rows; ++r) {
        hitAreas_[r] = panelManager.AddHitArea(panel_, RowWidth, RowHeight);
        panelManager.SetImageAnchor(panel_, hitAreas_[r], 0);
        panelManager.SetImagePosition(panel_, hitAreas_[r], 0, static_cast<float>(RowStep * r));
    }
    // The bar is two images in the same place: a plain one and an additive one at alpha 64 over
    // it. They are moved and shown together.
    for (int i = 0; i < 2; ++i) {
        highlights_[i] = panelManager.AddImage(panel_, frameSlot_, 0, 36, RowWidth, RowHeight, 0);
        panelManager.SetImageSize(panel_, highlights_[i], 218, 25);
        panelManager.SetImageAnchor(panel_, highlights_[i], 0);
        panelManager.ShowImage(panel_, highlights_[i], 0);
    }
    panelManager.SetImageBlendMode(panel_, highlights_[1], host::gpu::BlendAdditive);
    panelManager.SetImageAlpha(panel_, highlights_[1], 64);
    for (int i = 0; i < MaxEntries; ++i) {
        marks_[i] = panelManager.AddImage(panel_, markSlot_, 0, 0, 75, 25, 0);
        panelManager.SetImageAnchor(panel_, marks_[i], 0);
        panelManager.ShowImage(panel_, marks_[i], 0);
    }
    // Images 0 and 1 are the arrows and 2 and 3 their glows, so the glow of arrow a is a + 2.
    // SetArrowLook relies on this order.
    for (int i = 0; i < 4; ++i) {
        const auto& a = ArrowCells[i];
        arrows_[i] = panelManager.AddImage(panel_, frameSlot_, a[0], a[1], a[2], a[3], 0);
        panelManager.SetImageAnchor(panel_, arrows_[i], 1);
        panelManager.SetImagePosition(panel_, arrows_[i], a[4], a[5]);
    }
    panelManager.SetImageBlendMode(panel_, arrows_[2], host::gpu::BlendAdditive);
    panelManager.SetImageBlendMode(panel_, arrows_[3], host::gpu::BlendAdditive);
    panelManager.LayoutFrame(panel_, PanelWidth, PanelHeight);
    panelManager.MovePanel(panel_, PanelX, PanelY);
    panelManager.ShowShadow(panel_, 0);
    panelManager.ShowPanel(panel_, 0);
    // These calls touch the marks and arrows, so they must follow the loops that create them.
    EnableAllRows();
    ClearRowMarks();
    SetArrowsForCount(0);
}

void ScrollList::Show(std::int16_t show) {
    panelManager.ShowPanel(panel_, show);
    if (show) {
        for (int i = 0; i < 2; ++i) panelManager.ShowImage(panel_, arrows_[i], 1);
        // The stored looks are applied again so that tint and glow match the state after the panel
        // is shown.
        SetArrowLook(0, arrowLook_[0]);
        SetArrowLook(1, arrowLook_[1]);
    }
}

// Lays out the entries from newTop on. An entry's image is found through its id, but its mark by
// list index: with newTop 3, row 2 shows entry ids[5] and marks_[5] at y 52.
void ScrollList::Redraw(const std::int16_t* images, const std::int16_t* ids, std::int16_t count,
                        std::int16_t newTop) {
    count = std::clamp<std::int16_t>(count, 0, MaxEntries);
    // All entries are hidden first, otherwise those scrolled out of view would stay on the panel.
    for (int i = 0; i < count; ++i) panelManager.ShowImage(panel_, images[ids[i]], 0);
    for (int i = 0; i < MaxEntries; ++i) panelManager.ShowImage(panel_, marks_[i], 0);
    // With 12 entries and newTop 2 this gives ten rows. For an empty list it is zero or less and
    // the loop does not run.
    const int shown = std::min(count - newTop, Rows);
    for (int i = 0; i < shown; ++i) {
        const int n = newTop + i;
        const std::int16_t image = images[ids[n]];
        panelManager.SetImageAnchor(panel_, image, 0);
        panelManager.SetImagePosition(panel_, image, 0, static_cast<float>(RowStep * i));
        panelManager.ShowImage(panel_, image, 1);
        panelManager.SetImagePosition(panel_, marks_[n], MarkX, static_cast<float>(RowStep * i));
        ShowRowMark(static_cast<std::int16_t>(n), markKind_[n]);
    }
    top_ = newTop;
}

// The flag decides which sound a pick makes. Update still returns the index of a disabled row, so
// the caller has to refuse it itself.
void ScrollList::SetRowEnabled(std::int16_t index, std::int32_t flag) {
    if (Valid(index)) rowEnabled_[index] = flag;
}

void ScrollList::EnableAllRows() {
    for (std::int32_t& e : rowEnabled_) e = 1;
}

// Stores the kind without drawing it; the mark appears at the next Redraw. Kind 0 means no mark,
// and an index or kind out of range is ignored.
void ScrollList::SetRowMark(std::int16_t index, std::int16_t kind) {
    if (Valid(index) && kind >= 0 && kind <= 8) markKind_[index] = kind;
}

void ScrollList::ClearRowMarks() {
    for (int i = 0; i < MaxEntries; ++i) {
        markKind_[i] = 0;
        panelManager.ShowImage(panel_, marks_[i], 0);
    }
}

// Changes the picture but not the stored kind, so a later Redraw goes back to what SetRowMark
// stored.
void ScrollList::ShowRowMark(std::int16_t index, std::int16_t kind) {
    if (!Valid(index)) return;
    if (kind <= 0 || kind > 8) {
        panelManager.ShowImage(panel_, marks_[index], 0);
        return;
    }
    const auto& c = MarkCells[kind];
    panelManager.SetImagePicture(panel_, marks_[index], markSlot_, c[0], c[1], c[2], c[3]);
    panelManager.ShowImage(panel_, marks_[index], 1);
}

std::int16_t ScrollList::RowAtPoint(std::int32_t x, std::int32_t y, std::int16_t count) const {
    // Limiting the rows to count keeps the empty space below a short list from being hit.
    const int rows = std::min<int>(count, Rows);
    for (int r = 0; r < rows; ++r)
        if (panelManager.HitTest(panel_, hitAreas_[r], static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            return static_cast<std::int16_t>(r);
    return -1;
}

void ScrollList::MoveHighlightToRow(std::int16_t row) {
    for (std::int16_t h : highlights_)
        panelManager.SetImagePosition(panel_, h, 0, static_cast<float>(RowStep * row));
}

void ScrollList::ShowHighlight(std::int16_t show) {
    for (std::int16_t h : highlights_) panelManager.ShowImage(panel_, h, show);
}

// Tests the two arrows and not the glows that lie over them.
std::int16_t ScrollList::ArrowAtPoint(std::int32_t x, std::int32_t y) const {
    for (std::int16_t a = 0; a < 2; ++a)
        if (panelManager.HitTest(panel_, arrows_[a], static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            return a;
    return -1;
}

void ScrollList::SetArrowLook(std::int16_t arrow, std::int16_t look) {
    if (arrow < 0 || arrow > 1) return;
    arrowLook_[arrow] = look;
    // Look 1 halves the colour to grey; the others draw at full colour, and look 3 also shows the
    // glow.
    const int tint = look == 1 ? 128 : 255;
    panelManager.SetImageColor(panel_, arrows_[arrow], tint, tint, tint);
    panelManager.ShowImage(panel_, arrows_[arrow + 2], look == 3 ? 1 : 0);
}

void ScrollList::SetArrowsForCount(std::int16_t count) {
    // Ten entries fit, so both arrows are grey; from eleven on both are lit, whatever the scroll
    // position.
    const std::int16_t look = count < Rows + 1 ? 1 : 2;
    SetArrowLook(0, look);
    SetArrowLook(1, look);
}

// The order matters: keys, then the pending refresh, then hover, scrolling and the pick. Each step
// uses the top and row left by the one before. The result is a list index, which the caller maps
// through ids.
std::int16_t ScrollList::Update(const std::int16_t* images, const std::int16_t* ids,
                                std::int16_t count, HoverFn hover, void* owner) {
    count = std::clamp<std::int16_t>(count, 0, MaxEntries);
    const bool fits = count <= Rows;
    std::int16_t picked = -1;
    std::int16_t newTop = top_;
    std::int32_t mx = 0, my = 0;
    // The position is read before a key warps the pointer, so this call still tests the old place
    // and the row reached by key is hovered later.
    gameState.GetMousePosition(mx, my);

    // 0 none, 1 down, 2 up.
    int keyScroll = 0;
    if (gameState.IsKeyTyped(KeyDown)) {
        // From row 9 the pointer stays on row 9 and a longer list scrolls instead. In a list of
        // four, row 3 is held at 3; an empty list gives row 0.
        int row = cursor_ + 1;
        if (row > Rows - 1) {
            row = Rows - 1;
            if (!fits) keyScroll = 1;
        } else if (row >= count) {
            row = std::max(count - 1, 0);
        }
        // Row 3 warps to y 187, which is 8 pixels below the row's top edge.
        gameState.SetMousePosition(WarpX, static_cast<std::int16_t>(RowStep * row + WarpY));
    } else if (gameState.IsKeyTyped(KeyUp)) {
        int row = cursor_ - 1;
        if (row < 0) {
            row = 0;
            if (!fits) keyScroll = 2;
        }
        gameState.SetMousePosition(WarpX, static_cast<std::int16_t>(RowStep * row + WarpY));
    }

    std::int16_t hovered = RowAtPoint(mx, my, count);
    if (refreshPending_) {
        // When restoring, the saved row is used unless the pointer is on a different row, which
        // then wins.
        if (restorePending_) {
            if (hovered == -1 || hovered == cursor_) hovered = cursor_;
            // Clearing the cursor makes the hover step below run even when the row is the same as
            // before, so the screen's detail panel is filled.
            cursor_ = -1;
            Redraw(images, ids, count, newTop);
            restorePending_ = 0;
        } else {
            newTop = 0;
            Redraw(images, ids, count, 0);
            // A fresh list starts on its first row when the pointer is on none.
            if (hovered == -1 && count > 0) hovered = 0;
            cursor_ = -1;
        }
        refreshPending_ = 0;
    }
    // A saved row beyond a list that has shrunk since counts as none.
    if (hovered >= 0 && newTop + hovered >= count) hovered = -1;

    // Hover runs when the row changes, not every frame. When the pointer leaves the rows, the last
    // highlight and cursor stay.
    if (hovered != -1 && hovered != cursor_) {
        gameState.PlaySe(SeCursor);
        if (hover) hover(owner, ids[newTop + hovered]);
        ShowHighlight(1);
        MoveHighlightToRow(hovered);
        cursor_ = hovered;
    }

    std::int16_t arrow = ArrowAtPoint(mx, my);
    if (arrow != -1 && gameState.IsMouseButtonHeld(MouseLeft)) {
        if (!fits) SetArrowLook(arrow, 3);
    } else if (!fits) {
        SetArrowLook(0, 2);
        SetArrowLook(1, 2);
    }
    const std::int16_t wheel = gameState.WheelDirection();
    if (wheel != 0) {
        // A wheel value of 1 means down; any other nonzero value means up.
        arrow = wheel == 1 ? 1 : 0;
        if (!fits) SetArrowLook(arrow, 3);
    }
    // Below, 1 scrolls down and any other value up, so the 2 set here for the up key works like
    // arrow 0.
    if (keyScroll != 0) arrow = keyScroll == 1 ? 1 : 2;

    if (arrow != -1 && !fits &&
        (gameState.IsMouseButtonRepeated(MouseLeft) || wheel != 0 || keyScroll != 0)) {
        const std::int16_t oldTop = newTop;
        // The last top is count - 10, so twelve entries stop at 2 and the final page stays full.
        if (arrow == 1)
            newTop = static_cast<std::int16_t>(std::min(newTop + 1, count - Rows));
        else
            newTop = static_cast<std::int16_t>(std::max(newTop - 1, 0));
        if (newTop != oldTop) {
            // The highlight follows its entry: cursor 4 becomes row 3 after one step down. From
            // row 0 it would be -1, so the bar is hidden until a row is hovered again.
            const int row = cursor_ + oldTop - newTop;
            if (cursor_ != -1 && row >= 0 && row < std::min<int>(count, Rows)) {
                MoveHighlightToRow(static_cast<std::int16_t>(row));
                cursor_ = static_cast<std::int16_t>(row);
            } else {
                ShowHighlight(0);
                cursor_ = -1;
            }
        }
        Redraw(images, ids, count, newTop);
    }

    if ((gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)) &&
        hovered != -1) {
        // Uses the top after any scroll in this same call, so the pick is the entry now drawn at
        // that row: top 3 and row 2 give 5.
        picked = static_cast<std::int16_t>(newTop + hovered);
        gameState.PlaySe(rowEnabled_[picked] ? SePick : SeUnavailable);
    }
    top_ = newTop;
    return picked;
}

// Also cancels a pending refresh, so unlike RebuildOnNextUpdate it causes no redraw.
void ScrollList::ResetScroll() {
    top_ = 0;
    cursor_ = -1;
    restorePending_ = refreshPending_ = 0;
}

void ScrollList::RebuildOnNextUpdate() {
    top_ = 0;
    // This value does not survive: the refresh in Update sets the cursor to -1 before it hovers a
    // row.
    cursor_ = 0;
    restorePending_ = 0;
    refreshPending_ = 1;
}

// The values are stored unchecked. Update drops a saved row that lies past the end of the list.
void ScrollList::RestoreOnNextUpdate(std::int16_t top, std::int16_t cursor) {
    top_ = top;
    cursor_ = cursor;
    restorePending_ = 1;
    refreshPending_ = 1;
}

std::int32_t ScrollList::RowEnabled(std::int16_t index) const {
    // An index out of range reads as disabled, the same as a stored 0.
    return Valid(index) ? rowEnabled_[index] : 0;
}

std::int16_t ScrollList::RowMark(std::int16_t index) const {
    return Valid(index) ? markKind_[index] : 0;
}

std::int16_t ScrollList::ArrowLook(std::int16_t arrow) const {
    return arrow >= 0 && arrow < 2 ? arrowLook_[arrow] : 0;
}
