/*
 * Copies a script into a fixed buffer and decodes it by byte offset: 16-bit words, '#' records
 * with operands, and text lines. LoadScenario and LoadMap fetch the bytes from an archive and hand
 * them to Load, which sets size_; the reads check their offsets against that size, so they find
 * nothing until a load succeeds. No read position is kept here: ReadRecord and ReadLine report the
 * offset behind what they read, and the caller passes it to the next call. Failures come back as
 * ScriptError values, which ScriptErrorText turns into messages.
 */
#include "scenario/ScenarioScript.h"

#include <cstring>

#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/ArchiveManager.h"

const char* ScriptErrorText(ScriptError error) {
    switch (error) {
        case ScriptError::None:
            return "no error";
        case ScriptError::NoArchive:
            return "the archives are not open";
        case ScriptError::LoadFailed:
            return "the script could not be loaded";
        case ScriptError::TooLarge:
            return "the script is longer than the script buffer";
        case ScriptError::MissingMarker:
            return "a record does not begin with '#'";
        case ScriptError::Truncated:
            return "the script ends inside a record";
        case ScriptError::UnknownOpcode:
            return "unknown opcode";
        case ScriptError::LineTooLong:
            return "a text line is longer than 50 characters";
        case ScriptError::TooManyChoices:
            return "a choice has more than four rows";
        case ScriptError::NoChoices:
            return "a choice has no rows";
        case ScriptError::ChoiceNotClosed:
            return "a choice is not closed by CHOICE_END";
        case ScriptError::BlockNotFound:
            return "the text block to resume at is missing";
    }
    // Reached only by a value outside the enumerators, since each of them returns in the switch.
    return "unknown error";
}

ScriptError ScenarioScript::Load(const std::uint8_t* bytes, std::uint32_t size) {
    // Cleared before the checks, so a failed load leaves an empty script and not the previous one.
    // Old bytes may stay behind size_, where the bounds checks keep them out of reach.
    size_ = 0;
    if (bytes == nullptr || size == 0) return ScriptError::LoadFailed;
    if (size > static_cast<std::uint32_t>(ScriptBufferBytes)) return ScriptError::TooLarge;
    std::memcpy(bytes_.data(), bytes, size);
    size_ = static_cast<std::int32_t>(size);
    return ScriptError::None;
}

ScriptError ScenarioScript::LoadScenario(ArchiveManager* archive, std::int16_t n) {
    size_ = 0;
    if (archive == nullptr) return ScriptError::NoArchive;
    ArchiveBuffer buffer;
    std::uint32_t size = archive->LoadScenarioScript(n, buffer);
    // A size of 0 means nothing was loaded; a size that differs from the buffer's own is refused
    // too, because Load copies that many bytes out of it.
    if (size == 0 || size != buffer.Size()) return ScriptError::LoadFailed;
    return Load(buffer.Data(), size);
}

ScriptError ScenarioScript::LoadMap(ArchiveManager* archive, std::int16_t n) {
    size_ = 0;
    if (archive == nullptr) return ScriptError::NoArchive;
    ArchiveBuffer buffer;
    std::uint32_t size = archive->LoadMapScript(n, buffer);
    if (size == 0 || size != buffer.Size()) return ScriptError::LoadFailed;
    return Load(buffer.Data(), size);
}

bool ScenarioScript::WordAt(std::int32_t at, std::int16_t& out) const {
    if (!InBounds(at, 2)) return false;
    // The low byte comes first: bytes 34 12 (hex) give 0x1234, and FF FF gives -1.
    out = static_cast<std::int16_t>(bytes_[at] | bytes_[at + 1] << 8);
    return true;
}

ScriptError ScenarioScript::ReadRecord(std::int32_t at, std::span<const std::uint8_t> lengths,
                                       ScriptRecord& out) const {
    if (!InBounds(at, 1)) return ScriptError::Truncated;
    if (bytes_[at] != ScriptMarker) return ScriptError::MissingMarker;
    std::int16_t opcode = 0;
    if (!WordAt(at + 1, opcode)) return ScriptError::Truncated;
    // The sign is tested first because the opcode indexes the table next. The offset and opcode
    // are still filled in, so the caller can report which record failed.
    if (opcode < 0 || static_cast<std::size_t>(opcode) >= lengths.size()) {
        out.at = at;
        out.opcode = opcode;
        return ScriptError::UnknownOpcode;
    }
    const int count = lengths[opcode];
    if (count > MaxOperandCount) return ScriptError::UnknownOpcode;
    // The marker takes one byte and the opcode two. A record at 100 with two operands has them at
    // 103 and 105, and next is 107.
    const std::int32_t operandsAt = at + 3;
    if (!InBounds(operandsAt, 2 * count)) return ScriptError::Truncated;
    out.at = at;
    out.opcode = opcode;
    out.operandCount = static_cast<std::int16_t>(count);
    out.operandsAt = operandsAt;
    out.next = operandsAt + 2 * count;
    out.operands.fill(0);
    for (int i = 0; i < count; ++i) WordAt(operandsAt + 2 * i, out.operands[i]);
    return ScriptError::None;
}

ScriptError ScenarioScript::ReadLine(std::int32_t at, ScriptLine& out) const {
    if (!InBounds(at, 1)) return ScriptError::Truncated;
    // A plain byte search is enough: the second byte of a Shift-JIS character is 0x40 or higher,
    // so 0x23 cannot turn up inside one.
    const void* found = std::memchr(bytes_.data() + at, ScriptMarker, size_ - at);
    if (found == nullptr) return ScriptError::Truncated;
    const std::int32_t markerAt =
        static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - bytes_.data());
    std::int16_t code = 0;
    if (!WordAt(markerAt + 1, code)) return ScriptError::Truncated;
    const std::int32_t length = markerAt - at;
    // The window copies length / 2 two-byte characters; a trailing odd byte is never shown.
    if (length / 2 > ScriptLineMaxBytes / 2) return ScriptError::LineTooLong;
    out.textAt = at;
    out.length = length;
    out.code = code;
    out.next = markerAt + 3;
    return ScriptError::None;
}

// Counts text blocks from `from` on and stops at the n-th. Known records are stepped over whole,
// so an operand byte that happens to be 0x23 is not taken for a marker. `at` is written only on
// success.
ScriptError ScenarioScript::SeekTextBlock(std::int32_t from, std::int16_t n,
                                          std::int32_t& at) const {
    if (n < 1 || from < 0) return ScriptError::BlockNotFound;
    std::int32_t pos = from;
    int count = 0;
    while (pos < size_) {
        if (bytes_[pos] != ScriptMarker) {
            // Text runs are stepped over byte by byte.
            ++pos;
            continue;
        }
        std::int16_t opcode = 0;
        if (!WordAt(pos + 1, opcode)) return ScriptError::Truncated;
        const int operands = AdvOperandCount(opcode);
        if (operands < 0) return ScriptError::UnknownOpcode;
        if (opcode == OpcodeNumber(Opcode::MESSAGE) || opcode == OpcodeNumber(Opcode::CHOICE) ||
            opcode == OpcodeNumber(Opcode::END_SCRIPT)) {
            if (++count == n) {
                at = pos;
                return ScriptError::None;
            }
        }
        // A line end's "#" reads as a record whose opcode is the line code, without operands.
        pos += 3 + 2 * operands;
    }
    return ScriptError::BlockNotFound;
}
