#include "devkit/lib/DemoData.h"

namespace devkit {

// data06: animation scripts. None yet.
bool BuildDemoAnimationScripts(ArchivePacker&, std::string*) {
    return true;
}

}  // namespace devkit
