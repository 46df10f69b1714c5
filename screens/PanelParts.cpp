#include "screens/PanelParts.h"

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
