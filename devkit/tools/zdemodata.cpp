// Writes the demo data set into a folder: zdemodata OUT_FOLDER
#include <cstdio>
#include <string>

#include "devkit/lib/DemoData.h"
#include "host/os/File.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zdemodata OUT_FOLDER\n");
        return 2;
    }
    if (host::CreateFolder(argv[1]) != host::FileOk) {
        std::fprintf(stderr, "zdemodata: cannot create %s\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!devkit::WriteDemoData(argv[1], &error)) {
        std::fprintf(stderr, "zdemodata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
