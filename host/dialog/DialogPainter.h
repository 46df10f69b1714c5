#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/dialog/DialogTemplate.h"
#include "host/font/Font.h"

namespace host {

// Draws a dialog's client area in the plain raised look of a desktop dialog, its texts in the
// Japanese gothic face at the size of 9-point interface text.
class DialogPainter {
  public:
    // Fills `pixels` (0x00RRGGBB, width × height of the layout in pixels) from the layout, the
    // check state of each control (by index) and the index of a held control (-1 none). False
    // when the texts could not be drawn.
    bool Paint(const DialogTemplate& layout, const std::vector<bool>& checked, int pressed,
               std::vector<std::uint32_t>& pixels);

  private:
    struct Canvas;
    bool OpenFont();
    int TextWidth(std::string_view shiftJis);
    void DrawText(Canvas& canvas, int x, int top, std::string_view shiftJis);
    void DrawGroupBox(Canvas& canvas, const DialogControl& control, int x, int y, int w, int h);
    void DrawRadioButton(Canvas& canvas, const DialogControl& control, bool checked, bool held,
                         int x, int y, int w, int h);
    void DrawPushButton(Canvas& canvas, const DialogControl& control, bool held, int x, int y,
                        int w, int h);

    Font font_;
    bool fontTried_ = false;
    bool textOk_ = true;
    std::vector<std::uint8_t> glyph_;
};

}  // namespace host
