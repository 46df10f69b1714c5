// The one-running-copy lock, in a folder of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/os/SingleInstance.h"
#include "support/Process.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        RemoveFolder(folder_);
    }
    std::string LockFile() const { return folder_ + "/Test.instance"; }

    std::string folder_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

TEST_F(SingleInstanceTest, OneHolderAtATime) {
    host::SingleInstance first;
    host::SingleInstance second;
    EXPECT_EQ(first.Acquire("Test"), host::SingleInstance::Start::First);
    EXPECT_EQ(second.Acquire("Test"), host::SingleInstance::Start::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire("Test"), host::SingleInstance::Start::First);
}

// Another user could have put a link under the lock's name in a shared folder: it is not
// followed, so the file it points to is neither cut nor written.
TEST_F(SingleInstanceTest, LinkUnderTheLocksNameIsNotFollowed) {
    const std::string victim = folder_ + "/victim";
    std::ofstream(victim) << "precious";
    ASSERT_EQ(symlink(victim.c_str(), LockFile().c_str()), 0);
    host::SingleInstance instance;
    EXPECT_EQ(instance.Acquire("Test"), host::SingleInstance::Start::NoLock);
    EXPECT_FALSE(host::SingleInstance::AskHolderToFront("Test"));
    EXPECT_EQ(Read(victim), "precious");
}

// The process number is written over whatever was there, without cutting the file.
TEST_F(SingleInstanceTest, RecordCoversAnOlderLongerOneWithoutCuttingTheFile) {
    const std::string older(64, '9');
    std::ofstream(LockFile()) << older;
    host::SingleInstance instance;
    ASSERT_EQ(instance.Acquire("Test"), host::SingleInstance::Start::First);
    const std::string text = Read(LockFile());
    EXPECT_EQ(text.size(), older.size());
    EXPECT_EQ(std::strtol(text.c_str(), nullptr, 10), static_cast<long>(getpid()));
}
