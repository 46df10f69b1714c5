#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"

namespace devkit {

// data05: the demo story's scripts, stored scrambled by the packer.
bool BuildDemoScenarioScripts(ArchivePacker& packer, std::string* error) {
    return PackScripts(DemoScriptSource("demo_scenario.zs"), ScriptKind::Scenario, packer, error);
}

}  // namespace devkit
