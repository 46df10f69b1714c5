// Demo pictures of the battle's HUD, overlay and portrait panel, and the battle speech lines.
#include <string>
#include <vector>

#include "battle/BattleOverlay.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/ScriptAssembler.h"
#include "devkit/lib/TextPicture.h"
#include "game/RecordTypes.h"

namespace devkit {
namespace {

using host::image::Picture;

constexpr std::uint32_t Clear = 0x00000000u;
constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr std::uint32_t Ink = 0xFFF8F0D8u;

// Names of the name-plate cells 1..32 (the demo cast's name cells).
constexpr const char* CellNames[32] = {
    "アルス", "セリナ", "ガイル", "ミレア", "ロラン", "フィオ", "ダリオ", "ユーナ",
    "ケイン", "リゼ",   "バルド", "ティア", "オルガ", "シオン", "ネリス", "ヴァン",
    "カリナ", "ゼノ",   "マリカ", "ルーク", "イリス", "ゴード", "サラ",   "エルク",
    "ノエル", "ジーク", "ファラ", "レオン", "ミスト", "ボルグ", "アイラ", "クロウ"};
// Skill plate words, used in turn for plates 1..63: the skill labels of the battle, the set-up
// panel and the skill screen.
constexpr const char* SkillWords[16] = {"斬撃",   "火炎弾",   "氷結陣",   "雷撃",    "治癒", "突撃",
                                        "防壁",   "連撃",     "疾風",     "聖光",    "毒霧", "鉄壁",
                                        "烈風斬", "大地の槌", "癒しの風", "魔力吸収"};
constexpr int PlateCount = 63;
// Row labels of picture 291: who a skill aims at.
constexpr const char* TargetWords[9] = {"対象なし",   "味方全体",   "敵全体",
                                        "味方・攻撃", "味方・防御", "味方・支援",
                                        "敵・攻撃",   "敵・防御",   "敵・支援"};
// Corner labels of picture 292: the phase a skill belongs to.
constexpr const char* PhaseWords[8] = {"先制", "攻撃", "反撃", "支援",
                                       "迎撃", "阻止", "追撃", "回復"};
// Floating labels of picture 292: the status indicators, raising ones then lowering ones.
constexpr const char* IndicatorWords[14] = {"攻撃力↑", "防御力↑", "抵抗力↑", "命中↑",  "威力↑",
                                            "回避↑",   "速度↑",   "威力↓",   "命中↓",  "回避↓",
                                            "速度↓",   "攻撃力↓", "防御力↓", "抵抗力↓"};
// Icon labels of picture 293.
constexpr const char* IconWords[4] = {"回復", "強化", "弱体", "封印"};

bool Caption(Picture& p, const std::string& text, int x, int y, int w, int h, int cell,
             std::uint32_t argb = Ink) {
    return DrawTextCentred(p, text, cell, x, y, w, h, argb);
}

// The HUD sheet, 128 x 128: panel frame, gauge, modifier box and icons, figure icons, slot marks
// and the three flash cells.
bool HudSheet(Picture& p) {
    p = BlankPicture(128, 128, Clear);
    ShadedBox(p, 0, 0, 100, 49, PlateLook);
    FillRect(p, 6, 19, 88, 3, 0xFF202020u);  // the gauge's groove under the bar
    FillRect(p, 0, 50, 88, 3, 0xFF40E060u);  // the gauge
    ShadedBox(p, 0, 53, 64, 20, PlateLook);
    static constexpr std::uint32_t IconColours[5] = {0xFFE06040u, 0xFF4080E0u, 0xFFE0C040u,
                                                     0xFF60C060u, 0x80FFFFFFu};
    static constexpr const char* IconLetters[4] = {"防", "攻", "魔", "速"};
    for (int i = 0; i < 5; ++i) {
        BorderedBox(p, 20 * i, 73, 20, 20, IconColours[i], 0xFF101010u);
        if (i < 4 && !Caption(p, IconLetters[i], 20 * i, 73, 20, 20, 14, White)) return false;
    }
    BorderedBox(p, 0, 93, 30, 30, 0xFF806040u, 0xFF101010u);
    BorderedBox(p, 30, 93, 26, 30, 0xFF406080u, 0xFF101010u);
    if (!Caption(p, "地", 0, 93, 30, 30, 18, White) || !Caption(p, "天", 30, 93, 26, 30, 18, White))
        return false;
    static constexpr const char* SlotMarks[6] = {"攻", "守", "支", "攻", "守", "支"};
    for (int u = 0; u < 6; ++u) {
        BorderedBox(p, 100, 19 * u, 19, 19, u < 3 ? 0xFF3050A0u : 0xFFA03030u, 0xFF101010u);
        if (!Caption(p, SlotMarks[u], 100, 19 * u, 19, 19, 13, White)) return false;
    }
    FillRect(p, 120, 120, 8, 8, 0xFFFF4040u);  // flash A: damage
    FillRect(p, 104, 120, 8, 8, 0xFF40FF80u);  // flash B: recovery
    FillRect(p, 112, 120, 8, 8, 0xFFFFFFFFu);  // flash C
    return true;
}

bool NameSheet(Picture& p) {
    p = BlankPicture(256, 256, Clear);
    for (int n = 1; n <= 32; ++n) {
        const int x = (n - 1) % 3 * 85, y = (n - 1) / 3 * 10;
        if (!DrawText(p, CellNames[n - 1], 10, x + 1, y, White)) return false;
    }
    return true;
}

// A digit set: ten digits, then plus, minus, suffix and hidden-value mark.
bool PutDigits(ArchivePacker& packer, int size, int firstDigit, int plus, int minus, int suffix,
               int hidden, std::uint32_t argb) {
    auto put = [&](int number, const std::string& text) {
        Picture p = BlankPicture(size, size, Clear);
        if (!Caption(p, text, 0, 0, size, size, size, argb)) return false;
        return PutPicture(packer, number, p);
    };
    for (int d = 0; d < 10; ++d)
        if (!put(firstDigit + d, std::to_string(d))) return false;
    return put(plus, "+") && put(minus, "-") && put(suffix, "%") &&
           (hidden < 0 || put(hidden, "?"));
}

bool Row(Picture& p, int x, int y, int w, int h, const std::string& text, int cell) {
    return LabelledBox(p, x, y, w, h, text, cell, PlateLook);
}

// Picture 291: target words, banner half, pop word, stamp word, wide labels.
bool RowSheet(Picture& p) {
    p = BlankPicture(256, 256, Clear);
    for (int k = 0; k < 9; ++k)
        if (!Row(p, 0, 20 * k, 128, 20, TargetWords[k], 14)) return false;
    if (!LabelledBox(p, 128, 0, 65, 18, "直撃！", 14, LitButtonLook)) return false;
    if (!LabelledBox(p, 128, 20, 68, 18, "迎撃", 14, LitButtonLook)) return false;
    if (!LabelledBox(p, 128, 40, 58, 18, "無効！", 14, LitButtonLook)) return false;
    for (int k = 0; k < 6; ++k)
        if (!Row(p, 128, 60 + 20 * k, 100, 20, PhaseWords[k], 14)) return false;
    return true;
}

// Picture 292: phase words, then the floating indicator labels.
bool CornerSheet(Picture& p) {
    p = BlankPicture(256, 256, Clear);
    for (int k = 0; k < 8; ++k)
        if (!Row(p, 0, 20 * k, 128, 20, PhaseWords[k], 14)) return false;
    for (int k = 0; k < 14; ++k) {
        const int x = k < 3 ? 0 : 128, y = k < 3 ? 160 + 20 * k : 20 * (k - 3);
        const std::uint32_t argb = k < 7 ? 0xFF80FFA0u : 0xFFFF9080u;
        if (!DrawTextCentred(p, IndicatorWords[k], 14, x, y, 128, 20, 0xC0000000u) ||
            !DrawTextCentred(p, IndicatorWords[k], 14, x - 1, y - 1, 128, 20, argb))
            return false;
    }
    return true;
}

// Picture 293: four icon labels and the icon.
bool IconSheet(Picture& p) {
    p = BlankPicture(128, 128, Clear);
    for (int i = 0; i < 4; ++i)
        if (!Row(p, 0, static_cast<int>(BattleOverlay::LabelRows[i]), 83, 18, IconWords[i], 12))
            return false;
    BorderedBox(p, 0, 54, 20, 20, 0xFFE0C040u, 0xFF101010u);
    return true;
}

// Speech lines of one speech set: the intro, counters, hits, touches, the side's support and
// the skill lines from line 19 on (two variants and three stages per skill position).
std::vector<SpeechLine> SpeechSet(int set, std::string* error, bool& ok) {
    const std::string who = CellNames[set % 32];
    std::vector<std::string> utf8(160);
    // Rows past the first of a line, by line index; the second intro line fills all three.
    std::vector<std::string> second(160), third(160);
    utf8[0] = "いくぞ！ " + who + "、参る！";
    utf8[1] = "ここは通さない！";
    second[1] = "この先には、守るべき村がある。";
    third[1] = "覚悟してもらおう！";
    utf8[2] = "";  // an empty variant: the first line is said instead
    utf8[3] = "甘い！";
    utf8[4] = "返してやる！";
    utf8[5] = "ぐっ……！";
    utf8[6] = "くっ、魔法か……";
    utf8[7] = "熱っ……！";
    utf8[8] = "まだまだ……！";
    utf8[9] = "効かないな。";
    utf8[11] = "その程度か？";
    utf8[12] = "力が湧いてくる！";
    utf8[13] = "体が重い……";
    utf8[15] = "ここまで、か……";
    for (int k = 18; k < 160; ++k) {
        const int stage = (k - 18) % 2;
        utf8[k] = stage == 0 ? "これでも食らえ！" : "はあっ！";
        if ((k - 18) % 6 >= 4) utf8[k] = "";  // the last two of each position stay silent
    }
    std::vector<SpeechLine> lines;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        SpeechLine line;
        if (!Utf8ToCp932(utf8[i], line.first, error) ||
            !Utf8ToCp932(second[i], line.second, error) ||
            !Utf8ToCp932(third[i], line.third, error)) {
            ok = false;
            return {};
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

bool BuildDemoBattleHudPictures(ArchivePacker& packer, std::string* error) {
    Picture p;
    if (!HudSheet(p) || !PutPicture(packer, 5979, p)) return false;
    if (!NameSheet(p) || !PutPicture(packer, 5980, p)) return false;
    if (!PutDigits(packer, 8, 23152, 23165, 23163, 23164, 23162, White)) return false;
    if (!PutDigits(packer, 16, 23166, 23178, 23176, 23177, -1, 0xFFFFE080u)) return false;
    if (!RowSheet(p) || !PutPicture(packer, 291, p)) return false;
    if (!CornerSheet(p) || !PutPicture(packer, 292, p)) return false;
    if (!IconSheet(p) || !PutPicture(packer, 293, p)) return false;
    for (int n = 1; n <= PlateCount; ++n) {
        // A 128 x 128 page, as the plate's own texture, with the plate in its top 20 rows.
        Picture plate = BlankPicture(128, 128, Clear);
        if (!LabelledBox(plate, 0, 0, 128, 20, SkillWords[n % 16], 14, ButtonLook) ||
            !PutPicture(packer, FirstSkillLabelPicture + n, plate))
            return false;
    }
    // Portraits of the battle's portrait panel, one per picture base of the demo characters.
    static constexpr std::uint32_t Colours[5] = {0xFFC08060u, 0xFF6080C0u, 0xFF80A060u, 0xFFA060A0u,
                                                 0xFFC0A040u};
    for (int base = 0; base < 200; ++base) {
        Picture portrait = BlankPicture(128, 128, 0xFF202830u);
        if (!FigurePicture(portrait, Colours[base % 5], CellNames[base % 32], 0) ||
            !PutPicture(packer, 2867 + base, portrait))
            return false;
    }
    if (error) error->clear();
    return true;
}

bool BuildDemoBattleSpeech(ArchivePacker& packer, std::string* error) {
    for (int set = 0; set < 40; ++set) {
        bool ok = true;
        const std::vector<SpeechLine> lines = SpeechSet(set, error, ok);
        Bytes block;
        if (!ok || !BuildSpeechBlock(lines, block, error)) return false;
        packer.Add(std::move(block));
    }
    return true;
}

}  // namespace devkit
