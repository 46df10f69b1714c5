/*
 * Turns a packed animation script into fixed-size command records and puts its faults into words.
 * Load fetches the packed bytes from the archive and hands them to Expand, which reads the count
 * and then the commands in order. Both clear the script first, and it is filled at the very end,
 * so a failure leaves it empty and unloaded. Faults go to an optional record that
 * DescribeAnimScriptFault can format.
 */
#include "battle/AnimationScript.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/platform/ArchiveManager.h"
#include "host/os/LittleEndian.h"

const char* AnimScriptErrorText(AnimScriptError error) {
    switch (error) {
        case AnimScriptError::None:
            return "no error";
        case AnimScriptError::NoArchive:
            return "the archives are not open";
        case AnimScriptError::LoadFailed:
            return "the script could not be loaded";
        case AnimScriptError::Truncated:
            return "the script ends inside a command";
        case AnimScriptError::BadCount:
            return "the command count is negative";
        case AnimScriptError::UnknownOpcode:
            return "unknown opcode";
    }
    return "unknown error";
}

void DescribeAnimScriptFault(std::int16_t script, const AnimScriptFault& fault, char* out,
                             std::size_t size) {
    if (out == nullptr || size == 0) return;
    // A negative command number means the fault concerns the entry as a whole, such as its count
    // or its loading, so there is no command or offset to print.
    if (fault.command < 0) {
        std::snprintf(out, size, "アニメスクリプト %d: %s", script,
                      AnimScriptErrorText(fault.error));
    } else if (fault.error == AnimScriptError::UnknownOpcode) {
        std::snprintf(out, size, "アニメスクリプト %d のコマンド %d (%d バイト目): %s %d", script,
                      fault.command, fault.at, AnimScriptErrorText(fault.error), fault.opcode);
    } else {
        std::snprintf(out, size, "アニメスクリプト %d のコマンド %d (%d バイト目): %s", script,
                      fault.command, fault.at, AnimScriptErrorText(fault.error));
    }
}

namespace {

AnimScriptError Fail(AnimScriptFault* fault, AnimScriptError error, std::int32_t command,
                     std::int32_t at, std::int16_t opcode = 0) {
    if (fault) *fault = AnimScriptFault{error, command, at, opcode};
    return error;
}

}  // namespace

AnimScriptError AnimationScript::Expand(const std::uint8_t* packed, std::uint32_t size,
                                        AnimScriptFault* fault) {
    Reset();
    if (fault) *fault = AnimScriptFault{};
    // A null pointer counts as an empty entry and ends as Truncated below, before anything is
    // read.
    if (packed == nullptr) size = 0;
    host::LeReader in(packed, size);
    if (size < 2) return Fail(fault, AnimScriptError::Truncated, -1, 0);
    const std::int16_t count = in.I16(0);
    if (count < 0) return Fail(fault, AnimScriptError::BadCount, -1, 0);

    // Room for no more commands than the bytes could hold at two words each, whatever the
    // count says.
    std::vector<AnimCommand> commands;
    // size is at least 2 here, so the unsigned subtraction cannot wrap. With 10 bytes and a count
    // of 1000, (10 - 2) / 4 reserves 2 records.
    commands.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), (size - 2) / 4));
    std::uint32_t at = 2;
    for (std::int32_t i = 0; i < count; ++i) {
        // at advances only over bytes already checked, so it stays within size and size - at
        // cannot wrap.
        if (size - at < 2) return Fail(fault, AnimScriptError::Truncated, i, at);
        const std::int16_t opcode = in.I16(at);
        const int length = AnimPackedLength(opcode);
        if (length == 0) {
            // No length to read on with: the script ends here, with the commands before it.
            if (fault)
                *fault = AnimScriptFault{AnimScriptError::UnknownOpcode, i,
                                         static_cast<std::int32_t>(at), opcode};
            break;
        }
        const std::uint32_t bytes = 2u * static_cast<std::uint32_t>(length);
        if (size - at < bytes) return Fail(fault, AnimScriptError::Truncated, i, at, opcode);

        // Zeroed for each command. A length of 3 at offset 2 copies bytes 2 to 7, leaves w3 to w7
        // at 0 and moves at to 8. A length above AnimCommandWords would overrun this array.
        std::int16_t words[AnimCommandWords] = {};
        for (int w = 0; w < length; ++w) words[w] = in.I16(at + 2u * static_cast<std::uint32_t>(w));
        AnimCommand& c = commands.emplace_back();
        c.opcode = words[0];
        c.frame = words[1];
        c.w2 = words[2];
        c.w3 = words[3];
        c.w4 = words[4];
        c.w5 = words[5];
        c.w6 = words[6];
        c.w7 = words[7];
        at += bytes;
    }
    // Reached after the last counted command or the cut at an unknown opcode; the Truncated
    // returns skip it, so a partly read list is dropped.
    commands_ = std::move(commands);
    loaded_ = true;
    return AnimScriptError::None;
}

AnimScriptError AnimationScript::Load(ArchiveManager* archive, std::int16_t script,
                                      AnimScriptFault* fault) {
    Reset();
    if (fault) *fault = AnimScriptFault{};
    if (archive == nullptr) return Fail(fault, AnimScriptError::NoArchive, -1, 0);
    ArchiveBuffer packed;
    if (archive->LoadAnimationScript(script, packed) == 0) {
        return Fail(fault, AnimScriptError::LoadFailed, -1, 0);
    }
    return Expand(packed.Data(), packed.Size(), fault);
}

void AnimationScript::Reset() {
    commands_.clear();
    // clear alone keeps the capacity; this asks for the memory back too. Pointers taken from
    // Commands or begin are invalid after a Reset.
    commands_.shrink_to_fit();
    loaded_ = false;
}
