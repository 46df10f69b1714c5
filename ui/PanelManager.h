#pragma once
#include <cstdint>

#include "ui/DigitLabel.h"
#include "ui/Panel.h"
#include "ui/PictureSlot.h"

// The one object through which every screen draws its framed windows, their pictures and
// ornaments, and all numbers (digit labels). It keeps nothing between scenes: Init rebuilds
// every node, buffer and texture it uses at each scene entry, and the ids it hands out (Panel
// indices, image and ornament indices, DigitLabel ids, picture slots) last until then.
class PanelManager {
  public:
    static constexpr int PanelCount = 32;
    // The strategy map's scene registers more pictures than eighteen (its list and work
    // textures, the unit, transfer and facility sheets, the set-up, the info popup, the save
    // screen and the confirmation's question), so the slots hold room for all of them.
    static constexpr int SlotCount = 32;
    static constexpr int LabelCount = 512;
    static constexpr int GlyphCount = 5120;
    static constexpr int FontCount = 4;
    static constexpr int GlyphCodes = 18;
    static constexpr std::int16_t FramePicture = 23641;
    static constexpr std::int16_t BackgroundPicture = 23646;

    // ---- Panels ----
    void Init();
    std::int16_t CreatePanel();
    void FreePanel(std::int16_t p);
    void SetMargins(std::int16_t p, std::int16_t top, std::int16_t bottom, std::int16_t left,
                    std::int16_t right);
    void SetContentSize(std::int16_t p, float width, float height);
    void LayoutFrame(std::int16_t p, float width, float height);
    void GetPanelSize(std::int16_t p, float& width, float& height) const;
    void SetPanelPivot(std::int16_t p, float x, float y);
    void MovePanel(std::int16_t p, float x, float y);
    void MovePanelBy(std::int16_t p, float dx, float dy);
    void GetPanelPosition(std::int16_t p, std::int32_t& x, std::int32_t& y) const;
    void ShowPanel(std::int16_t p, std::int16_t show);
    void ShowShadow(std::int16_t p, std::int16_t on);
    void SetPanelFilter(std::int16_t p, std::int16_t filter);
    void SetPanelRotation(std::int16_t p, float angle);
    void ScalePanel(std::int16_t p, float sx, float sy);
    void RaisePanelFrame(std::int16_t p);
    void RaiseOrnaments(std::int16_t p);
    void RaiseAll();
    std::int32_t HitTest(std::int16_t p, std::int16_t n, std::int16_t x, std::int16_t y) const;

    // ---- picture slots ----
    // The slot index, or SlotCount when every slot is taken.
    std::int16_t AddPictureSlot(std::int16_t texture, std::int16_t kind);
    std::int16_t LoadPictureSlot(std::int16_t picture);
    std::int16_t ShareTextureSlot(std::int16_t vramTexture);
    std::int16_t SlotTexture(std::int16_t s) const;
    std::int16_t SlotSystemTexture(std::int16_t s) const;
    void ReplaceSlotPicture(std::int16_t s, std::int16_t texture);

    // ---- images (index -1 when the Panel has no room) ----
    std::int16_t AddImage(std::int16_t p, std::int16_t s, float textureX, float textureY,
                          float width, float height, std::int32_t mirror);
    std::int16_t CopyImage(std::int16_t p, std::int16_t n);
    std::int16_t AddHitArea(std::int16_t p, float width, float height);
    void SetImagePicture(std::int16_t p, std::int16_t n, std::int16_t s, float textureX,
                         float textureY, float width, float height);
    void SetImageAnchor(std::int16_t p, std::int16_t n, std::int16_t anchor);
    void SetImagePosition(std::int16_t p, std::int16_t n, float x, float y);
    void MoveImageBy(std::int16_t p, std::int16_t n, float dx, float dy);
    void GetImagePosition(std::int16_t p, std::int16_t n, float& x, float& y) const;
    void GetImageScreenPosition(std::int16_t p, std::int16_t n, float& x, float& y);
    void SetImageSize(std::int16_t p, std::int16_t n, float width, float height);
    void GetImageSize(std::int16_t p, std::int16_t n, float& width, float& height) const;
    void ShowImage(std::int16_t p, std::int16_t n, std::int16_t show);
    std::int32_t IsImageShown(std::int16_t p, std::int16_t n) const;
    void SetImageBlendMode(std::int16_t p, std::int16_t n, std::int16_t mode);
    void SetImageColorOp(std::int16_t p, std::int16_t n, std::int16_t op);
    void SetImageColor(std::int16_t p, std::int16_t n, int red, int green, int blue);
    void SetImageFilter(std::int16_t p, std::int16_t n, std::int16_t filter);
    void SetImageAlpha(std::int16_t p, std::int16_t n, int alpha);
    void RaiseImage(std::int16_t p, std::int16_t n);

    // ---- ornaments (index -1 when the Panel has no room) ----
    std::int16_t AddOrnament(std::int16_t p, std::int16_t anchor, std::int16_t offsetX,
                             std::int16_t offsetY, float width, float height, float textureX,
                             float textureY, std::int16_t s);
    void SetOrnamentPicture(std::int16_t p, std::int16_t n, float width, float height,
                            float textureX, float textureY, std::int16_t s);
    void SetOrnamentOffset(std::int16_t p, std::int16_t n, std::int16_t x, std::int16_t y);
    void ShowOrnament(std::int16_t p, std::int16_t n, std::int16_t show);

    // ---- digit labels ----
    void SetDefaultFont(std::int16_t font);
    std::int16_t CreateDigitLabel(const char* text, std::int16_t font);
    std::int16_t CreateNumberLabel(std::int32_t number, std::int16_t font);
    void SetDigitText(std::int16_t d, const char* text);
    void SetDigitNumber(std::int16_t d, std::int32_t number);
    void FreeDigitLabel(std::int16_t d);
    void MoveDigitLabel(std::int16_t d, float x, float y);
    void MoveDigitLabelBy(std::int16_t d, float dx, float dy);
    void SetDigitLabelOrigin(std::int16_t d, float x, float y, std::int16_t alignment);
    void SetDigitLabelAlign(std::int16_t d, std::int16_t alignment);
    // save -1 also keeps the value as the label's saved visibility in its Panel.
    void ShowDigitLabel(std::int16_t d, std::int16_t show, std::int16_t save);
    void AttachDigitLabel(std::int16_t p, std::int16_t d);
    void SetDigitLabelAnchor(std::int16_t d, std::int16_t anchor);
    void SetDigitLabelAlpha(std::int16_t d, int alpha);
    void SetDigitLabelColor(std::int16_t d, int red, int green, int blue);
    void SetDigitLabelBlendMode(std::int16_t d, std::int16_t mode);
    void SetDigitLabelColorOp(std::int16_t d, std::int16_t op);
    void SetDigitLabelFilter(std::int16_t d, std::int16_t filter);
    void SetDigitLabelScale(std::int16_t d, float sx, float sy);
    void SetDigitLabelRotation(std::int16_t d, float angle);
    void SetDigitLabelFont(std::int16_t d, std::int16_t font);
    std::int16_t GetGlyphCount(std::int16_t d) const;
    std::int16_t GetGlyphSprite(std::int16_t d, std::int16_t i) const;
    void RaiseDigitLabel(std::int16_t d);
    // colour: red in the low byte, then green, then blue.
    void PopUpNumber(std::int32_t number, std::int32_t x, std::int32_t y, std::int16_t height,
                     std::int16_t frames, std::int16_t interval, std::int16_t hold,
                     std::int32_t colour);

    // Glyph steps of the labels.
    std::int16_t CreateGlyph(std::int32_t code, std::int16_t font);
    void FreeGlyph(std::int16_t index);
    static std::int16_t GlyphSize(std::int16_t font);
    // Glyph code of a text byte, -1 for a byte that draws nothing.
    static std::int32_t GlyphCode(unsigned char c);

    // Read access for the callers' layouts and for tests.
    const Panel* PanelAt(std::int16_t p) const { return ValidPanel(p) ? &panels_[p] : nullptr; }
    const DigitLabel* LabelAt(std::int16_t d) const {
        return ValidLabel(d) ? &labels_[d] : nullptr;
    }
    const DigitGlyph* GlyphAt(std::int16_t g) const {
        return g >= 0 && g < GlyphCount ? &glyphs_[g] : nullptr;
    }
    std::int16_t BorderTexture() const { return borderTexture_; }
    std::int16_t BackgroundTexture() const { return backgroundTexture_; }
    std::int16_t FontTexture(std::int16_t font, std::int32_t code) const;
    std::int16_t DefaultFont() const { return defaultFont_; }

  private:
    static bool ValidPanel(std::int16_t p) { return p >= 0 && p < PanelCount; }
    static bool ValidLabel(std::int16_t d) { return d >= 0 && d < LabelCount; }
    PanelImage* ImageAt(std::int16_t p, std::int16_t n);
    const PanelImage* ImageAt(std::int16_t p, std::int16_t n) const;
    PanelOrnament* OrnamentAt(std::int16_t p, std::int16_t n);
    // Places a Panel sprite whose top-left corner lies at (ox, oy) from the frame corner.
    void PlaceInPanel(const Panel& panel, std::int16_t sprite, float ox, float oy);
    void BuildPanelNodes(Panel& panel);
    void BuildFonts();
    void ResetLabels();
    void PlaceOrnament(const Panel& panel, const PanelOrnament& ornament, float w, float h);
    void DigitText(std::int32_t number, char* out, int size) const;
    std::int16_t SlotSourceSize(std::int16_t s, float& width, float& height) const;
    void GiveVramCopy(std::int16_t s);

    std::int16_t borderTexture_ = -1;
    std::int16_t backgroundTexture_ = -1;
    std::int16_t defaultFont_ = 0;
    std::int16_t glyphMode_ = 0;
    std::int16_t nextGlyph_ = 0;
    std::int16_t fontTextures_[FontCount][GlyphCodes] = {};
    PictureSlot slots_[SlotCount];
    VramCopy vramCopies_[SlotCount];
    Panel panels_[PanelCount];
    DigitLabel labels_[LabelCount];
    DigitGlyph glyphs_[GlyphCount];
};

extern PanelManager panelManager;
