// The pictures of the skill set-up screen of the demo set: its backdrop, the two interface
// sheets (character panel frames, skill card frames, marks and buttons; the detail window with
// its kind cells, buttons and floating-card labels), the target-kind and bonus strip, the
// learned-skill banner, the message panels, the class-change notice, the character pictures of
// the cast and the skills' explanation pages.
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"

namespace devkit {
namespace {

using host::image::Picture;

// The three groups' card looks: attack, defence, support.
constexpr BoxLook GroupLooks[3] = {
    {0xE0602830u, 0xE0301418u, 0xFFE09090u, 0xFFFFFFFFu},
    {0xE0284470u, 0xE0142238u, 0xFF90B0E0u, 0xFFFFFFFFu},
    {0xE0305A30u, 0xE0182C18u, 0xFF90D090u, 0xFFFFFFFFu},
};
constexpr BoxLook MarkLook{0xFFE0B040u, 0xFF906010u, 0xFFFFF0C0u, 0xFF101010u};

constexpr const char* TargetKinds[16] = {"単体",   "全体",   "列",     "自分", "味方", "味方全",
                                         "敵後衛", "敵前衛", "ランダ", "反撃", "連鎖", "吸収",
                                         "範囲",   "貫通",   "補助",   "特殊"};
constexpr const char* Kinds[15] = {"物理攻撃", "魔法攻撃", "回復",     "強化",     "弱体",
                                   "防御",     "回避",     "反撃",     "吸収",     "状態異常",
                                   "召喚",     "特殊攻撃", "連続攻撃", "全体回復", "蘇生"};
constexpr const char* Bonuses[6] = {"火", "水", "風", "土", "光", "無"};

bool Caption(Picture& p, const std::string& text, int x, int y, int w, int h, int size = 14) {
    return DrawTextCentred(p, text, size, x, y, w, h, PanelInk);
}

// A triangle pointing left (-1) or right (1) inside the box.
void Arrow(Picture& p, int x, int y, int w, int h, int way, std::uint32_t argb) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float u = (px + 0.5f) / w, v = (py + 0.5f) / h;
            const float d = (v > 0.5f ? v - 0.5f : 0.5f - v) * 2;
            if (way < 0 ? (d <= u * 0.8f && u > 0.1f) : (d <= (1 - u) * 0.8f && u < 0.9f))
                BlendPixel(p, x + px, y + py, argb);
        }
}

// Corner brackets of a decorative frame, open in the middle.
void Brackets(Picture& p, int x, int y, int w, int h) {
    constexpr int Arm = 12, Line = 2;
    for (int cy : {y, y + h - Line})
        for (int cx : {x, x + w - Arm}) FillRect(p, cx, cy, Arm, Line, PanelGold);
    for (int cx : {x, x + w - Line})
        for (int cy : {y, y + h - Arm}) FillRect(p, cx, cy, Line, Arm, PanelGold);
}

// Picture 22373: the backdrop, 640 x 480 at the top left of a 1024 sheet.
Picture Backdrop(bool& ok) {
    Picture p = BlankPicture(1024, 1024, 0xFF000000u);
    for (int y = 0; y < 480; ++y)
        FillRect(p, 0, y, 640, 1, MixColour(0xFF202034u, 0xFF403C60u, y / 479.0f));
    for (int y = 0; y < 480; y += 30) FillRect(p, 0, y, 640, 1, 0x30FFFFFFu);
    ok = ok && DrawText(p, "スキル設定", 20, 14, 452, PanelDimInk);
    return p;
}

// Picture 3333: the character panel's frames, the skill cards of the three groups, the slot,
// squad and group marks, the status and close buttons and the member arrows (512 x 512).
Picture SheetA(bool& ok) {
    Picture p = BlankPicture(512, 512, 0);
    ShadedBox(p, 0, 0, 236, 186, PlateLook);
    ShadedBox(p, 236, 0, 244, 228, PlateLook);
    const int a = 236;  // frame A's captions, left of the values the screen draws
    ok = ok && DrawText(p, "Lv", 14, a + 12, 43, PanelInk) &&
         DrawText(p, "HP", 14, a + 12, 62, PanelInk) &&
         DrawText(p, "/", 14, a + 150, 62, PanelInk) &&
         DrawText(p, "攻撃", 14, a + 12, 98, PanelInk) &&
         DrawText(p, "防御", 14, a + 12, 122, PanelInk) &&
         DrawText(p, "敏捷", 14, a + 12, 147, PanelInk) &&
         DrawText(p, "調子", 14, a + 12, 195, PanelInk);
    ok = ok && LabelledBox(p, 0, 186, 235, 34, "スキル設定", 16, PlateLook);
    constexpr const char* Groups[3] = {"攻撃", "防御", "補助"};
    for (int g = 0; g < 3; ++g) {
        ShadedBox(p, 0, 228 + 48 * g, 292, 48, GroupLooks[g]);
        ok = ok && DrawText(p, "威力", 12, 14, 228 + 48 * g + 28, PanelDimInk) &&
             DrawText(p, "回数", 12, 110, 228 + 48 * g + 28, PanelDimInk) &&
             DrawText(p, "/", 12, 200, 228 + 48 * g + 28, PanelDimInk) &&
             DrawText(p, Groups[g], 12, 252, 228 + 48 * g + 4, PanelDimInk);
    }
    // Frames C, D and E: corner brackets that lie over the panel.
    Brackets(p, 0, 372, 104, 126);
    Brackets(p, 105, 372, 52, 88);
    Brackets(p, 157, 372, 54, 92);
    constexpr const char* Slots[3] = {"先", "中", "後"};
    for (int k = 0; k < 3; ++k)
        ok = ok && LabelledBox(p, 210 + 25 * k, 372, k == 2 ? 30 : 24, 108, Slots[k], 16, MarkLook);
    ok = ok && LabelledBox(p, 290, 372, 24, 108, "控", 16, PlateLook);
    ok = ok && LabelledBox(p, 292, 228, 24, 108, "将", 16, MarkLook);
    ok = ok && LabelledBox(p, 104, 464, 54, 18, "選択中", 12, MarkLook);
    constexpr int SquadX[6] = {105, 125, 145, 165, 265, 285};
    for (int s = 0; s < 6; ++s)
        ok = ok && LabelledBox(p, SquadX[s], 482, 19, 22, std::to_string(s + 1), 12, MarkLook);
    ok = ok && LabelledBox(p, 185, 482, 40, 21, "状態", 12, LitButtonLook);
    ok = ok && LabelledBox(p, 225, 482, 40, 21, "戻る", 12, LitButtonLook);
    for (int i = 0; i < 4; ++i)
        Arrow(p, 313 + 24 * (i % 2), 410 + 51 * (i / 2), 20, 51, i % 2 == 0 ? -1 : 1,
              i < 2 ? PanelInk : PanelGold);
    return p;
}

// Picture 3334: the detail window with its captions, the family mark, the buttons, the page
// arrows, the kind cells and the labels of the learning steps (512 x 512).
Picture SheetB(bool& ok) {
    Picture p = BlankPicture(512, 512, 0);
    ShadedBox(p, 0, 0, 305, 469, PlateLook);
    ok = ok && DrawText(p, "スキル詳細", 16, 14, 30, PanelGold) &&
         DrawText(p, "技名", 12, 20, 66, PanelDimInk) &&
         DrawText(p, "破壊", 12, 20, 96, PanelDimInk) &&
         DrawText(p, "属性", 12, 150, 96, PanelDimInk) &&
         DrawText(p, "威力", 12, 20, 119, PanelDimInk) &&
         DrawText(p, "回数", 12, 134, 119, PanelDimInk) &&
         DrawText(p, "/", 12, 182, 119, PanelDimInk) &&
         DrawText(p, "戦闘", 12, 222, 119, PanelDimInk) &&
         DrawText(p, "種類", 12, 20, 148, PanelDimInk) &&
         DrawText(p, "対象", 12, 20, 170, PanelDimInk) &&
         DrawText(p, "守り", 12, 190, 170, PanelDimInk) &&
         DrawText(p, "調子", 12, 20, 192, PanelDimInk) &&
         DrawText(p, "〜", 12, 190, 192, PanelDimInk);
    ok = ok && LabelledBox(p, 0, 469, 92, 26, "同系統1つ", 12, MarkLook);
    ok = ok && LabelledBox(p, 92, 469, 56, 27, "選択", 14, ButtonLook);
    ok = ok && LabelledBox(p, 305, 0, 56, 27, "選択", 14, LitButtonLook);
    ok = ok && LabelledBox(p, 362, 0, 56, 27, "閉じる", 12, LitButtonLook);
    ok = ok && LabelledBox(p, 361, 27, 56, 27, "いいえ", 12, ButtonLook);
    ok = ok && LabelledBox(p, 417, 27, 56, 27, "はい", 14, ButtonLook);
    Arrow(p, 305, 30, 20, 20, -1, PanelInk);
    Arrow(p, 325, 30, 20, 20, 1, PanelInk);
    Arrow(p, 305, 50, 20, 20, -1, PanelGold);
    Arrow(p, 325, 50, 20, 20, 1, PanelGold);
    for (int n = 1; n <= 15; ++n) {
        const int y = n <= 8 ? 67 + 20 * (n - 1) : 247 + 20 * (n - 9);
        ok = ok && LabelledBox(p, 305, y, 128, 20, Kinds[n - 1], 12, PlateLook);
    }
    ok = ok && LabelledBox(p, 305, 387, 108, 40, "新スキル", 16, MarkLook);
    ok = ok && LabelledBox(p, 305, 427, 108, 40, "今のスキル", 14, PlateLook);
    ok = ok && LabelledBox(p, 305, 467, 108, 40, "入れ替え", 16, MarkLook);
    return p;
}

// Picture 3571: the target-kind cells (63 x 20) and the bonus icons (20 x 20).
Picture Strip(bool& ok) {
    constexpr int Cells[16][2] = {{0, 0},   {0, 20},  {0, 40},  {0, 60},  {0, 80}, {0, 100},
                                  {0, 120}, {0, 140}, {0, 160}, {0, 180}, {63, 0}, {63, 20},
                                  {0, 200}, {0, 220}, {63, 40}, {0, 220}};
    Picture p = BlankPicture(256, 256, 0);
    for (int k = 0; k < 16; ++k)
        ok = ok && LabelledBox(p, Cells[k][0], Cells[k][1], 63, 20, TargetKinds[k], 12, PlateLook);
    for (int b = 0; b < 6; ++b)
        ok = ok && LabelledBox(p, 63, 60 + 20 * b, 20, 20, Bonuses[b], 12, MarkLook);
    return p;
}

Picture Plate(int w, int h, const std::string& text, int cell, const BoxLook& look, bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && LabelledBox(p, 0, 0, w, h, text, cell, look);
    return p;
}

// Picture 3241: the message panels' frame and their three strips.
Picture MessagePanels(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 256, 106, PlateLook);
    ok = ok && Caption(p, "入れ替えるスロットを選んでください", 0, 106, 256, 44, 12) &&
         Caption(p, "このスキルと入れ替えますか?", 0, 150, 256, 20, 12) &&
         Caption(p, "新しいスキルをあきらめますか?", 0, 170, 256, 36, 12);
    return p;
}

// An explanation page of the skills with page-table index `index`, page `page`.
Picture Page(int index, int page, bool& ok) {
    // The lower rows stay clear: the window's buttons and page arrows show through.
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 256, 164, PlateLook);
    ok = ok && DrawText(p, "説明 " + std::to_string(index + 1) + " - " + std::to_string(page + 1),
                        14, 12, 10, PanelGold);
    constexpr const char* Lines[4] = {"敵に向けて放つ技。", "調子が良いほど", "よく決まる。",
                                      "回数は拠点で戻る。"};
    for (int l = 0; l < 4; ++l)
        ok = ok && DrawText(p, Lines[(l + page) % 4], 14, 12, 40 + 24 * l, PanelInk);
    return p;
}

constexpr int CastPictures = 22;

}  // namespace

bool BuildDemoSkillSetupPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    bool put = PutPicture(packer, 22373, Backdrop(ok)) && PutPicture(packer, 3333, SheetA(ok)) &&
               PutPicture(packer, 3334, SheetB(ok)) && PutPicture(packer, 3571, Strip(ok)) &&
               PutPicture(packer, 9194, Plate(255, 98, "スキル習得!", 28, MarkLook, ok)) &&
               PutPicture(packer, 3241, MessagePanels(ok)) &&
               PutPicture(packer, 9195, Plate(256, 98, "クラスチェンジ!", 28, MarkLook, ok));
    // The pages of the page-table indices the demo skills use: 0..11, index 11 with two.
    for (int index = 0; index <= 10 && put; ++index)
        put = PutPicture(packer, 3335 + index, Page(index, 0, ok));
    put = put && PutPicture(packer, 3346, Page(11, 1, ok));
    // Character pictures (176 x 169) of the cast's picture numbers 1..22.
    for (int n = 1; n <= CastPictures && ok && put; ++n) {
        const int number = n <= 10 ? 2992 + 2 * ((n - 1) / 2) : 3002 + (n - 11);
        if (n <= 10 && n % 2 == 0) continue;
        Picture figure = BlankPicture(176, 169, 0xFF283048u);
        ok = FigurePicture(figure, 0xFF6A90C8u + 0x00100000u * static_cast<unsigned>(n % 8),
                           "No." + std::to_string(n), 0);
        Picture sheet = BlankPicture(256, 256, 0);
        for (int y = 0; y < 169; ++y)
            for (int x = 0; x < 176; ++x) sheet.argb[y * 256 + x] = figure.argb[y * 176 + x];
        put = PutPicture(packer, number, sheet);
    }
    if (!ok) {
        if (error) *error = "the font for the skill set-up screen's pictures cannot be opened";
        return false;
    }
    if (!put && error) *error = "the skill set-up screen's pictures cannot be written";
    return put;
}

}  // namespace devkit
