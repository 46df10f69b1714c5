#include "tools/patch/PatchRun.h"

int main(int argc, char** argv) {
    patch::RunPatch(patch::CommandLinePath(argc, argv));
    return 0;
}
