#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "game/SaveFile.h"

// The save tests' shared pieces: the file's bytes, patching them, and the error boxes.
class SaveTest : public GameDataTest {
  protected:
    static std::vector<std::uint8_t> FileBytes() {
        std::string bytes;
        if (!host::ReadWholeFile(SaveFile::FileName, bytes)) return {};
        return {bytes.begin(), bytes.end()};
    }
    static void WriteFileBytes(const std::vector<std::uint8_t>& bytes) {
        host::File file;
        ASSERT_EQ(file.Open(SaveFile::FileName, host::FileWrite, host::FileCreation::CreateAlways),
                  host::FileOk);
        std::uint32_t moved = 0;
        ASSERT_EQ(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved),
                  host::FileOk);
    }
    // Patches the file in place (the game keeps its own handle open).
    static void PatchFile(std::uint32_t at, const std::vector<std::uint8_t>& bytes) {
        host::File file;
        ASSERT_EQ(file.Open(SaveFile::FileName, host::FileWrite, host::FileCreation::OpenExisting),
                  host::FileOk);
        ASSERT_EQ(file.Seek(at, host::SeekFrom::Begin), at);
        std::uint32_t moved = 0;
        ASSERT_EQ(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved),
                  host::FileOk);
    }
    static std::vector<std::uint8_t> I16Bytes(std::int16_t v) {
        return {static_cast<std::uint8_t>(v & 0xff), static_cast<std::uint8_t>((v >> 8) & 0xff)};
    }
    // The texts of the boxes shown under "エラー" since the last call (other boxes, such as
    // those of missing record tables, are dropped).
    static std::vector<std::string> ErrorBoxes() {
        std::vector<std::string> texts;
        for (const host::RecordedBox& box : host::TakeRecordedBoxes())
            if (box.caption == "エラー") texts.push_back(box.text);
        return texts;
    }
    static std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
        host::LeReader in(b.data(), b.size());
        return in.I32(at);
    }
    static std::int16_t I16At(const std::vector<std::uint8_t>& b, std::size_t at) {
        host::LeReader in(b.data(), b.size());
        return in.I16(at);
    }
};
