// Writes the demo data set into a folder: zdemodata [--sounds] OUT_FOLDER
// With --sounds it writes only the sound pairs, which take a while to encode.
#include <cstdio>
#include <string>

#include "devkit/lib/DemoData.h"
#include "host/os/File.h"

int main(int argc, char** argv) {
    bool sounds = argc == 3 && std::string(argv[1]) == "--sounds";
    if (argc != 2 && !sounds) {
        std::fprintf(stderr, "usage: zdemodata [--sounds] OUT_FOLDER\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    if (host::CreateFolder(folder) != host::FileOk) {
        std::fprintf(stderr, "zdemodata: cannot create %s\n", folder);
        return 1;
    }
    std::string error;
    bool ok = sounds ? devkit::WriteDemoPairs(folder, devkit::DemoSoundPairs(), &error)
                     : devkit::WriteDemoData(folder, &error);
    if (!ok) {
        std::fprintf(stderr, "zdemodata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
