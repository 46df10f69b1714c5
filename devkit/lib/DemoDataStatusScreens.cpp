// The pictures of the character status screen and the squad formation screen of the demo set:
// the status screen's backdrop, portraits, panels, icon sheets, class plates, class
// illustrations and bond gauges; the formation screen's three sheets, the name strips and the
// class pictures of its cards.
#include <cmath>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"

namespace devkit {
namespace {

using host::image::Picture;

// A card's frame and a closed row's frame.
constexpr BoxLook CardLook{0xE0283C64u, 0xE0141E36u, 0xFF8CA4D0u, 0xFFFFFFFFu};
constexpr BoxLook ClosedLook{0xC0303038u, 0xC0202024u, 0xFF606068u, 0xFFA0A0A8u};

// The demo's classes by class picture number (cycled).
constexpr const char* ClassNames[] = {
    "剣士", "魔術師", "槍兵", "弓兵", "騎士",   "僧侶",   "盗賊", "竜騎士",
    "侍",   "忍者",   "賢者", "狩人", "重装兵", "魔剣士", "傭兵", "召喚士",
};
std::string ClassName(int n) {
    return ClassNames[(n - 1 + 16) % 16];
}
// Words of the icon sheets: the status C strips (allegiance), the A and D cells and the B strips.
constexpr const char* Allegiances[12] = {"王国軍", "帝国軍",   "傭兵団", "盗賊団",
                                         "魔導院", "辺境騎士", "自由民", "聖堂",
                                         "海賊",   "山岳民",   "亡国",   "不明"};
constexpr const char* Elements[10] = {"火", "水", "風", "土", "雷", "氷", "光", "闇", "毒", "無"};
constexpr const char* ElementGrades[3] = {"", "強", "極"};
constexpr const char* Weapons[10] = {"剣", "槍", "斧", "弓", "杖", "拳", "盾", "鎧", "書", "なし"};
constexpr const char* Traits[12] = {"勇敢", "冷静",     "慎重", "俊敏", "頑強", "博識",
                                    "献身", "気まぐれ", "大胆", "誠実", "孤高", "陽気"};
// The class rank icons 1..20.
constexpr const char* RankNames[20] = {
    "見習い剣士", "剣士", "上級剣士", "剣豪",   "剣聖",   "聖騎士", "騎士団長",
    "英雄",       "新兵", "兵士",     "古参兵", "隊長",   "将軍",   "見習い術士",
    "術士",       "弓手", "射手",     "狙撃手", "鷹の目", "神弓",
};
constexpr const char* TypeWords[5] = {"剣", "槍", "弓", "魔", "癒"};

// A triangle pointing left (-1), right (1), up (-2) or down (2) inside the box.
void Arrow(Picture& p, int x, int y, int w, int h, int way, std::uint32_t argb) {
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const float u = (px + 0.5f) / w, v = (py + 0.5f) / h;
            bool in = false;
            if (way == -1) in = std::fabs(v - 0.5f) * 2 <= u * 0.8f && u > 0.1f;
            if (way == 1) in = std::fabs(v - 0.5f) * 2 <= (1 - u) * 0.8f && u < 0.9f;
            if (way == -2) in = std::fabs(u - 0.5f) * 2 <= v * 0.9f && v > 0.1f;
            if (way == 2) in = std::fabs(u - 0.5f) * 2 <= (1 - v) * 0.9f && v < 0.9f;
            if (in) BlendPixel(p, x + px, y + py, argb);
        }
    }
}

// A box with a word centred in it at the given cell height.
bool Word(Picture& p, int x, int y, int w, int h, const std::string& text, int cell,
          const BoxLook& look) {
    return LabelledBox(p, x, y, w, h, text, cell, look);
}

// Picture 22372: the backdrop, 640 x 480 at the top left of a 1024 sheet.
Picture Backdrop(bool& ok) {
    Picture p = BlankPicture(1024, 1024, 0xFF000000u);
    for (int y = 0; y < 480; ++y)
        FillRect(p, 0, y, 640, 1, MixColour(0xFF1A2440u, 0xFF3A4A70u, y / 479.0f));
    for (int x = 0; x < 640; x += 40) FillRect(p, x, 0, 1, 480, 0x30FFFFFFu);
    ok = ok && DrawText(p, "ステータス", 20, 14, 10, PanelDimInk);
    return p;
}

// Picture 23150: the first panel, the name bar, the member arrows and the return button.
Picture PanelSheet1(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 236, 160, PlateLook);
    ok = ok && DrawText(p, "価値", 14, 12, 22, PanelInk) &&
         DrawText(p, "ランク値", 14, 12, 70, PanelInk) &&
         DrawText(p, "所属", 14, 12, 112, PanelInk);
    ShadedBox(p, 0, 174, 254, 31, PlateLook);
    for (int i = 0; i < 4; ++i)
        Arrow(p, 112 + 20 * i, 205, 20, 51, i % 2 == 0 ? -1 : 1, i < 2 ? PanelInk : 0xFFFFE080u);
    ok = ok && Word(p, 0, 235, 56, 21, "戻る", 14, ButtonLook);
    return p;
}

// Picture 23151: the second panel with the captions of its icons.
Picture PanelSheet2(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 184, 184, PlateLook);
    ok = ok && DrawText(p, "クラス", 14, 10, 8, PanelInk) &&
         DrawText(p, "武器と属性", 14, 10, 56, PanelInk) &&
         DrawText(p, "性格", 14, 10, 105, PanelInk);
    return p;
}

// Rows of words 20 high: `count` cells of w x 20 from (x, 0) down.
bool WordColumn(Picture& p, int x, int w, const char* const* words, int count, int cell) {
    bool ok = true;
    for (int i = 0; i < count; ++i) ok = ok && Word(p, x, 20 * i, w, 20, words[i], cell, CardLook);
    return ok;
}

// Picture 22374: the class rank icons, 1..10 in the left column and 11..20 in the right.
Picture ClassIconSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && WordColumn(p, 0, 122, RankNames, 10, 14) &&
         WordColumn(p, 122, 122, RankNames + 10, 10, 14);
    return p;
}

// Picture 22658: the A cells (three columns of ten from x 52, and the last at (50, 200)) and
// the D cells (the left column).
Picture IconSheetAD(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && WordColumn(p, 0, 52, Weapons, 10, 12);
    for (int a = 0; a < 30 && ok; ++a) {
        const std::string word = std::string(ElementGrades[a / 10]) + Elements[a % 10];
        ok = Word(p, 52 + 52 * (a / 10), 20 * (a % 10), 52, 20, word, 12, CardLook);
    }
    ok = ok && Word(p, 50, 200, 52, 20, "なし", 12, CardLook);
    return p;
}

// A portrait of the cast, 512 x 512.
bool Portrait(int picture, Picture& out) {
    out = BlankPicture(512, 512, 0);
    return FigurePicture(out, DemoCastColour(picture), DemoCastName(picture), 0);
}

// A class illustration: a figure on a plate, 210 x 216 at the top left of a 256 sheet.
bool Illustration(int classNumber, Picture& out) {
    out = BlankPicture(256, 256, 0);
    ShadedBox(out, 0, 0, 210, 216, PlateLook);
    Picture figure = BlankPicture(200, 200, 0);
    if (!FigurePicture(figure, MixColour(0xFFC0A070u, 0xFF6080C0u, (classNumber % 8) / 7.0f),
                       ClassName(classNumber), 0))
        return false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) BlendPixel(out, 5 + x, 12 + y, figure.argb[y * 200 + x]);
    return true;
}

// A bond gauge: the picture stands centred on the screen's top-left corner, so only its lower
// right quarter shows; there a ring of five segments, `step` of them lit, in the row's colour.
Picture Gauge(int row, int step, bool& ok) {
    constexpr std::uint32_t RowColours[4] = {0xFFFF8098u, 0xFF80C0FFu, 0xFFFFD060u, 0xFF90E090u};
    Picture p = BlankPicture(256, 256, 0);
    const float cx = 121, cy = 116;
    for (int y = 116; y < 232; ++y) {
        for (int x = 121; x < 242; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 112) continue;
            if (r < 78) {
                BlendPixel(p, x, y, 0x90182040u);
                continue;
            }
            const float angle = std::atan2(dy, dx);  // 0 .. pi/2 in the visible quarter
            const int segment = static_cast<int>(angle / (1.5708f / 5));
            const bool gap = std::fmod(angle, 1.5708f / 5) < 0.03f;
            if (gap) continue;
            BlendPixel(p, x, y, segment < step ? RowColours[row] : 0xC0303850u);
        }
    }
    ok = ok && DrawText(p, "絆", 20, 132, 124, PanelInk);
    return p;
}

// Picture 3238: the squad panels with their three slot frames, the top bar, the squad marks and
// the character type icons.
Picture FormationSheetA(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 20, 180, PlateLook);
    for (int k = 0; k < 3; ++k) {
        ShadedBox(p, 20, 60 * k, 222, 60, CardLook);
        ok = ok && DrawText(p, "Lv", 12, 20 + 100, 60 * k + 10, PanelDimInk) &&
             DrawText(p, "HP", 12, 20 + 84, 60 * k + 34, PanelDimInk) &&
             DrawText(p, "/", 12, 20 + 156, 60 * k + 34, PanelDimInk);
    }
    ok = ok && Word(p, 0, 180, 226, 34, "部隊編成", 18, PlateLook);
    const int marks[6][2] = {{0, 214}, {20, 214}, {40, 214}, {60, 214}, {190, 214}, {210, 214}};
    for (int m = 0; m < 6 && ok; ++m)
        ok = Word(p, marks[m][0], marks[m][1], 20, 22, std::to_string(m + 1), 14, ButtonLook);
    for (int t = 0; t < 5 && ok; ++t)
        ok = Word(p, 80 + 22 * t, 214, 22, 22, TypeWords[t], 14, ButtonLook);
    return p;
}

// Picture 3239: the reserve row, the extra rows' tags and open frame, the scroll arrows, the
// info strip's two parts with their buttons, and the lit buttons.
Picture FormationSheetB(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 140, 60, CardLook);
    ok = ok && DrawText(p, "Lv", 12, 90, 12, PanelDimInk);
    ok = ok && Word(p, 0, 60, 20, 60, "特", 14, ButtonLook);
    ShadedBox(p, 20, 60, 225, 60, CardLook);
    ok = ok && DrawText(p, "Lv", 12, 120, 70, PanelDimInk) &&
         DrawText(p, "HP", 12, 104, 94, PanelDimInk) && DrawText(p, "/", 12, 176, 94, PanelDimInk);
    Arrow(p, 184, 0, 36, 20, -2, PanelInk);
    Arrow(p, 220, 0, 36, 20, -2, 0xFFFFE080u);
    Arrow(p, 184, 24, 36, 20, 2, PanelInk);
    Arrow(p, 220, 24, 36, 20, 2, 0xFFFFE080u);
    ShadedBox(p, 0, 122, 256, 36, PlateLook);
    ok = ok && DrawText(p, "攻撃", 14, 14, 132, PanelInk) &&
         DrawText(p, "防御", 14, 114, 132, PanelInk) && DrawText(p, "回避", 14, 214, 132, PanelInk);
    ShadedBox(p, 0, 160, 194, 67, PlateLook);
    ok = ok && DrawText(p, "調子", 14, 90, 167, PanelInk) &&
         Word(p, 63, 199, 56, 21, "スキル", 12, ButtonLook) &&
         Word(p, 131, 199, 56, 21, "戻る", 14, ButtonLook) &&
         Word(p, 200, 188, 56, 21, "スキル", 12, LitButtonLook) &&
         Word(p, 200, 209, 56, 21, "戻る", 14, LitButtonLook);
    return p;
}

// Picture 3242: an extra row's frame while the extra rows are closed.
Picture FormationSheetC(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && Word(p, 20, 60, 225, 60, "未編成", 16, ClosedLook);
    return p;
}

// A card's word strip (name or class) at the top left of a 256 sheet, as the cards cut it.
Picture Strip(int w, int h, const std::string& text, int cell, bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && Word(p, 0, 0, w, h, text, cell, PlateLook);
    return p;
}

constexpr int CastPictures = 22;  // picture numbers of the cast
constexpr int Classes = 67;       // class picture numbers

}  // namespace

bool BuildDemoStatusScreenPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    bool put =
        PutPicture(packer, 22372, Backdrop(ok)) && PutPicture(packer, 23150, PanelSheet1(ok)) &&
        PutPicture(packer, 23151, PanelSheet2(ok)) &&
        PutPicture(packer, 22374, ClassIconSheet(ok)) && PutPicture(packer, 22658, IconSheetAD(ok));
    Picture sheetC = BlankPicture(256, 256, 0), sheetB = BlankPicture(256, 256, 0);
    ok = ok && WordColumn(sheetC, 0, 178, Allegiances, 12, 14) &&
         WordColumn(sheetB, 0, 100, Traits, 12, 14);
    put = put && PutPicture(packer, 22523, sheetC) && PutPicture(packer, 22522, sheetB);
    for (int row = 0; row < 4; ++row)
        for (int step = 0; step < 6; ++step)
            put = put && PutPicture(packer, 22498 + 6 * row + step, Gauge(row, step, ok));
    for (int n = 1; n <= Classes && ok && put; ++n) {
        Picture plate = BlankPicture(256, 32, 0);
        ok = Word(plate, 0, 0, 256, 26, ClassName(n), 18, PlateLook);
        Picture illustration;
        ok = ok && Illustration(n, illustration);
        put = PutPicture(packer, 22523 + n, plate) && PutPicture(packer, 22590 + n, illustration) &&
              PutPicture(packer, 3265 + n, Strip(72, 18, ClassName(n), 12, ok));
    }
    for (int c = 1; c <= CastPictures && ok && put; ++c) {
        Picture portrait;
        ok = Portrait(c, portrait);
        put = PutPicture(packer, 22374 + c, portrait);
        // The name strip: the pairs 1-2, 3-4, ... share one person's name.
        put = put && PutPicture(packer, 3114 + c, Strip(71, 25, DemoCastName(c), 14, ok));
    }
    put = put && PutPicture(packer, 3238, FormationSheetA(ok)) &&
          PutPicture(packer, 3239, FormationSheetB(ok)) &&
          PutPicture(packer, 3242, FormationSheetC(ok));
    if (!ok) {
        if (error)
            *error = "the font for the status and formation screens' pictures cannot be opened";
        return false;
    }
    if (!put && error) *error = "the status and formation screens' pictures cannot be written";
    return put;
}

}  // namespace devkit
