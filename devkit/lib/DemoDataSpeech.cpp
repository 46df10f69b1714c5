#include "devkit/lib/DemoData.h"

namespace devkit {

// data08: speech lines of the battles, one two-level entry per speaker. Entry 0 holds two
// placeholder lines.
bool BuildDemoSpeechLines(ArchivePacker& packer, std::string* error) {
    Bytes block;
    if (!BuildSpeechBlock({{"Demo line one", "", ""}, {"Demo line two", "second row", "third row"}},
                          block, error)) {
        return false;
    }
    packer.Add(std::move(block));
    return true;
}

}  // namespace devkit
