#include "devkit/lib/DemoData.h"

namespace devkit {

// data07: map scripts, stored scrambled. Entry 0 is a placeholder until the map scripts are
// written.
bool BuildDemoMapScripts(ArchivePacker& packer, std::string*) {
    const char text[] = "demo map script placeholder#";
    packer.Add(Bytes(text, text + sizeof(text) - 1));
    return true;
}

}  // namespace devkit
