// The demo set's pictures of the command menu's training, release, transfer and replay screens:
// the characters' name strips and portraits, the course names, the two detail sheets with
// their captions and marks, the list's title bands and the replay entries' names.
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"

namespace devkit {
namespace {

using host::image::Picture;

constexpr int Cast = 22;

bool Caption(Picture& p, const std::string& text, int x, int y, int w, int h, int size = 12) {
    return DrawTextCentred(p, text, size, x, y, w, h, PanelInk);
}

// The parts both detail sheets share: the title plate, the panel's two ornaments, the frame
// cell and the two corner plates (look 1 at y 200, look 0 at y 228).
void SheetFrame(Picture& p, const std::string& title, bool& ok) {
    ok = ok && LabelledBox(p, 0, 0, 188, 32, title, 16, PlateLook);
    ShadedBox(p, 188, 4, 50, 60, PlateLook);
    ShadedBox(p, 200, 64, 56, 104, PlateLook);
    BorderedBox(p, 120, 130, 60, 60, 0x40203048u, PanelRim);
    ok = ok && LabelledBox(p, 0, 200, 178, 28, "ユニットを除隊", 14, LitButtonLook);
    ok = ok && LabelledBox(p, 0, 228, 178, 28, "ユニットを訓練", 14, LitButtonLook);
}

// Picture 23301: the unit detail sheet. Captions 60 x 16 down the left edge from y 34 and two
// beside them, the squad-slot marks (60, 32 + 20 s) and the six squads' marks.
Picture UnitSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    SheetFrame(p, "ユニット情報", ok);
    const char* captions[9] = {"Lv",   "HP",   "攻撃",   "防御", "魔力",
                               "調子", "兵種", "訓練費", "魔力"};
    for (int i = 0; i < 9; ++i) ok = ok && Caption(p, captions[i], 0, 34 + 18 * i, 60, 16);
    ok = ok && Caption(p, "価値", 60, 116, 60, 16) && Caption(p, "備蓄", 60, 134, 60, 16);
    const char* slots[4] = {"前衛", "中衛", "後衛", "待機"};
    for (int s = 0; s < 4; ++s)
        ok = ok && LabelledBox(p, 60, 32 + 20 * s, 80, 20, slots[s], 12, ButtonLook);
    const int marks[6][2] = {{140, 32}, {160, 32}, {140, 52}, {160, 52}, {140, 104}, {160, 104}};
    for (int n = 0; n < 6; ++n)
        ok = ok && LabelledBox(p, marks[n][0], marks[n][1], 20, 20, std::to_string(n + 1), 12,
                               LitButtonLook);
    return p;
}

// Picture 23303: the course detail sheet: the five character types' captions from y 34 and
// the level cap caption at (60, 116).
Picture CourseSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    SheetFrame(p, "コース情報", ok);
    const char* types[5] = {"剣士", "槍兵", "弓兵", "魔術師", "主人公"};
    for (int i = 0; i < 5; ++i) ok = ok && Caption(p, types[i], 0, 34 + 18 * i, 60, 16);
    ok = ok && Caption(p, "上限Lv", 60, 116, 60, 16);
    return p;
}

// Picture 23277: course names, cell n at (126 (n div 8), 22 (n mod 8)), 126 x 22.
Picture CourseNames(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    const char* kinds[4] = {"剣術", "槍術", "弓術", "魔導"};
    for (int n = 1; n < 16; ++n) {
        const std::string name = std::string(kinds[(n - 1) % 4]) + "訓練 " + std::to_string(n);
        ok = ok && DrawText(p, name, 14, 126 * (n / 8) + 4, 22 * (n % 8) + 4, PanelInk);
    }
    return p;
}

// Picture 23306: the list's seven title bands, 188 x 34 each from y 0.
Picture TitleBands(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    const char* bands[7] = {"一覧", "建設隊", "訓練コース", "拠点", "ユニット", "施設", "回想"};
    for (int b = 0; b < 7; ++b)
        ok = ok && LabelledBox(p, 0, 34 * b, 188, 32, bands[b], 16, PlateLook);
    return p;
}

// The replay entries' names: entries 1..22 in picture 23298 (two columns of eleven, 128 x 22),
// entries 0 and 23 in picture 23299 (190 x 22 from y 0).
constexpr const char* ReplayNames[24] = {
    "ステージの始まり", "砦の影",     "夜の行軍", "村の願い", "物資の到着", "斥候の報告",
    "東の街道",         "川辺の戦い", "古い盟約", "森の声",   "北の便り",   "黒い旗",
    "王都の噂",         "砦の陥落",   "再会",     "決意",     "谷の伏兵",   "雪原",
    "塔の守り手",       "最後の橋",   "夜明け前", "凱旋",     "約束の丘",   "旅の終わり"};

Picture ReplaySheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    for (int e = 1; e <= 22; ++e) {
        const int j = e - 1;
        ok = ok && DrawText(p, ReplayNames[e], 12, 128 * (j / 11) + 4, 22 * (j % 11) + 5, PanelInk);
    }
    return p;
}

Picture ReplaySheet2(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ok = ok && DrawText(p, ReplayNames[0], 14, 4, 4, PanelInk);
    ok = ok && DrawText(p, ReplayNames[23], 14, 4, 26, PanelInk);
    return p;
}

}  // namespace

bool BuildDemoTrainingPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    bool put =
        PutPicture(packer, 23301, UnitSheet(ok)) && PutPicture(packer, 23303, CourseSheet(ok)) &&
        PutPicture(packer, 23277, CourseNames(ok)) && PutPicture(packer, 23306, TitleBands(ok)) &&
        PutPicture(packer, 23298, ReplaySheet(ok)) && PutPicture(packer, 23299, ReplaySheet2(ok));
    for (int c = 1; c <= Cast && ok && put; ++c) {
        Picture name = BlankPicture(151, 25, 0);
        BorderedBox(name, 0, 0, 151, 25, PanelBack, PanelRim);
        ok = DrawText(name, DemoCastName(c), 14, 8, 5, PanelInk);
        Picture portrait = BlankPicture(128, 128, 0xFF203040u);
        ok = ok && FigurePicture(portrait, DemoCastColour(c), DemoCastName(c), 0);
        put = PutPicture(packer, 3242 + c, name) && PutPicture(packer, 23237 + c, portrait);
    }
    if (!ok) {
        if (error) *error = "the font for the training screens' pictures cannot be opened";
        return false;
    }
    if (!put && error) *error = "the training screens' pictures cannot be written";
    return put;
}

}  // namespace devkit
