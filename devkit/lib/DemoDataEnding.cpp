#include "devkit/lib/DemoData.h"
#include "devkit/lib/PlaceholderPicture.h"

namespace devkit {
namespace {

// Runs of the ending's pictures: first number, count, step, square size, colour. The size is the
// work texture the ending copies the picture into (512 or 1024), so they must match.
struct EndingPictureRun {
    int first, count, step, size;
    std::uint32_t argb;
};
constexpr EndingPictureRun EndingPictures[] = {
    {6017, 4, 1, 512, 0xFF283848u},  // telops
};

}  // namespace

bool PutDemoEndingPictures(ArchivePacker& packer, std::string* error) {
    (void)error;
    for (const EndingPictureRun& run : EndingPictures) {
        for (int i = 0; i < run.count; ++i) {
            const int number = run.first + i * run.step;
            packer.Put(static_cast<std::int16_t>(number),
                       PlaceholderPicture(number, run.size, run.size, run.argb));
        }
    }
    return true;
}

}  // namespace devkit
