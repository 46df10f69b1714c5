#include "devkit/lib/DemoData.h"

namespace devkit {

// data08: speech lines of the battles, one two-level entry per speech set.
bool BuildDemoSpeechLines(ArchivePacker& packer, std::string* error) {
    return BuildDemoBattleSpeech(packer, error);
}

}  // namespace devkit
