// The status panel beside the main popup menu: eight totals of the player's game.
#include <cstdio>

#include "game/GameState.h"
#include "screens/MapCommandMenu.h"
#include "ui/PanelManager.h"

namespace {

// Per row: the caption's cell of the menu picture (x, y, w, h), the caption's place and the
// value label's right edge.
constexpr float StatusRows[8][8] = {
    {206, 0, 50, 17, 18, 18, 116, 36},     {206, 17, 50, 17, 18, 56, 116, 74},
    {50, 144, 72, 17, 18, 94, 116, 112},   {50, 161, 72, 17, 18, 132, 116, 150},
    {206, 34, 50, 17, 18, 170, 116, 188},  {122, 161, 50, 17, 18, 208, 116, 226},
    {122, 144, 56, 17, 18, 246, 116, 264}, {116, 178, 66, 17, 18, 284, 116, 302},
};

}  // namespace

// Has to run before the other status panel methods, because they work on the ids it stores in
// statusPanel and statusLabels. Everything is built once with a placeholder "0" and left hidden,
// and ShowStatusPanel later fills in the numbers.
void MapCommandMenu::CreateStatusPanel() {
    statusPanel = panelManager.CreatePanel();
    const std::int16_t p = statusPanel;
    panelManager.SetMargins(p, 16, 16, 16, 16);
    panelManager.RaisePanelFrame(p);
    // Cuts one cell out of the menu picture, places it on the panel and returns its number, which
    // the separator loop needs to resize the image.
    auto image = [&](float cx, float cy, float w, float h, float x, float y) {
        const std::int16_t n = panelManager.AddImage(p, menuSlot, cx, cy, w, h, 0);
        panelManager.SetImageAnchor(p, n, 1);
        panelManager.SetImagePosition(p, n, x, y);
        panelManager.ShowImage(p, n, 1);
        return n;
    };
    for (int r = 0; r < 8; ++r) {
        const auto& row = StatusRows[r];
        image(row[0], row[1], row[2], row[3], row[4], row[5]);
        const std::int16_t d = panelManager.CreateDigitLabel("0", 1);
        panelManager.AttachDigitLabel(p, d);
        panelManager.SetDigitLabelAnchor(d, 1);
        panelManager.SetDigitLabelAlign(d, 1);
        panelManager.MoveDigitLabel(d, row[6], row[7]);
        panelManager.ShowDigitLabel(d, 0, -1);
        statusLabels[r] = d;
    }
    // Seven separators go between the eight rows. Rows are 38 apart, so the lines lie at y 52, 90
    // and so on to 280, each 34 below its row's caption. The 26 wide cell is stretched to 96.
    for (int k = 0; k < 7; ++k) {
        const std::int16_t n = image(102, 140, 26, 4, 16, 52.0f + 38.0f * k);
        panelManager.SetImageSize(p, n, 96, 4);
    }
    panelManager.LayoutFrame(p, 138, 336);
    panelManager.ShowPanel(p, 0);
}

void MapCommandMenu::ShowStatusPanel() {
    // The order must match the rows of StatusRows, since totals[r] goes to statusLabels[r]. The
    // eighth label is a text and is left to UpdatePlayTime.
    const std::int32_t totals[7] = {gameState.TotalWorth(),     gameState.ManaReserve(),
                                    gameState.Mana(),           gameState.ManaConversionCapacity(),
                                    gameState.OwnedBaseCount(), gameState.TotalTurns(),
                                    gameState.StageTurns()};
    for (int r = 0; r < 7; ++r) panelManager.SetDigitNumber(statusLabels[r], totals[r]);
    UpdatePlayTime();
    for (std::int16_t d : statusLabels) panelManager.ShowDigitLabel(d, 1, -1);
    panelManager.ShowPanel(statusPanel, 1);
}

void MapCommandMenu::HideStatusPanel() {
    // The labels have their own visibility switch, so they are hidden together with the panel.
    for (std::int16_t d : statusLabels) panelManager.ShowDigitLabel(d, 0, -1);
    panelManager.ShowPanel(statusPanel, 0);
}

void MapCommandMenu::PlaceStatusPanel(std::int32_t x, std::int32_t y) {
    panelManager.MovePanel(statusPanel, static_cast<float>(x), static_cast<float>(y));
}

void MapCommandMenu::UpdatePlayTime() {
    // Hours are not padded but minutes take two digits: 125 minutes give "2:05".
    const std::int32_t minutes = gameState.PlayTimeMinutes();
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    panelManager.SetDigitText(statusLabels[7], text);
}
