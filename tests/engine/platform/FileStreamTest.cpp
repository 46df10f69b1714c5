/*
 * Checks FileStream's byte scrambling, its open, read and seek results, and how PathSplitter cuts
 * a path down to its folder. The scramble test works on memory alone, while the stream tests use
 * files in a temporary folder. Calls report success as 0 and failure as -1, apart from Seek,
 * Position and Size, which return a value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/FileStream.h"
#include "engine/platform/PathSplitter.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

TEST(FileStreamScramble, LeavesTheFourthByteOfEachWordAndRoundTrips) {
    const std::uint8_t key = 0xa5;
    // Lengths 0 to 6 cover no data, a partial word, one full word and a full word with a tail.
    for (std::uint32_t length = 0; length <= 6; ++length) {
        std::vector<std::uint8_t> original(length);
        for (std::uint32_t i = 0; i < length; ++i)
            original[i] = static_cast<std::uint8_t>(i * 37 + 1);
        std::vector<std::uint8_t> bytes = original;
        // A dummy byte so that even length 0 passes a real pointer.
        bytes.push_back(0x11);
        ASSERT_EQ(FileStream::Scramble(bytes.data(), length, key), 0);
        for (std::uint32_t i = 0; i < length; ++i) {
            // Three bytes of each word are XORed with the key. At length 5, bytes 0, 1, 2 and 4
            // change and byte 3 stays; byte 0 goes from 0x01 to 0xa4.
            std::uint8_t expected = (i % 4 == 3) ? original[i] : original[i] ^ key;
            EXPECT_EQ(bytes[i], expected) << "length " << length << " byte " << i;
        }
        EXPECT_EQ(bytes[length], 0x11) << "wrote past length " << length;
        // XOR with the same key undoes itself, so one function both scrambles and restores.
        FileStream::Scramble(bytes.data(), length, key);
        bytes.pop_back();
        EXPECT_EQ(bytes, original) << "length " << length;
    }
    EXPECT_EQ(FileStream::Scramble(nullptr, 4, key), -1);
}

class FileStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
    }
    void TearDown() override { RemoveFolder(folder_); }
    std::string folder_;
};

TEST_F(FileStreamTest, MissingFileShowsTheBoxOnlyWhenAsked) {
    std::string path = folder_ + "/missing.gd";
    FileStream stream;
    // The last argument chooses whether a failed open shows a box; the return value is -1 either
    // way.
    EXPECT_EQ(stream.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting, 0), -1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_EQ(stream.Size(), -1);

    EXPECT_EQ(stream.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting, 1), -1);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "読み込みエラー");
    EXPECT_EQ(boxes[0].text, path + "の読み込みに失敗！！");
}

TEST_F(FileStreamTest, ReadWriteSeekAndSizeTakenAtOpen) {
    std::string path = folder_ + "/file.bin";
    FileStream stream;
    ASSERT_EQ(stream.Open(path.c_str(), host::FileRead | host::FileWrite,
                          host::FileCreation::CreateAlways, 0),
              0);
    EXPECT_EQ(stream.Size(), 0);
    const char text[] = "abcdefgh";
    EXPECT_EQ(stream.Write(text, 8), 0);
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Size(), -1);

    ASSERT_EQ(stream.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting, 1), 0);
    EXPECT_EQ(stream.Size(), 8);
    // From position 5 of 8 only three bytes remain, which makes the next read a short one.
    EXPECT_EQ(stream.Seek(5, host::SeekFrom::Begin), 5);
    EXPECT_EQ(stream.Position(), 5);
    char got[8] = {};
    std::uint32_t moved = 0;
    // A short read still counts as a read; the count tells it apart.
    EXPECT_EQ(stream.Read(got, 8, &moved), 0);
    EXPECT_EQ(moved, 3u);
    EXPECT_EQ(std::string(got, 3), "fgh");
    // At the end of the file nothing can be read, so the call fails and sets the count to 0
    // instead of leaving the earlier 3.
    EXPECT_EQ(stream.Read(got, 8, &moved), -1);
    EXPECT_EQ(moved, 0u);
}

TEST(PathSplitter, DirectoryOfKeepsTheLastSeparator) {
    PathSplitter splitter;
    std::string out;
    EXPECT_EQ(splitter.DirectoryOf(out, "C:\\Game\\Zerithl.exe"), 0);
    EXPECT_EQ(out, "C:\\Game\\");
    EXPECT_EQ(splitter.DirectoryOf(out, "/opt/game/Zerithl"), 0);
    EXPECT_EQ(out, "/opt/game/");
    // Without a separator there is no folder part: the call fails and also clears the result of
    // the previous call.
    EXPECT_EQ(splitter.DirectoryOf(out, "Zerithl"), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(splitter.DirectoryOf(out, nullptr), -1);
}
