// zasm: assembles script sources into the game's binary scripts.
//   zasm [--map | --anim] SOURCE OUTPUT_FOLDER
// writes one file NNNNN.bin per SCRIPT of the source (unscrambled; the archive packer
// scrambles when it stores them). --anim reads an animation script source.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devkit/lib/AnimScriptAssembler.h"
#include "devkit/lib/ScriptAssembler.h"

int main(int argc, char** argv) {
    devkit::ScriptKind kind = devkit::ScriptKind::Scenario;
    bool animation = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--map") == 0) {
            kind = devkit::ScriptKind::Map;
        } else if (std::strcmp(argv[i], "--anim") == 0) {
            animation = true;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zasm [--map | --anim] SOURCE OUTPUT_FOLDER\n");
        return 2;
    }
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    const bool assembled =
        animation ? devkit::AnimScriptAssembler().AssembleFile(args[0], scripts, &error)
                  : devkit::ScriptAssembler(kind).AssembleFile(args[0], scripts, &error);
    if (!assembled) {
        std::fprintf(stderr, "zasm: %s\n", error.c_str());
        return 1;
    }
    for (const devkit::AssembledScript& script : scripts) {
        char name[32];
        std::snprintf(name, sizeof name, "/%05d.bin", script.number);
        if (!devkit::WriteFileBytes(args[1] + name, script.bytes, &error)) {
            std::fprintf(stderr, "zasm: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
