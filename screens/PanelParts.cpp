/*
 * Builds hidden panel images and digit labels, copies pictures into textures and tests the pointer
 * against an image. The two builders return the new id, which the caller keeps to show the part
 * later.
 */
#include "screens/PanelParts.h"

#include <algorithm>

#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"

std::int16_t HiddenImage(std::int16_t panel, std::int16_t slot, float cx, float cy, float w,
                         float h, float x, float y, std::int16_t anchor) {
    const std::int16_t n = panelManager.AddImage(panel, slot, cx, cy, w, h, 0);
    panelManager.SetImageAnchor(panel, n, anchor);
    panelManager.SetImagePosition(panel, n, x, y);
    panelManager.ShowImage(panel, n, 0);
    return n;
}

std::int16_t HiddenDigitLabel(std::int16_t panel, float x, float y, std::int16_t anchor,
                              std::int16_t align) {
    const std::int16_t d = panelManager.CreateDigitLabel("0", 1);
    panelManager.AttachDigitLabel(panel, d);
    panelManager.SetDigitLabelAnchor(d, anchor);
    panelManager.SetDigitLabelAlign(d, align);
    panelManager.MoveDigitLabel(d, x, y);
    panelManager.ShowDigitLabel(d, 0, -1);
    return d;
}

void CopyPicture(std::int16_t dst, int x, int y, std::int16_t picture, int w, int h) {
    // This check comes first because the size lookups below take the picture id as an index.
    if (picture < 0 || dst < 0) return;
    w = std::min<int>(w, pictureCache.Width(picture));
    h = std::min<int>(h, pictureCache.Height(picture));
    // With w 100 and a 64 wide picture, 64 columns are copied; an empty result copies nothing.
    if (w <= 0 || h <= 0) return;
    pictureCache.CopyRect(dst, x, y, picture, host::gpu::Rect{0, 0, w, h});
}

bool PointerOn(std::int16_t panel, std::int16_t image) {
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    // The shown check comes first, so a hidden image does not count even with the pointer over its
    // place.
    return panelManager.IsImageShown(panel, image) &&
           panelManager.HitTest(panel, image, static_cast<std::int16_t>(mx),
                                static_cast<std::int16_t>(my));
}
