#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/AnimOpcodeTable.h"

class ArchiveManager;

// One expanded command: the opcode, the frame at which it runs and six operand words. For
// commands on an object w2 is the target object. Words past the opcode's packed length are 0.
struct AnimCommand {
    std::int16_t opcode = 0;
    std::int16_t frame = 0;
    std::int16_t w2 = 0;
    std::int16_t w3 = 0;
    std::int16_t w4 = 0;
    std::int16_t w5 = 0;
    std::int16_t w6 = 0;
    std::int16_t w7 = 0;
};

// What is wrong with a packed animation script, found while it is expanded.
enum class AnimScriptError : std::int16_t {
    None = 0,
    NoArchive,      // no archive manager to load from
    LoadFailed,     // no such entry, or it could not be read
    Truncated,      // the count or a command runs past the end of the entry
    BadCount,       // a negative command count
    UnknownOpcode,  // an opcode that names no command (0, 53 and up, negative): the script
                    // ends before it (a note, not a failure)
};

const char* AnimScriptErrorText(AnimScriptError error);

// Where an expansion stopped: the command (-1 for the count) and its byte offset.
struct AnimScriptFault {
    AnimScriptError error = AnimScriptError::None;
    std::int32_t command = -1;
    std::int32_t at = 0;
    std::int16_t opcode = 0;  // the opcode read, for UnknownOpcode
};

// A short text for the error box: the script number, the command, where it stands and why.
void DescribeAnimScriptFault(std::int16_t script, const AnimScriptFault& fault, char* out,
                             std::size_t size);

// An expanded animation script: the commands of a packed script (a count, then each command's
// opcode, frame and operands, as long as its opcode's length says) in fixed-size records. It
// owns its commands; the player that plays it rewrites texture operands in place.
class AnimationScript {
  public:
    // Expands `size` bytes of a packed script. Every read is checked against the size: a count
    // that promises more commands than the bytes hold and a command cut short are errors, and
    // the script is left empty. An opcode that names no command has no length to read on
    // with, so the script ends before it: the commands read so far are kept, the result is
    // None and `fault` notes where it was cut (UnknownOpcode). Bytes after the last counted
    // command are not read. The packed bytes stay the caller's.
    AnimScriptError Expand(const std::uint8_t* packed, std::uint32_t size,
                           AnimScriptFault* fault = nullptr);
    // Loads entry `script` of the animation archive and expands it; the packed buffer is freed
    // before this returns.
    AnimScriptError Load(ArchiveManager* archive, std::int16_t script,
                         AnimScriptFault* fault = nullptr);
    void Reset();

    // True once a script is expanded, also one of no commands.
    bool Loaded() const { return loaded_; }
    std::int16_t Count() const { return static_cast<std::int16_t>(commands_.size()); }
    AnimCommand* Commands() { return commands_.data(); }
    const AnimCommand* Commands() const { return commands_.data(); }
    AnimCommand* begin() { return commands_.data(); }
    AnimCommand* end() { return commands_.data() + commands_.size(); }
    const AnimCommand* begin() const { return commands_.data(); }
    const AnimCommand* end() const { return commands_.data() + commands_.size(); }

  private:
    std::vector<AnimCommand> commands_;
    bool loaded_ = false;
};
