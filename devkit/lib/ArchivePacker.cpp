/*
 * Lays entries end to end in one data block, describes them in an index of offsets and lengths,
 * and can write both to disk. An entry's position in the list is its record number, whether it was
 * appended or placed by number. Scrambling alters only the copy in the data block, so the stored
 * entries stay plain and a build can be repeated. Separate helpers build speech, voice number and
 * prefixed blocks as plain bytes.
 */
#include "devkit/lib/ArchivePacker.h"

#include <cstdio>

#include "engine/platform/ArchiveManager.h"
#include "engine/platform/FileStream.h"
#include "engine/platform/ScriptScrambleKey.h"
#include "host/os/LittleEndian.h"

namespace devkit {
namespace {

// A speech string must fit its row with the terminator.
constexpr std::size_t SpeechStringMax = SpeechRowBytes - 1;

void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

}  // namespace

std::int16_t ArchivePacker::Add(Bytes bytes) {
    if (entries_.size() >= MaxEntries) return -1;
    entries_.push_back(std::move(bytes));
    return static_cast<std::int16_t>(entries_.size() - 1);
}

// Replaces whatever the entry held. Numbers skipped on the way become empty entries: Put at 5 on
// an empty packer also creates 0 to 4, which get records of length 0.
bool ArchivePacker::Put(std::int16_t entry, Bytes bytes) {
    if (entry < 0) return false;
    auto at = static_cast<std::size_t>(entry);
    if (entries_.size() <= at) entries_.resize(at + 1);
    entries_[at] = std::move(bytes);
    return true;
}

bool ArchivePacker::Build(Bytes& data, Bytes& index, std::string* error) const {
    // Summed in 64 bits so the total itself cannot wrap before it is compared with what the
    // index's 32-bit offsets can hold.
    std::uint64_t total = 0;
    for (const Bytes& e : entries_) total += e.size();
    if (total > 0xffffffffull) {
        Fail(error, "archive data exceeds 4 GiB");
        return false;
    }
    data.clear();
    data.reserve(static_cast<std::size_t>(total));
    index.assign(ArchiveIndexHeaderBytes + ArchiveIndexRecordBytes * entries_.size(), 0);
    host::LeWriter out(index.data(), index.size());
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const Bytes& e = entries_[n];
        std::size_t at = ArchiveIndexHeaderBytes + ArchiveIndexRecordBytes * n;
        // The offset is taken before the entry is appended: lengths 10, 0 and 6 give offsets 0, 10
        // and 10.
        out.U32(at, static_cast<std::uint32_t>(data.size()));
        out.U32(at + 4, static_cast<std::uint32_t>(e.size()));
        std::size_t start = data.size();
        data.insert(data.end(), e.begin(), e.end());
        // Each entry is scrambled separately from its own first byte, and its recorded length
        // stays the same.
        if (scrambled_ && !e.empty()) {
            FileStream::Scramble(data.data() + start, static_cast<std::uint32_t>(e.size()),
                                 ScriptScrambleKey);
        }
    }
    return true;
}

bool ArchivePacker::Write(const std::string& dataPath, const std::string& indexPath,
                          std::string* error) const {
    Bytes data, index;
    if (!Build(data, index, error)) return false;
    return WriteFileBytes(dataPath, data, error) && WriteFileBytes(indexPath, index, error);
}

// The block starts with one record a line, followed by the texts. Offsets count from the start of
// the block, so the first text's offset equals the size of the record table.
bool BuildSpeechBlock(const std::vector<SpeechLine>& lines, Bytes& out, std::string* error) {
    out.assign(ArchiveIndexRecordBytes * lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string* strings[3] = {&lines[i].first, &lines[i].second, &lines[i].third};
        Bytes text;
        for (const std::string* s : strings) {
            // A zero byte inside a string would be read as its terminator and shift the strings
            // after it.
            if (s->size() > SpeechStringMax || s->find('\0') != std::string::npos) {
                Fail(error, "speech line " + std::to_string(i) + ": string over 99 bytes");
                return false;
            }
            text.insert(text.end(), s->begin(), s->end());
            text.push_back(0);
        }
        if (text.size() > SpeechLineMaxBytes) {
            Fail(error, "speech line " + std::to_string(i) + ": over 300 bytes");
            return false;
        }
        // Made anew for each line, because the insert below can move out's storage and leave an
        // older writer pointing at freed memory.
        host::LeWriter w(out.data(), out.size());
        w.U32(ArchiveIndexRecordBytes * i, static_cast<std::uint32_t>(out.size()));
        w.U32(ArchiveIndexRecordBytes * i + 4, static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return true;
}

Bytes BuildVoiceIdBlock(const std::vector<std::int16_t>& voiceIds) {
    Bytes out(4 * voiceIds.size(), 0);
    host::LeWriter w(out.data(), out.size());
    for (std::size_t i = 0; i < voiceIds.size(); ++i) {
        // Going through 16 unsigned bits prevents sign extension: -1 is stored as 0x0000FFFF.
        w.U32(4 * i, static_cast<std::uint16_t>(voiceIds[i]));
    }
    return out;
}

Bytes WithPrefix(const Bytes& body) {
    Bytes out(4, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Fail(error, "cannot create " + path);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a failed write; its result counts
    // because buffered data may only fail to reach the disk then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) Fail(error, "cannot write " + path);
    return ok;
}

}  // namespace devkit
