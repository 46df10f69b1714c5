// The pictures of the panels over the demo map: the battle set-up and squad panel sheets, the
// squad buttons, the name and class plates, the facility icon sheet, the owner plate
// sheet of the location panel, the facility and base name sheets, the map's banners and event
// pictures, the info popup's sheet with the courses' names, the mana's picture and the
// characters' portraits.
#include <map>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"
#include "screens/BattleSetupPanel.h"

namespace devkit {
namespace {

using host::image::Picture;

// Name plates 3114 + n (71 x 25) for the picture numbers below the class plates and class plates
// 3265 + n (70 x 16) for the demo tables' 64 values. The skill labels are the battle's plates
// (DemoDataBattleHud.cpp), which the set-up panel shares.
constexpr int NamePlateBase = BattleSetupPanel::NamePlateBase;
constexpr int NamePlateCount = BattleSetupPanel::ClassPlateBase - NamePlateBase;
constexpr int ClassPlateBase = BattleSetupPanel::ClassPlateBase, ClassPlateCount = 64;
// The six kinds of characters' type icons.
constexpr std::uint32_t TypeColours[8] = {0xFFD04040u, 0xFF40A0E0u, 0xFF40C060u, 0xFFE0C040u,
                                          0xFFA060E0u, 0xFFE08040u, 0xFF80E0E0u, 0xFFE0E0E0u};
constexpr const char* FacilityNames[11] = {"兵舎", "訓練所", "魔導塔", "市場",   "農園",  "工房",
                                           "城壁", "神殿",   "倉庫",   "転送門", "集結所"};

bool Caption(Picture& p, const std::string& text, int x, int y, int w, int h, int size = 12) {
    return DrawTextCentred(p, text, size, x, y, w, h, PanelInk);
}

// Picture 9187: the three-row back of a side panel and its one-row back below it.
Picture SetupBacks() {
    Picture p = BlankPicture(256, 256, 0);
    for (int r = 0; r < 3; ++r) BorderedBox(p, 0, 60 * r, 222, 58, PanelBack, PanelRim);
    BorderedBox(p, 0, 180, 222, 58, PanelBack, PanelGold);
    return p;
}

// Picture 9188: skill row captions, type icons, titles, markers, candidate slots and labels,
// the page button and its glow.
Picture SetupSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    for (int g = 0; g < 3; ++g) {
        BorderedBox(p, 169, 20 * g, 50, 20, PanelBack, PanelRim);
        ok = ok && Caption(p, "技" + std::to_string(g + 1), 169, 20 * g, 50, 20);
    }
    for (int t = 0; t < 8; ++t) BorderedBox(p, 76 + 22 * t, 72, 22, 22, TypeColours[t], PanelInk);
    ok = ok && LabelledBox(p, 0, 0, 76, 28, "技能", 14, LitButtonLook);
    ok = ok && LabelledBox(p, 0, 28, 76, 28, "技能", 14, ButtonLook);
    ok = ok && LabelledBox(p, 0, 56, 76, 28, "行動済", 14, PlateLook);
    ok = ok && LabelledBox(p, 76, 94, 92, 28, "連戦", 14, PlateLook);
    ok = ok && LabelledBox(p, 0, 124, 188, 34, "部隊", 16, PlateLook);
    ok = ok && LabelledBox(p, 0, 158, 188, 34, "攻撃側", 16, PlateLook);
    ok = ok && LabelledBox(p, 0, 192, 188, 34, "防衛側", 16, PlateLook);
    HighlightBar(p, 119, 0, 50, 22, 0x60FFE080u, PanelGold);
    BorderedBox(p, 119, 22, 50, 22, PanelBack, PanelRim);
    const int labels[6][2] = {{76, 0}, {76, 18}, {76, 36}, {76, 54}, {188, 124}, {188, 142}};
    for (int c = 0; c < 6; ++c)
        ok = ok && Caption(p, "第" + std::to_string(c + 1), labels[c][0], labels[c][1], 43, 18);
    return p;
}

// Picture 9189: the squad buttons' back and corner, lit and at rest, and the four labels.
Picture SquadButtonSheet(bool& ok) {
    Picture p = BlankPicture(128, 128, 0);
    ShadedBox(p, 0, 0, 66, 20, LitButtonLook);
    ShadedBox(p, 0, 20, 66, 20, ButtonLook);
    ShadedBox(p, 66, 0, 22, 20, LitButtonLook);
    ShadedBox(p, 66, 20, 22, 20, ButtonLook);
    for (int b = 0; b < 4; ++b)
        ok = ok && Caption(p, "部隊" + std::to_string(b + 1), 0, 40 + 20 * b, 66, 20);
    return p;
}

// Picture 23263: the facility icons of kinds 1..11 and the level marks 1..10 and 0.
Picture IconSheet(bool& ok) {
    Picture p = BlankPicture(128, 128, 0);
    for (int k = 1; k <= 11; ++k) {
        const int x = 32 * ((k - 1) % 4), y = 32 * ((k - 1) / 4);
        BorderedBox(p, x + 1, y + 1, 30, 30, MixColour(0xFF305080u, 0xFFB08030u, k / 11.0f),
                    PanelInk);
        ok = ok && Caption(p, std::string(FacilityNames[k - 1]).substr(0, 3), x, y + 4, 32, 24);
    }
    for (int l = 1; l <= 10; ++l) {
        const int x = l <= 8 ? 16 * (l - 1) : 16 * (l - 9), y = l <= 8 ? 98 : 110;
        FillRect(p, x, y, 16, 12, 0xC0000000u);
        ok = ok && Caption(p, std::to_string(l), x, y, 16, 12, 10);
    }
    FillRect(p, 32, 110, 16, 12, 0xC0000000u);
    ok = ok && Caption(p, "0", 32, 110, 16, 12, 10);
    // A base's capacity cell, and the three pieces of the bracket over a facility's cells.
    BorderedBox(p, 97, 65, 30, 30, 0x60FFFFFFu, PanelRim);
    FillRect(p, 48, 110, 7, 16, PanelGold);
    FillRect(p, 50, 112, 5, 14, 0x00000000u);
    FillRect(p, 56, 110, 8, 2, PanelGold);
    FillRect(p, 64, 110, 7, 16, PanelGold);
    FillRect(p, 64, 112, 5, 14, 0x00000000u);
    return p;
}

// Picture 23300: the location panel's ornaments, captions and bar, and the owner plates.
Picture OwnerSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 188, 32, PlateLook);
    ShadedBox(p, 188, 4, 50, 60, PlateLook);
    ShadedBox(p, 200, 64, 56, 104, PlateLook);
    const char* captions[8] = {"容量", "価値", "地力", "交易", "工房", "魔力", "守備", "人口"};
    for (int i = 0; i < 8; ++i)
        ok = ok && Caption(p, captions[i], 92 * (i / 4), 32 + 16 * (i % 4), 90, 16);
    FillRect(p, 0, 100, 128, 6, 0xFF8090B8u);
    const int plates[12][3] = {{0, 131, 54},  {54, 131, 72}, {126, 131, 64}, {0, 151, 88},
                               {88, 151, 80}, {0, 171, 78},  {78, 171, 80},  {158, 171, 42},
                               {0, 191, 54},  {54, 191, 68}, {122, 191, 70}, {200, 171, 54}};
    for (int o = 0; o < 12; ++o) {
        const int* c = plates[o];
        ok =
            ok && LabelledBox(p, c[0], c[1], c[2], 20, o == 0 ? "自軍" : "勢力" + std::to_string(o),
                              12, o == 0 ? LitButtonLook : PlateLook);
    }
    return p;
}

// Pictures 9222..9224: the turning banners, two to a picture (top half the even kind, bottom
// half the odd one), bright on black for their additive blend.
constexpr const char* BannerTexts[6] = {"作戦開始", "拠点陥落", "戦闘開始",
                                        "拠点制圧", "援軍到着", "撤退"};
Picture BannerPair(int pair, bool& ok) {
    Picture p = BlankPicture(256, 256, 0xFF000000u);
    for (int half = 0; half < 2; ++half) {
        const int top = 128 * half;
        const std::uint32_t band = pair == 0 && half == 1 ? 0xFF802020u : 0xFF204080u;
        FillRect(p, 0, top + 36, 256, 56, band);
        FillRect(p, 0, top + 34, 256, 2, PanelGold);
        FillRect(p, 0, top + 92, 256, 2, PanelGold);
        ok = ok &&
             DrawTextCentred(p, BannerTexts[2 * pair + half], 36, 0, top + 36, 256, 56, PanelInk);
    }
    return p;
}

// Pictures 9116 and 9106: the banners of the player's and the enemy's phase.
Picture PhaseBanner(bool enemy, bool& ok) {
    Picture p = BlankPicture(256, 256, 0xFF000000u);
    const std::uint32_t band = enemy ? 0xFF902818u : 0xFF1848A0u;
    FillRect(p, 0, 96, 256, 64, band);
    FillRect(p, 0, 92, 256, 3, PanelGold);
    FillRect(p, 0, 161, 256, 3, PanelGold);
    ok = ok &&
         DrawTextCentred(p, enemy ? "敵軍フェイズ" : "味方フェイズ", 32, 0, 96, 256, 64, PanelInk);
    return p;
}

// Event pictures on a 512 x 512 canvas: the map shows the 480 x 256 cell at (16, 100).
Picture EventPicture(const std::string& title, const std::string& line, std::uint32_t top,
                     std::uint32_t bottom, bool& ok) {
    Picture p = BlankPicture(512, 512, 0);
    for (int y = 0; y < 256; ++y)
        FillRect(p, 16, 100 + y, 480, 1, MixColour(top, bottom, static_cast<float>(y) / 255.0f));
    BorderedBox(p, 24, 108, 464, 240, 0, PanelGold);
    ok = ok && DrawTextCentred(p, title, 48, 16, 150, 480, 64, PanelInk);
    ok = ok && DrawTextCentred(p, line, 18, 16, 260, 480, 30, PanelInk);
    return p;
}

// Picture 9190: the info popup's sheet: the main plate, the captions, the squad plates, room
// for the base and crew names drawn at run time (y 186), and the title band at y 223.
Picture PopupSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    ShadedBox(p, 0, 0, 224, 92, PlateLook);
    const struct {
        int x, y;
        const char* text;
    } captions[] = {{0, 92, "完了"},   {70, 92, "拠点"},   {140, 92, "士気"}, {0, 117, "工兵隊"},
                    {70, 117, "訓練"}, {140, 117, "部隊"}, {176, 142, "魔力"}};
    for (const auto& c : captions)
        ok = ok && LabelledBox(p, c.x, c.y, 69, 25, c.text, 13, PlateLook);
    const int plates[4][2] = {{0, 142}, {88, 142}, {0, 167}, {88, 167}};
    for (int s = 0; s < 4; ++s)
        ok = ok && LabelledBox(p, plates[s][0], plates[s][1], 88, 25,
                               "第" + std::to_string(s + 1) + "部隊", 13, ButtonLook);
    ShadedBox(p, 0, 223, 256, 33, LitButtonLook);
    ok = ok && DrawTextCentred(p, "報告", 20, 0, 223, 256, 33, PanelGold);
    return p;
}

// Picture 23277: the training courses' names, 126 x 22 cells in two columns of eight.
Picture NameColumns(const std::string& stem, bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    for (int n = 0; n < 16; ++n)
        ok = ok && DrawText(p, stem + std::to_string(n + 1), 14, 126 * (n / 8) + 4,
                            22 * (n % 8) + 4, PanelInk);
    return p;
}

// Picture 23275: the mana's 128 x 128 picture beside the facilities' (of the facility screens).
Picture FacilityPicture(const std::string& name, std::uint32_t colour, bool& ok) {
    Picture p = BlankPicture(128, 128, 0xFF182030u);
    ShadedBox(p, 8, 8, 112, 112,
              BoxLook{colour, MixColour(colour, 0xFF000000u, 0.5f), PanelInk, PanelInk});
    ok = ok && ShadowedCaption(p, name, 8, 40, 112, 48, 24, PanelInk);
    return p;
}

}  // namespace

std::map<int, Bytes> DemoMapPanelPictures(std::string* error) {
    std::map<int, Bytes> out;
    bool ok = true;
    auto put = [&](int number, const Picture& picture) {
        out[number] = host::image::Encode(picture, host::image::FileKind::Png);
    };
    put(9187, SetupBacks());
    put(9188, SetupSheet(ok));
    put(9189, SquadButtonSheet(ok));
    put(23263, IconSheet(ok));
    put(23300, OwnerSheet(ok));
    for (int n = 0; n < NamePlateCount; ++n) {
        Picture p = BlankPicture(71, 25, 0);
        ok = ok && LabelledBox(p, 0, 0, 71, 25, "隊員" + std::to_string(n), 12, PlateLook);
        put(NamePlateBase + n, p);
    }
    for (int n = 0; n < ClassPlateCount; ++n) {
        Picture p = BlankPicture(70, 16, 0);
        BorderedBox(p, 0, 0, 70, 16, 0xE0303020u, PanelRim);
        ok = ok && Caption(p, "兵種" + std::to_string(n), 0, 0, 70, 16, 11);
        put(ClassPlateBase + n, p);
    }
    // The facility kinds' names, and the base names of bases 1..22 and 23..44 (two columns of
    // eleven), 22 pixels a row.
    Picture kinds = BlankPicture(256, 256, 0);
    for (int k = 0; k < 11; ++k)
        ok = ok && DrawText(kinds, FacilityNames[k], 16, 4, 22 * k + 3, PanelInk);
    // The player's six squads' names beside them, 100 x 22 cells at x 156.
    for (int n = 0; n < 6; ++n)
        ok = ok &&
             DrawText(kinds, "第" + std::to_string(n + 1) + "部隊", 14, 160, 22 * n + 4, PanelInk);
    Picture bases[2] = {BlankPicture(256, 256, 0), BlankPicture(256, 256, 0)};
    for (int b = 0; b < 44; ++b) {
        const int j = b % 22;
        // Base 36's name runs past its column, as its 142-pixel cell allows.
        const std::string name = "拠点" + std::to_string(b + 1) + (b == 35 ? " 北の大城塞" : "");
        ok =
            ok && DrawText(bases[b / 22], name, 14, 90 * (j / 11) + 4, 22 * (j % 11) + 4, PanelInk);
    }
    put(23276, kinds);
    for (int pair = 0; pair < 3; ++pair) put(9222 + pair, BannerPair(pair, ok));
    put(9116, PhaseBanner(false, ok));
    put(9106, PhaseBanner(true, ok));
    put(8384, EventPicture("敗北", "全部隊を失った……", 0xFF401010u, 0xFF100404u, ok));
    // The stage's pictures of the information menu (stage n: 9118 + n and 9146 + n).
    for (int n = 0; n < 3; ++n) {
        put(9118 + n, EventPicture("作戦" + std::to_string(n + 1), "敵の砦を落とせ", 0xFF204060u,
                                   0xFF081018u, ok));
        put(9146 + n, EventPicture("戦況" + std::to_string(n + 1), "拠点を守り抜け", 0xFF304020u,
                                   0xFF0C1008u, ok));
    }
    put(9190, PopupSheet(ok));
    put(23277, NameColumns("訓練課程", ok));
    put(23275, FacilityPicture("魔力", 0xFF6040A0u, ok));
    // The characters' portraits of the unit lists and the info popup.
    for (int c = 0; c < 22; ++c) {
        Picture portrait = BlankPicture(128, 128, 0xFF202838u);
        ok = ok && FigurePicture(portrait, TypeColours[c % 8], "隊員" + std::to_string(c + 1), 0);
        put(23238 + c, portrait);
    }
    put(23278, bases[0]);
    put(23279, bases[1]);
    if (!ok) {
        if (error) *error = "the map panels' pictures (the game font did not open)";
        out.clear();
    }
    return out;
}

bool BuildDemoMapPanelPictures(ArchivePacker& packer, std::string* error) {
    std::map<int, Bytes> pictures = DemoMapPanelPictures(error);
    if (pictures.empty()) return false;
    for (auto& [number, png] : pictures)
        if (!packer.Put(static_cast<std::int16_t>(number), std::move(png))) {
            if (error) *error = "the map panels' pictures";
            return false;
        }
    return true;
}

}  // namespace devkit
