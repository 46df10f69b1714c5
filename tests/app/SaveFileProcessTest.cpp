// The real program on a save file that another running game holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/SaveCommonBlock.h"
#include "game/SaveFile.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "support/Process.h"

namespace {

// A game held on the file by another process: its lock, taken as the game takes it.
class OtherGame {
  public:
    explicit OtherGame(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~OtherGame() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Lock() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

// A second game started in the same folder (another session or user: the single-instance lock
// lives in each session's own runtime folder) says that the save file is in use, and at its
// close leaves the file as it was, although it repaired a setting it would otherwise write.
TEST(ZerithlSaveFile, ASecondGameOnTheFileSaysItIsInUseAndLeavesItAlone) {
    const std::string folder = MakeTempFolder();
    namespace fs = std::filesystem;
    fs::copy_file(BuildFolder() + "/Zerithl", folder + "/Zerithl");
    fs::permissions(folder + "/Zerithl", fs::perms::owner_all);
    fs::create_directory_symlink(BuildFolder() + "/DATA", folder + "/DATA");
    fs::create_symlink(BuildFolder() + "/zerith_op.mpg", folder + "/zerith_op.mpg");
    std::vector<std::uint8_t> bytes(SaveFile::FileSize, 0);
    host::LeWriter out(bytes.data(), bytes.size());
    out.I16(SaveCommonBlock::TextSpeedAt,
            999);  // repaired at start, written at exit by the game that holds it
    const std::string path = folder + "/" + SaveFile::FileName;
    {
        host::File file;
        ASSERT_EQ(file.Open(path.c_str(), host::FileWrite, host::FileCreation::CreateNew),
                  host::FileOk);
        std::uint32_t moved = 0;
        ASSERT_EQ(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved),
                  host::FileOk);
    }
    OtherGame other(path);
    ASSERT_TRUE(other.Lock());

    ProcessOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + folder};
    o.termWhenOutputHas = "初期値に戻しました";
    o.termAfterMs = 20000;
    const ProcessResult r = RunProcess(folder + "/Zerithl", o);
    std::string saved;
    host::ReadWholeFile(path.c_str(), saved);
    RemoveFolder(folder);

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[エラー] セーブデータは他に起動しているゲームが使用中です"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("ファイルの作成に失敗しました"), std::string::npos) << r.output;
    EXPECT_TRUE(std::vector<std::uint8_t>(saved.begin(), saved.end()) == bytes)
        << "the held file is not written";
}

}  // namespace
