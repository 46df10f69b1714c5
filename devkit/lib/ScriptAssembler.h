#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devkit/lib/ArchivePacker.h"

namespace devkit {

// Which interpreter the scripts are for: map scripts know only the first 132 opcodes.
enum class ScriptKind { Scenario, Map };

struct AssembledScript {
    std::int16_t number = 0;  // entry number in the archive
    Bytes bytes;              // the script as stored before scrambling
};

// Turns script sources into the game's binary scripts.
//
// Source format (UTF-8), one item a line; ';' starts a comment outside quotes:
//   SCRIPT 12              starts script 12; every record belongs to the last SCRIPT line
//   JUMP_IF_FLAG 100, 3, 4 an opcode by name with its operands (decimal or 0x hex, -32768..65535,
//                          separated by spaces or commas), exactly as many as the opcode takes
//   MESSAGE                a message block; the quoted lines that follow are its text:
//   "こんにちは。"          a line; the block's last line ends the block
//   "続きます。" STOP       a line after which the window waits for a click
//   CHOICE                 a choice; the quoted lines that follow are its rows (1 to 4), and
//                          the closing CHOICE_END record is written after them
// Text is converted to Shift-JIS (code page 932) and must be double-byte characters only, as
// the game counts two bytes a character. A message holds what its window shows, at most 3 lines
// of 28 characters; a choice row holds 36 characters. Text past those limits is refused with its
// line and column.
class ScriptAssembler {
  public:
    explicit ScriptAssembler(ScriptKind kind = ScriptKind::Scenario) : kind_(kind) {}

    // Assembles every script of a source; false with "line N: reason" in `error`.
    bool Assemble(std::string_view source, std::vector<AssembledScript>& out,
                  std::string* error) const;
    bool AssembleFile(const std::string& path, std::vector<AssembledScript>& out,
                      std::string* error) const;

  private:
    ScriptKind kind_;
};

// Assembles a source file and puts each of its scripts into the packer at its script number
// (a scenario or map-script packer, which scrambles them as it stores them).
bool PackScripts(const std::string& sourcePath, ScriptKind kind, ArchivePacker& packer,
                 std::string* error);

// UTF-8 to Shift-JIS (code page 932); false with a reason when a character has no code there.
bool Utf8ToCp932(std::string_view utf8, std::string& out, std::string* error);

}  // namespace devkit
