#include <csignal>

#include "host/dialog/DesktopMessageBoxes.h"
#include "tools/patch/PatchRun.h"

int main(int argc, char** argv) {
    // A file size limit makes a copy fail like a full disk, instead of ending the tool mid-way.
    std::signal(SIGXFSZ, SIG_IGN);
    host::UseDesktopMessageBoxes();
    patch::RunPatch(patch::CommandLinePath(argc, argv));
    return 0;
}
