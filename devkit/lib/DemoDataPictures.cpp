#include <algorithm>
#include <cmath>
#include <iterator>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

// The mouse cursor: a white arrow with a dark edge on a transparent field.
Bytes CursorPicture() {
    host::image::Picture p;
    p.width = p.height = 32;
    p.argb.assign(32 * 32, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x <= y / 2 + y / 4 && x < 14; ++x) {
            bool edge = x == 0 || x == y / 2 + y / 4 || y == 19;
            p.argb[static_cast<size_t>(y) * 32 + x] = edge ? 0xFF101010u : 0xFFFFFFFFu;
        }
    }
    return host::image::Encode(p, host::image::FileKind::Png);
}

// The numeral fonts of the digit labels: codes 0..16 are these characters.
constexpr const char* NumeralCharacters[17] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                               "9", ".", ":", "/", "%", "+", "-", ">"};
struct NumeralFont {
    int firstPicture, size, cell;
    std::uint32_t argb;
};
constexpr NumeralFont NumeralFonts[] = {
    {8333, 32, 28, 0xFFFFFFFFu},  // font 2
    {8350, 32, 18, 0xFFFFE080u},  // font 1: its top-left 18 x 18 shows
    {8367, 16, 16, 0xFFFFFFFFu},  // font 0
};

// The confirmation dialog's questions by picture number, in the top 256 x 96 of a square: by
// message type 0 to 11, the map's end of the phase (5), the offer to save (7), the offer at a
// base to gather supplies rather than rest (8) and the release of a unit (11) among them.
struct Question {
    int picture;
    const char* text;
};
constexpr Question Questions[] = {
    {175, "よろしいですか？"},         {176, "上書きしますか？"},
    {177, "ロードしますか？"},         {178, "タイトルに戻りますか？"},
    {179, "セーブしますか？"},         {180, "ターンを終了しますか？"},
    {170, "設定を保存しますか？"},     {171, "ここでセーブしますか？"},
    {182, "休まず物資を集めますか？"}, {184, "施設を建設しますか？"},
    {185, "施設を取り壊しますか？"},   {183, "除隊させますか？"},
};

using host::image::Picture;

bool Fail(std::string* error, const char* what) {
    if (error) *error = std::string("the font for ") + what + " cannot be opened";
    return false;
}

// The panel frame's fill, which the tiled panel background repeats.
constexpr std::uint32_t PanelFill = 0xD8182848u;
// The frame line from the outer side inwards, a pixel each: a dark rim, a light line, then the
// panel's fill up to where the tiled background begins.
constexpr std::uint32_t FrameBands[] = {0xC0081020u, 0xFFE8F0FFu, 0xFFA8C0E8u, 0xFF5870A8u,
                                        PanelFill,   PanelFill,   PanelFill};
std::uint32_t FrameBand(float depth) {
    if (depth < 0 || depth >= static_cast<float>(std::size(FrameBands))) return 0;
    return FrameBands[static_cast<int>(depth)];
}

// A corner piece of the panel frame; `right` and `bottom` say which sides are outer.
void FrameCorner(Picture& p, int x0, int y0, bool right, bool bottom) {
    constexpr float Radius = 6;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const float dx = right ? 23 - x : x, dy = bottom ? 23 - y : y;
            float depth = std::min(dx, dy);
            if (dx < Radius && dy < Radius) depth = Radius - std::hypot(Radius - dx, Radius - dy);
            if (depth < -0.5f) continue;
            p.argb[static_cast<size_t>(y0 + y) * p.width + x0 + x] =
                FrameBand(std::max(0.0f, depth));
        }
    }
}

// The panel manager's frame picture (128 x 128): the frame's corners and edges, the shadow
// pieces, and the confirmation dialog's yes and no buttons with their glows, which the save
// screen's load mode takes for its back button too.
bool FramePicture(Bytes& out) {
    Picture p = BlankPicture(128, 128, 0);
    FrameCorner(p, 0, 0, false, false);
    FrameCorner(p, 0, 25, false, true);
    FrameCorner(p, 25, 0, true, false);
    FrameCorner(p, 25, 25, true, true);
    // Edges, 10 x 10: left, top, right (placed one pixel short of the frame's right side) and
    // bottom (two short).
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            auto put = [&](int px, float depth) {
                p.argb[static_cast<size_t>(52 + y) * 128 + px + x] = FrameBand(depth);
            };
            put(0, static_cast<float>(x));
            put(11, static_cast<float>(y));
            put(22, static_cast<float>(8 - x));
            put(33, static_cast<float>(7 - y));
        }
    }
    // The shadow's corners and strips: a soft dark.
    FillRect(p, 106, 106, 22, 22, 0x60000000u);
    // The buttons, 77 x 26: the glows are drawn additive, so they are a light rim over a faint
    // fill that brightens the button without hiding its caption.
    bool ok = LabelledBox(p, 50, 26, 77, 26, "はい", 14, ButtonLook) &&
              LabelledBox(p, 50, 78, 77, 26, "いいえ", 14, ButtonLook);
    HighlightBar(p, 50, 0, 77, 26, 0x40A0C0FFu, 0xC0FFFFFFu);
    HighlightBar(p, 50, 52, 77, 26, 0x40A0C0FFu, 0xC0FFFFFFu);
    if (!ok) return false;
    out = host::image::Encode(p, host::image::FileKind::Png);
    return true;
}

// The quit dialog's picture: the box (256 x 110, its last column left out when it is copied)
// with the question and the yes and no buttons where the dialog's hit test finds them, and
// under it the two button highlights (78 x 25 from rows 110 and 136).
bool QuitDialogPicture(Bytes& out) {
    Picture p = BlankPicture(256, 163, 0);
    ShadedBox(p, 0, 0, 255, 110, PlateLook);
    bool ok = ShadowedCaption(p, "ゲームを終了しますか？", 0, 14, 255, 36, 20, 0xFFFFFFFFu);
    ok = ok && LabelledBox(p, 38, 63, 77, 25, "はい", 14, ButtonLook) &&
         LabelledBox(p, 137, 63, 77, 25, "いいえ", 14, ButtonLook);
    for (int y : {110, 136}) HighlightBar(p, 0, y, 78, 25, 0x50C8E0FFu, 0xFFFFFFFFu);
    if (!ok) return false;
    out = host::image::Encode(p, host::image::FileKind::Png);
    return true;
}

// The quit dialog's bar (64 x 64): its left end from the top half, the stretched middle from the
// bottom-left quarter, the right end from the bottom-right quarter.
Bytes QuitBarPicture() {
    Picture p = BlankPicture(64, 64, 0);
    ShadedBox(p, 0, 0, 64, 32, PlateLook);
    FillRect(p, 0, 33, 32, 30, PlateLook.top);
    ShadedBox(p, 32, 32, 32, 32, PlateLook);
    return host::image::Encode(p, host::image::FileKind::Png);
}

// The tiled panel background (32 x 32): the panel fill, even so that the tiles do not show.
Bytes PanelBackgroundPicture() {
    return host::image::Encode(BlankPicture(32, 32, PanelFill), host::image::FileKind::Png);
}

// A gold bracket along two sides of an ornament's rectangle.
void Bracket(Picture& p, int x, int y, int w, int h, bool right, bool bottom) {
    constexpr std::uint32_t Gold = 0xFFE8C870u, Dark = 0xC0403010u;
    const int vx = right ? x + w - 6 : x + 2, hy = bottom ? y + h - 6 : y + 2;
    FillRect(p, vx - 1, y + 1, 6, h - 2, Dark);
    FillRect(p, x + 1, hy - 1, w - 2, 6, Dark);
    FillRect(p, vx, y + 2, 4, h - 4, Gold);
    FillRect(p, x + 2, hy, w - 4, 4, Gold);
}

// The row highlight's pieces at (x, y): a light fill that leaves the row's text readable, the
// rim on the sides that `left` and `right` say.
void RowHighlight(Picture& p, int x, int y, int w, int h, bool left, bool right) {
    constexpr std::uint32_t Fill = 0x48B0D0FFu, Rim = 0xF0FFFFFFu;
    FillRect(p, x, y, w, h, Fill);
    FillRect(p, x, y, w, 2, Rim);
    FillRect(p, x, y + h - 2, w, 2, Rim);
    if (left) FillRect(p, x, y, 2, h, Rim);
    if (right) FillRect(p, x + w - 2, y, 2, h, Rim);
}

// An arrow head in a box, pointing up or down.
void Arrow(Picture& p, int x, int y, int w, int h, bool up, std::uint32_t argb) {
    for (int j = 0; j < h; ++j) {
        const int row = up ? j : h - 1 - j;
        const int half = (row + 1) * w / (2 * h);
        FillRect(p, x + w / 2 - half, y + j, 2 * half, 1, argb);
    }
}

// The chapter names of the save rows, by chapter number.
constexpr const char* ChapterNames[15] = {
    "第一章　旅立ち",   "第二章　北の森",   "第三章　川下り", "第四章　夕暮れの村", "第五章　砦",
    "第六章　峠道",     "第七章　雨の街道", "第八章　再会",   "第九章　決意",       "第十章　戦火",
    "第十一章　夜明け", "第十二章　帰還",   "終章",           "クリアデータ",       "外伝"};

// The save screen's sheet: the frame's corner and side ornaments, the mode titles, the row
// highlight's pieces, the arrows, the back button and the late chapters' names.
bool SaveSheetPicture(Bytes& out) {
    Picture p = BlankPicture(512, 512, 0);
    Bracket(p, 0, 0, 50, 100, false, false);
    Bracket(p, 50, 0, 50, 100, true, false);
    Bracket(p, 100, 0, 52, 88, false, true);
    Bracket(p, 152, 0, 52, 88, true, true);
    FillRect(p, 20, 104, 8, 48, 0xFFE8C870u);
    FillRect(p, 68, 104, 8, 48, 0xFFE8C870u);
    bool ok = LabelledBox(p, 0, 156, 188, 34, "セーブ", 20, PlateLook) &&
              LabelledBox(p, 0, 190, 188, 34, "ロード", 20, PlateLook) &&
              LabelledBox(p, 0, 244, 188, 34, "引き継ぎ", 20, PlateLook);
    RowHighlight(p, 0, 224, 50, 20, true, false);
    RowHighlight(p, 50, 224, 50, 20, false, true);
    RowHighlight(p, 100, 224, 110, 20, false, false);
    Arrow(p, 216, 28, 26, 8, true, 0xFFA8C0E8u);
    Arrow(p, 216, 36, 26, 8, false, 0xFFA8C0E8u);
    Arrow(p, 216, 44, 32, 16, true, 0xFFFFFFFFu);
    Arrow(p, 216, 60, 32, 16, false, 0xFFFFFFFFu);
    ok = ok && LabelledBox(p, 188, 182, 65, 26, "戻る", 14, ButtonLook);
    HighlightBar(p, 188, 156, 65, 26, 0x40A0C0FFu, 0xC0FFFFFFu);
    ok = ok && DrawText(p, ChapterNames[12], 16, 118, 96, 0xFFFFFFFFu) &&
         DrawText(p, ChapterNames[13], 16, 98, 116, 0xFFFFFFFFu) &&
         DrawText(p, ChapterNames[14], 16, 98, 136, 0xFFFFFFFFu);
    if (!ok) return false;
    out = host::image::Encode(p, host::image::FileKind::Png);
    return true;
}

// The save rows' chapter names 1..12, 212 x 20 each, white for the rows' tint.
bool ChapterRowsPicture(Bytes& out) {
    Picture p = BlankPicture(256, 256, 0);
    for (int c = 0; c < 12; ++c)
        if (!DrawText(p, ChapterNames[c], 16, 2, 20 * c + 2, 0xFFFFFFFFu)) return false;
    out = host::image::Encode(p, host::image::FileKind::Png);
    return true;
}

// The choice row's highlight (64 x 48, drawn at half height): caps and a middle, a light fill
// the row's text shows through.
Bytes ChoiceHoverPicture() {
    Picture p = BlankPicture(64, 48, 0);
    constexpr std::uint32_t Fill = 0x50F0D880u, Rim = 0xF0FFF0C0u;
    FillRect(p, 0, 0, 64, 48, Fill);
    FillRect(p, 0, 0, 64, 4, Rim);
    FillRect(p, 0, 44, 64, 4, Rim);
    FillRect(p, 0, 0, 4, 48, Rim);
    FillRect(p, 60, 0, 4, 48, Rim);
    return host::image::Encode(p, host::image::FileKind::Png);
}

// The message's wait cursor: a small light triangle pointing down.
Bytes WaitCursorPicture() {
    Picture p = BlankPicture(32, 32, 0);
    Arrow(p, 9, 10, 14, 10, false, 0xFFF0F4FFu);
    return host::image::Encode(p, host::image::FileKind::Png);
}

// The story's characters: portraits by expression, their name plates.
struct DemoCharacter {
    const char* name;
    int firstPortrait, expressions;
    int plate;
    std::uint32_t colour;
};
constexpr DemoCharacter Characters[] = {
    {"レオン", 4076, 3, 8211, 0xFF5A7AB8u},  // character 2
    {"ミナ", 4322, 2, 8212, 0xFFB86A7Au},    // character 3
};

// A name plate (256 x 64, shown at (0, 366) above the message window): the name on a tab in
// the band's top rows, which the window leaves in view.
bool NamePlatePicture(const char* name, Bytes& out) {
    Picture p = BlankPicture(256, 64, 0);
    if (!LabelledBox(p, 8, 2, 150, 26, name, 16, PlateLook)) return false;
    out = host::image::Encode(p, host::image::FileKind::Png);
    return true;
}

// The backgrounds and the event picture: simple scenes with their number small in a corner.
struct DemoScene {
    int picture;
    const char* caption;
    std::uint32_t skyTop, skyBottom, ground;
};
constexpr DemoScene Scenes[] = {
    {2, "背景1", 0xFF6FA8E0u, 0xFFD8ECF8u, 0xFF5C8A40u},         // the hill and the fort
    {5, "背景2", 0xFF3A3060u, 0xFFE89060u, 0xFF4A4838u},         // the village at dusk
    {3687, "イベント0", 0xFF202848u, 0xFF6878A8u, 0xFF303848u},  // event picture 0
};

bool PutStoryPictures(ArchivePacker& packer, std::string* error) {
    for (const DemoCharacter& c : Characters) {
        for (int e = 0; e < c.expressions; ++e) {
            Picture p = BlankPicture(512, 512, 0);
            if (!FigurePicture(p, c.colour, c.name, e)) return Fail(error, "the portraits");
            PutPicture(packer, c.firstPortrait + e, p);
        }
        Bytes plate;
        if (!NamePlatePicture(c.name, plate)) return Fail(error, "the name plates");
        packer.Put(static_cast<std::int16_t>(c.plate), std::move(plate));
    }
    for (const DemoScene& s : Scenes) {
        Picture p = BlankPicture(1024, 1024, 0);
        if (!ScenePicture(p, s.skyTop, s.skyBottom, s.ground, 420, s.caption))
            return Fail(error, "the backgrounds");
        PutPicture(packer, s.picture, p);
    }
    return true;
}

bool PutInterfacePictures(ArchivePacker& packer, std::string* error) {
    Bytes frame, quit, sheet, rows;
    if (!FramePicture(frame) || !QuitDialogPicture(quit) || !SaveSheetPicture(sheet) ||
        !ChapterRowsPicture(rows))
        return Fail(error, "the dialogs and panels");
    packer.Put(23641, std::move(frame));
    packer.Put(138, std::move(quit));
    packer.Put(23647, std::move(sheet));
    packer.Put(23649, std::move(rows));
    packer.Put(23237, QuitBarPicture());
    packer.Put(23646, PanelBackgroundPicture());
    packer.Put(290, ChoiceHoverPicture());
    packer.Put(23235, WaitCursorPicture());
    return true;
}

}  // namespace

// data01: pictures by picture number.
bool BuildDemoPictures(ArchivePacker& packer, std::string* error) {
    packer.Put(5997, CursorPicture());
    Bytes interfaceSheet = AdvInterfaceSheet();
    if (interfaceSheet.empty()) {
        if (error) *error = "the font for the story scene's interface sheet cannot be opened";
        return false;
    }
    packer.Put(23667, std::move(interfaceSheet));
    packer.Put(23668, AdvFrameSheet());
    for (auto& [number, png] : DemoMapPictures())
        packer.Put(static_cast<std::int16_t>(number), std::move(png));
    PutDemoStagePictures(packer);
    PutDemoAnimationPictures(packer);
    PutDemoMapEffectPictures(packer);
    if (!BuildDemoTitlePictures(packer, error)) return false;
    if (!BuildDemoOptionsPictures(packer, error)) return false;
    if (!BuildDemoReplayPictures(packer, error)) return false;
    if (!BuildDemoGalleryPictures(packer, error)) return false;
    if (!BuildDemoCommandMenuPictures(packer, error)) return false;
    if (!BuildDemoMapPanelPictures(packer, error)) return false;
    if (!BuildDemoFacilityScreenPictures(packer, error)) return false;
    if (!BuildDemoTrainingPictures(packer, error)) return false;
    if (!BuildDemoMusicRoomPictures(packer, error)) return false;
    if (!BuildDemoStatusScreenPictures(packer, error)) return false;
    if (!BuildDemoStageResultPictures(packer, error)) return false;
    if (!BuildDemoBattleHudPictures(packer, error)) return false;
    // After the battle's portraits: the skill screen's character pictures share their numbers.
    if (!BuildDemoSkillSetupPictures(packer, error)) return false;
    if (!PutStoryPictures(packer, error) || !PutInterfacePictures(packer, error)) return false;
    for (const NumeralFont& f : NumeralFonts) {
        for (int code = 0; code < 17; ++code) {
            Bytes png =
                TextPicture(NumeralCharacters[code], f.size, f.size, f.cell, 1, 0, f.argb, 0);
            if (png.empty()) {
                if (error) *error = "the font for the numeral pictures cannot be opened";
                return false;
            }
            packer.Put(static_cast<std::int16_t>(f.firstPicture + code), std::move(png));
        }
    }
    for (const Question& q : Questions) {
        Bytes png = TextPicture(q.text, 256, 256, 20, 16, 38, 0xFFFFFFFFu, 0);
        if (png.empty()) {
            if (error) *error = "the font for the dialog questions cannot be opened";
            return false;
        }
        packer.Put(static_cast<std::int16_t>(q.picture), std::move(png));
    }
    if (!PutDemoEndingPictures(packer, error)) return false;
    return true;
}

}  // namespace devkit
