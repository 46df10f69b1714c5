// Packs files into an archive pair: zpack [--scramble] OUT.gd OUT.dll [FILE...]
// Each FILE becomes the next entry, from 0. --scramble stores the entries scrambled with the
// script key (the scenario and map-script archives).
#include <cstdio>
#include <cstring>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "host/os/File.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zpack [--scramble] OUT.gd OUT.dll [FILE...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    bool scrambled = false;
    if (arg < argc && std::strcmp(argv[arg], "--scramble") == 0) {
        scrambled = true;
        ++arg;
    }
    if (argc - arg < 2) return Usage();
    const char* dataPath = argv[arg++];
    const char* indexPath = argv[arg++];

    devkit::ArchivePacker packer(scrambled);
    for (; arg < argc; ++arg) {
        std::string contents;
        if (!host::ReadWholeFile(argv[arg], contents)) {
            std::fprintf(stderr, "zpack: cannot read %s\n", argv[arg]);
            return 1;
        }
        if (packer.Add(devkit::Bytes(contents.begin(), contents.end())) < 0) {
            std::fprintf(stderr, "zpack: too many entries\n");
            return 1;
        }
    }
    std::string error;
    if (!packer.Write(dataPath, indexPath, &error)) {
        std::fprintf(stderr, "zpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
