/*
 * Collects patch commands in memory and turns them into file bytes in a single pass. The small
 * methods each append one record through Command or BlobCommand, and nothing is converted or
 * checked until Build walks the list. Build fills the command table while gathering the texts in a
 * second buffer, because each blob's place is known only once the ones before it are converted.
 * Write goes to the disk only when Build succeeds.
 */
#include "devkit/lib/PatchWriter.h"

#include <cstring>

#include "host/font/ShiftJis.h"
#include "host/os/LittleEndian.h"
#include "tools/patch/PatchFormat.h"

namespace devkit {

void PatchWriter::Nop() {
    Command(patch::OpNop, 0, 0, 0);
}

void PatchWriter::FileCount(std::uint16_t extraNameRoom, std::uint16_t expectedCount) {
    Command(patch::OpFileCount, 0, extraNameRoom, expectedCount);
}

void PatchWriter::TargetAppName(const std::string& name) {
    BlobCommand(patch::OpTargetAppName, 0, name);
}

void PatchWriter::RegistoryKey(std::uint16_t root, const std::string& key) {
    BlobCommand(patch::OpRegistoryKey, root, key);
}

void PatchWriter::TargetSrcFolder(const std::string& folder) {
    BlobCommand(patch::OpTargetSrcFolder, 0, folder);
}

void PatchWriter::TargetSrcFile(const std::string& name) {
    BlobCommand(patch::OpTargetSrcFile, 0, name);
}

void PatchWriter::Command(std::uint16_t opcode, std::uint16_t a1, std::uint16_t a2,
                          std::uint16_t a3) {
    records_.push_back({opcode, a1, a2, a3, false, {}});
}

void PatchWriter::BlobCommand(std::uint16_t opcode, std::uint16_t a1, const std::string& text) {
    records_.push_back({opcode, a1, 0, 0, true, text});
}

// On failure `out` keeps a partly filled header and command table, so its contents count only
// after true.
bool PatchWriter::Build(Bytes& out, std::string* error) const {
    const std::size_t commandBytes = patch::PatchCommandSize * records_.size();
    Bytes data;
    out.assign(patch::PatchHeaderSize + commandBytes, 0);
    std::memcpy(out.data(), patch::PatchMagic, sizeof patch::PatchMagic);
    host::LeWriter header(out.data(), out.size());
    // The table's length in bytes, not the number of records: three 8-byte records give 24.
    header.U32(8, static_cast<std::uint32_t>(commandBytes));
    header.U32(12, 0);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        const std::size_t at = patch::PatchHeaderSize + patch::PatchCommandSize * i;
        header.U16(at, r.opcode);
        header.U16(at + 2, r.a1);
        if (!r.hasBlob) {
            header.U16(at + 4, r.a2);
            header.U16(at + 6, r.a3);
            continue;
        }
        std::string shiftJis;
        if (host::Utf8ToShiftJis(r.text, shiftJis) != host::TextOk) {
            if (error) *error = "no Shift-JIS form: " + r.text;
            return false;
        }
        // One 32-bit offset fills the space of a2 and a3. It counts from the start of the blob
        // area: texts of 4 and 6 bytes get offsets 0 and 8, as each has a 4-byte length in front.
        header.U32(at + 4, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = data.size() + 4;
        data.resize(start + shiftJis.size());
        // The length stays unscrambled; only the text after it goes through the routine below.
        host::LeWriter(data.data(), data.size())
            .U32(start - 4, static_cast<std::uint32_t>(shiftJis.size()));
        std::memcpy(data.data() + start, shiftJis.data(), shiftJis.size());
        // The routine is its own inverse, so it scrambles as well.
        patch::UnscrambleBlob(data.data() + start, shiftJis.size());
    }
    out.insert(out.end(), data.begin(), data.end());
    return true;
}

bool PatchWriter::Write(const std::string& path, std::string* error) const {
    Bytes bytes;
    return Build(bytes, error) && WriteFileBytes(path, bytes, error);
}

}  // namespace devkit
