#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"

namespace devkit {

// Builds a patch file for the patch tool: the header, the 8-byte command records in the order
// they were added, then one scrambled Shift-JIS blob per text. Texts are given in UTF-8.
class PatchWriter {
  public:
    void Nop();
    void FileCount(std::uint16_t extraNameRoom, std::uint16_t expectedCount);
    void TargetAppName(const std::string& name);
    void RegistoryKey(std::uint16_t root, const std::string& key);
    void TargetSrcFolder(const std::string& folder);
    void TargetSrcFile(const std::string& name);

    // Any record as it stands, and any opcode with a blob: for patches the tool must refuse.
    void Command(std::uint16_t opcode, std::uint16_t a1, std::uint16_t a2, std::uint16_t a3);
    void BlobCommand(std::uint16_t opcode, std::uint16_t a1, const std::string& text);

    // false (with a reason) when a text has no Shift-JIS form.
    bool Build(Bytes& out, std::string* error) const;
    bool Write(const std::string& path, std::string* error) const;

  private:
    struct Record {
        std::uint16_t opcode, a1, a2, a3;
        bool hasBlob;
        std::string text;
    };
    std::vector<Record> records_;
};

}  // namespace devkit
