#include <string>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"

namespace devkit {

namespace {

// The map scripts' source, found from this file's place in the source tree.
std::string DemoMapScriptSource() {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind("/devkit/lib/")) + "/devkit/data/scripts/demo_map.zs";
}

}  // namespace

// data07: map scripts, stored scrambled by the packer.
bool BuildDemoMapScripts(ArchivePacker& packer, std::string* error) {
    return PackScripts(DemoMapScriptSource(), ScriptKind::Map, packer, error);
}

}  // namespace devkit
