// The main of every test binary: message boxes are recorded, never shown, and every test starts
// from the process state the binary started with and leaves it so (support/ProcessState.h).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// ctest runs each binary in shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX). GoogleTest would
// deal the tests out one by one, so that every shard ran a share of each suite and paid for the
// suite's shared set-up (the demo pictures, the test archives) again; here whole suites are dealt
// out instead, the largest first, each to the shard with the fewest tests so far. Every shard
// computes the same deal, so each test runs in exactly one. With a filter of one's own, or where
// ZERITHL_SHARD_BY_TEST is set (long tests that share nothing), GoogleTest's own split stands.
void RunOnlyThisShardsSuites() {
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (!total || !index || GTEST_FLAG_GET(filter) != "*" || std::getenv("ZERITHL_SHARD_BY_TEST"))
        return;
    const int shards = std::atoi(total);
    const int shard = std::atoi(index);
    if (shards < 1 || shard < 0 || shard >= shards) return;  // GoogleTest reports the mistake

    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::vector<std::pair<int, std::string>> suites;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        suites.emplace_back(suite.total_test_count(), suite.name());
    }
    std::stable_sort(suites.begin(), suites.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> load(static_cast<std::size_t>(shards), 0);
    std::string filter;
    for (const auto& [count, name] : suites) {
        auto least = std::min_element(load.begin(), load.end());
        *least += count + 1;  // one more for the suite's set-up
        if (least - load.begin() != shard) continue;
        if (!filter.empty()) filter += ':';
        filter += name + ".*";
    }
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    // GoogleTest would split the filtered tests again; the programs the tests start need neither.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    RunOnlyThisShardsSuites();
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
