#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"

namespace devkit {

// data07: map scripts, stored scrambled by the packer.
bool BuildDemoMapScripts(ArchivePacker& packer, std::string* error) {
    return PackScripts(DemoScriptSource("demo_map.zs"), ScriptKind::Map, packer, error);
}

}  // namespace devkit
