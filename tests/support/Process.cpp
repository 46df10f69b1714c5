/*
 * Starts child programs and collects what they print, and hands out the folders that tests work
 * in. RunProcess forks, then loops over the child's output pipe until it closes or the time limit
 * passes, sending the requested close on the way. The folder functions report failure as an empty
 * string, which RemoveFolder accepts and ignores.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

ProcessResult RunProcess(const std::string& program, const ProcessOptions& options) {
    ProcessResult result;
    int pipeFds[2];
    // Close-on-exec drops the child's spare pipe ends at execve; the copies made by dup2 stay
    // open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        bool replaced = false;
        for (const auto& add : options.env) {
            // The name is compared with its equals sign, so "PATH=/x" replaces "PATH=/bin" but not
            // "PATHS=/bin".
            if (add.compare(0, add.find('=') + 1, entry, 0, eq + 1) == 0) replaced = true;
        }
        if (!replaced) envStrings.push_back(entry);
    }
    for (const auto& add : options.env) envStrings.push_back(add);
    // The game unloads Mesa's driver when its display goes, and the blocks the driver leaves
    // then name no module that the leak suppressions could match: the game's own leaks are
    // looked for in the test binaries, which keep the driver loaded, not in a started game.
    if (std::filesystem::path(program).filename() == "Zerithl") {
        for (std::string& e : envStrings)
            if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":detect_leaks=0";
    }

    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        // Standard input reads as empty, so a child that asks for input does not wait on the
        // terminal.
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        // The folder changes before execve, so a relative program path counts from the new folder.
        // A failure here ends the child with code 126 and a failed execve with 127; both still
        // show as started. _exit keeps the child from running the test program's exit handlers.
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // With this end left open in the parent, read would never report the end of the output.
    close(pipeFds[1]);
    result.started = true;

    auto start = std::chrono::steady_clock::now();
    bool termSent = false;
    int status = 0;
    bool reaped = false;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits at most 20 ms, so the time checks below run even when the child is silent.
        int r = poll(&p, 1, 20);
        if (r > 0) {
            char buf[4096];
            ssize_t n = read(pipeFds[0], buf, sizeof(buf));
            if (n > 0) result.output.append(buf, static_cast<size_t>(n));
            if (n == 0) {
                // The child closed its output; it is ending.
                waitpid(pid, &status, 0);
                reaped = true;
                break;
            }
        }
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        if (!termSent && options.termAfterMs >= 0) {
            // The whole output is searched, so text split over two reads is found. It counts only
            // when termAfterMs is 0 or more.
            bool byText = !options.termWhenOutputHas.empty() &&
                          result.output.find(options.termWhenOutputHas) != std::string::npos;
            if (ms >= options.termAfterMs || byText) {
                if (options.termAction)
                    options.termAction();
                else
                    kill(pid, options.termSignal);
                termSent = true;
            }
        }
        // Past the limit the result keeps the output so far, with exited false and signal 0.
        if (ms >= options.killAfterMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            reaped = true;
            close(pipeFds[0]);
            return result;
        }
    }
    close(pipeFds[0]);
    if (reaped) {
        if (WIFEXITED(status)) {
            result.exited = true;
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    return result;
}

std::string BuildFolder() {
    const char* dir = std::getenv("ZERITHL_BUILD_DIR");
    return dir ? dir : ".";
}

std::string MakeTempFolder() {
    char templ[] = "/tmp/zerithl-test-XXXXXX";
    char* made = mkdtemp(templ);
    return made ? made : "";
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    // Refuses paths outside /tmp/, so a wrong argument cannot delete other folders. Errors are
    // dropped.
    if (!path.empty() && path.rfind("/tmp/", 0) == 0) std::filesystem::remove_all(path, ec);
}

std::string TestPicturePath(const std::string& fileName) {
    // Remembered between calls: pictures of one test share a folder, and another test name makes a
    // new one.
    static std::string folderOf, folder;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    // Names of parameterised tests contain slashes, which would add folder levels.
    for (char& c : test)
        if (c == '/') c = '_';
    if (test != folderOf || folder.empty()) {
        const std::string area = BuildFolder() + "/Testing/Temporary/pictures";
        std::error_code ec;
        std::filesystem::create_directories(area, ec);
        std::string templ = area + "/" + test + "-XXXXXX";
        folder = mkdtemp(templ.data()) ? templ : std::string();
        folderOf = test;
        if (!folder.empty()) std::printf("pictures of %s: %s\n", test.c_str(), folder.c_str());
    }
    return folder.empty() ? std::string() : folder + "/" + fileName;
}
