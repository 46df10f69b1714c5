#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs a program of the build as a child process, for tests of the whole program.
struct ProcessResult {
    bool started = false;
    bool exited = false;  // ended by itself (not killed by the test's time limit)
    int exitCode = -1;
    int signal = 0;
    std::string output;  // stdout and stderr together
};

struct ProcessOptions {
    std::vector<std::string> args;
    std::vector<std::string> env;  // "NAME=value" added to (or replacing in) the environment
    std::string workingFolder;
    // When >= 0: termSignal is sent after this many milliseconds, or as soon as the output
    // contains `termWhenOutputHas` (when that is set).
    int termAfterMs = -1;
    std::string termWhenOutputHas;
    int termSignal = 15;  // SIGTERM; SIGINT or SIGHUP for other outside closes
    // When set, called at that moment in place of sending the signal.
    std::function<void()> termAction;
    int killAfterMs = 30000;  // hard limit
};

ProcessResult RunProcess(const std::string& program, const ProcessOptions& options);

// The folder the tests were built in (where Zerithl and DATA are).
std::string BuildFolder();
// A fresh empty folder under /tmp, removed by RemoveFolder.
std::string MakeTempFolder();
void RemoveFolder(const std::string& path);

// Where a test writes a picture of what it rendered: a folder of the running test's own under
// the build's temporary area (Testing/Temporary/pictures/<suite>.<test>-XXXXXX), made on the
// first call and kept after the run to be looked at. Its path is printed once.
std::string TestPicturePath(const std::string& fileName);
