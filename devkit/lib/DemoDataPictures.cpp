#include "devkit/lib/DemoData.h"
#include "devkit/lib/PlaceholderPicture.h"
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
    {138, 256, 110, 0xFF304878u},    // quit dialog panel and its button highlights
    {290, 64, 48, 0xC0F0D060u},      // choice hover box: caps and middle
    {23235, 32, 32, 0xFFF0F0F0u},    // message wait cursor
    {23237, 64, 64, 0xFF203050u},    // quit dialog bar
    {23641, 96, 96, 0xFF6080A0u},    // panel frame
    {23646, 64, 64, 0xC0102030u},    // panel background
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

}  // namespace

// data01: pictures by picture number.
bool BuildDemoPictures(ArchivePacker& packer, std::string*) {
    packer.Put(5997, CursorPicture());
    for (const DemoPicture& p : Pictures)
        packer.Put(static_cast<std::int16_t>(p.number), PlaceholderPicture(p.number, p.width, p.height, p.argb));
    return true;
}

}  // namespace devkit
