#include "devkit/lib/DemoData.h"

namespace devkit {

// data12: voice ids of the speech lines, one two-level entry per speaker matching data08.
// Entry 0's two lines have no voice (-1).
bool BuildDemoVoiceIds(ArchivePacker& packer, std::string*) {
    packer.Add(BuildVoiceIdBlock({-1, -1}));
    return true;
}

}  // namespace devkit
