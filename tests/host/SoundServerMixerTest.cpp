// The master volume against a running sound server: a private PulseAudio with a null sink,
// reached through ALSA's pulse plugin as on a desktop. The server is the test's own (its own
// folder, socket and cookie), so the machine's real volume is never touched.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/mixer/MasterVolume.h"
#include "support/Process.h"

extern char** environ;

namespace {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool Accepts(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// Sets environment variables for the test's length and puts the old values back.
class ScopedEnvironment {
  public:
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A PulseAudio server of the test's own, in a folder of its own, with one null sink and a
// socket that takes any client. Why it could not start is in `problem`.
class PrivateSoundServer {
  public:
    PrivateSoundServer() {
        const std::string program = FindProgram("pulseaudio");
        if (program.empty()) {
            problem = "pulseaudio is not installed";
            return;
        }
        folder_ = MakeTempFolder();
        socket = folder_ + "/native";
        log_ = folder_ + "/server.log";

        std::vector<std::string> args = {
            program, "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
            "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
            "--log-level=error", "-L", "module-null-sink sink_name=test_sink",
            // The test's own socket; any client may use it, so no cookie has to match.
            "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
        // Its runtime files, cookie and configuration stay in the folder.
        std::vector<std::string> env = {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_,
                                        "XDG_CONFIG_HOME=" + folder_ + "/config",
                                        "PULSE_RUNTIME_PATH=" + folder_ + "/runtime",
                                        "PATH=/usr/bin:/bin"};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            problem = "pulseaudio could not be started: " + std::string(std::strerror(spawned));
            return;
        }

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Accepts(socket)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                problem = "pulseaudio stopped at start: " + Log();
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                problem = "pulseaudio took no connection within 15 s: " + Log();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~PrivateSoundServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int status = 0;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (!folder_.empty()) RemoveFolder(folder_);
    }

    bool Running() const { return problem.empty(); }
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string socket;
    std::string problem;

  private:
    pid_t pid_ = -1;
    std::string folder_;
    std::string log_;
};

// ALSA reads its configuration once a process, and whether `default` goes to the sound server
// is settled then: forgetting it makes the next open ask the server that is running now.
struct FreshAlsaConfiguration {
    FreshAlsaConfiguration() { snd_config_update_free_global(); }
    ~FreshAlsaConfiguration() { snd_config_update_free_global(); }
};

}  // namespace

TEST(SoundServerMixer, OpensSetsAndClosesTheMasterVolumeOnARunningServer) {
    PrivateSoundServer server;
    if (!server.Running()) GTEST_SKIP() << "no private sound server: " << server.problem;

    ScopedEnvironment env;
    env.Set("PULSE_SERVER", "unix:" + server.socket);
    // A client without a cookie would make one in the home folder.
    env.Set("PULSE_COOKIE", server.socket + ".cookie");
    FreshAlsaConfiguration alsa;

    std::vector<std::uint32_t> written;
    host::MasterVolumeInfo info;
    {
        auto mixer = host::CreateSystemMasterVolume();
        ASSERT_EQ(mixer->OpenDevice(), host::MixerOk) << server.Log();
        ASSERT_TRUE(mixer->IsDeviceOpen());
        EXPECT_EQ(mixer->OpenDevice(), host::MixerOk) << "opening again keeps the device";
        ASSERT_TRUE(mixer->FindControl(info)) << "the server's mixer has a master volume";
        ASSERT_GT(info.maximum, info.minimum);
        ASSERT_GE(info.channelCount, 1);
        ASSERT_LE(info.channelCount, 10);

        std::vector<std::uint32_t> values(info.channelCount + 1);
        ASSERT_TRUE(mixer->ReadChannels(values.data(), info.channelCount));
        for (int i = 0; i < info.channelCount; ++i) EXPECT_LE(values[i], info.maximum);
        EXPECT_FALSE(mixer->ReadChannels(values.data(), info.channelCount + 1));

        // A different level on each channel, so that a mixed-up channel shows.
        for (int i = 0; i < info.channelCount; ++i)
            written.push_back(info.maximum / 4 + static_cast<std::uint32_t>(i) * info.maximum / 8);
        ASSERT_TRUE(mixer->WriteChannels(written.data(), info.channelCount));
        EXPECT_FALSE(mixer->WriteChannels(written.data(), info.channelCount + 1));
        mixer->CloseDevice();
        EXPECT_FALSE(mixer->IsDeviceOpen());
        EXPECT_FALSE(mixer->ReadChannels(values.data(), 1)) << "nothing is read once closed";
    }

    // The volume set is the server's: a mixer opened afresh reads it back.
    auto mixer = host::CreateSystemMasterVolume();
    ASSERT_EQ(mixer->OpenDevice(), host::MixerOk);
    host::MasterVolumeInfo again;
    ASSERT_TRUE(mixer->FindControl(again));
    ASSERT_EQ(again.channelCount, info.channelCount);
    std::vector<std::uint32_t> read(info.channelCount);
    ASSERT_TRUE(mixer->ReadChannels(read.data(), info.channelCount));
    EXPECT_EQ(read, written);
    mixer->CloseDevice();
    EXPECT_FALSE(mixer->IsDeviceOpen());
}
