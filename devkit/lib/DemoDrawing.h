#pragma once
#include <cstdint>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "host/image/ImageDecoder.h"

// Small drawing helpers of the demo picture builders.
namespace devkit {

// The demo screens' palette: the panels' ink, dimmed ink, rim, back and gold; the list
// screens' text and lit text.
constexpr std::uint32_t PanelInk = 0xFFF0F0F8u, PanelDimInk = 0xFFB8C4DCu, PanelRim = 0xFF8090B8u;
constexpr std::uint32_t PanelBack = 0xC0202838u, PanelGold = 0xFFFFE080u;
constexpr std::uint32_t ListText = 0xFFE8ECF8u, ListLit = 0xFFFFD870u;

host::image::Picture BlankPicture(int width, int height, std::uint32_t argb);
// Sets the pixels of a rectangle (no blending); the rectangle must lie inside the picture.
void FillRect(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t argb);
// A filled box with a one-pixel border.
void BorderedBox(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                 std::uint32_t border);
// Each channel (alpha too) from a to b at t in 0..1, rounded.
std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, float t);
// A caption in the game font centred in the box, over a soft shadow one pixel down and right.
// False when the font cannot be opened.
bool ShadowedCaption(host::image::Picture& picture, const std::string& utf8, int x, int y, int w,
                     int h, int cellHeight, std::uint32_t argb);
// The colours of a framed shape: a fill shading from top to bottom, its edge and its text.
struct BoxLook {
    std::uint32_t top, bottom, edge, ink;
};
// The demo interface's looks: a dark blue plate, a button at rest and a lit button.
extern const BoxLook PlateLook;
extern const BoxLook ButtonLook;
extern const BoxLook LitButtonLook;

// A box shading from look.top to look.bottom inside a one-pixel edge, with a faint light line
// inside the edge along the top; its corners are cut by a pixel. Drawn over what is there.
void ShadedBox(host::image::Picture& picture, int x, int y, int w, int h, const BoxLook& look);
// A shaded box with a caption in the game font centred in it.
bool LabelledBox(host::image::Picture& picture, int x, int y, int w, int h, const std::string& utf8,
                 int cellHeight, const BoxLook& look);
// A highlight for a row or a button: a fill light enough to read the text under it (its alpha
// says how much) inside a solid two-pixel edge.
void HighlightBar(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                  std::uint32_t edge);
// A figure of a character as a portrait: a head and shoulders in `colour` with a darker outline
// standing on the picture's bottom edge, its width a share of the picture's, and the
// character's name and expression number at the left edge, level with the face. False when the font
// cannot be opened.
bool FigurePicture(host::image::Picture& picture, std::uint32_t colour, const std::string& name,
                   int expression);
// A simple scene as a background: a sky shading from `skyTop` to `skyBottom`, hills in `ground`
// from `horizon` down, and `caption` small in the top-left corner.
bool ScenePicture(host::image::Picture& picture, std::uint32_t skyTop, std::uint32_t skyBottom,
                  std::uint32_t ground, int horizon, const std::string& caption);

// The demo cast by picture number 1..22 (the pairs 1-2, 3-4, ... are one person each): the
// name on their strips and the colour of their figures.
std::string DemoCastName(int picture);
std::uint32_t DemoCastColour(int picture);

// The picture as a PNG entry of the archive.
bool PutPicture(ArchivePacker& packer, int number, const host::image::Picture& picture);

}  // namespace devkit
