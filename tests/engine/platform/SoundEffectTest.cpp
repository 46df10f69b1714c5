/*
 * Opens sound effects from an index and data file pair, plays them through the mixer and compares
 * the mixed samples, the record states and the error boxes shown. The manager hands out numbered
 * records: OpenSe decodes an entry into one, PlaySe starts it, and Mix moves time on by a number
 * of output frames. A play argument of -1 means once and 0 means loop. Failures come back as -1 or
 * as a box, depending on where they happen.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "engine/platform/SePlayer.h"
#include "host/os/LittleEndian.h"

namespace {

using soundtest::SoundManagerFixture;

TEST(SoundObject, VolumeLevelFollowsTheSteepCurve) {
    struct Case {
        double v;
        std::int32_t level;
    };
    // The expected levels fit 5100 * log10(v / 255) cut towards zero, so 128 gives -1526. At 2 the
    // formula falls below -10000 and is held there, zero and negative volumes get the same floor,
    // and volumes above 255 stay at 0.
    for (Case c :
         {Case{300, 0}, Case{255, 0}, Case{200, -538}, Case{174, -846}, Case{140, -1328},
          Case{128, -1526}, Case{64, -3061}, Case{2, -10000}, Case{0, -10000}, Case{-5, -10000}}) {
        EXPECT_EQ(SoundObject::VolumeLevel(c.v), c.level) << "v " << c.v;
    }
}

class SoundEffects : public SoundManagerFixture {
  protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        // Entry 0 a stereo tone at the output rate, entry 1 a mono tone at half the rate,
        // entry 2 no Ogg Vorbis at all.
        tone_ = soundtest::Tone(0.1, 2, 44100);
        WritePair(3, {tone_, soundtest::Tone(0.1, 1, 22050), std::vector<std::uint8_t>(500, 7)});
    }
    // Kept encoded, so a test can decode it separately and compare the result with the mixer's
    // output.
    std::vector<std::uint8_t> tone_;
};

TEST_F(SoundEffects, AnEffectPlaysOnceAtFullLevelAndEnds) {
    std::int32_t se = manager_->OpenSe(0);
    ASSERT_EQ(se, 0);
    EXPECT_EQ(manager_->Se(se).IsInUse(), 1);
    EXPECT_EQ(manager_->Se(se).IsIdle(), 1);
    manager_->SetSeVolume(se, 255.0);
    manager_->PlaySe(se, -1);
    EXPECT_EQ(manager_->Se(se).IsIdle(), 0);

    std::vector<std::int16_t> out;
    Mix(4410 + 100, out);
    std::vector<std::int16_t> expected = soundtest::Decode(tone_);
    // 0.1 s at 44100 Hz is 4410 frames of two samples. The 100 extra frames mixed above must be
    // silence.
    ASSERT_EQ(expected.size(), 4410u * 2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    for (std::size_t i = expected.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0);
    EXPECT_FALSE(manager_->Se(se).IsPlaying());
}

TEST_F(SoundEffects, LoopsUntilStoppedAndAStopRewinds) {
    std::int32_t se = manager_->OpenSe(0);
    manager_->SetSeVolume(se, 255.0);
    manager_->StopSe(se);  // before the first play: nothing
    manager_->PlaySe(se, 0);
    std::vector<std::int16_t> out;
    Mix(4410 * 2 + 10, out);
    EXPECT_TRUE(manager_->Se(se).IsPlaying());
    // Sample 8820 is the first of the second pass, so the first ten frames must come again without
    // a gap.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 20, out.begin() + 4410 * 2));
    manager_->StopSe(se);
    EXPECT_FALSE(manager_->Se(se).IsPlaying());
    manager_->PlaySe(se, -1);
    std::vector<std::int16_t> again;
    Mix(10, again);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), out.begin())) << "starts from the start";
}

TEST_F(SoundEffects, AMonoEntryKeepsItsOwnRateAndChannels) {
    SePlayer player;
    std::vector<std::uint8_t>* image =
        player.DecodeOgg(SoundManager::SeDataPath, SoundManager::SeIndexPath, 1);
    ASSERT_NE(image, nullptr);
    // The header takes 12 bytes for RIFF and WAVE, 8 + 18 for the format chunk and 8 for the data
    // chunk's head: 46. The RIFF size at byte 4 leaves out its own first 8 bytes, hence 38.
    ASSERT_EQ(image->size(), 46u + 2205 * 2);
    host::LeReader r(image->data(), image->size());
    // Zeroed with a fifth byte, so the four copied characters end as a string.
    char tags[4][5] = {};
    r.Bytes(0, tags[0], 4);
    r.Bytes(8, tags[1], 4);
    r.Bytes(12, tags[2], 4);
    r.Bytes(38, tags[3], 4);
    EXPECT_STREQ(tags[0], "RIFF");
    EXPECT_STREQ(tags[1], "WAVE");
    EXPECT_STREQ(tags[2], "fmt ");
    EXPECT_STREQ(tags[3], "data");
    EXPECT_EQ(r.U32(4), 38u + 2205 * 2);
    EXPECT_EQ(r.U32(16), 18u);
    EXPECT_EQ(r.U16(20), 1);
    EXPECT_EQ(r.U16(22), 1);
    EXPECT_EQ(r.U32(24), 22050u);
    EXPECT_EQ(r.U32(28), 44100u);
    EXPECT_EQ(r.U16(32), 2);
    EXPECT_EQ(r.U16(34), 16);
    EXPECT_EQ(r.U32(42), 2205u * 2);

    // Played, it lasts twice as many output frames as it has samples.
    std::int32_t se = manager_->OpenSe(1);
    manager_->PlaySe(se, -1);
    std::vector<std::int16_t> out;
    // 2205 samples at half the output rate fill 4410 output frames: still playing after 4409,
    // finished after two more.
    Mix(4409, out);
    EXPECT_TRUE(manager_->Se(se).IsPlaying());
    Mix(2, out);
    EXPECT_FALSE(manager_->Se(se).IsPlaying());
}

TEST_F(SoundEffects, ThePoolHandsOutFirstFreeRecordsUpToAHundred) {
    for (int i = 0; i < SoundManager::SeCount; ++i) ASSERT_EQ(manager_->OpenSe(i % 2), i);
    // A full pool answers -1 without a message box, unlike a failed load.
    EXPECT_EQ(manager_->OpenSe(0), -1);
    manager_->ReleaseSe(42);
    EXPECT_EQ(manager_->Se(42).IsInUse(), 0);
    EXPECT_FALSE(manager_->Se(42).HasBuffer());
    EXPECT_EQ(manager_->OpenSe(1), 42);
    EXPECT_EQ(manager_->OpenSe(1), -1);
    // A released record answers -1 and does nothing.
    manager_->ReleaseSe(7);
    EXPECT_EQ(manager_->Se(7).Play(-1), -1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(SoundEffects, AnUnreadableEntryShowsTheLoadErrorAndLeavesThePlayerFree) {
    struct Case {
        std::int32_t entry;
        const char* why;
    };
    for (Case c : {Case{2, "not Ogg Vorbis"}, Case{3, "past the index"}, Case{-1, "negative"}}) {
        std::int32_t se = manager_->OpenSe(c.entry);
        // OpenSe still answers the record's number when loading fails. The record stays free, so
        // the next case gets 0 again, and callers must ask IsInUse to learn of the failure.
        EXPECT_EQ(se, 0) << c.why;
        EXPECT_EQ(manager_->Se(se).IsInUse(), 0) << c.why;
        auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.why;
        EXPECT_EQ(boxes[0].caption, "読み込みエラー");
        EXPECT_EQ(boxes[0].text, "DATA\\data03.gdの読み込みに失敗しました\n");
    }
    // With the index file gone the index path is named first.
    host::DeleteFile("DATA\\data03.dll");
    EXPECT_EQ(manager_->OpenSe(0), 0);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "DATA\\data03.dllの読み込みに失敗しました\n");
    EXPECT_EQ(boxes[1].text, "DATA\\data03.gdの読み込みに失敗しました\n");
}

TEST_F(SoundEffects, AnEntryWhoseSliceLiesOutsideTheDataFileIsRefused) {
    // Index entry 0 points past the end of a 10-byte data file.
    std::vector<std::uint8_t> index(12, 0);
    host::LeWriter w(index.data(), index.size());
    w.U32(4, 4);
    w.U32(8, 0xfffffff0u);
    std::string error;
    // Replaces the index and data files that SetUp wrote.
    ASSERT_TRUE(devkit::WriteFileBytes(folder_ + "/DATA/data03.dll", index, &error));
    ASSERT_TRUE(
        devkit::WriteFileBytes(folder_ + "/DATA/data03.gd", std::vector<std::uint8_t>(10), &error));
    EXPECT_EQ(manager_->OpenSe(0), 0);
    EXPECT_EQ(manager_->Se(0).IsInUse(), 0);
    EXPECT_EQ(host::TakeRecordedBoxes().size(), 1u);
}

TEST_F(SoundEffects, AnImageWithoutADataTagMarksTheRecordUsedWithoutABuffer) {
    SePlayer player;
    std::vector<std::uint8_t> image(200, 0);
    // 200 zero bytes hold no data tag, so no buffer is made and playing or stopping answers -1;
    // the volume is still stored and returned.
    EXPECT_EQ(player.CreateBuffer(image), -2);
    EXPECT_FALSE(player.HasBuffer());
    EXPECT_EQ(player.Play(-1), -1);
    EXPECT_EQ(player.Stop(), -1);
    EXPECT_EQ(player.SetVolume(99.0), 99.0);
    EXPECT_EQ(player.Volume(), 99.0);
}

TEST(SoundManagerWithoutDevice, EveryOperationAnswersMinusOne) {
    SoundManager manager;
    EXPECT_EQ(manager.OpenSe(0), -1);
    EXPECT_EQ(manager.OpenBgm(0, 0), -1);
    EXPECT_EQ(manager.StopBgm(0), -1);
    EXPECT_EQ(manager.SetSeVolume(0, 10.0), -1);
    EXPECT_EQ(manager.AllBgmIdle(), -1);
    EXPECT_EQ(manager.Shutdown(), -1);
}

}  // namespace
