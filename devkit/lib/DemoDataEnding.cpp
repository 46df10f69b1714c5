// The ending's pictures of the demo set: the chronology, the telops, the epilogue scenes with
// their captions and details, the cast's names and pictures, the staff roll's sheets and its
// sky, the monologue and the photo. Each is a square of the work texture it is copied into
// (512 or 1024); what stands for words shows the words, the scenes show simple figures with
// their name and number in a corner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

constexpr int Small = 512, Large = 1024, ScreenWidth = 640, ScreenHeight = 480;
constexpr std::uint32_t Clear = 0x00000000u, Black = 0xFF000000u, TextColour = 0xFFF4F0E8u,
                        WarmColour = 0xFFFFD890u, PaleColour = 0xFFB8C4E0u;

// The heroines by heroine index, then the other players of the epilogues.
constexpr const char* Heroines[5] = {"ゼリス", "モルヴェイン", "クィラ", "ペルウィン",
                                     "センドレア"};

// Sets a pixel if it lies in the picture.
void Put(host::image::Picture& p, int x, int y, std::uint32_t argb) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height)
        p.argb[static_cast<size_t>(y) * p.width + x] = argb;
}

// A rectangle clipped to the picture.
void Rect(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Put(p, i, j, argb);
}

// A vertical gradient over a rectangle.
void Gradient(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t top,
              std::uint32_t bottom) {
    for (int j = 0; j < h; ++j)
        Rect(p, x, y + j, w, 1,
             MixColour(top, bottom, static_cast<float>(j) / static_cast<float>(h)));
}

void Disc(host::image::Picture& p, float cx, float cy, float r, std::uint32_t argb) {
    for (int j = static_cast<int>(cy - r); j <= static_cast<int>(cy + r); ++j)
        for (int i = static_cast<int>(cx - r); i <= static_cast<int>(cx + r); ++i)
            if (std::hypot(static_cast<float>(i) + 0.5f - cx, static_cast<float>(j) + 0.5f - cy) <=
                r)
                Put(p, i, j, argb);
}

// A standing figure: a head over a widening robe, its feet at (cx, feet), `height` tall.
void Figure(host::image::Picture& p, float cx, float feet, float height, std::uint32_t robe,
            std::uint32_t skin) {
    const float head = height * 0.11f;
    const float top = feet - height + 2 * head;
    for (int j = static_cast<int>(top); j < static_cast<int>(feet); ++j) {
        const float t = (static_cast<float>(j) - top) / (feet - top);
        const float half = head * (0.9f + 1.3f * t);
        Rect(p, static_cast<int>(cx - half), j, static_cast<int>(2 * half), 1, robe);
    }
    Disc(p, cx, feet - height + head, head, skin);
}

// A one-line text, or false.
bool Text(host::image::Picture& p, const std::string& utf8, int x, int y, int cell,
          std::uint32_t argb) {
    return DrawText(p, utf8, cell, x + 1, y + 1, 0xA0000000u) &&
           DrawText(p, utf8, cell, x, y, argb);
}

// The picture's own number in its top right corner, as every stand-in carries it.
bool Number(host::image::Picture& p, int number, int right, int top) {
    char text[16];
    std::snprintf(text, sizeof text, "No.%d", number);
    const int advance = TextAdvance(text, 14);
    return advance >= 0 && Text(p, text, right - advance - 6, top + 4, 14, PaleColour);
}

// Telops and the chronology: lines of text on a clear field (512 x 512).
host::image::Picture Lines(const std::vector<std::string>& lines, int top, int step, int cell,
                           bool centred, bool& ok) {
    host::image::Picture p = BlankPicture(Small, Small, Clear);
    int y = top;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            if (centred)
                ok = ok && ShadowedCaption(p, line, 0, y, Small, step, cell, TextColour);
            else
                ok = ok && Text(p, line, 24, y, cell, TextColour);
        }
        y += step;
    }
    return p;
}

// An epilogue: the scene over the whole screen at (0, 0), its caption at (0, 512), 400 wide,
// the detail at (512, 512), 512 x 480, on a clear field; the last one also carries the
// heroines' names under its caption.
struct Epilogue {
    int number;
    const char* who;
    const char* caption[2];
    std::uint32_t sky, ground, robe;
};
constexpr Epilogue Epilogues[] = {
    {6021, "ゼリス", {"ゼリスは故郷の村へ戻り、", nullptr}, 0xFF6F8FC8u, 0xFF4A6A3Au, 0xFFC04848u},
    {6024,
     "モルヴェイン",
     {"モルヴェインは学院で教えを説いた。", nullptr},
     0xFF8A6AA8u,
     0xFF3A3A5Au,
     0xFF503890u},
    {6027,
     "クィラ",
     {"クィラは旅の商隊と共に去った。", nullptr},
     0xFFD8A060u,
     0xFF8A6A3Au,
     0xFF30A070u},
    {6030,
     "ペルウィン",
     {"ペルウィンは砦の守りについた。", nullptr},
     0xFF7898B0u,
     0xFF585858u,
     0xFF3060C0u},
    {6033,
     "センドレア",
     {"センドレアは誰にも告げず、", "ひとり北の森へ帰っていった。"},
     0xFF405870u,
     0xFF203828u,
     0xFF9090A0u},
    {6036,
     "老将ガルド",
     {"ガルドは剣を置き、畑を耕した。", nullptr},
     0xFFA0B8C8u,
     0xFF6A5A3Au,
     0xFF806040u},
    {6039,
     "双子の斥候",
     {"双子の斥候は今も街道を見張る。", nullptr},
     0xFF98B8A0u,
     0xFF4A5A3Au,
     0xFF607848u},
    {6042,
     "主人公",
     {"傷の癒えた彼は、", "再び丘の上の砦に立った。"},
     0xFFE0B080u,
     0xFF5A4A3Au,
     0xFFC0A040u},
    {6045,
     "主人公",
     {"彼の名は、", "丘の上の碑に刻まれている。"},
     0xFF606878u,
     0xFF383838u,
     0xFF707070u},
    {6048,
     "王国",
     {"王国には、長い平和が訪れた。", "街道には再び人の声が満ちる。"},
     0xFF88C0E8u,
     0xFF5A8A4Au,
     0xFFE0E0F0u},
    {6051, "ふたり", {"そして、ふたりは――", nullptr}, 0xFFF0A070u, 0xFF6A4A5Au, 0xFFD06080u},
};

host::image::Picture EpiloguePicture(const Epilogue& e, bool& ok) {
    host::image::Picture p = BlankPicture(Large, Large, Clear);
    // The scene: sky, ground, the figure.
    Gradient(p, 0, 0, ScreenWidth, 330, e.sky, MixColour(e.sky, 0xFFFFFFFFu, 0.35f));
    Gradient(p, 0, 330, ScreenWidth, ScreenHeight - 330, e.ground,
             MixColour(e.ground, Black, 0.5f));
    Figure(p, 470, 420, 240, e.robe, 0xFFF0D8C0u);
    ok = ok && Text(p, e.who, 12, ScreenHeight - 34, 20, TextColour) &&
         Number(p, e.number, ScreenWidth, 0);
    // The caption, one or two lines.
    for (int line = 0; line < 2; ++line)
        if (e.caption[line])
            ok = ok && Text(p, e.caption[line], 8, 512 + 12 + 40 * line, 22, TextColour);
    // The detail: a close-up in a frame, kept clear of the caption's place.
    const int dx = 512 + 40, dy = 512 + 220, dw = 200, dh = 220;
    Rect(p, dx - 3, dy - 3, dw + 6, dh + 6, 0xFFE8E0D0u);
    Gradient(p, dx, dy, dw, dh, e.sky, e.ground);
    Disc(p, static_cast<float>(dx + dw / 2), static_cast<float>(dy + 90), 50, 0xFFF0D8C0u);
    Rect(p, dx + 40, dy + 150, dw - 80, dh - 150, e.robe);
    ok = ok && Text(p, e.who, dx + 8, dy + dh - 30, 16, TextColour);
    if (e.number == 6051)
        for (int h = 0; h < 5; ++h)
            ok = ok &&
                 Text(p, std::string("―― ") + Heroines[h], 8, 562 + 50 * h + 10, 24, WarmColour);
    return p;
}

// The cast: who, and who plays them (invented), seven to a column of a name sheet.
struct CastName {
    const char* role;
    const char* player;
};
constexpr CastName CastNames[25] = {
    {"ゼリス", "朝霧 灯"},       {"モルヴェイン", "柊 雪乃"}, {"クィラ", "早瀬 小春"},
    {"ペルウィン", "水城 透子"}, {"センドレア", "白石 凛"},   {"セルヴィ", "若葉 鈴"},
    {"老将ガルド", "岩倉 剛"},   {"双子の兄", "三津 晴"},     {"双子の妹", "三津 陽"},
    {"砦の司令", "黒田 誠司"},   {"村の長", "松原 徹"},       {"商隊の主", "杉浦 亮"},
    {"学院長", "南 静香"},       {"北の使者", "久我 蓮"},     {"敵将ヴァルク", "大河内 剛志"},
    {"魔導士", "藤 真琴"},       {"斥候", "森 涼太"},         {"兵士", "川口 大樹"},
    {"兵士", "石田 翔"},         {"村人", "本田 彩"},         {"村人", "吉川 葵"},
    {"子供", "小野 未来"},       {"語り", "桐生 詩織"},       {"国王", "堂島 重蔵"},
    {"王妃", "堂島 千鶴"},
};

host::image::Picture CastSheet(int first, int count, bool& ok) {
    host::image::Picture p = BlankPicture(Small, Small, Clear);
    for (int i = 0; i < count; ++i) {
        const CastName& c = CastNames[first + i];
        const int x = 196 * (i / 7), y = 70 * (i % 7);
        ok = ok && Text(p, c.role, x + 10, y + 8, 22, WarmColour) &&
             Text(p, c.player, x + 40, y + 38, 20, TextColour);
    }
    return p;
}

// A cast picture, added over the roll: a figure on black (which adds nothing), its name and
// number beside it, on the side away from the roll.
host::image::Picture CastPicture(int k, bool& ok) {
    host::image::Picture p = BlankPicture(Small, Small, Black);
    const auto hue = static_cast<float>(k) / 17.0f;
    const std::uint32_t robe = MixColour(0xFF6070C0u, 0xFFC07050u, hue);
    Disc(p, 230, 250, 150, MixColour(Black, robe, 0.25f));
    Figure(p, 230, 440, 330, robe, 0xFFD8C0A8u);
    ok = ok && Text(p, CastNames[k].role, 90, 450, 24, TextColour) && Number(p, 6062 + k, 420, 0);
    return p;
}

// The staff roll's sheets: each cell a title and its names; cells are (x, y, width, height) of
// the staff table.
struct StaffCell {
    int sheet, x, y, w, h;
    const char* title;
    const char* names[8];
};
constexpr StaffCell StaffCells[] = {
    {6085, 0, 420, 256, 92, "スタッフ", {}},
    {6082, 0, 0, 256, 80, "原作・脚本", {"霧島 遥"}},
    {6082, 0, 80, 256, 80, "キャラクターデザイン", {"天野 すず"}},
    {6082, 0, 160, 256, 80, "原画", {"天野 すず", "夏目 いろは"}},
    {6082, 0, 240, 256, 80, "背景", {"青柳 蒼"}},
    {6082, 0, 320, 256, 108, "彩色", {"小松 朱音", "藤原 梢", "宮田 栞"}},
    {6082, 0, 428, 256, 80, "シナリオ協力", {"月島 遼"}},
    {6082,
     256,
     0,
     253,
     424,
     "グラフィック",
     {"望月 絵里", "片桐 恵", "秋山 光", "中村 空", "日野 碧", "岸 美月", "春日 楓", "星野 遊"}},
    {6083, 0, 0, 256, 114, "戦闘システム", {"工藤 誠", "真壁 拓"}},
    {6082, 256, 424, 256, 80, "マップデザイン", {"鳴海 航"}},
    {6083, 0, 114, 256, 266, "プログラム", {"篠原 悟", "西村 隆", "大谷 健", "村井 宗"}},
    {6083, 0, 380, 256, 80, "演出", {"片山 颯"}},
    {6083, 256, 0, 256, 80, "音楽", {"響 奏"}},
    {6083, 256, 80, 256, 80, "効果音", {"音無 鼓"}},
    {6085,
     0,
     0,
     430,
     210,
     "主題歌「明日へ」",
     {"作詞　霧島 遥", "作曲・編曲　響 奏", "歌　若葉 鈴"}},
    {6085, 0, 210, 430, 210, "挿入歌「別れの歌」", {"作詞　霧島 遥", "作曲　響 奏", "歌　柊 雪乃"}},
    {6083, 256, 160, 256, 80, "音響監督", {"岩倉 剛"}},
    {6083, 256, 240, 256, 240, "テスト", {"森 涼太", "川口 大樹", "石田 翔", "本田 彩"}},
    {6084,
     0,
     160,
     316,
     352,
     "協力",
     {"丘の上の砦の皆さん", "街道の商隊", "北の森の村", "そして遊んでくれたあなた"}},
    {6084, 0, 0, 256, 80, "プロデューサー", {"堂島 重蔵"}},
    {6084, 256, 0, 256, 80, "ディレクター", {"霧島 遥"}},
    {6084, 256, 80, 256, 80, "制作", {"ゼリス戦記 制作委員会"}},
};

host::image::Picture StaffSheet(int sheet, bool& ok) {
    host::image::Picture p = BlankPicture(Small, Small, Clear);
    for (const StaffCell& c : StaffCells) {
        if (c.sheet != sheet) continue;
        // The first cell of the roll is its heading.
        const bool heading = c.names[0] == nullptr;
        ok = ok && Text(p, c.title, c.x + 8, c.y + 6, heading ? 36 : 18, WarmColour);
        int count = 0;
        while (count < 8 && c.names[count]) ++count;
        // The names share what the cell has left below its title.
        const int step = count ? std::min(46, (c.h - 32) / count) : 0;
        for (int i = 0; i < count; ++i)
            ok = ok && Text(p, c.names[i], c.x + 28, c.y + 30 + step * i, 20, TextColour);
    }
    return p;
}

// The staff roll's sky (640 x 1024 of 1024): night above, dawn below, as it rises.
host::image::Picture StaffSky(bool& ok) {
    host::image::Picture p = BlankPicture(Large, Large, Black);
    Gradient(p, 0, 0, ScreenWidth, 600, 0xFF0A1030u, 0xFF3A3870u);
    Gradient(p, 0, 600, ScreenWidth, Large - 600, 0xFF3A3870u, 0xFFF0B080u);
    for (int i = 0; i < 120; ++i) {
        const int x = (i * 137 + 29) % ScreenWidth, y = (i * 211 + 7) % 560;
        Rect(p, x, y, i % 5 == 0 ? 2 : 1, i % 5 == 0 ? 2 : 1, 0xFFE8ECF8u);
    }
    // The hill and its fort against the dawn.
    for (int x = 0; x < ScreenWidth; ++x) {
        const int top = 900 + static_cast<int>(40 * std::cos(static_cast<float>(x - 420) / 160.0f));
        Rect(p, x, top, 1, Large - top, 0xFF201828u);
    }
    Rect(p, 400, 820, 60, 50, 0xFF201828u);
    Rect(p, 440, 790, 16, 40, 0xFF201828u);
    ok = ok && Number(p, 6014, ScreenWidth, 0);
    return p;
}

// The monologue: Selvi alone at dusk.
host::image::Picture Monologue(bool& ok) {
    host::image::Picture p = BlankPicture(Large, Large, Black);
    Gradient(p, 0, 0, ScreenWidth, ScreenHeight, 0xFF402848u, 0xFFD08050u);
    Disc(p, 150, 300, 60, 0xFFF0C070u);
    Rect(p, 0, 380, ScreenWidth, ScreenHeight - 380, 0xFF281820u);
    Figure(p, 400, 430, 300, 0xFF6040A0u, 0xFFF0D8C0u);
    ok = ok && Text(p, "セルヴィ", 12, ScreenHeight - 34, 20, TextColour) &&
         Number(p, 6061, ScreenWidth, 0);
    return p;
}

// The photo: the company together; the second one later, with a line along its detail.
host::image::Picture Photo(int number, bool later, bool& ok) {
    host::image::Picture p = BlankPicture(Large, Large, Black);
    const std::uint32_t sky = later ? 0xFFE8C8A0u : 0xFF98C0E0u;
    Rect(p, 0, 0, ScreenWidth, ScreenHeight, 0xFFF4F0E8u);
    Gradient(p, 20, 20, ScreenWidth - 40, 300, sky, MixColour(sky, 0xFFFFFFFFu, 0.4f));
    Rect(p, 20, 320, ScreenWidth - 40, ScreenHeight - 90 - 320, 0xFF6A7A4Au);
    const int people = later ? 7 : 6;
    for (int i = 0; i < people; ++i) {
        const float x = 80.0f + static_cast<float>(i) * 480.0f / static_cast<float>(people - 1);
        const float h = 170.0f + static_cast<float>((i * 37) % 50);
        Figure(p, x, 380, h, MixColour(0xFF5060B0u, 0xFFC05050u, static_cast<float>(i) / 6.0f),
               0xFFD8A880u);
    }
    // The title on the sky, clear of the detail that comes up over the bottom.
    ok = ok &&
         ShadowedCaption(p, later ? "あれから一年" : "出発の朝", 0, 36, ScreenWidth, 50, 28,
                         0xFF403830u) &&
         Number(p, number, ScreenWidth, 0);
    if (later) {
        // The detail's first 80 rows are all the screen shows of it.
        Gradient(p, 0, 512, Small, 80, 0xC0000000u, 0x60000000u);
        ok = ok && ShadowedCaption(p, "――いつまでも、共に。", 0, 512, Small, 80, 28, TextColour);
    }
    return p;
}

// Every ending picture by number, drawn on demand.
std::map<int, std::function<host::image::Picture(bool&)>> Pictures() {
    std::map<int, std::function<host::image::Picture(bool&)>> pictures;
    pictures[6014] = StaffSky;
    pictures[6015] = [](bool& ok) { return CastSheet(0, 14, ok); };
    pictures[6016] = [](bool& ok) { return CastSheet(14, 11, ok); };
    pictures[6017] = [](bool& ok) {
        return Lines({"長い戦いは終わった。", "", "丘の上の砦に、ふたたび朝が来る。"}, 180, 40, 26,
                     true, ok);
    };
    pictures[6018] = [](bool& ok) {
        return Lines({"剣を置いた者、旅を続ける者。", "", "それぞれの道が始まる。"}, 180, 40, 26,
                     true, ok);
    };
    pictures[6019] = [](bool& ok) {
        return Lines({"これは、その後の物語。"}, 210, 40, 28, true, ok);
    };
    pictures[6020] = [](bool& ok) { return Lines({"キャスト"}, 200, 60, 48, true, ok); };
    for (const Epilogue& e : Epilogues)
        pictures[e.number] = [&e](bool& ok) { return EpiloguePicture(e, ok); };
    pictures[6058] = [](bool& ok) { return Photo(6058, false, ok); };
    pictures[6059] = [](bool& ok) { return Photo(6059, true, ok); };
    pictures[6061] = Monologue;
    for (int k = 0; k < 17; ++k) pictures[6062 + k] = [k](bool& ok) { return CastPicture(k, ok); };
    pictures[6079] = [](bool& ok) {
        return Lines(
            {"年代記", "", "聖暦九七九年　北の国境に異変", "聖暦九八〇年　丘の上の砦に集う",
             "　　　　　　　最初の部隊が出発", "聖暦九八一年　東の街道を取り戻す",
             "　　　　　　　学院との盟約", "聖暦九八二年　炎の谷の戦い",
             "　　　　　　　双子の斥候が加わる", "聖暦九八三年　灰色の空の冬"},
            20, 48, 22, false, ok);
    };
    pictures[6080] = [](bool& ok) {
        return Lines({"聖暦九八四年　北の森の誓い", "　　　　　　　センドレアが道を示す",
                      "聖暦九八五年　誓いの丘の決戦", "　　　　　　　敵将ヴァルク退く",
                      "聖暦九八六年　王都の解放", "　　　　　　　国王の帰還",
                      "聖暦九八七年　街道に商隊が戻る", "　　　　　　　学院の再建",
                      "聖暦九八八年　最後の戦い", "　　　　　　　嵐の前の静けさ"},
                     20, 48, 22, false, ok);
    };
    pictures[6081] = [](bool& ok) {
        return Lines({"聖暦九八九年　戦いの終わり", "　　　　　　　そして、それぞれの明日へ"}, 20,
                     48, 22, false, ok);
    };
    pictures[6082] = [](bool& ok) { return StaffSheet(6082, ok); };
    pictures[6083] = [](bool& ok) { return StaffSheet(6083, ok); };
    pictures[6084] = [](bool& ok) { return StaffSheet(6084, ok); };
    pictures[6085] = [](bool& ok) { return StaffSheet(6085, ok); };
    return pictures;
}

}  // namespace

std::map<int, Bytes> DemoEndingPictures() {
    std::map<int, Bytes> out;
    for (const auto& [number, draw] : Pictures()) {
        bool ok = true;
        host::image::Picture picture = draw(ok);
        if (!ok) return {};
        out[number] = host::image::Encode(picture, host::image::FileKind::Tga);
    }
    return out;
}

bool PutDemoEndingPictures(ArchivePacker& packer, std::string* error) {
    std::map<int, Bytes> pictures = DemoEndingPictures();
    if (pictures.empty()) {
        if (error) *error = "the font for the ending's pictures cannot be opened";
        return false;
    }
    for (auto& [number, png] : pictures)
        packer.Put(static_cast<std::int16_t>(number), std::move(png));
    return true;
}

}  // namespace devkit
