#include "devkit/lib/DemoData.h"

namespace devkit {

// data05: scenario scripts, stored scrambled. Entry 0 is a placeholder until the scenario
// scripts are written.
bool BuildDemoScenarioScripts(ArchivePacker& packer, std::string*) {
    const char text[] = "demo scenario placeholder#";
    packer.Add(Bytes(text, text + sizeof(text) - 1));
    return true;
}

}  // namespace devkit
