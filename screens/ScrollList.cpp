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

bool Valid(std::int16_t index) {
    return index >= 0 && index < ScrollList::MaxEntries;
}

}  // namespace

void ScrollList::Create() {
    panel = panelManager.CreatePanel();
    panelManager.SetMargins(panel, 40, 24, 21, 24);
    frameSlot = panelManager.LoadPictureSlot(FramePicture);
    markSlot = panelManager.LoadPictureSlot(MarkPicture);
    for (const auto& o : Ornaments)
        panelManager.AddOrnament(panel, static_cast<std::int16_t>(o[0]),
                                 static_cast<std::int16_t>(o[1]), static_cast<std::int16_t>(o[2]),
                                 o[3], o[4], o[5], o[6], frameSlot);
    for (int r = 0; r < Rows; ++r) {
        hitAreas[r] = panelManager.AddHitArea(panel, RowWidth, RowHeight);
        panelManager.SetImageAnchor(panel, hitAreas[r], 0);
        panelManager.SetImagePosition(panel, hitAreas[r], 0, static_cast<float>(RowStep * r));
    }
    for (int i = 0; i < 2; ++i) {
        highlights[i] = panelManager.AddImage(panel, frameSlot, 0, 36, RowWidth, RowHeight, 0);
        panelManager.SetImageSize(panel, highlights[i], 218, 25);
        panelManager.SetImageAnchor(panel, highlights[i], 0);
        panelManager.ShowImage(panel, highlights[i], 0);
    }
    panelManager.SetImageBlendMode(panel, highlights[1], host::gpu::BlendAdditive);
    panelManager.SetImageAlpha(panel, highlights[1], 64);
    for (int i = 0; i < MaxEntries; ++i) {
        marks[i] = panelManager.AddImage(panel, markSlot, 0, 0, 75, 25, 0);
        panelManager.SetImageAnchor(panel, marks[i], 0);
        panelManager.ShowImage(panel, marks[i], 0);
    }
    for (int i = 0; i < 4; ++i) {
        const auto& a = ArrowCells[i];
        arrows[i] = panelManager.AddImage(panel, frameSlot, a[0], a[1], a[2], a[3], 0);
        panelManager.SetImageAnchor(panel, arrows[i], 1);
        panelManager.SetImagePosition(panel, arrows[i], a[4], a[5]);
    }
    panelManager.SetImageBlendMode(panel, arrows[2], host::gpu::BlendAdditive);
    panelManager.SetImageBlendMode(panel, arrows[3], host::gpu::BlendAdditive);
    panelManager.LayoutFrame(panel, PanelWidth, PanelHeight);
    panelManager.MovePanel(panel, PanelX, PanelY);
    panelManager.ShowShadow(panel, 0);
    panelManager.ShowPanel(panel, 0);
    EnableAllRows();
    ClearRowMarks();
    SetArrowsForCount(0);
}

void ScrollList::Show(std::int16_t show) {
    panelManager.ShowPanel(panel, show);
    if (show) {
        for (int i = 0; i < 2; ++i) panelManager.ShowImage(panel, arrows[i], 1);
        SetArrowLook(0, arrowLook[0]);
        SetArrowLook(1, arrowLook[1]);
    }
}

void ScrollList::Redraw(const std::int16_t* images, const std::int16_t* ids, std::int16_t count,
                        std::int16_t newTop) {
    count = std::clamp<std::int16_t>(count, 0, MaxEntries);
    for (int i = 0; i < count; ++i) panelManager.ShowImage(panel, images[ids[i]], 0);
    for (int i = 0; i < MaxEntries; ++i) panelManager.ShowImage(panel, marks[i], 0);
    const int shown = std::min(count - newTop, Rows);
    for (int i = 0; i < shown; ++i) {
        const int n = newTop + i;
        const std::int16_t image = images[ids[n]];
        panelManager.SetImageAnchor(panel, image, 0);
        panelManager.SetImagePosition(panel, image, 0, static_cast<float>(RowStep * i));
        panelManager.ShowImage(panel, image, 1);
        panelManager.SetImagePosition(panel, marks[n], MarkX, static_cast<float>(RowStep * i));
        ShowRowMark(static_cast<std::int16_t>(n), markKind[n]);
    }
    top = newTop;
}

void ScrollList::SetRowEnabled(std::int16_t index, std::int32_t flag) {
    if (Valid(index)) rowEnabled[index] = flag;
}

void ScrollList::EnableAllRows() {
    for (std::int32_t& e : rowEnabled) e = 1;
}

void ScrollList::SetRowMark(std::int16_t index, std::int16_t kind) {
    if (Valid(index) && kind >= 0 && kind <= 8) markKind[index] = kind;
}

void ScrollList::ClearRowMarks() {
    for (int i = 0; i < MaxEntries; ++i) {
        markKind[i] = 0;
        panelManager.ShowImage(panel, marks[i], 0);
    }
}

void ScrollList::ShowRowMark(std::int16_t index, std::int16_t kind) {
    if (!Valid(index)) return;
    if (kind <= 0 || kind > 8) {
        panelManager.ShowImage(panel, marks[index], 0);
        return;
    }
    const auto& c = MarkCells[kind];
    panelManager.SetImagePicture(panel, marks[index], markSlot, c[0], c[1], c[2], c[3]);
    panelManager.ShowImage(panel, marks[index], 1);
}

std::int16_t ScrollList::RowAtPoint(std::int32_t x, std::int32_t y, std::int16_t count) const {
    const int rows = std::min<int>(count, Rows);
    for (int r = 0; r < rows; ++r)
        if (panelManager.HitTest(panel, hitAreas[r], static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            return static_cast<std::int16_t>(r);
    return -1;
}

void ScrollList::MoveHighlightToRow(std::int16_t row) {
    for (std::int16_t h : highlights)
        panelManager.SetImagePosition(panel, h, 0, static_cast<float>(RowStep * row));
}

void ScrollList::ShowHighlight(std::int16_t show) {
    for (std::int16_t h : highlights) panelManager.ShowImage(panel, h, show);
}

std::int16_t ScrollList::ArrowAtPoint(std::int32_t x, std::int32_t y) const {
    for (std::int16_t a = 0; a < 2; ++a)
        if (panelManager.HitTest(panel, arrows[a], static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            return a;
    return -1;
}

void ScrollList::SetArrowLook(std::int16_t arrow, std::int16_t look) {
    if (arrow < 0 || arrow > 1) return;
    arrowLook[arrow] = look;
    const int tint = look == 1 ? 128 : 255;
    panelManager.SetImageColor(panel, arrows[arrow], tint, tint, tint);
    panelManager.ShowImage(panel, arrows[arrow + 2], look == 3 ? 1 : 0);
}

void ScrollList::SetArrowsForCount(std::int16_t count) {
    const std::int16_t look = count < Rows + 1 ? 1 : 2;
    SetArrowLook(0, look);
    SetArrowLook(1, look);
}

std::int16_t ScrollList::Update(const std::int16_t* images, const std::int16_t* ids,
                                std::int16_t count, HoverFn hover, void* owner) {
    count = std::clamp<std::int16_t>(count, 0, MaxEntries);
    const bool fits = count <= Rows;
    std::int16_t picked = -1;
    std::int16_t newTop = top;
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);

    // 0 none, 1 down, 2 up.
    int keyScroll = 0;
    if (gameState.IsKeyTyped(KeyDown)) {
        int row = cursor + 1;
        if (row > Rows - 1) {
            row = Rows - 1;
            if (!fits) keyScroll = 1;
        } else if (row >= count) {
            row = std::max(count - 1, 0);
        }
        gameState.SetMousePosition(WarpX, static_cast<std::int16_t>(RowStep * row + WarpY));
    } else if (gameState.IsKeyTyped(KeyUp)) {
        int row = cursor - 1;
        if (row < 0) {
            row = 0;
            if (!fits) keyScroll = 2;
        }
        gameState.SetMousePosition(WarpX, static_cast<std::int16_t>(RowStep * row + WarpY));
    }

    std::int16_t hovered = RowAtPoint(mx, my, count);
    if (refreshPending) {
        if (restorePending) {
            if (hovered == -1 || hovered == cursor) hovered = cursor;
            cursor = -1;
            Redraw(images, ids, count, newTop);
            restorePending = 0;
        } else {
            newTop = 0;
            Redraw(images, ids, count, 0);
            if (hovered == -1 && count > 0) hovered = 0;
            cursor = -1;
        }
        refreshPending = 0;
    }
    // A saved row beyond a list that has shrunk since counts as none.
    if (hovered >= 0 && newTop + hovered >= count) hovered = -1;

    if (hovered != -1 && hovered != cursor) {
        gameState.PlaySe(SeCursor);
        if (hover) hover(owner, ids[newTop + hovered]);
        ShowHighlight(1);
        MoveHighlightToRow(hovered);
        cursor = hovered;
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
        arrow = wheel == 1 ? 1 : 0;
        if (!fits) SetArrowLook(arrow, 3);
    }
    if (keyScroll != 0) arrow = keyScroll == 1 ? 1 : 2;

    if (arrow != -1 && !fits &&
        (gameState.IsMouseButtonRepeated(MouseLeft) || wheel != 0 || keyScroll != 0)) {
        const std::int16_t oldTop = newTop;
        if (arrow == 1)
            newTop = static_cast<std::int16_t>(std::min(newTop + 1, count - Rows));
        else
            newTop = static_cast<std::int16_t>(std::max(newTop - 1, 0));
        if (newTop != oldTop) {
            const int row = cursor + oldTop - newTop;
            if (cursor != -1 && row >= 0 && row < std::min<int>(count, Rows)) {
                MoveHighlightToRow(static_cast<std::int16_t>(row));
                cursor = static_cast<std::int16_t>(row);
            } else {
                ShowHighlight(0);
                cursor = -1;
            }
        }
        Redraw(images, ids, count, newTop);
    }

    if ((gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)) &&
        hovered != -1) {
        picked = static_cast<std::int16_t>(newTop + hovered);
        gameState.PlaySe(rowEnabled[picked] ? SePick : SeUnavailable);
    }
    top = newTop;
    return picked;
}
