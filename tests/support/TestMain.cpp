// The main of every test binary: message boxes are recorded, never shown, and every test starts
// from the process state the binary started with and leaves it so (support/ProcessState.h).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/os/MessageBox.h"
#include "support/ProcessState.h"

namespace {

// Mesa loads its software driver when a GL context is made and unloads it when the display
// goes (SDL the GL libraries with each window), leaving blocks behind that only the driver points
// to. Unloaded, their stacks name no module and the leak suppressions cannot match them; kept
// loaded, they name the driver.
void KeepGraphicsDriverLoaded() {
    std::string folders = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
    if (const char* own = std::getenv("LIBGL_DRIVERS_PATH"))
        folders = std::string(own) + ":" + folders;
    std::size_t at = 0;
    while (at <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::string path = folders.substr(at, end - at) + "/swrast_dri.so";
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) break;
        at = end + 1;
    }
    // And the GL libraries SDL loads and unloads with each window.
    for (const char* library :
         {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    KeepGraphicsDriverLoaded();
    host::RecordMessageBoxes(true);
    InstallCleanProcessListener();
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs here, while every thread is idle, rather than at exit, where it can
    // meet the graphics driver's threads tearing down and its own tracer dies with them. Leaks
    // found end the process with the sanitizer's exit code; the check at exit is then skipped.
    __lsan_do_leak_check();
#endif
    return result;
}
