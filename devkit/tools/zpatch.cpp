// Writes a patch file for the patch tool:
//   zpatch OUT.paf APP-NAME ROOT KEY SOURCE-FOLDER FILE...
// ROOT is 1 (the user's settings) or 2 (the machine's); the install folder is read from the
// key's value "Install". The patch expects every FILE to be copied. Texts are UTF-8.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devkit/lib/PatchWriter.h"

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: zpatch OUT.paf APP-NAME ROOT KEY SOURCE-FOLDER FILE...\n");
        return 2;
    }
    const int root = std::atoi(argv[3]);
    if (root != 1 && root != 2) {
        std::fprintf(stderr, "zpatch: ROOT must be 1 or 2\n");
        return 2;
    }
    const int files = argc - 6;
    if (files > 0xFFFF) {
        std::fprintf(stderr, "zpatch: too many files\n");
        return 2;
    }
    devkit::PatchWriter writer;
    writer.FileCount(0, static_cast<std::uint16_t>(files));
    writer.TargetAppName(argv[2]);
    writer.RegistoryKey(static_cast<std::uint16_t>(root), argv[4]);
    writer.TargetSrcFolder(argv[5]);
    for (int i = 6; i < argc; ++i) writer.TargetSrcFile(argv[i]);
    std::string error;
    if (!writer.Write(argv[1], &error)) {
        std::fprintf(stderr, "zpatch: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
