#include "devkit/lib/DemoData.h"
#include "devkit/lib/PlaceholderPicture.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

// The pictures the engine and the built screens load, with their sizes; each placeholder
// shows its own number.
struct DemoPicture {
    int number;
    int width, height;
    std::uint32_t argb;
};

constexpr DemoPicture Pictures[] = {
    {2, 1024, 1024, 0xFF4A6A3Au},     // background 1: the hill and the fort
    {5, 1024, 1024, 0xFF3A4A6Au},     // background 2: the village at dusk
    {3687, 1024, 1024, 0xFF6A3A4Au},  // event picture 0
    {4076, 512, 512, 0xC0D08060u},    // character 2, expressions 0..2
    {4077, 512, 512, 0xC0D07060u},
    {4078, 512, 512, 0xC0D06060u},
    {4322, 512, 512, 0xC060A0D0u},    // character 3, expressions 0..1
    {4323, 512, 512, 0xC06090D0u},
    {8211, 256, 64, 0xFF202020u},     // name plates of characters 2 and 3
    {8212, 256, 64, 0xFF202020u},
    {138, 256, 110, 0xFF304878u},    // quit dialog panel and its button highlights
    {290, 64, 48, 0xC0F0D060u},      // choice hover box: caps and middle
    {23235, 32, 32, 0xFFF0F0F0u},    // message wait cursor
    {23237, 64, 64, 0xFF203050u},    // quit dialog bar
    {23647, 512, 512, 0xFF283848u},  // save screen sheet (picture slots take square pictures)
    {23649, 256, 256, 0xFF384858u},  // save screen chapter rows
    {23641, 128, 128, 0xFF6080A0u},  // panel frame pieces and the dialog's buttons
    {23646, 32, 32, 0xC0102030u},    // panel background, tiled every 32 pixels
};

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

// The confirmation dialog's questions by picture number, in the top 256 x 96 of a square.
struct Question {
    int picture;
    const char* text;
};
constexpr Question Questions[] = {
    {175, "よろしいですか？"},       {176, "上書きしますか？"},     {177, "ロードしますか？"},
    {178, "タイトルに戻りますか？"}, {179, "セーブしますか？"},     {180, "ゲームを終了しますか？"},
    {170, "設定を保存しますか？"},   {171, "初期設定に戻しますか？"}, {182, "部隊を解散しますか？"},
    {184, "施設を建設しますか？"},   {185, "施設を取り壊しますか？"}, {183, "ターンを終了しますか？"},
};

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
    for (auto& [number, png] : DemoMapPictures()) packer.Put(static_cast<std::int16_t>(number), std::move(png));
    PutDemoStagePictures(packer);
    PutDemoAnimationPictures(packer);
    PutDemoMapEffectPictures(packer);
    if (!BuildDemoTitlePictures(packer, error)) return false;
    if (!BuildDemoOptionsPictures(packer, error)) return false;
    if (!BuildDemoReplayPictures(packer, error)) return false;
    if (!BuildDemoGalleryPictures(packer, error)) return false;
    if (!BuildDemoCommandMenuPictures(packer, error)) return false;
    if (!BuildDemoMusicRoomPictures(packer, error)) return false;
    if (!BuildDemoStageResultPictures(packer, error)) return false;
    for (const DemoPicture& p : Pictures)
        packer.Put(static_cast<std::int16_t>(p.number), PlaceholderPicture(p.number, p.width, p.height, p.argb));
    for (const NumeralFont& f : NumeralFonts) {
        for (int code = 0; code < 17; ++code) {
            Bytes png = TextPicture(NumeralCharacters[code], f.size, f.size, f.cell, 1, 0, f.argb, 0);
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
