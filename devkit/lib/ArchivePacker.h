#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devkit {

using Bytes = std::vector<std::uint8_t>;

// Builds an archive pair: a data file holding the entries one after the other and its index
// (a 4-byte header, then {u32 offset, u32 size} per entry). A scrambled packer stores every
// entry scrambled with the script key, as the scenario and map-script archives need.
class ArchivePacker {
  public:
    // Entry numbers are 16-bit and never negative.
    static constexpr std::size_t MaxEntries = 0x8000;

    explicit ArchivePacker(bool scrambled = false) : scrambled_(scrambled) {}

    // Appends an entry; returns its number, or -1 when the archive is full.
    std::int16_t Add(Bytes bytes);
    // Puts an entry at a given number; entries skipped over become empty. false for a number
    // out of range.
    bool Put(std::int16_t entry, Bytes bytes);

    std::size_t Count() const { return entries_.size(); }
    bool Scrambled() const { return scrambled_; }

    // The two files' contents; false (with a reason) when the data would outgrow 32-bit
    // offsets.
    bool Build(Bytes& data, Bytes& index, std::string* error) const;
    // Writes the pair to host paths.
    bool Write(const std::string& dataPath, const std::string& indexPath, std::string* error) const;

  private:
    bool scrambled_;
    std::vector<Bytes> entries_;
};

// The three strings of one speech line.
struct SpeechLine {
    std::string first, second, third;
};

// A two-level speech entry: one {u32 offset, u32 size} record per line, then the lines' text
// (three NUL-terminated strings each). false when a string is over 99 bytes or a line over
// 300, which the game would cut.
bool BuildSpeechBlock(const std::vector<SpeechLine>& lines, Bytes& out, std::string* error);
// A two-level voice-id entry: one 4-byte value per line holding the voice id in its low half.
Bytes BuildVoiceIdBlock(const std::vector<std::int16_t>& voiceIds);
// An entry of the archives whose loaders drop a 4-byte prefix (map rules, growth tables).
Bytes WithPrefix(const Bytes& body);

// Writes bytes to a host path.
bool WriteFileBytes(const std::string& path, const Bytes& bytes, std::string* error);

}  // namespace devkit
