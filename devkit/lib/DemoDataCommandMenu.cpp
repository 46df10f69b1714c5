// The map command menu's pictures of the demo set: the popup menus' sheet with every item's
// word, the list's frame sheet with its arrows and highlight bar, the row marks and the list
// captions.
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"

namespace devkit {
namespace {

constexpr std::uint32_t TextColour = 0xFFF0F0F8u, BackFill = 0xE0202838u, BackRim = 0xFF8090B8u;
constexpr std::uint32_t LitFill = 0xF0485878u, LitRim = 0xFFFFE080u;

struct Cell {
    int x, y, w, h;
    const char* text;
};
// The menu sheet's text cells with their words.
constexpr Cell MenuTexts[] = {
    {0, 0, 50, 20, "施設"},           {0, 20, 50, 20, "部隊"},
    {0, 40, 50, 20, "編成"},          {0, 60, 50, 20, "情報"},
    {0, 80, 50, 20, "システム"},      {0, 100, 50, 20, "閉じる"},
    {0, 120, 50, 20, "撤去"},         {0, 140, 50, 20, "除隊"},
    {50, 0, 90, 20, "拠点一覧"},      {50, 20, 90, 20, "戦闘"},
    {50, 40, 90, 20, "ユニット"},     {50, 60, 90, 20, "施設一覧"},
    {50, 80, 90, 20, "建設隊"},       {50, 100, 90, 20, "訓練"},
    {50, 120, 90, 20, "部隊移動"},    {140, 0, 66, 20, "セーブ"},
    {140, 20, 66, 20, "ロード"},      {140, 40, 66, 20, "設定"},
    {0, 160, 50, 20, "終了"},         {178, 228, 78, 20, "タイトル"},
    {0, 180, 50, 20, "移動"},         {140, 60, 90, 20, "回想"},
    {140, 80, 90, 20, "画面切替"},    {140, 100, 90, 20, "ステージ"},
    {140, 120, 90, 20, "ゲーム終了"}, {50, 178, 66, 20, "視点"},
};
// The status panel's captions in the same sheet.
constexpr Cell StatusTexts[] = {
    {206, 0, 50, 17, "総資産"},   {206, 17, 50, 17, "備蓄"},        {50, 144, 72, 17, "魔力"},
    {50, 161, 72, 17, "変換量"},  {206, 34, 50, 17, "拠点数"},      {122, 161, 50, 17, "総ターン"},
    {122, 144, 56, 17, "ターン"}, {116, 178, 66, 17, "プレイ時間"},
};

// Picture 8979: the item texts, and the two item backs (hovered, normal) at y 200.
host::image::Picture MenuSheet(bool& ok) {
    host::image::Picture p = BlankPicture(256, 256, 0);
    BorderedBox(p, 0, 200, 100, 28, LitFill, LitRim);
    BorderedBox(p, 100, 200, 100, 28, BackFill, BackRim);
    for (const Cell& c : MenuTexts)
        ok = ok && DrawTextCentred(p, c.text, 14, c.x, c.y, c.w, c.h, TextColour);
    for (const Cell& c : StatusTexts)
        ok = ok && DrawTextCentred(p, c.text, 12, c.x, c.y, c.w, c.h, TextColour);
    FillRect(p, 102, 140, 26, 4, BackRim);
    return p;
}

// Picture 23305: the list frame's ornaments, the highlight bar and the arrows with their glows.
host::image::Picture ListFrameSheet() {
    host::image::Picture p = BlankPicture(256, 256, 0);
    BorderedBox(p, 0, 0, 188, 32, 0xE0283048u, BackRim);
    BorderedBox(p, 0, 36, 194, 24, 0xA0FFE080u, LitRim);
    BorderedBox(p, 0, 168, 52, 88, 0x80304060u, BackRim);
    BorderedBox(p, 54, 168, 52, 88, 0x80304060u, BackRim);
    BorderedBox(p, 194, 0, 52, 102, 0x80304060u, BackRim);
    BorderedBox(p, 204, 106, 52, 60, 0x80304060u, BackRim);
    FillRect(p, 168, 184, 26, 8, 0xFFE0E8FFu);
    FillRect(p, 168, 198, 26, 8, 0xFFE0E8FFu);
    FillRect(p, 110, 176, 32, 16, 0x80FFE080u);
    FillRect(p, 110, 192, 32, 16, 0x80FFE080u);
    return p;
}

// Picture 23261: the row marks, kinds 1..3 wide and 4..8 narrow, each with its number.
host::image::Picture RowMarks(bool& ok) {
    host::image::Picture p = BlankPicture(128, 128, 0);
    for (int k = 0; k < 3; ++k) {
        BorderedBox(p, 0, 25 * k, 75, 25, 0xC0305030u, BackRim);
        ok = ok && DrawTextCentred(p, std::to_string(k + 1), 14, 0, 25 * k, 75, 25, TextColour);
    }
    for (int k = 0; k < 5; ++k) {
        BorderedBox(p, 75, 21 * k, 50, 21, 0xC0503030u, BackRim);
        ok = ok && DrawTextCentred(p, std::to_string(k + 4), 14, 75, 21 * k, 50, 21, TextColour);
    }
    return p;
}

// The list captions 9174..9186 by caption index, each with its words.
constexpr struct {
    int number;
    const char* text;
} Captions[] = {
    {9181, "ユニット一覧"}, {9182, "訓練コース"},   {9177, "拠点を選択"},
    {9178, "建設隊を選択"}, {9179, "施設を選択"},   {9180, "レベルを選択"},
    {9184, "拠点一覧"},     {9185, "撤去する施設"}, {9183, "除隊するユニット"},
    {9174, "移動元の拠点"}, {9175, "拠点の部隊"},   {9176, "移動先の拠点"},
    {9186, "回想"},
};

}  // namespace

bool BuildDemoCommandMenuPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    const host::image::Picture menus = MenuSheet(ok);
    const host::image::Picture frame = ListFrameSheet();
    const host::image::Picture marks = RowMarks(ok);
    host::image::Picture captions[13];
    for (int i = 0; i < 13; ++i) {
        captions[i] = BlankPicture(256, 64, 0);
        BorderedBox(captions[i], 0, 0, 216, 42, 0xE0202838u, BackRim);
        ok = ok && DrawTextCentred(captions[i], Captions[i].text, 18, 0, 0, 216, 42, TextColour);
    }
    if (!ok) {
        if (error) *error = "the font for the command menu's pictures cannot be opened";
        return false;
    }
    bool put = PutPicture(packer, 8979, menus) && PutPicture(packer, 23305, frame) &&
               PutPicture(packer, 23261, marks);
    for (int i = 0; i < 13 && put; ++i) put = PutPicture(packer, Captions[i].number, captions[i]);
    return put;
}

}  // namespace devkit
